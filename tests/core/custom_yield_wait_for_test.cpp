/*
 * Measures in whole frames how long a CustomYieldWaitFor holds a task. Each test builds a wait,
 * and frames_until_done runs it on a real engine in 0.25 s steps until the task resumes. Expected
 * counts are therefore the duration divided by 0.25, unless a condition ends the wait sooner.
 */
#include "core/custom_yield_wait_for.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace Tovu {
namespace {

// 0.25 s frames: an exact binary fraction, so sums are exact.
constexpr double DT = 0.25;

class WaitFor : public ::testing::Test {
 protected:
  engine::Engine engine;
  int owner = 0;

  // The frame at which a task waiting on w resumes (-1: not within max_frames).
  int64_t frames_until_done(CustomYieldWaitFor& w, int max_frames = 100) {
    int64_t done_at = -1;
    // The coroutine reaches its captures through this lambda object, so the lambda is a named
    // local that lives through the stepping loop.
    auto task = [&]() -> engine::Task {
      co_await engine::wait_for(w);
      done_at = engine.time().frame_count();
    };
    const int64_t start = engine.time().frame_count();
    engine.scheduler().start(task(), &owner);
    for (int i = 0; i < max_frames && done_at < 0; ++i) engine.step_frame(DT);
    return done_at < 0 ? -1 : done_at - start;
  }
};

TEST_F(WaitFor, EndsWhenSummedRealFrameTimeReachesTheDuration) {
  CustomYieldWaitFor w(2);
  EXPECT_EQ(frames_until_done(w), 8);
  // time_left is used up by the wait, while last_time keeps the duration for a later reset.
  EXPECT_EQ(w.time_left, 0);
  EXPECT_EQ(w.last_time, 2);
}

TEST_F(WaitFor, TrueConditionEndsAtTheFirstCheckLeavingTimeUntouched) {
  CustomYieldWaitFor w(5, [] { return true; });
  EXPECT_EQ(frames_until_done(w), 1);
  EXPECT_EQ(w.time_left, 5);
}

TEST_F(WaitFor, ConditionEndsEarlyButNeverExtends) {
  bool ready = false;
  CustomYieldWaitFor early(10, [&] { return ready; });
  auto flip = [&]() -> engine::Task {
    for (int i = 0; i < 3; ++i) co_await engine::next_frame();
    ready = true;
  };
  // Started before the waiter, so the flag set in frame 3 is seen in that same frame.
  engine.scheduler().start(flip(), &owner);
  EXPECT_EQ(frames_until_done(early), 3);

  CustomYieldWaitFor never_true(1, [] { return false; });
  EXPECT_EQ(frames_until_done(never_true), 4);
}

TEST_F(WaitFor, ResetRearmsWithTheLastOrANewDuration) {
  CustomYieldWaitFor fresh(0);
  EXPECT_EQ(fresh.time_left, 0);
  EXPECT_EQ(fresh.last_time, 0);
  // Even a zero duration takes one frame.
  EXPECT_EQ(frames_until_done(fresh), 1);

  CustomYieldWaitFor w(5);
  EXPECT_EQ(frames_until_done(w), 20);
  // Zero means the last duration again: 5 s, or 20 frames.
  w.reset(0);
  EXPECT_EQ(w.time_left, 5);
  EXPECT_EQ(frames_until_done(w), 20);
  w.reset(3);
  EXPECT_EQ(w.time_left, 3);
  EXPECT_EQ(w.last_time, 3);
  w.reset(0);
  EXPECT_EQ(frames_until_done(w), 12);
}

TEST_F(WaitFor, RunsOnUnscaledTime) {
  engine.time().set_time_scale(0);
  CustomYieldWaitFor w(1);
  EXPECT_EQ(frames_until_done(w), 4);
}

}  // namespace
}  // namespace Tovu
