/*
 * Owns at most one renderer target through a pointer and an id. Allocation, move assignment and
 * destruction go through release, so an earlier target is destroyed before its id is lost; the
 * renderer must outlive it.
 */
#include "engine/render/render_texture.h"

#include <utility>

namespace engine {

RenderTexture& RenderTexture::operator=(RenderTexture&& other) noexcept {
  if (this != &other) {
    release();
    renderer_ = std::exchange(other.renderer_, nullptr);
    // The source is left with an empty id, so its destructor destroys nothing.
    id_ = std::exchange(other.id_, TextureId{});
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

bool RenderTexture::allocate(Renderer& renderer, int width, int height) {
  release();
  renderer_ = &renderer;
  id_ = renderer.create_target(width, height);
  if (!id_) return false;
  width_ = width;
  height_ = height;
  return true;
}

void RenderTexture::release() {
  if (renderer_ && id_) renderer_->destroy_texture(id_);
  id_ = {};
  width_ = height_ = 0;
}

void RenderTexture::clear(Color color) {
  if (!renderer_ || !id_) return;
  renderer_->set_target(id_);
  renderer_->set_clip(std::nullopt);
  renderer_->clear(color);
  renderer_->set_target(std::nullopt);
}

}  // namespace engine
