/*
 * Draws its text as a single sprite: submit() asks Graphics for a texture of the text, sizes it by
 * the object's scale and tints it. set_text() raises TextChanged, while apply_settings() writes
 * the text without raising it.
 */
#include "engine/render/text_label.h"

#include "engine/anim/look.h"
#include "engine/core/game_object.h"
#include "engine/core/text_changed.h"
#include "engine/render/graphics.h"
#include "engine/render/settings_json.h"

namespace engine {

void TextLabel::apply_settings(const nlohmann::ordered_json& settings) {
  apply_sorting(settings);
  const SettingsJson s(settings);
  s.read("text", text);
  s.read("font_size", font_size);
  s.read("color", color);
  s.read("bold", bold);
}

void TextLabel::set_text(std::string value) {
  // An unchanged text raises nothing.
  if (value == text) return;
  text = std::move(value);
  TextChanged::raise(*this);
}

void TextLabel::submit(Graphics& graphics) {
  if (text.empty() || font_size <= 0) return;
  // Rendered white and tinted, so a colour change does not make a new texture.
  const TextureRef texture = graphics.text_texture(text, font_size, Color::white(), bold);
  if (!texture) return;
  const Transform& t = transform();
  const Vec3 scale = t.lossy_scale();
  SpriteDraw draw;
  draw.texture = texture.id;
  draw.center = t.position().xy();
  // Pixels become world units and then take the object's scale: 200 pixels at 100 per unit and
  // scale 2 give 4 units.
  draw.size =
      Vec2{texture.width / texture.pixels_per_unit * scale.x, texture.height / texture.pixels_per_unit * scale.y};
  draw.rotation = t.euler_angles().z;
  const Look* look = get_component<Look>();
  draw.tint = look ? color * look->color() : color;
  graphics.draw_list().add_sprite(draw, layer_index(graphics), order_in_layer, world_z());
}

}  // namespace engine
