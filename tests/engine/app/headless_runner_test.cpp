/*
 * Runs the engine without a window for a set number of frames or until the callbacks ask to quit,
 * and tests the clock that turns real time into frame deltas. The clock reads a variable of the
 * test, so stalls and backward steps need no waiting.
 */
#include "engine/app/headless_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/frame_clock.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

TEST(HeadlessRunner, RunsTheFramesAtAFixedStepAfterOneResume) {
  Engine engine;
  std::vector<std::string> log;
  engine.add_frame_hook(FramePhase::Update, &log, [&] {
    // Resume fills the first slot, so only two frames are logged. A pause would still be appended,
    // so the exact comparison also shows that none is reported.
    if (log.size() < 3) log.push_back("frame " + std::to_string(engine.time().frame_count()));
  });
  RunnerCallbacks callbacks;
  callbacks.on_resume = [&] { log.push_back("resume"); };
  callbacks.on_pause = [&] { log.push_back("pause"); };
  const RunResult result = HeadlessRunner({600}).run(engine, callbacks);
  EXPECT_EQ(result.frames, 600);
  EXPECT_EQ(engine.time().frame_count(), 600);
  EXPECT_DOUBLE_EQ(engine.time().unscaled_delta_time(), 1.0 / 60.0);
  // 600 frames of 1/60 s make 10 s.
  EXPECT_NEAR(engine.time().real_time_since_startup(), 10.0, 1e-9);
  EXPECT_EQ(log, (std::vector<std::string>{"resume", "frame 1", "frame 2"}));
}

TEST(HeadlessRunner, StopsWhenQuitIsRequested) {
  Engine engine;
  RunnerCallbacks callbacks;
  callbacks.quit_requested = [&] { return engine.time().frame_count() >= 5; };
  EXPECT_EQ(HeadlessRunner({}).run(engine, callbacks).frames, 5);
}

TEST(FrameClock, ClampsTheDeltaButNotTheRealTime) {
  double now = 100;
  FrameClock clock(0.1, [&] { return now; });
  now += 1.0 / 60;
  FrameClock::Tick t = clock.tick();
  EXPECT_NEAR(t.dt, 1.0 / 60, 1e-9);
  now += 5;  // a stall
  t = clock.tick();
  EXPECT_DOUBLE_EQ(t.dt, 0.1);
  EXPECT_DOUBLE_EQ(t.real_dt, 5);
  // The clock goes back from about 105 to 104.
  now -= 1;  // a clock that steps back gives no negative time
  t = clock.tick();
  EXPECT_EQ(t.dt, 0);
  EXPECT_EQ(t.real_dt, 0);
}

}  // namespace
}  // namespace engine
