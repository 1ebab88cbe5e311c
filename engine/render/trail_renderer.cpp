/*
 * Records where the object has been and draws it as a strip. late_update() drops expired points
 * from the front of points_ and adds new ones at the back, so the deque is ordered oldest first;
 * submit() turns it into positions, widths and colours for LineRenderer::strip().
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/settings_json.h"

namespace engine {

void TrailRenderer::apply_settings(const nlohmann::ordered_json& settings) {
  apply_sorting(settings);
  const SettingsJson s(settings);
  s.read("time", time);
  s.read("min_vertex_distance", min_vertex_distance);
  s.read("width", width);
  s.read("end_width", end_width);
  s.read("start_color", start_color);
  s.read("end_color", end_color);
  s.read("emitting", emitting);
}

void TrailRenderer::late_update() {
  const double now = game_object().engine().time().time();
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  // Checked after the expiry, so a trail that stops emitting still runs out.
  if (!emitting) return;
  const Vec2 here = transform().position().xy();
  // back() needs a point, so the empty test comes first.
  if (points_.empty() || (here - points_.back().position).length() >= min_vertex_distance) {
    points_.push_back(Point{here, now});
  } else {
    points_.back().born = now;  // the head follows the object without adding points
  }
}

void TrailRenderer::submit(Graphics& graphics) {
  // A strip needs at least two points.
  if (points_.size() < 2) return;
  const double now = game_object().engine().time().time();
  std::vector<Vec2> positions;
  std::vector<float> widths;
  std::vector<Color> colors;
  for (const Point& p : points_) {
    // 0 at the head (newest), 1 at the tail.
    const float age = time > 0 ? std::min(1.0f, static_cast<float>((now - p.born) / time)) : 1.0f;
    positions.push_back(p.position);
    // With width 0.2, end_width 0 and time 0.5, a point born 0.25 seconds ago has age 0.5 and a
    // width of 0.1.
    widths.push_back(width + (end_width - width) * age);
    colors.push_back(Color{
        start_color.r + (end_color.r - start_color.r) * age, start_color.g + (end_color.g - start_color.g) * age,
        start_color.b + (end_color.b - start_color.b) * age, start_color.a + (end_color.a - start_color.a) * age});
  }
  graphics.draw_list().add_triangles(LineRenderer::strip(positions, widths, colors), TextureId{}, BlendMode::Alpha,
                                     layer_index(graphics), order_in_layer, world_z());
}

}  // namespace engine
