/*
 * Keeps one process-wide table of callbacks and calls them, in the order they were added, when a
 * text reports a change.
 */
#include "engine/core/text_changed.h"

#include <map>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

namespace {

struct Listeners {
  std::map<uint64_t, TextChanged::Listener> by_id;
  uint64_t next = 1;
};

Listeners& listeners() {
  static Listeners l;
  return l;
}

}  // namespace

uint64_t TextChanged::add_listener(Listener listener) {
  Listeners& l = listeners();
  l.by_id[l.next] = std::move(listener);
  return l.next++;
}

void TextChanged::remove_listener(uint64_t id) { listeners().by_id.erase(id); }

void TextChanged::raise(Component& text) {
  // Iterates over a copy, so listeners may add or remove entries without invalidating the loop;
  // one added during the round waits for a later raise.
  const auto copy = listeners().by_id;
  Ref<Component> alive(&text);
  for (const auto& [id, listener] : copy) {
    if (!alive) break;
    // Skip a listener removed by an earlier one in this round.
    if (!listeners().by_id.contains(id)) continue;
    listener(text);
  }
}

}  // namespace engine
