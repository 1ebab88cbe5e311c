/*
 * Checks AnimationCurve against values worked out by hand: the Hermite blend between keys, the
 * held ends and steps, the tangents chosen for smooth points, and the JSON form with its error
 * messages.
 */
#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

TEST(AnimationCurve, HermiteSegmentsFollowTheTangents) {
  // Flat tangents: the smoothstep 3s^2 - 2s^3 between the keys.
  const AnimationCurve flat = AnimationCurve::ease_in_out(0, 0, 2, 10);
  // Time 0.5 in a segment 2 long is s = 0.25, which gives 10 * (0.1875 - 0.03125) = 1.5625.
  EXPECT_FLOAT_EQ(flat.evaluate(0.5f), 10 * (3 * 0.0625f - 2 * 0.015625f));
  EXPECT_FLOAT_EQ(flat.evaluate(1), 5);
  // Tangents equal to the chord's slope give a straight line.
  const AnimationCurve line = AnimationCurve::linear(1, 2, 3, 6);
  for (const float t : {1.0f, 1.5f, 2.0f, 2.9f}) EXPECT_FLOAT_EQ(line.evaluate(t), 2 + 2 * (t - 1)) << t;
  // A steep leaving tangent overshoots the first segment: h10 term = s - 2s^2 + s^3.
  const AnimationCurve steep({{0, 0, 0, 8}, {1, 1, 0, 0}});
  const float s = 0.25f;
  // The key values give 0.15625 and the tangent 8 * 0.140625 = 1.125, so the curve is at 1.28125,
  // already above the second key's 1.
  EXPECT_FLOAT_EQ(steep.evaluate(s), (-2 * s * s * s + 3 * s * s) + 8 * (s * s * s - 2 * s * s + s));
}

TEST(AnimationCurve, HoldsEndValuesOutsideAndStepsOnInfiniteTangents) {
  const AnimationCurve curve = AnimationCurve::from_points_linear({{1, 5}, {0, 1}, {2, -1}});
  EXPECT_EQ(curve.keys().front().time, 0);  // sorted
  EXPECT_FLOAT_EQ(curve.evaluate(-3), 1);
  EXPECT_FLOAT_EQ(curve.evaluate(0.5f), 3);
  EXPECT_FLOAT_EQ(curve.evaluate(1.5f), 2);
  EXPECT_FLOAT_EQ(curve.evaluate(9), -1);
  EXPECT_FLOAT_EQ(AnimationCurve().evaluate(0.3f), 0);
  EXPECT_FLOAT_EQ(AnimationCurve::constant(4).evaluate(100), 4);

  // A key lists time, value, in tangent, out tangent. Infinity cannot go through the Hermite
  // formula, so such a segment holds its left value until the next key's exact time.
  const AnimationCurve step({{0, 1, 0, INFINITY}, {1, 7, INFINITY, 0}});
  EXPECT_FLOAT_EQ(step.evaluate(0.99f), 1);
  EXPECT_FLOAT_EQ(step.evaluate(1), 7);
}

TEST(AnimationCurve, SmoothKeysPassThroughEveryPoint) {
  const AnimationCurve curve = AnimationCurve::from_points_smooth({{0, 0}, {1, 2}, {2, 0}});
  EXPECT_FLOAT_EQ(curve.evaluate(1), 2);
  EXPECT_FLOAT_EQ(curve.keys()[1].out_tangent, 0);  // peak: neighbours level
  EXPECT_LT(curve.evaluate(0.5f), 2);
  // The points mirror each other around time 1, so the tangents at both ends must mirror too.
  EXPECT_FLOAT_EQ(curve.evaluate(0.5f), curve.evaluate(1.5f));
}

TEST(AnimationCurve, JsonRoundTripAndBadInput) {
  const auto json =
      nlohmann::ordered_json::parse(R"([{"time": 0, "value": 0, "out": 2}, {"time": 1, "value": 1, "in": "inf"}])");
  std::string error;
  const auto curve = AnimationCurve::from_json(json, &error);
  ASSERT_TRUE(curve) << error;
  EXPECT_FLOAT_EQ(curve->keys()[0].out_tangent, 2);
  // JSON has no number for infinity, hence the text "inf".
  EXPECT_TRUE(std::isinf(curve->keys()[1].in_tangent));
  EXPECT_EQ(AnimationCurve::from_json(curve->to_json())->keys().size(), 2u);

  // In turn: an object where an array belongs, a key without a value, and a time that is text.
  // Clearing error first keeps an earlier message from satisfying a later case.
  for (const char* bad : {R"({"time": 0})", R"([{"time": 0}])", R"([{"time": "a", "value": 1}])"}) {
    error.clear();
    EXPECT_FALSE(AnimationCurve::from_json(nlohmann::ordered_json::parse(bad), &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace engine
