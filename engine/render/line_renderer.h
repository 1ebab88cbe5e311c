#pragma once
// A line through points (in the object's space, or the world's), of one width,
// with a colour from start to end; closed when loop is set. Drawn as triangles.

#include <vector>

#include "engine/render/render_component.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer final : public RenderComponent {
  ENGINE_COMPONENT(LineRenderer)

  std::vector<Vec2> points;
  float width = 0.1f;
  Color start_color = Color::white();
  Color end_color = Color::white();
  bool loop = false;
  bool use_world_space = false;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void submit(Graphics& graphics) override;

  // Triangles of a strip through world points with a width and colour per point.
  static std::vector<Vertex> strip(const std::vector<Vec2>& points, const std::vector<float>& widths,
                                   const std::vector<Color>& colors);
};

}  // namespace engine
