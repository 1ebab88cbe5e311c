/*
 * Turns the settings and the object's transform into one mask for the draw list at each submit.
 * Nothing is added when no layer is named or the sprite has no texture.
 */
#include "engine/render/sprite_mask.h"

#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/settings_json.h"

namespace engine {

void SpriteMask::apply_settings(const nlohmann::ordered_json& settings) {
  const SettingsJson s(settings);
  s.read("sprite", sprite);
  s.read("size", size);
  s.read("layers", layers);
  s.read("alpha_cutoff", alpha_cutoff);
}

void SpriteMask::submit(Graphics& graphics) {
  MaskDraw mask;
  // index gives Default's place for an unknown name, so such a name masks that layer.
  for (const auto& name : layers) mask.layers.insert(graphics.sorting_layers().index(name));
  if (mask.layers.empty()) return;
  const Transform& t = transform();
  const Vec3 scale = t.lossy_scale();
  const Vec2 center = t.position().xy();
  mask.alpha_cutoff = alpha_cutoff;
  if (sprite.empty()) {
    // The absolute scale keeps the size positive on a mirrored object: size 2 by 1 at (5, 5) with
    // scale (-1, 1) gives a rectangle from (4, 4.5).
    const Vec2 s{size.x * std::abs(scale.x), size.y * std::abs(scale.y)};
    mask.rectangle = true;
    mask.rect = RectF{center.x - s.x / 2, center.y - s.y / 2, s.x, s.y};
  } else {
    const TextureRef texture = graphics.sprite_texture(sprite);
    if (!texture) return;
    mask.rectangle = false;
    mask.sprite.texture = texture.id;
    mask.sprite.center = center;
    mask.sprite.size =
        Vec2{texture.width / texture.pixels_per_unit * scale.x, texture.height / texture.pixels_per_unit * scale.y};
    mask.sprite.rotation = t.euler_angles().z;
  }
  graphics.draw_list().add_mask(std::move(mask));
}

}  // namespace engine
