#pragma once
// Draws one sprite of the catalogue at its object's transform: colour tint, flips,
// sorting layer, order in layer, material. The sprite's world size is its pixel
// size over the catalogue's pixels per unit, times the object's scale, unless a
// size is given. Clip tracks and tweens change sprite, colour and alpha through
// the object's Look, which tints this colour and, when it names one, replaces the
// sprite. Game code may show pixels it owns in place of the sprite (a picture of
// the picture cache with its transparency), sized by their pixels the same way; a
// copy of the renderer shows none of them.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/render_component.h"
#include "engine/render/render_types.h"

namespace engine {

class Image;

class SpriteRenderer final : public RenderComponent {
  ENGINE_COMPONENT(SpriteRenderer)

  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer& other)
      : RenderComponent(other),
        sprite(other.sprite),
        color(other.color),
        flip_x(other.flip_x),
        flip_y(other.flip_y),
        material(other.material),
        size(other.size) {}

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

  // Shows the pixels in place of the sprite until cleared. Not owned: the owner
  // clears them before they go, and bumps the revision after changing them.
  void set_picture(const Image* image, uint64_t revision);
  const Image* picture() const { return picture_; }

 protected:
  void on_disable() override;
  void on_destroy() override;

 private:
  void release_picture_texture();

  const Image* picture_ = nullptr;
  uint64_t picture_revision_ = 0;
};

}  // namespace engine
