/*
 * Turns a camera component's fields and its object's position into a CameraView, a plain value
 * handed to Graphics for one frame. The coordinate conversions build the same view on the spot, so
 * they follow the present position and settings rather than those last submitted. They measure
 * against the renderer's output size.
 */
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/settings_json.h"

namespace engine {

void Camera::apply_settings(const nlohmann::ordered_json& settings) {
  const SettingsJson s(settings);
  s.read("orthographic_size", orthographic_size);
  s.read("viewport", viewport);
  s.read("background", background);
  s.read("clear", clear);
  s.read("depth", depth);
  s.read("hidden_layers", hidden_layers);
}

CameraView Camera::view(Graphics& graphics) const {
  CameraView v;
  v.position = transform().position().xy();
  v.orthographic_size = orthographic_size;
  v.viewport = viewport;
  // Without a background the view carries no clear colour, which is distinct from clearing to a
  // transparent one.
  v.clear_color = clear ? std::optional<Color>(background) : std::nullopt;
  v.depth = depth;
  // A target that is set but not yet allocated leaves v.target empty, so the view then addresses
  // the output.
  if (target && target->allocated()) v.target = target->id();
  for (const auto& name : hidden_layers) {
    // Names that match no sorting layer are skipped.
    if (const auto index = graphics.sorting_layers().find(name)) v.hidden_layers.insert(*index);
  }
  return v;
}

void Camera::submit(Graphics& graphics) { graphics.submit_camera(view(graphics)); }

Vec2 Camera::screen_to_world(Graphics& graphics, Vec2 screen) const {
  Renderer& r = graphics.renderer();
  return view(graphics).screen_to_world(screen, r.output_width(), r.output_height());
}

Vec2 Camera::world_to_screen(Graphics& graphics, Vec2 world) const {
  Renderer& r = graphics.renderer();
  return view(graphics).world_to_screen(world, r.output_width(), r.output_height());
}

}  // namespace engine
