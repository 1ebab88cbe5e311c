#pragma once
// SpriteRenderer_JpegMapper: puts a JPEG picture pair of the episode artwork on a
// view. On a sprite renderer it holds the colour and transparency textures (the
// renderer's "MainTex" and "AlphaTex"); on a UI image, a sprite made from the colour
// picture. Pictures come from the Util picture cache, one use per held picture,
// given back when the mapper is disabled or pointed at another picture. With an
// empty path the path is derived once from the placeholder sprite the view shows and
// the episode whose assets are loaded. Episode screens and popups carry it. The
// view draws what the mapper holds: a renderer the colour picture with the
// transparency picture as its alpha, an image the colour picture, untinted by the
// placeholder colour the image shows while it has no picture.

#include <optional>
#include <string>

#include "core/texture_2d.h"
#include "core/util_component.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_image.h"

namespace Tovu {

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
  // The image's own colour while it shows a picture.
  std::optional<engine::Color> placeholder_color_;
};

}  // namespace Tovu
