#pragma once
// The drawing of one frame in world space, gathered from the render components and
// sorted by sorting layer, then order in layer, then z (farther first), then the
// order of submission. The scene renderer projects it through each camera.

#include <cstdint>
#include <set>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// A textured quad in world units: centre, size (negative flips that axis) and
// rotation in degrees counter-clockwise.
struct SpriteDraw {
  TextureId texture;
  std::optional<RectF> src;
  Vec2 center;
  Vec2 size{1, 1};
  float rotation = 0;
  Flip flip;
  Color tint = Color::white();
  BlendMode blend = BlendMode::Alpha;
};

struct DrawItem {
  enum class Kind { Sprite, Triangles };
  Kind kind = Kind::Sprite;
  int layer = 0;
  int order = 0;
  float z = 0;
  uint32_t sequence = 0;
  SpriteDraw sprite;
  // Triangles in world units (Kind::Triangles), with their texture and blend.
  std::vector<Vertex> vertices;
};

// A mask: the layers it names are visible only inside it. A rectangle in world
// units, or a sprite whose alpha above the cutoff is the inside.
struct MaskDraw {
  std::set<int> layers;
  bool rectangle = true;
  RectF rect;  // world units, x/y the lower left corner
  SpriteDraw sprite;
  float alpha_cutoff = 0.1f;
};

class DrawList {
 public:
  void clear();
  void add_sprite(const SpriteDraw& sprite, int layer, int order, float z);
  void add_triangles(std::vector<Vertex> vertices, TextureId texture, BlendMode blend, int layer, int order, float z);
  void add_mask(MaskDraw mask) { masks_.push_back(std::move(mask)); }

  // Items in drawing order (sorts on first call after a change).
  const std::vector<DrawItem>& sorted();
  const std::vector<MaskDraw>& masks() const { return masks_; }
  size_t size() const { return items_.size(); }

 private:
  std::vector<DrawItem> items_;
  std::vector<MaskDraw> masks_;
  uint32_t next_sequence_ = 0;
  bool sorted_ = true;
};

}  // namespace engine
