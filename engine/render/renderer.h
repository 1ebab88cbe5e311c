#pragma once
// The renderer interface: textures, render targets and the few drawing calls the
// render components need. Two backends implement it: SdlRenderer (a window, or the
// software path used headless and for screenshots) and NullRenderer (nothing is
// drawn; textures, targets and sizes behave the same). The scene renderer calls it
// once per frame between begin_frame and end_frame.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/render/image.h"
#include "engine/render/render_types.h"

namespace engine {

// A texture or render target of one renderer; 0 is "none".
struct TextureId {
  uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const TextureId&) const = default;
};

// One textured quad: source rectangle in texture pixels (whole texture when
// empty), destination in target pixels, rotation in degrees clockwise around the
// destination's centre.
struct DrawQuad {
  TextureId texture;
  std::optional<RectF> src;
  RectF dst;
  double angle = 0;
  Flip flip;
  Color tint = Color::white();
  BlendMode blend = BlendMode::Alpha;
};

// A corner of a triangle: position in target pixels, colour, texture coordinate.
struct Vertex {
  Vec2 position;
  Color color = Color::white();
  Vec2 uv;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual std::string_view name() const = 0;
  // Size of the output (window or off-screen frame) in pixels.
  virtual int output_width() const = 0;
  virtual int output_height() const = 0;
  // The largest texture side the device takes; 0 means no limit is known (the
  // software renderer reports 0).
  virtual int max_texture_size() const = 0;

  virtual TextureId create_texture(const Image& image) = 0;
  // A render target texture, cleared to transparent.
  virtual TextureId create_target(int width, int height) = 0;
  virtual void destroy_texture(TextureId id) = 0;
  virtual std::optional<RectI> texture_size(TextureId id) const = 0;
  virtual size_t texture_count() const = 0;

  // Called by the frame loop around all drawing of one frame.
  virtual void begin_frame(Color clear_color) = 0;
  virtual void end_frame() = 0;

  // Later calls draw into this target; none is the output.
  virtual void set_target(std::optional<TextureId> target) = 0;
  virtual void clear(Color color) = 0;
  // Drawing is limited to this rectangle of the current target; none lifts it.
  virtual void set_clip(std::optional<RectI> clip) = 0;

  virtual void draw(const DrawQuad& quad) = 0;
  virtual void fill_rect(const RectF& rect, Color color) = 0;
  virtual void draw_line(Vec2 from, Vec2 to, Color color) = 0;
  // Triangles, three vertices each, untextured when the texture is none.
  virtual void draw_triangles(std::span<const Vertex> vertices, TextureId texture, BlendMode blend) = 0;

  // The pixels of the current target (or the output); none when the backend
  // cannot read back (the null backend).
  virtual std::optional<Image> read_pixels() = 0;

  // Draw calls since begin_frame, for statistics and tests.
  virtual int64_t draw_calls() const = 0;
};

}  // namespace engine
