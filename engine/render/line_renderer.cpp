/*
 * Turns a list of points into coloured triangles and adds them to the frame's draw list. On submit
 * the points are brought into world space, closed if looping, and given a width and colour each;
 * strip then builds the geometry without using any component state.
 */
#include "engine/render/line_renderer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/settings_json.h"

namespace engine {

namespace {

Color lerp(Color a, Color b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The unit normal of the direction from a to b; zero for a zero-length segment.
Vec2 normal(Vec2 a, Vec2 b) {
  // A segment along +x gives (0, 1), so the left side lies a quarter turn counter-clockwise from
  // the direction of travel.
  const Vec2 d = b - a;
  const float len = d.length();
  return len > 0 ? Vec2{-d.y / len, d.x / len} : Vec2{};
}

}  // namespace

void LineRenderer::apply_settings(const nlohmann::ordered_json& settings) {
  apply_sorting(settings);
  const SettingsJson s(settings);
  s.read("points", points);
  s.read("width", width);
  s.read("start_color", start_color);
  s.read("end_color", end_color);
  s.read("loop", loop);
  s.read("use_world_space", use_world_space);
}

std::vector<Vertex> LineRenderer::strip(const std::vector<Vec2>& points, const std::vector<float>& widths,
                                        const std::vector<Color>& colors) {
  std::vector<Vertex> out;
  if (points.size() < 2) return out;
  const size_t n = points.size();
  std::vector<Vec2> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    // Averaged normals at inner points keep the joins closed.
    Vec2 nrm = i == 0 ? normal(points[0], points[1]) : normal(points[i - 1], points[i]);
    // The average is scaled back to unit length. Where the line folds back on itself the two
    // normals cancel out, and the incoming segment's normal is kept rather than dividing by nearly
    // zero.
    if (i > 0 && i + 1 < n) {
      const Vec2 next = normal(points[i], points[i + 1]);
      const Vec2 sum = nrm + next;
      if (sum.length() > 1e-4f) nrm = sum * (1 / sum.length());
    }
    const float half = widths[i] / 2;
    left[i] = points[i] + nrm * half;
    right[i] = points[i] - nrm * half;
  }
  out.reserve((n - 1) * 6);
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vertex a{left[i], colors[i], {}}, b{right[i], colors[i], {}};
    const Vertex c{left[i + 1], colors[i + 1], {}}, d{right[i + 1], colors[i + 1], {}};
    // Two triangles share the edge b-c, so three points give 12 vertices.
    out.insert(out.end(), {a, b, c, b, d, c});
  }
  return out;
}

void LineRenderer::submit(Graphics& graphics) {
  // Needing two points also keeps the divisor world.size() - 1 below from being zero.
  if (points.size() < 2 || width <= 0) return;
  std::vector<Vec2> world;
  world.reserve(points.size() + 1);
  for (const Vec2& p : points) {
    world.push_back(use_world_space ? p : transform().transform_point(Vec3{p.x, p.y, 0}).xy());
  }
  // Three looped points become four, coloured at t = 0, 1/3, 2/3 and 1, so the end colour meets
  // the start colour at the first point.
  if (loop) world.push_back(world.front());
  std::vector<float> widths(world.size(), width);
  std::vector<Color> colors(world.size());
  for (size_t i = 0; i < world.size(); ++i) {
    colors[i] = lerp(start_color, end_color, static_cast<float>(i) / static_cast<float>(world.size() - 1));
  }
  graphics.draw_list().add_triangles(strip(world, widths, colors), TextureId{}, BlendMode::Alpha, layer_index(graphics),
                                     order_in_layer, world_z());
}

}  // namespace engine
