/*
 * Keeps one handler table per component type for the whole program and finds an event's handler by
 * walking from a type's table through its bases.
 */
#include "engine/anim/clip_event_table.h"

#include <unordered_map>

#include "engine/core/component.h"

namespace engine {
namespace {

std::unordered_map<std::type_index, std::unique_ptr<ClipEventTable>>& tables() {
  // Built on first call, so tables can be defined from static initialisers in whatever order these
  // run.
  static std::unordered_map<std::type_index, std::unique_ptr<ClipEventTable>> all;
  return all;
}

}  // namespace

ClipEventTable& ClipEventTable::table_of(std::type_index type) {
  auto& slot = tables()[type];
  if (!slot) slot = std::make_unique<ClipEventTable>();
  return *slot;
}

const ClipEventTable* ClipEventTable::find_table(const Component& component) {
  const auto& all = tables();
  // typeid looks at the object's real type: a subclass without its own table gets none, even when
  // its parent type has one.
  const auto it = all.find(std::type_index(typeid(component)));
  return it == all.end() ? nullptr : it->second.get();
}

const ClipEventTable::Handler* ClipEventTable::find(std::string_view name) const {
  // The own table comes first, so a type's handler hides a base's handler of the same name.
  for (const ClipEventTable* t = this; t; t = t->base_) {
    if (const auto it = t->handlers_.find(name); it != t->handlers_.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace engine
