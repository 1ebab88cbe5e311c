/*
 * Measures the time between ticks from a stored last reading, which tick() replaces and elapsed()
 * only looks at.
 */
#include "engine/app/frame_clock.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {

double steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// last_ is initialised by calling now_, so now_ must stay declared before it.
FrameClock::FrameClock(double max_delta, std::function<double()> now)
    : max_delta_(max_delta), now_(now ? std::move(now) : std::function<double()>(steady_seconds)), last_(now_()) {}

FrameClock::Tick FrameClock::tick() {
  const double t = now_();
  // A source that steps back gives 0; a stall of 2.5 s with a maximum of 0.1 gives dt 0.1 and
  // real_dt 2.5.
  const double real = std::max(0.0, t - last_);
  last_ = t;
  return {std::min(real, max_delta_), real};
}

double FrameClock::elapsed() const { return std::max(0.0, now_() - last_); }

}  // namespace engine
