#pragma once
// SpriteRenderer_JpegMapper: puts a JPEG picture pair of the episode artwork on a
// view. On a sprite renderer it holds the colour and transparency textures (the
// renderer's "MainTex" and "AlphaTex"); on a UI image, a sprite made from the colour
// picture. Pictures come from the Util picture cache, one use per held picture,
// given back when the mapper is disabled or pointed at another picture. With an
// empty path the path is derived once from the placeholder sprite the view shows and
// the episode whose assets are loaded. Episode screens and popups carry it. What
// the mapper holds is drawn over the placeholder: on an image by a raw image of the
// colour picture, on a renderer by a picture renderer that stands in for it (the
// colour picture with the transparency picture as alpha).

#include <cstdint>
#include <string>

#include "core/texture_2d.h"
#include "core/util_component.h"
#include "engine/core/component.h"
#include "engine/render/image.h"
#include "engine/render/render_component.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/ui_image.h"

namespace Tovu {

// Draws a picture where a sprite renderer of the same object would draw its sprite
// (transform, sorting, colour, flips), sized by the picture's pixels; the mapper
// turns the sprite renderer off while this stands in for it.
class JpegPictureRenderer final : public engine::RenderComponent {
  ENGINE_COMPONENT(JpegPictureRenderer)

  JpegPictureRenderer() = default;
  // A copy draws nothing until told.
  JpegPictureRenderer(const JpegPictureRenderer& other) : engine::RenderComponent(other) {}

  // Not owned; cleared by the owner before the pixels go.
  void set_picture(const engine::Image* image, uint64_t revision);
  const engine::Image* picture() const { return picture_; }
  void submit(engine::Graphics& graphics) override;

 protected:
  void on_disable() override;
  void on_destroy() override;

 private:
  void release();

  const engine::Image* picture_ = nullptr;
  uint64_t revision_ = 0;
};

class SpriteRenderer_JpegMapper final : public engine::Component {
  ENGINE_COMPONENT(SpriteRenderer_JpegMapper)

  SpriteRenderer_JpegMapper() = default;
  // A copy holds no pictures of its own until it loads them.
  SpriteRenderer_JpegMapper(const SpriteRenderer_JpegMapper& other)
      : engine::Component(other),
        jpeg_path(other.jpeg_path),
        auto_path_from_texture_name(other.auto_path_from_texture_name) {}

  engine::SpriteRenderer* sr = nullptr;
  engine::UiImage* image = nullptr;
  // The picture pair without its "-c.jpg" / "-a.jpg" ending.
  std::string jpeg_path;
  bool auto_path_from_texture_name = true;
  Texture2D* texture_main = nullptr;
  Texture2D* texture_alpha = nullptr;
  Util::Sprite2D* sprite_main = nullptr;

  // Loads what the view is missing; runs when enabled and once per frame.
  void update_texture_if_required();
  void update_main_tex();
  void update_alpha_tex();
  // Points the view at another picture pair, giving back the sprite it held.
  void update_image(std::string new_path);
  // Gives its pictures back and loads them again.
  void ResetAndEnable();

  void apply_settings(const nlohmann::ordered_json& settings) override;

 protected:
  void awake() override;
  void on_enable() override;
  void update() override;
  void on_disable() override;

 private:
  void derive_path();
  void give_back();
  // Hands what is held to the view, or takes it away.
  void show_on_view();
  void clear_view();
  void clear_image_view();

  // The renderer's picture: colour with the transparency picture as alpha.
  engine::Image combined_;
  uint64_t combined_revision_ = 0;
  // What draws the picture (made on the object when first needed).
  engine::Ref<engine::RawImage> raw_;
  engine::Ref<JpegPictureRenderer> stand_in_;
};

}  // namespace Tovu
