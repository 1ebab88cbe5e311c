#include "engine/core/time.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Time, ScaledUnscaledAndRealClocksAdvanceApart) {
  Time time;
  time.advance(0.25);
  time.set_time_scale(0.5);
  time.advance(0.25, 2.0);  // a clamped frame: the wall clock moved on by 2 s
  EXPECT_EQ(time.frame_count(), 2);
  EXPECT_DOUBLE_EQ(time.unscaled_time(), 0.5);
  EXPECT_DOUBLE_EQ(time.time(), 0.375);
  EXPECT_DOUBLE_EQ(time.delta_time(), 0.125);
  EXPECT_DOUBLE_EQ(time.unscaled_delta_time(), 0.25);
  EXPECT_DOUBLE_EQ(time.real_time_since_startup(), 2.25);

  time.set_time_scale(-1);  // read as 0
  EXPECT_EQ(time.time_scale(), 0);
  time.advance(-1, -1);  // a backwards step moves nothing but the frame counter
  EXPECT_EQ(time.frame_count(), 3);
  EXPECT_DOUBLE_EQ(time.unscaled_time(), 0.5);
  EXPECT_DOUBLE_EQ(time.real_time_since_startup(), 2.25);
  time.advance(1);
  EXPECT_DOUBLE_EQ(time.time(), 0.375);
  EXPECT_DOUBLE_EQ(time.unscaled_time(), 1.5);
}

}  // namespace
}  // namespace engine
