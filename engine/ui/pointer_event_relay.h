#pragma once
// Hands the pointer events of its object to listeners added by code (press and
// release feedback of animated buttons, hover flags of toggles): down, up, enter,
// exit and click. It takes no drags, so a relay inside a scroll view does not stop
// the view from scrolling.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace engine {

enum class PointerEventType { Down, Up, Enter, Exit, Click };

class PointerEventRelay final : public Component,
                                public PointerDownHandler,
                                public PointerUpHandler,
                                public PointerEnterHandler,
                                public PointerExitHandler,
                                public PointerClickHandler {
  ENGINE_COMPONENT(PointerEventRelay)

  using Listener = std::function<void(PointerEventData&)>;

  PointerEventRelay() = default;
  // Listeners are run-time wiring: a copy starts without any.
  PointerEventRelay(const PointerEventRelay& other) : Component(other) {}

  void add(PointerEventType type, Listener listener) { entries_.emplace_back(type, std::move(listener)); }
  void remove_all() { entries_.clear(); }
  size_t count() const { return entries_.size(); }

  void on_pointer_down(PointerEventData& d) override { send(PointerEventType::Down, d); }
  void on_pointer_up(PointerEventData& d) override { send(PointerEventType::Up, d); }
  void on_pointer_enter(PointerEventData& d) override { send(PointerEventType::Enter, d); }
  void on_pointer_exit(PointerEventData& d) override { send(PointerEventType::Exit, d); }
  void on_pointer_click(PointerEventData& d) override { send(PointerEventType::Click, d); }

 private:
  // In the order added; entries added meanwhile wait for the next event.
  void send(PointerEventType type, PointerEventData& data) {
    const auto entries = entries_;
    for (const auto& [t, listener] : entries) {
      if (t == type) listener(data);
    }
  }

  std::vector<std::pair<PointerEventType, Listener>> entries_;
};

}  // namespace engine
