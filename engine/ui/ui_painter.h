#pragma once
// Where UI graphics draw: in world units of their canvas (for a screen-space canvas
// those are screen pixels, y up), either straight into the output over the scene
// (screen space) or into the scene's draw list (world space). Canvas picks the
// painter; graphics only call these.

#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

class Graphics;
class Transform;

class UiPainter {
 public:
  virtual ~UiPainter() = default;

  virtual Graphics& graphics() = 0;
  virtual void sprite(const SpriteDraw& draw) = 0;
  virtual void triangles(std::vector<Vertex> vertices, TextureId texture) = 0;
  // Clips later drawing to a world rectangle (x, y lower left), nested by
  // intersection; world-space painters ignore clips.
  virtual void push_clip(const RectF& world) = 0;
  virtual void pop_clip() = 0;
  // Output pixels per world unit of the transform, so text renders sharp.
  virtual float pixel_scale(const Transform& transform) const = 0;
};

}  // namespace engine
