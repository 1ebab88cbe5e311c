#pragma once
// A tween along a Catmull-Rom spline that starts at the position the target has
// when the tween starts and passes through every waypoint. Progress is measured
// along the path's length, so an even easing moves at an even speed. The tween
// lasts a given time or, speed-based, path length / speed seconds.

#include <functional>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/math.h"

namespace engine {

class PathTween : public Tween {
 public:
  using Getter = std::function<Vec3()>;
  using Setter = std::function<void(const Vec3&)>;

  // duration_or_speed is seconds, or units per second when speed_based.
  PathTween(Getter getter, Setter setter, std::vector<Vec3> waypoints, double duration_or_speed, bool speed_based);

  // The path through the points (start first) at fraction f of its length.
  static Vec3 point_at(const std::vector<Vec3>& points, const std::vector<float>& lengths, float f);
  // Cumulative lengths at the samples of every segment (SAMPLES per segment).
  static std::vector<float> measure(const std::vector<Vec3>& points);
  static Vec3 catmull_rom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);
  static constexpr int SAMPLES = 16;

  float path_length() const { return lengths_.empty() ? 0 : lengths_.back(); }

 protected:
  void on_first_start() override;
  void apply(int loop, double time_in_loop) override;

 private:
  void build(Vec3 start);

  Getter getter_;
  Setter setter_;
  std::vector<Vec3> waypoints_;
  double speed_ = 0;  // > 0 when speed-based
  std::vector<Vec3> points_;
  std::vector<float> lengths_;
};

}  // namespace engine
