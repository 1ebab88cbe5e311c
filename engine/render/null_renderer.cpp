/*
 * Keeps sizes by texture id and records quads without drawing them. Textures and targets share one
 * id counter, so their ids never clash, and they outlive begin_frame, which resets only the
 * frame's records, target and clip.
 */
#include "engine/render/null_renderer.h"

namespace engine {

TextureId NullRenderer::create_texture(const Image& image) {
  if (image.empty()) return {};
  const TextureId id{next_id_++};
  sizes_[id.value] = RectI{0, 0, image.width(), image.height()};
  return id;
}

TextureId NullRenderer::create_target(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const TextureId id{next_id_++};
  sizes_[id.value] = RectI{0, 0, width, height};
  return id;
}

std::optional<RectI> NullRenderer::texture_size(TextureId id) const {
  const auto it = sizes_.find(id.value);
  if (it == sizes_.end()) return std::nullopt;
  return it->second;
}

void NullRenderer::begin_frame(Color) {
  drawn_.clear();
  draw_calls_ = 0;
  triangles_ = 0;
  target_.reset();
  clip_.reset();
}

void NullRenderer::draw(const DrawQuad& quad) {
  // A quad with an unknown texture is neither recorded nor counted.
  if (!sizes_.contains(quad.texture.value)) return;
  drawn_.push_back(Drawn{quad, target_, clip_});
  ++draw_calls_;
}

}  // namespace engine
