#pragma once
// A 2D hit area for scene objects outside the UI (chips on the board, decoration
// pieces): a rectangle or circle in the object's world units, centred on the object
// plus an offset. The event system tests them through the scene's camera after the
// UI, so a canvas above blocks them; among themselves the higher sorting layer and
// order win, then the nearer z.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class HitArea2D final : public Component {
  ENGINE_COMPONENT(HitArea2D)

  enum class Shape { Rectangle, Circle };
  Shape shape = Shape::Rectangle;
  Vec2 offset;
  Vec2 size{1, 1};  // rectangle, scaled with the object
  float radius = 0.5f;
  std::string sorting_layer = "Default";
  int order_in_layer = 0;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool contains(Vec2 world) const;
};

}  // namespace engine
