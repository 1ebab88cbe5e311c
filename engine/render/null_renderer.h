#pragma once
// The headless backend: nothing is drawn, but textures, render targets, sizes and
// the calls of each frame behave as with SDL. It keeps the quads of the current
// frame, so tests can check what would have been drawn and in which order.

#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
 public:
  NullRenderer(int width = 1280, int height = 720) : width_(width), height_(height) {}

  std::string_view name() const override { return "null"; }
  int output_width() const override { return width_; }
  int output_height() const override { return height_; }
  int max_texture_size() const override { return 0; }

  TextureId create_texture(const Image& image) override;
  TextureId create_target(int width, int height) override;
  void destroy_texture(TextureId id) override { sizes_.erase(id.value); }
  std::optional<RectI> texture_size(TextureId id) const override;
  size_t texture_count() const override { return sizes_.size(); }

  void begin_frame(Color) override;
  void end_frame() override {}
  void set_target(std::optional<TextureId> target) override { target_ = target; }
  void clear(Color) override {}
  void set_clip(std::optional<RectI> clip) override { clip_ = clip; }
  void draw(const DrawQuad& quad) override;
  void fill_rect(const RectF&, Color) override { ++draw_calls_; }
  void draw_line(Vec2, Vec2, Color) override { ++draw_calls_; }
  void draw_triangles(std::span<const Vertex> vertices, TextureId, BlendMode) override {
    triangles_ += static_cast<int64_t>(vertices.size() / 3);
    ++draw_calls_;
  }
  int64_t triangles() const { return triangles_; }
  std::optional<Image> read_pixels() override { return std::nullopt; }
  int64_t draw_calls() const override { return draw_calls_; }

  // One quad drawn this frame, with the target and clip it went to.
  struct Drawn {
    DrawQuad quad;
    std::optional<TextureId> target;
    std::optional<RectI> clip;
  };
  const std::vector<Drawn>& drawn() const { return drawn_; }

 private:
  int width_;
  int height_;
  uint32_t next_id_ = 1;
  std::unordered_map<uint32_t, RectI> sizes_;
  std::optional<TextureId> target_;
  std::optional<RectI> clip_;
  std::vector<Drawn> drawn_;
  int64_t draw_calls_ = 0;
  int64_t triangles_ = 0;
};

}  // namespace engine
