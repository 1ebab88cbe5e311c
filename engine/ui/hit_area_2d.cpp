/*
 * Loads a hit area from settings and tests world points in the object's local space, so the area
 * follows the object's transform.
 */
#include "engine/ui/hit_area_2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/settings_json.h"

namespace engine {

void HitArea2D::apply_settings(const nlohmann::ordered_json& settings) {
  const SettingsJson s(settings);
  std::string shape_name;
  s.read("shape", shape_name);
  // Any other name leaves the shape as it was.
  if (shape_name == "Circle") shape = Shape::Circle;
  if (shape_name == "Rectangle") shape = Shape::Rectangle;
  s.read("offset", offset);
  s.read("size", size);
  s.read("radius", radius);
  s.read("sorting_layer", sorting_layer);
  s.read("order_in_layer", order_in_layer);
}

bool HitArea2D::contains(Vec2 world) const {
  const Transform& t = transform();
  const Vec3 local = t.inverse_transform_point({world.x, world.y, t.position().z});
  const float dx = local.x - offset.x, dy = local.y - offset.y;
  if (shape == Shape::Circle) return dx * dx + dy * dy <= radius * radius;
  // Edges count as inside: a size of 1 by 1 without offset accepts local x from -0.5 to 0.5.
  return std::fabs(dx) <= size.x * 0.5f && std::fabs(dy) <= size.y * 0.5f;
}

}  // namespace engine
