#pragma once
// Draws a sorted draw list through one camera into the camera's target. Layers
// named by masks are drawn apart: with one rectangular mask through a clip, else
// into a scratch target whose pixels are cut by the masks' alpha before being
// composited (the software renderer has no stencil).

#include <vector>

#include "engine/render/camera_view.h"
#include "engine/render/draw_list.h"

namespace engine {

class SceneRenderer {
 public:
  explicit SceneRenderer(Renderer& renderer) : renderer_(renderer) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void render(const CameraView& camera, DrawList& list);

  // Projects one world quad through the camera for a target of that size.
  static DrawQuad project(const SpriteDraw& sprite, const CameraView& camera, int target_width, int target_height);

 private:
  void draw_item(const DrawItem& item, const CameraView& camera, int w, int h);
  void draw_masked_layer(const std::vector<const DrawItem*>& items, const std::vector<const MaskDraw*>& masks,
                         const CameraView& camera, RectI viewport, int w, int h);
  TextureId scratch(TextureId& slot, int w, int h);

  Renderer& renderer_;
  TextureId layer_target_;
  TextureId mask_target_;
  std::vector<Vertex> projected_;
};

}  // namespace engine
