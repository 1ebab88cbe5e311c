#pragma once
// A trail behind a moving object: keeps the object's world positions of the last
// `time` seconds (a new point once it moved min_vertex_distance) and draws them
// as a strip that narrows from width to end_width and fades from start_color to
// end_color towards its oldest point.

#include <deque>

#include "engine/render/render_component.h"
#include "engine/render/render_types.h"

namespace engine {

class TrailRenderer final : public RenderComponent {
  ENGINE_COMPONENT(TrailRenderer)

  float time = 0.5f;
  float min_vertex_distance = 0.05f;
  float width = 0.2f;
  float end_width = 0;
  Color start_color = Color::white();
  Color end_color = Color{1, 1, 1, 0};
  bool emitting = true;

  void clear() { points_.clear(); }
  size_t point_count() const { return points_.size(); }

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void submit(Graphics& graphics) override;

 protected:
  void late_update() override;
  void on_disable() override { clear(); }

 private:
  struct Point {
    Vec2 position;
    double born = 0;
  };
  std::deque<Point> points_;
};

}  // namespace engine
