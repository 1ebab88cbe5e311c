#pragma once
// The one global text-changed notification: the UI Text and the world TextLabel
// raise it with themselves when their content changes. Mirrors and clock icons
// subscribe while enabled and pick out the text they follow. Main thread only.

#include <cstdint>
#include <functional>

namespace engine {

class Component;

class TextChanged {
 public:
  using Listener = std::function<void(Component& text)>;

  static uint64_t add_listener(Listener listener);
  static void remove_listener(uint64_t id);
  // Calls every listener registered when the call starts; one that removes itself or
  // another meanwhile is fine, and a text destroyed by a listener ends the round.
  static void raise(Component& text);
};

}  // namespace engine
