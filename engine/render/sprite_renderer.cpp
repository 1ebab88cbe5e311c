/*
 * Builds one sprite draw at each submit. The object's Look settles the sprite name and tint first,
 * then the material may replace the texture and multiplies the tint, and the transform gives
 * place, size and rotation.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/anim/look.h"
#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/settings_json.h"

namespace engine {

void SpriteRenderer::apply_settings(const nlohmann::ordered_json& settings) {
  apply_sorting(settings);
  const SettingsJson s(settings);
  s.read("sprite", sprite);
  s.read("color", color);
  s.read("flip_x", flip_x);
  s.read("flip_y", flip_y);
  s.read("material", material);
  // An absent key leaves size as it was, so without one the texture sets the size.
  if (settings.contains("size")) {
    Vec2 v{1, 1};
    s.read("size", v);
    size = v;
  }
}

void SpriteRenderer::submit(Graphics& graphics) {
  // Clips and tweens animate the object's Look; it tints and may swap the sprite.
  const Look* look = get_component<Look>();
  const std::string& shown = look && !look->sprite().empty() ? look->sprite() : sprite;
  const Color tint = look ? color * look->color() : color;
  if (shown.empty() || tint.a <= 0) return;
  const Material& m = graphics.materials().get(material);
  // A material's main texture is drawn instead of the named sprite and also supplies the base
  // size.
  const std::string* main = m.texture("main");
  const TextureRef texture = graphics.sprite_texture(main ? *main : shown);
  if (!texture) return;
  const Transform& t = transform();
  const Vec3 scale = t.lossy_scale();
  // 200 by 100 pixels at 100 per unit make 2 by 1; scale (-1, 2) turns that into (-2, 2), sign
  // kept.
  const Vec2 base =
      size ? *size : Vec2{texture.width / texture.pixels_per_unit, texture.height / texture.pixels_per_unit};
  SpriteDraw draw;
  draw.texture = texture.id;
  draw.center = t.position().xy();
  draw.size = Vec2{base.x * scale.x, base.y * scale.y};
  draw.rotation = t.euler_angles().z;
  draw.flip = Flip{flip_x, flip_y};
  draw.tint = tint * m.color;
  draw.blend = m.blend;
  graphics.draw_list().add_sprite(draw, layer_index(graphics), order_in_layer, world_z());
}

}  // namespace engine
