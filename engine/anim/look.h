#pragma once
// The animated look of a scene object: a tint colour (with its alpha) and an
// optional sprite name. Clip tracks (colour, alpha, sprite) and colour or alpha
// tweens write it; renderers on the same object read it and multiply their own
// colour by `color` and, when `sprite` is not empty, show that sprite instead.
// `revision` grows on every change so a renderer can skip unchanged looks.

#include <cstdint>
#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Look : public Component {
  ENGINE_COMPONENT(Look)

  Look() = default;

  // The object's Look, added when it has none.
  static Look& of(GameObject& object);

  Color color() const { return color_; }
  void set_color(Color color);
  float alpha() const { return color_.a; }
  void set_alpha(float alpha);
  const std::string& sprite() const { return sprite_; }
  void set_sprite(std::string sprite);
  uint32_t revision() const { return revision_; }

  // {"color": [r, g, b, a], "sprite": "name"}
  void apply_settings(const nlohmann::ordered_json& settings) override;

 private:
  Color color_;
  std::string sprite_;
  uint32_t revision_ = 0;
};

}  // namespace engine
