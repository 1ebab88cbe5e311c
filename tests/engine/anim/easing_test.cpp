/*
 * Compares the easings with a table of values at quarter steps, then checks scaling to another
 * range and the parsing of names. A row is looked up by ease_parse(), turned back into text by
 * ease_name() and evaluated by ease_value(), so a name tied to the wrong curve shows up as wrong
 * numbers.
 */
#include "engine/anim/easing.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(Easing, EveryNameAtQuarterSteps) {
  struct Case {
    const char* name;
    float expected[5];  // at t = 0, 0.25, 0.5, 0.75, 1 from 0 to 1
  };
  // Values may leave the range from 0 to 1: EaseInBack is at -0.087698 half way and EaseOutElastic
  // at 1.015625. Code that uses an easing must not count on a result between its two ends.
  const Case cases[] = {
      {"EaseInQuad", {0.000000, 0.062500, 0.250000, 0.562500, 1.000000}},
      {"EaseOutQuad", {0.000000, 0.437500, 0.750000, 0.937500, 1.000000}},
      {"EaseInOutQuad", {0.000000, 0.125000, 0.500000, 0.875000, 1.000000}},
      {"EaseInCubic", {0.000000, 0.015625, 0.125000, 0.421875, 1.000000}},
      {"EaseOutCubic", {0.000000, 0.578125, 0.875000, 0.984375, 1.000000}},
      {"EaseInOutCubic", {0.000000, 0.062500, 0.500000, 0.937500, 1.000000}},
      {"EaseInQuart", {0.000000, 0.003906, 0.062500, 0.316406, 1.000000}},
      {"EaseOutQuart", {0.000000, 0.683594, 0.937500, 0.996094, 1.000000}},
      {"EaseInOutQuart", {0.000000, 0.031250, 0.500000, 0.968750, 1.000000}},
      {"EaseInQuint", {0.000000, 0.000977, 0.031250, 0.237305, 1.000000}},
      {"EaseOutQuint", {0.000000, 0.762695, 0.968750, 0.999023, 1.000000}},
      {"EaseInOutQuint", {0.000000, 0.015625, 0.500000, 0.984375, 1.000000}},
      {"EaseInSine", {0.000000, 0.076120, 0.292893, 0.617317, 1.000000}},
      {"EaseOutSine", {0.000000, 0.382683, 0.707107, 0.923880, 1.000000}},
      {"EaseInOutSine", {0.000000, 0.146447, 0.500000, 0.853553, 1.000000}},
      {"EaseInExpo", {0.000000, 0.005524, 0.031250, 0.176777, 1.000000}},
      {"EaseOutExpo", {0.000000, 0.823223, 0.968750, 0.994476, 1.000000}},
      {"EaseInOutExpo", {0.000000, 0.015625, 0.500000, 0.984375, 1.000000}},
      {"EaseInCirc", {0.000000, 0.031754, 0.133975, 0.338562, 1.000000}},
      {"EaseOutCirc", {0.000000, 0.661438, 0.866025, 0.968246, 1.000000}},
      {"EaseInOutCirc", {0.000000, 0.066987, 0.500000, 0.933013, 1.000000}},
      {"Linear", {0.000000, 0.250000, 0.500000, 0.750000, 1.000000}},
      {"Spring", {0.000000, 0.663337, 1.051016, 0.986345, 1.000000}},
      {"EaseInBounce", {0.000000, 0.027344, 0.234375, 0.527344, 1.000000}},
      {"EaseOutBounce", {0.000000, 0.472656, 0.765625, 0.972656, 1.000000}},
      {"EaseInOutBounce", {0.000000, 0.117188, 0.500000, 0.882812, 1.000000}},
      {"EaseInBack", {-0.000000, -0.064137, -0.087698, 0.182590, 1.000000}},
      {"EaseOutBack", {0.000000, 0.817410, 1.087697, 1.064137, 1.000000}},
      {"EaseInOutBack", {-0.000000, -0.099682, 0.500000, 1.099682, 1.000000}},
      {"EaseInElastic", {0.000000, -0.005524, -0.015625, 0.088388, 1.000000}},
      {"EaseOutElastic", {0.000000, 0.911612, 1.015625, 1.005524, 1.000000}},
      {"EaseInOutElastic", {0.000000, 0.011969, 0.500000, 0.988031, 1.000000}},
  };
  // Adding an easing without a row here stops the build.
  static_assert(sizeof(cases) / sizeof(cases[0]) == EASE_COUNT);
  const float ts[] = {0, 0.25f, 0.5f, 0.75f, 1};
  for (const auto& c : cases) {
    const auto ease = ease_parse(c.name);
    // ASSERT, because the lines below dereference the value.
    ASSERT_TRUE(ease.has_value()) << c.name;
    EXPECT_STREQ(ease_name(*ease), c.name);
    for (int i = 0; i < 5; ++i) {
      // The table is rounded to six decimals, which alone can be off by 0.0000005; the tolerance
      // leaves room for that and for float error.
      EXPECT_NEAR(ease_value(*ease, 0, 1, ts[i]), c.expected[i], 2e-6) << c.name << " at t = " << ts[i];
    }
  }
}

TEST(Easing, ScalesToAnyRangeAndLandsExactly) {
  for (int i = 0; i < EASE_COUNT; ++i) {
    // The cast relies on the enum's values running from 0 to EASE_COUNT - 1 without a gap.
    const auto ease = static_cast<Ease>(i);
    // The ends are compared exactly. A bare formula would not always do: 2^(10(t - 1)), the usual
    // EaseInExpo, gives about 0.00098 at t = 0, so the ends need care of their own.
    EXPECT_EQ(ease_value(ease, 3, -5, 0), 3.0f) << ease_name(ease);
    EXPECT_EQ(ease_value(ease, 3, -5, 1), -5.0f) << ease_name(ease);
    for (const float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
      const float unit = ease_value(ease, 0, 1, t);
      // The result is start + (end - start) * unit, here 3 + (-5 - 3) * unit. EaseInQuad at 0.3
      // has unit 0.09 and gives 2.28. The falling range also shows that the end may lie below the
      // start.
      EXPECT_NEAR(ease_value(ease, 3, -5, t), 3 - 8 * unit, 1e-4) << ease_name(ease) << " at t = " << t;
    }
  }
}

TEST(Easing, NamesAreExactWithCase) {
  EXPECT_EQ(ease_parse("EaseInOutElastic"), Ease::Ease_In_Out_Elastic);
  EXPECT_EQ(ease_parse("Spring"), Ease::Spring);
  // Neither case nor spaces are forgiven: a small first letter or a trailing blank gives no value,
  // just like an unknown name.
  EXPECT_FALSE(ease_parse("easeInQuad").has_value());
  EXPECT_FALSE(ease_parse("EaseInQuad ").has_value());
  EXPECT_FALSE(ease_parse("Punch").has_value());
  EXPECT_FALSE(ease_parse("").has_value());
}

}  // namespace
}  // namespace engine
