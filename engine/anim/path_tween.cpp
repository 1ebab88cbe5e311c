/*
 * Turns waypoints into a spline and moves a target along it by distance. build() puts the start in
 * front of the waypoints, measure() sums the lengths of short chords along the curve, and
 * point_at() turns a fraction of that length back into a segment and parameter. The path must be
 * built before apply() runs, which on_first_start() does with the getter's value at that time.
 */
#include "engine/anim/path_tween.h"

#include <algorithm>

namespace engine {

PathTween::PathTween(Getter getter, Setter setter, std::vector<Vec3> waypoints, double duration_or_speed,
                     bool speed_based)
    : getter_(std::move(getter)), setter_(std::move(setter)), waypoints_(std::move(waypoints)) {
  if (speed_based) {
    speed_ = duration_or_speed > 0 ? duration_or_speed : 0;
    // Measured now so that a sequence can place the tween; measured again at start.
    build(getter_ ? getter_() : Vec3{});
  } else {
    set_duration(duration_or_speed);
  }
}

Vec3 PathTween::catmull_rom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  // At t = 0 this gives p1 and at t = 1 it gives p2, so neighbouring segments meet at their shared
  // point.
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

namespace {

// Segment i runs from points[i] to points[i + 1]; the ends repeat their point.
Vec3 segment_point(const std::vector<Vec3>& p, size_t i, float t) {
  const size_t n = p.size();
  const Vec3& p0 = p[i == 0 ? 0 : i - 1];
  const Vec3& p3 = p[i + 2 < n ? i + 2 : n - 1];
  return PathTween::catmull_rom(p0, p[i], p[i + 1], p3, t);
}

}  // namespace

std::vector<float> PathTween::measure(const std::vector<Vec3>& points) {
  std::vector<float> lengths{0};
  if (points.size() < 2) return lengths;
  float total = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec3 prev = points[i];
    for (int s = 1; s <= SAMPLES; ++s) {
      const Vec3 p = segment_point(points, i, static_cast<float>(s) / SAMPLES);
      total += (p - prev).length();
      lengths.push_back(total);
      prev = p;
    }
  }
  return lengths;
}

Vec3 PathTween::point_at(const std::vector<Vec3>& points, const std::vector<float>& lengths, float f) {
  if (points.empty()) return {};
  if (points.size() < 2 || lengths.size() < 2) return points.front();
  f = std::clamp(f, 0.0f, 1.0f);
  const float total = lengths.back();
  size_t sample = 0;
  float within = 0;
  if (total <= 0) {
    // All points coincide: walk by parameter instead of length.
    const float u = f * static_cast<float>(lengths.size() - 1);
    sample = std::min(static_cast<size_t>(u), lengths.size() - 2);
    within = u - static_cast<float>(sample);
  } else {
    const float d = f * total;
    const auto it = std::upper_bound(lengths.begin(), lengths.end(), d);
    // lengths starts with 0 and d is never negative, so upper_bound lands past the first entry and
    // the - 1 holds. At f = 1 it returns end, and the last interval is taken.
    sample = it == lengths.end() ? lengths.size() - 2 : static_cast<size_t>(it - lengths.begin()) - 1;
    const float a = lengths[sample];
    const float b = lengths[sample + 1];
    within = b > a ? (d - a) / (b - a) : 0;
  }
  // Sample 20 lies in segment 1; with within = 0.5, t is (4 + 0.5) / 16, about 0.28.
  const size_t segment = sample / SAMPLES;
  const float t = (static_cast<float>(sample % SAMPLES) + within) / SAMPLES;
  return segment_point(points, segment, t);
}

void PathTween::build(Vec3 start) {
  points_.clear();
  points_.push_back(start);
  // Relative waypoints count from the start, not from each other: start x 10 and waypoint x 5 give
  // 15.
  for (const Vec3& w : waypoints_) points_.push_back(relative() ? start + w : w);
  lengths_ = measure(points_);
  if (speed_ > 0) set_duration(path_length() / speed_);
}

void PathTween::on_first_start() {
  const double placed = duration();
  build(getter_ ? getter_() : Vec3{});
  // Inside a sequence the duration has placed the tween already and must stay.
  if (in_sequence()) set_duration(placed);
}

void PathTween::apply(int loop, double time_in_loop) {
  if (setter_) setter_(point_at(points_, lengths_, eased(loop, time_in_loop)));
}

}  // namespace engine
