#pragma once
// A keyframed curve: values at times joined by cubic Hermite segments whose slopes are
// the keys' tangents. Tweens use one as an easing (evaluated on 0..1), clips keep one
// per animated channel. Outside its keys the curve holds the first or last value.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  // Slopes (value per second) arriving at and leaving the key; an infinite tangent
  // makes the segment a step that holds the earlier key's value.
  float in_tangent = 0;
  float out_tangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; keys at an equal time keep their given order.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: slow start, slow end.
  static AnimationCurve ease_in_out(float t0, float v0, float t1, float v1);
  static AnimationCurve constant(float value);

  // Keys without tangents of their own: each tangent is the slope towards its
  // neighbour, so the curve is piecewise linear.
  static AnimationCurve from_points_linear(const std::vector<std::pair<float, float>>& points);
  // Each inner tangent is the slope between the two neighbours (smooth through the keys).
  static AnimationCurve from_points_smooth(const std::vector<std::pair<float, float>>& points);

  float evaluate(float t) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  float start_time() const { return keys_.empty() ? 0 : keys_.front().time; }
  float end_time() const { return keys_.empty() ? 0 : keys_.back().time; }

  // JSON form: [{"time": t, "value": v, "in": slope, "out": slope}, ...]; "in" and
  // "out" default to 0. Returns none with a reason in error for anything else.
  static std::optional<AnimationCurve> from_json(const nlohmann::ordered_json& json, std::string* error = nullptr);
  nlohmann::ordered_json to_json() const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
