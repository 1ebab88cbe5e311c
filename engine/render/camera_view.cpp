/*
 * Maps between world units and target pixels for one camera. The conversions first work out the
 * viewport's pixel rectangle and the scale from its height, so the two directions invert each
 * other as long as both get the same target size.
 */
#include "engine/render/camera_view.h"

#include <cmath>

namespace engine {

RectI CameraView::pixel_rect(int target_width, int target_height) const {
  // Edges are rounded, not sizes, so viewports that share an edge leave no gap: on a width of 101,
  // halves get 0 to 51 and 51 to 101.
  const int x = static_cast<int>(std::lround(viewport.x * target_width));
  const int y = static_cast<int>(std::lround(viewport.y * target_height));
  const int r = static_cast<int>(std::lround((viewport.x + viewport.w) * target_width));
  const int b = static_cast<int>(std::lround((viewport.y + viewport.h) * target_height));
  return RectI{x, y, r - x, b - y};
}

float CameraView::aspect(int target_width, int target_height) const {
  const RectI r = pixel_rect(target_width, target_height);
  return r.h > 0 ? static_cast<float>(r.w) / r.h : 1.0f;
}

float CameraView::pixels_per_unit(int target_width, int target_height) const {
  const RectI r = pixel_rect(target_width, target_height);
  // A height of 600 pixels with orthographic_size 5 gives 60 pixels per unit.
  return orthographic_size > 0 ? r.h / (2 * orthographic_size) : 0;
}

Vec2 CameraView::world_to_screen(Vec2 world, int target_width, int target_height) const {
  const RectI r = pixel_rect(target_width, target_height);
  const float ppu = pixels_per_unit(target_width, target_height);
  // World y grows upwards and pixel y downwards, hence the minus.
  return Vec2{r.x + r.w / 2.0f + (world.x - position.x) * ppu, r.y + r.h / 2.0f - (world.y - position.y) * ppu};
}

Vec2 CameraView::screen_to_world(Vec2 screen, int target_width, int target_height) const {
  const RectI r = pixel_rect(target_width, target_height);
  const float ppu = pixels_per_unit(target_width, target_height);
  // With no scale there is nothing to divide by, so each pixel maps to the camera's position.
  if (ppu == 0) return position;
  return Vec2{position.x + (screen.x - r.x - r.w / 2.0f) / ppu, position.y - (screen.y - r.y - r.h / 2.0f) / ppu};
}

}  // namespace engine
