#pragma once
// An orthographic camera: looks along +z from its object's position and draws the
// frame's draw list into its viewport of the output or into a render texture.
// Cameras draw by depth, those with a render texture first.

#include <set>
#include <string>
#include <vector>

#include "engine/render/camera_view.h"
#include "engine/render/render_component.h"

namespace engine {

class RenderTexture;

class Camera final : public RenderComponent {
  ENGINE_COMPONENT(Camera)

  float orthographic_size = 5;
  RectF viewport{0, 0, 1, 1};
  Color background = rgba8(0x24, 0x2a, 0x38);
  bool clear = true;
  int depth = 0;
  // Sorting layers this camera leaves out.
  std::vector<std::string> hidden_layers;
  // Draws into this texture instead of the output when set (not owned).
  RenderTexture* target = nullptr;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void submit(Graphics& graphics) override;

  // The view this camera would submit now.
  CameraView view(Graphics& graphics) const;
  // Output pixels to world units and back, through this camera.
  Vec2 screen_to_world(Graphics& graphics, Vec2 screen) const;
  Vec2 world_to_screen(Graphics& graphics, Vec2 world) const;
};

}  // namespace engine
