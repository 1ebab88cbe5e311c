/*
 * Checks how the scheduler starts, resumes and stops coroutine tasks, with an Engine stepped by
 * hand as the clock. A started task runs at once up to its first wait and is then resumed by later
 * frames, depending on what it waits for. Tasks are filed under an owner address, so they can be
 * stopped singly through a handle or together through the owner. Tests read the shared log or
 * captured variables after stepping to see which frame a step ran in.
 */
#include "engine/core/task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr double DT = 1.0 / 60.0;

class Tasks : public ::testing::Test {
 protected:
  Engine engine;
  Scheduler& scheduler = engine.scheduler();
  std::vector<std::string> log;
  // Only the addresses serve, as keys for stop_owner; the values are not read.
  int owner_a = 0, owner_b = 0;

  // name is taken by value, so the coroutine keeps its own copy across waits; a reference to a
  // temporary string would dangle after the first one. With steps at 0 the task ends inside start
  // without waiting.
  Task counter(std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
      log.push_back(name + std::to_string(i));
      co_await next_frame();
    }
    log.push_back(name + " end");
  }
};

TEST_F(Tasks, StartRunsTheFirstStepBeforeReturning) {
  TaskHandle h = scheduler.start(counter("a", 2), &owner_a);
  EXPECT_EQ(log, std::vector<std::string>{"a0"});
  EXPECT_FALSE(h.done());
}

TEST_F(Tasks, LiveTasksResumeOncePerFrameInStartOrder) {
  scheduler.start(counter("a", 3), &owner_a);
  scheduler.start(counter("b", 3), &owner_b);
  log.clear();
  engine.step_frame(DT);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
  engine.step_frame(DT);
  engine.step_frame(DT);
  // Three steps need three more frames: a0 is written by start, a1 and a2 by the first two frames,
  // and "a end" by the third.
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a end", "b end"}));
  EXPECT_EQ(scheduler.live_count(), 0u);
}

TEST_F(Tasks, AwaitingAnEndedTaskStillCostsOneFrame) {
  TaskHandle quick = scheduler.start(counter("q", 0), &owner_a);
  ASSERT_TRUE(quick.done());
  // A coroutine lambda reads its captures through the closure object, so the closure must live as
  // long as the task may run; a named local takes care of that.
  auto waiter = [&]() -> Task {
    co_await quick;
    log.push_back("after");
  };
  log.clear();
  scheduler.start(waiter(), &owner_b);
  EXPECT_TRUE(log.empty());
  engine.step_frame(DT);
  EXPECT_EQ(log, std::vector<std::string>{"after"});
}

TEST_F(Tasks, AwaitingATaskInlineRunsItAsASubroutine) {
  auto outer = [&]() -> Task {
    log.push_back("outer start");
    // Awaiting the Task itself costs no extra frame: "inner end" and "outer end" come in the same
    // step, unlike awaiting a handle.
    co_await counter("inner", 1);
    log.push_back("outer end");
  };
  TaskHandle h = scheduler.start(outer(), &owner_a);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner0"}));
  engine.step_frame(DT);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner0", "inner end", "outer end"}));
  EXPECT_TRUE(h.done());
}

TEST_F(Tasks, StoppingTheOwnerStopsItsTasksOnly) {
  TaskHandle a = scheduler.start(counter("a", 5), &owner_a);
  TaskHandle b = scheduler.start(counter("b", 5), &owner_b);
  scheduler.stop_owner(&owner_a);
  EXPECT_TRUE(a.done());
  EXPECT_FALSE(b.done());
  log.clear();
  engine.step_frame(DT);
  EXPECT_EQ(log, std::vector<std::string>{"b1"});
}

TEST_F(Tasks, ChildTaskStartedByATaskOutlivesItsStarter) {
  TaskHandle child;
  auto starter = [&]() -> Task {
    // The child is filed under owner_b, so stopping owner_a ends the starter alone.
    child = scheduler.start(counter("child", 3), &owner_b);
    co_await next_frame();
  };
  TaskHandle parent = scheduler.start(starter(), &owner_a);
  scheduler.stop_owner(&owner_a);
  EXPECT_TRUE(parent.done());
  EXPECT_FALSE(child.done());
}

TEST_F(Tasks, StopByHandleIsHarmlessTwiceAndAfterTheEnd) {
  TaskHandle h = scheduler.start(counter("a", 5), &owner_a);
  h.stop();
  h.stop();
  EXPECT_TRUE(h.done());
  TaskHandle ended = scheduler.start(counter("e", 0), &owner_a);
  ended.stop();
  EXPECT_TRUE(ended.done());
  // A handle that was never given a task counts as done, and stopping it does nothing.
  TaskHandle empty;
  empty.stop();
  EXPECT_TRUE(empty.done());
}

TEST_F(Tasks, TaskStoppingItselfEndsAtItsNextWait) {
  TaskHandle self;
  auto task = [&]() -> Task {
    co_await next_frame();
    // stop() cannot cut short the code that is running now, so the next line is still logged; the
    // wait after it does not return.
    self.stop();
    log.push_back("still running");
    co_await next_frame();
    log.push_back("never");
  };
  self = scheduler.start(task(), &owner_a);
  engine.run_frames(3);
  EXPECT_EQ(log, std::vector<std::string>{"still running"});
  EXPECT_TRUE(self.done());
}

TEST_F(Tasks, ScaledAndUnscaledWaitsFollowTheirClock) {
  int scaled_frames = -1, unscaled_frames = -1;
  auto scaled = [&]() -> Task {
    co_await wait_seconds(1.0);
    scaled_frames = static_cast<int>(engine.time().frame_count());
  };
  auto unscaled = [&]() -> Task {
    co_await wait_unscaled_seconds(1.0);
    unscaled_frames = static_cast<int>(engine.time().frame_count());
  };
  // At half speed a frame of 1/60 s adds 1/120 s of scaled time. One second therefore takes 60
  // frames on the unscaled clock and 120 on the scaled one, both within the 150 frames run.
  engine.time().set_time_scale(0.5);
  scheduler.start(scaled(), &owner_a);
  scheduler.start(unscaled(), &owner_a);
  engine.run_frames(150);
  EXPECT_EQ(unscaled_frames, 60);
  EXPECT_EQ(scaled_frames, 120);
}

TEST_F(Tasks, TimeScaleZeroHoldsScaledWaitsOnly) {
  bool scaled_done = false, unscaled_done = false;
  auto scaled = [&]() -> Task {
    co_await wait_seconds(0.1);
    scaled_done = true;
  };
  auto unscaled = [&]() -> Task {
    co_await wait_unscaled_seconds(0.1);
    unscaled_done = true;
  };
  engine.time().set_time_scale(0);
  scheduler.start(scaled(), &owner_a);
  scheduler.start(unscaled(), &owner_a);
  // 600 frames are about ten real seconds, far more than 0.1, so the scaled wait is held by the
  // zero scale and not by too short a run.
  engine.run_frames(600);
  EXPECT_FALSE(scaled_done);
  EXPECT_TRUE(unscaled_done);
}

TEST_F(Tasks, PredicateAndCustomWaitsArePolledFromTheNextFrame) {
  struct Countdown : CustomWait {
    int polls = 0;
    // Returns true on polls 1 and 2 and false on poll 3, which ends the wait.
    bool keep_waiting() override { return ++polls < 3; }
  } countdown;
  bool flag = true;  // already true: still ends one frame later, not at once
  std::vector<int64_t> frames;
  auto task = [&]() -> Task {
    co_await wait_until([&] { return flag; });
    frames.push_back(engine.time().frame_count());
    co_await wait_for(countdown);
    frames.push_back(engine.time().frame_count());
  };
  scheduler.start(task(), &owner_a);
  EXPECT_TRUE(frames.empty());
  engine.run_frames(5);
  // The predicate ends in frame 1, though it was true from the start. The countdown is then polled
  // in frames 2, 3 and 4.
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 4}));
  EXPECT_EQ(countdown.polls, 3);
}

TEST_F(Tasks, EndOfFrameRunsAfterTheFrameTasks) {
  auto late = [&]() -> Task {
    co_await end_of_frame();
    log.push_back("late");
    // This wait begins within the end-of-frame phase and must not be met by that same phase, so it
    // ends one frame later.
    co_await end_of_frame();
    log.push_back("late again");
  };
  scheduler.start(late(), &owner_a);
  scheduler.start(counter("a", 2), &owner_b);
  log.clear();
  engine.step_frame(DT);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "late"}));
  engine.step_frame(DT);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "late", "a end", "late again"}));
}

TEST_F(Tasks, ExceptionInATaskIsLoggedAndEndsIt) {
  auto failing = [&]() -> Task {
    co_await next_frame();
    throw std::runtime_error("boom");
  };
  LogCapture capture;
  TaskHandle h = scheduler.start(failing(), &owner_a, "failing");
  // The exception must not leave step_frame: it is turned into a log line with the task's name,
  // and the task ends.
  engine.step_frame(DT);
  EXPECT_TRUE(h.done());
  EXPECT_TRUE(capture.contains("[task] error: task 'failing' failed: boom"));
}

TEST_F(Tasks, DelayedCallsRunOnTheirClockAndStopWithTheirOwner) {
  std::vector<std::string> calls;
  engine.time().set_time_scale(0.5);
  scheduler.delayed_call(
      1.0, [&] { calls.push_back("scaled@" + std::to_string(engine.time().frame_count())); }, &owner_a);
  scheduler.delayed_call(
      1.0, [&] { calls.push_back("real@" + std::to_string(engine.time().frame_count())); }, &owner_a, true);
  scheduler.delayed_call(
      0, [&] { calls.push_back("zero@" + std::to_string(engine.time().frame_count())); }, &owner_a);
  // Half a second at half speed takes 60 frames, so stopping the owner after 10 comes well before
  // the call would have run.
  TaskHandle cancelled = scheduler.delayed_call(
      0.5, [&] { calls.push_back("cancelled"); }, &owner_b);
  EXPECT_TRUE(calls.empty());  // even a zero delay waits for the next frame
  engine.run_frames(10);
  scheduler.stop_owner(&owner_b);
  EXPECT_TRUE(cancelled.done());
  engine.run_frames(140);
  EXPECT_EQ(calls, (std::vector<std::string>{"zero@1", "real@60", "scaled@120"}));
}

TEST_F(Tasks, TimeScaleZeroStillPollsPredicatesAndFramesAndEndsUnscaledWaits) {
  engine.time().set_time_scale(0);
  std::vector<std::string> done;
  int polls = 0;
  auto task = [&]() -> Task {
    co_await next_frame();
    done.push_back("next frame");
    // The predicate turns true on its third poll, so it needs three frames even though scaled time
    // stands still.
    co_await wait_until([&] { return ++polls == 3; });
    done.push_back("predicate");
    co_await end_of_frame();
    done.push_back("end of frame");
    co_await wait_unscaled_seconds(0.5);
    done.push_back("unscaled");
    // At scale 0 even this tiny wait cannot end. Once the scale is 1 again, a single step adds
    // about 0.0167 s, which is more than 0.001.
    co_await wait_seconds(0.001);
    done.push_back("scaled");
  };
  scheduler.start(task(), &owner_a);
  engine.run_frames(100);
  EXPECT_EQ(done, (std::vector<std::string>{"next frame", "predicate", "end of frame", "unscaled"}));
  EXPECT_EQ(engine.time().time(), 0);
  engine.time().set_time_scale(1);
  engine.step_frame(DT);
  EXPECT_EQ(done.back(), "scaled");
}

TEST_F(Tasks, StartingFromInsideATaskRunsTheFirstStepAtOnceAndJoinsTheNextFrame) {
  auto inner = [&]() -> Task {
    log.push_back("inner first");
    co_await next_frame();
    log.push_back("inner second");
  };
  auto outer = [&]() -> Task {
    co_await next_frame();
    log.push_back("outer before");
    // The nested start runs inner up to its first wait before it returns, hence "inner first"
    // between the two outer lines. The new task is not resumed again in this frame.
    scheduler.start(inner(), &owner_b);
    log.push_back("outer after");
  };
  scheduler.start(outer(), &owner_a);
  engine.step_frame(DT);
  EXPECT_EQ(log, (std::vector<std::string>{"outer before", "inner first", "outer after"}));
  engine.step_frame(DT);
  EXPECT_EQ(log.back(), "inner second");
}

TEST_F(Tasks, StoppingAnOwnerFromItsOwnTaskIsSafe) {
  auto task = [&]() -> Task {
    co_await next_frame();
    // Stops the running task together with its sibling. The current step still finishes, so "after
    // stop" is logged once, and the task ends at its next wait.
    scheduler.stop_owner(&owner_a);
    log.push_back("after stop");
    co_await next_frame();
    log.push_back("never");
  };
  TaskHandle self = scheduler.start(task(), &owner_a);
  TaskHandle sibling = scheduler.start(counter("s", 5), &owner_a);
  engine.run_frames(3);
  EXPECT_TRUE(self.done());
  EXPECT_TRUE(sibling.done());
  EXPECT_EQ(scheduler.owner_count(&owner_a), 0u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "after stop"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
}

}  // namespace
}  // namespace engine
