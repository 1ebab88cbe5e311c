#include "core/sprite_renderer_jpeg_mapper.h"

#include <nlohmann/json.hpp>

#include "core/util_jpeg.h"
#include "engine/anim/look.h"
#include "engine/core/game_object.h"
#include "engine/render/graphics.h"

namespace Tovu {

void SpriteRenderer_JpegMapper::awake() {
  sr = get_component<engine::SpriteRenderer>();
  image = get_component<engine::UiImage>();
}

void SpriteRenderer_JpegMapper::on_enable() { update_texture_if_required(); }
void SpriteRenderer_JpegMapper::update() { update_texture_if_required(); }
void SpriteRenderer_JpegMapper::on_disable() { give_back(); }

void SpriteRenderer_JpegMapper::update_texture_if_required() {
  if (sr) {
    // Comparing before and after keeps the copy and alpha merge below from running every frame. A
    // picture that came back null is asked for again on the next update.
    const bool had_main = texture_main != nullptr;
    const bool had_alpha = texture_alpha != nullptr;
    if (!texture_main) update_main_tex();
    if (!texture_alpha) update_alpha_tex();
    if (had_main != (texture_main != nullptr) || had_alpha != (texture_alpha != nullptr)) show_on_view();
  } else if (image && !sprite_main) {
    update_main_tex();
    if (sprite_main) show_on_view();
  }
}

void SpriteRenderer_JpegMapper::show_on_view() {
  if (sr && texture_main) {
    const engine::Image& colour = texture_main->image;
    // The alpha is merged into a copy, because the texture itself is on loan from the picture
    // cache.
    combined_ = colour.copy();
    // The transparency picture is grey: its red channel is the alpha. One of another
    // size is left out rather than stretched.
    if (texture_alpha && texture_alpha->width() == colour.width() && texture_alpha->height() == colour.height()) {
      for (int y = 0; y < combined_.height(); ++y) {
        auto* out = reinterpret_cast<uint8_t*>(combined_.row(y));
        const auto* in = reinterpret_cast<const uint8_t*>(texture_alpha->image.row(y));
        // Pixels are four bytes wide with alpha last: for x = 2 the red byte at 8 becomes the
        // alpha byte at 11.
        for (int x = 0; x < combined_.width(); ++x) out[x * 4 + 3] = in[x * 4];
      }
    }
    if (!stand_in_) {
      stand_in_ = get_component<JpegPictureRenderer>();
      if (!stand_in_) stand_in_ = game_object().add_component<JpegPictureRenderer>();
    }
    // The address of combined_ is the same after each rebuild, so only the raised revision marks
    // the pixels as new.
    stand_in_->set_picture(&combined_, ++combined_revision_);
    sr->set_enabled(false);
  } else if (image && sprite_main && sprite_main->texture) {
    if (!raw_) {
      raw_ = get_component<engine::RawImage>();
      if (!raw_) raw_ = game_object().add_component<engine::RawImage>();
      raw_->raycast_target = false;
    }
    raw_->set_image(&sprite_main->texture->image, sprite_main->texture->revision);
  }
}

void SpriteRenderer_JpegMapper::clear_view() {
  if (stand_in_ && stand_in_->picture()) {
    stand_in_->set_picture(nullptr, 0);
    if (sr) sr->set_enabled(true);
  }
  combined_ = engine::Image();
  clear_image_view();
}

void SpriteRenderer_JpegMapper::clear_image_view() {
  if (raw_) raw_->clear();
}

void JpegPictureRenderer::set_picture(const engine::Image* image, uint64_t revision) {
  // A new revision of the same image keeps the texture entry; only a change of image releases it.
  if (image != picture_) release();
  picture_ = image;
  revision_ = revision;
}

void JpegPictureRenderer::release() {
  // The texture is filed under this object, the same key submit passes to image_texture.
  if (engine::Graphics* g = engine::Graphics::current()) g->release_image_texture(this);
}

void JpegPictureRenderer::on_disable() { release(); }
void JpegPictureRenderer::on_destroy() { release(); }

void JpegPictureRenderer::submit(engine::Graphics& graphics) {
  // The sprite renderer is switched off by now but still supplies colour, size, flips and sorting,
  // so changes to it show at the next draw.
  const auto* sprite = get_component<engine::SpriteRenderer>();
  if (!picture_ || picture_->empty() || !sprite) return;
  const engine::Look* look = get_component<engine::Look>();
  const engine::Color tint = look ? sprite->color * look->color() : sprite->color;
  if (tint.a <= 0) return;
  const engine::TextureRef texture = graphics.image_texture(this, *picture_, revision_);
  if (!texture) return;
  const float ppu = graphics.sprites().pixels_per_unit();
  // Without an explicit size the pixels decide: 200 x 100 pixels at 100 pixels per unit give 2 x 1
  // units before scaling.
  const engine::Vec2 base = sprite->size ? *sprite->size : engine::Vec2{texture.width / ppu, texture.height / ppu};
  const engine::Transform& t = transform();
  const engine::Vec3 scale = t.lossy_scale();
  engine::SpriteDraw draw;
  draw.texture = texture.id;
  draw.center = t.position().xy();
  draw.size = engine::Vec2{base.x * scale.x, base.y * scale.y};
  draw.rotation = t.euler_angles().z;
  draw.flip = engine::Flip{sprite->flip_x, sprite->flip_y};
  draw.tint = tint;
  // Sorted as the sprite renderer it stands in for.
  graphics.draw_list().add_sprite(draw, graphics.sorting_layers().index(sprite->sorting_layer), sprite->order_in_layer,
                                  world_z());
}

void SpriteRenderer_JpegMapper::derive_path() {
  // A path that is already set is kept, even if the placeholder or the loaded episode changes
  // later.
  if (!jpeg_path.empty() || !auto_path_from_texture_name || !Util::instance) return;
  std::string name;
  if (image && !image->sprite.empty()) {
    name = image->sprite;
  } else if (sr) {
    name = sr->sprite;
  }
  if (name.empty()) return;
  // Episode assets "12" and sprite "sofa" give "_GameData/Episodes/12/Small/sofa"; the loaders add
  // the ending.
  jpeg_path = "_GameData/Episodes/" + Util::instance->loaded_episode_assets + "/Small/" + name;
}

void SpriteRenderer_JpegMapper::update_main_tex() {
  derive_path();
  if (jpeg_path.empty()) return;
  if (sr) {
    if (!texture_main) texture_main = Util::get_jpeg_texture(jpeg_path + "-c.jpg");
  } else if (image && !sprite_main) {
    sprite_main = Util::get_jpeg_sprite(jpeg_path + "-c.jpg");
  }
}

void SpriteRenderer_JpegMapper::update_alpha_tex() {
  if (!sr) return;
  derive_path();
  if (!jpeg_path.empty() && !texture_alpha) texture_alpha = Util::get_jpeg_texture(jpeg_path + "-a.jpg");
}

void SpriteRenderer_JpegMapper::give_back() {
  // The view lets go first, since the raw image was handed pixels of the sprite returned below.
  clear_view();
  if (Util::instance) {
    if (texture_main) Util::putback_jpeg_texture(jpeg_path + "-c.jpg");
    if (texture_alpha) Util::putback_jpeg_texture(jpeg_path + "-a.jpg");
    if (sprite_main) Util::putback_jpeg_sprite(jpeg_path + "-c.jpg");
  }
  texture_main = nullptr;
  texture_alpha = nullptr;
  sprite_main = nullptr;
}

void SpriteRenderer_JpegMapper::update_image(std::string new_path) {
  // The held sprite is given back, so a replaced picture can be purged.
  clear_image_view();
  // This must run before jpeg_path changes, as the old path names the sprite being returned.
  if (sprite_main && Util::instance) Util::putback_jpeg_sprite(jpeg_path + "-c.jpg");
  sprite_main = nullptr;
  // With sprite_main empty, the next update of an image view loads from this path.
  jpeg_path = std::move(new_path);
}

void SpriteRenderer_JpegMapper::ResetAndEnable() {
  give_back();
  update_texture_if_required();
}

void SpriteRenderer_JpegMapper::apply_settings(const nlohmann::ordered_json& settings) {
  // A missing setting or one of the wrong type leaves the current value in place.
  if (auto it = settings.find("jpeg_path"); it != settings.end() && it->is_string()) jpeg_path = it->get<std::string>();
  if (auto it = settings.find("auto_path_from_texture_name"); it != settings.end() && it->is_boolean()) {
    auto_path_from_texture_name = it->get<bool>();
  }
}

}  // namespace Tovu
