#pragma once
// CustomYieldWaitFor: the timer wait of the game's frame tasks (heads-up items,
// lives, daily gift, events, offers, server sync, downloads ...). It ends when its
// duration of real time has passed, or earlier when its condition turns true, and
// is rearmed with reset() so that a timer loop allocates nothing per round.
//
//   CustomYieldWaitFor wait(5);
//   for (;;) { co_await engine::wait_for(wait); tick(); wait.reset(0); }
//
// The engine polls keep_waiting() once per frame from the frame after the await.
// Time runs on the unscaled frame delta, so timers keep going at time scale 0.

#include <functional>

#include "engine/core/task.h"

namespace Tovu {

class CustomYieldWaitFor : public engine::CustomWait {
 public:
  using Condition = std::function<bool()>;

  // Armed with the duration; 0 arms it with last_time, which is 0 for a new wait.
  explicit CustomYieldWaitFor(float duration_in_secs, Condition custom_func = nullptr);

  // Rearms the wait; 0 rearms it with last_time.
  void reset(float time);

  // False once the condition is true (time_left untouched), else after taking the
  // frame's unscaled delta off time_left, whether time is left.
  bool keep_waiting() override;

  float time_left = 0;  // real time still to wait, seconds
  float last_time = 0;  // the last non-zero duration given
  Condition custom_func;
};

}  // namespace Tovu
