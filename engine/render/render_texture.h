#pragma once
// A render texture: a target a camera can draw into and sprites can show.
// Allocated on a renderer, released explicitly or when the object goes away.

#include "engine/render/renderer.h"

namespace engine {

class RenderTexture {
 public:
  RenderTexture() = default;
  ~RenderTexture() { release(); }
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;
  RenderTexture(RenderTexture&& other) noexcept { *this = std::move(other); }
  RenderTexture& operator=(RenderTexture&& other) noexcept;

  // Replaces any earlier allocation; false when the renderer refuses.
  bool allocate(Renderer& renderer, int width, int height);
  void release();
  // Fills the whole texture (transparent by default) and restores the output target.
  void clear(Color color = Color::clear());

  bool allocated() const { return static_cast<bool>(id_); }
  TextureId id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  Renderer* renderer_ = nullptr;
  TextureId id_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
