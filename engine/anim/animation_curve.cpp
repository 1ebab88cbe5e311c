/*
 * Builds keyframe curves from keys, points or JSON, and blends between the two keys around a time
 * to get a value. The constructor sorts the keys and the factories and from_json go through it, so
 * evaluate can use a binary search. The from_points functions fill in tangents after that sort,
 * because a slope is taken between neighbours in time, not in input order.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  return from_points_linear({{t0, v0}, {t1, v1}});
}

AnimationCurve AnimationCurve::ease_in_out(float t0, float v0, float t1, float v1) {
  // With zero slopes only the two value terms of evaluate remain. From (0, 0) to (1, 1),
  // evaluate(0.25) gives -2 * 0.015625 + 3 * 0.0625 = 0.15625, behind the 0.25 of a straight line.
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::constant(float value) { return AnimationCurve({{0, value, 0, 0}}); }

AnimationCurve AnimationCurve::from_points_linear(const std::vector<std::pair<float, float>>& points) {
  std::vector<Keyframe> keys;
  keys.reserve(points.size());
  for (const auto& [t, v] : points) keys.push_back({t, v, 0, 0});
  AnimationCurve curve(std::move(keys));
  auto& k = curve.keys_;
  // Written as i + 1 < size so that an empty list does not wrap the unsigned size. The first key's
  // in tangent and the last key's out tangent stay 0; no segment reads them.
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    const float dt = k[i + 1].time - k[i].time;
    // Two keys at one time get slope 0 instead of a division by zero.
    const float slope = dt > 0 ? (k[i + 1].value - k[i].value) / dt : 0;
    k[i].out_tangent = slope;
    k[i + 1].in_tangent = slope;
  }
  return curve;
}

AnimationCurve AnimationCurve::from_points_smooth(const std::vector<std::pair<float, float>>& points) {
  AnimationCurve curve = from_points_linear(points);
  auto& k = curve.keys_;
  // The end keys have one neighbour each and keep their linear slope. Points (0, 0), (1, 2), (2,
  // 2) give the middle key (2 - 0) / (2 - 0) = 1, and the ends keep 2 and 0.
  for (size_t i = 1; i + 1 < k.size(); ++i) {
    const float dt = k[i + 1].time - k[i - 1].time;
    const float slope = dt > 0 ? (k[i + 1].value - k[i - 1].value) / dt : 0;
    k[i].in_tangent = slope;
    k[i].out_tangent = slope;
  }
  return curve;
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // First key strictly after t; the segment is [hi - 1, hi].
  const auto hi =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float time, const Keyframe& key) { return time < key.time; });
  // For t strictly between the first and last times, hi is neither the first key nor the end, so
  // both keys exist. Among keys at one time, the last is the one a segment starts from.
  const Keyframe& a = *(hi - 1);
  const Keyframe& b = *hi;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Must come before the blend, where an infinite slope would give infinity or NaN. Either side of
  // the segment can mark the step, with either sign.
  if (std::isinf(a.out_tangent) || std::isinf(b.in_tangent)) return a.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per second while s runs from 0 to 1, so they are scaled by dt. Keys (0, 0)
  // and (2, 10) with slope 5 at t = 1: 0.125 * 2 * 5 + 0.5 * 10 - 0.125 * 2 * 5 = 5.
  return h00 * a.value + h10 * dt * a.out_tangent + h01 * b.value + h11 * dt * b.in_tangent;
}

std::optional<AnimationCurve> AnimationCurve::from_json(const nlohmann::ordered_json& json, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AnimationCurve> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!json.is_array()) return fail("a curve is an array of keys");
  std::vector<Keyframe> keys;
  for (const auto& item : json) {
    if (!item.is_object() || !item.contains("time") || !item.contains("value")) {
      return fail("a curve key needs \"time\" and \"value\"");
    }
    Keyframe key;
    const auto number = [&](const char* name, float& out) {
      const auto it = item.find(name);
      // An absent field counts as success and leaves the default of Keyframe, which is how "in"
      // and "out" become optional.
      if (it == item.end()) return true;
      if (it->is_number()) {
        out = it->get<float>();
        return true;
      }
      // Infinite tangents (steps) have no JSON number; they are written as "inf".
      if (it->is_string() && (*it == "inf" || *it == "-inf")) {
        out = *it == "inf" ? INFINITY : -INFINITY;
        return true;
      }
      return false;
    };
    if (!number("time", key.time) || !number("value", key.value) || !number("in", key.in_tangent) ||
        !number("out", key.out_tangent)) {
      return fail("a curve key's fields are numbers");
    }
    // The number lambda accepts "inf" for whichever field it reads, so an infinite time or value
    // is turned away here.
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) return fail("a curve key's time and value are finite");
    keys.push_back(key);
  }
  return AnimationCurve(std::move(keys));
}

nlohmann::ordered_json AnimationCurve::to_json() const {
  auto tangent = [](float v) -> nlohmann::ordered_json {
    // Writes the same two words that from_json reads, so step keys survive a round trip.
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
  };
  auto out = nlohmann::ordered_json::array();
  for (const auto& k : keys_) {
    out.push_back(
        {{"time", k.time}, {"value", k.value}, {"in", tangent(k.in_tangent)}, {"out", tangent(k.out_tangent)}});
  }
  return out;
}

}  // namespace engine
