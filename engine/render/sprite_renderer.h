#pragma once
// Draws one sprite of the catalogue at its object's transform: colour tint, flips,
// sorting layer, order in layer, material. The sprite's world size is its pixel
// size over the catalogue's pixels per unit, times the object's scale, unless a
// size is given. Clip tracks and tweens change sprite, colour and alpha through
// the object's Look, which tints this colour and, when it names one, replaces the
// sprite.

#include <optional>
#include <string>

#include "engine/render/render_component.h"
#include "engine/render/render_types.h"

namespace engine {

class SpriteRenderer final : public RenderComponent {
  ENGINE_COMPONENT(SpriteRenderer)

  std::string sprite;
  Color color = Color::white();
  bool flip_x = false;
  bool flip_y = false;
  std::string material = "Default";
  // World size before scale; none: from the sprite.
  std::optional<Vec2> size;

  void set_sprite(std::string name) { sprite = std::move(name); }
  void apply_settings(const nlohmann::ordered_json& settings) override;
  void submit(Graphics& graphics) override;
};

}  // namespace engine
