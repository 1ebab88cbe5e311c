#pragma once
// What one orthographic camera sees and where it draws: its world position, half
// height in world units, viewport (normalised, y down from the top of the target),
// background, target (the output or a render texture) and the layers it culls.
// The Camera component fills one per frame; the scene renderer projects with it.

#include <optional>
#include <set>

#include "engine/render/render_types.h"
#include "engine/render/renderer.h"

namespace engine {

struct CameraView {
  Vec2 position;
  float orthographic_size = 5;  // half the visible height in world units
  RectF viewport{0, 0, 1, 1};
  std::optional<Color> clear_color = rgba8(0x24, 0x2a, 0x38);
  std::optional<TextureId> target;
  int depth = 0;
  // Sorting layer indices this camera does not draw.
  std::set<int> hidden_layers;

  // The viewport in pixels of a target of that size.
  RectI pixel_rect(int target_width, int target_height) const;
  float aspect(int target_width, int target_height) const;
  // Target pixels per world unit.
  float pixels_per_unit(int target_width, int target_height) const;
  Vec2 world_to_screen(Vec2 world, int target_width, int target_height) const;
  Vec2 screen_to_world(Vec2 screen, int target_width, int target_height) const;
};

}  // namespace engine
