/*
 * Tests a world point against the enabled masks on the object's ancestors and stops at the first
 * that excludes it; a mask without a RectTransform excludes nothing.
 */
#include "engine/ui/rect_mask.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool RectMask::passes(const GameObject& object, Vec2 world) {
  for (const GameObject* g = object.parent(); g; g = g->parent()) {
    const auto* mask = g->get_component<RectMask>();
    if (!mask || !mask->enabled()) continue;
    const auto* rt = g->get_component<RectTransform>();
    if (rt && !rt->contains_world(world)) return false;
  }
  return true;
}

}  // namespace engine
