/*
 * Holds what all graphics share: the default hit test against their rectangle, the lookups behind
 * it and the loading of common settings.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/render/settings_json.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rect_transform() const { return get_component<RectTransform>(); }

// Null while detached, since the upward search starts at the owning object.
Canvas* Graphic::canvas() const { return attached() ? game_object().get_component_in_parent<Canvas>(true) : nullptr; }

bool Graphic::hit(Vec2 world) const {
  const RectTransform* rt = rect_transform();
  return rt && rt->contains_world(world);
}

void Graphic::apply_graphic_settings(const nlohmann::ordered_json& settings) {
  const SettingsJson s(settings);
  s.read("color", color);
  s.read("raycast_target", raycast_target);
}

}  // namespace engine
