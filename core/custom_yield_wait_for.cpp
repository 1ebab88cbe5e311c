/*
 * Counts a frame-polled wait down: reset() loads time_left and a poll spends one frame of it,
 * while last_time outlives the countdown for the next reset(0).
 */
#include "core/custom_yield_wait_for.h"

#include "engine/core/engine.h"

namespace Tovu {

CustomYieldWaitFor::CustomYieldWaitFor(float duration_in_secs, Condition custom_func)
    : custom_func(std::move(custom_func)) {
  reset(duration_in_secs);
}

void CustomYieldWaitFor::reset(float time) {
  if (time == 0) {
    time_left = last_time;
  } else {
    time_left = last_time = time;
  }
}

bool CustomYieldWaitFor::keep_waiting() {
  if (custom_func && custom_func()) return false;
  const engine::Engine* engine = engine::Engine::current_or_null();
  // Without a current engine no time is taken off.
  if (engine) time_left -= static_cast<float>(engine->time().unscaled_delta_time());
  return time_left > 0;
}

}  // namespace Tovu
