/*
 * Advances the unscaled, scaled and real clocks together, counting negative steps as zero.
 */
#include "engine/core/time.h"

namespace engine {

void Time::advance(double dt, double real_dt) {
  if (dt < 0) dt = 0;
  ++frame_;
  unscaled_delta_ = dt;
  unscaled_time_ += dt;
  delta_ = dt * scale_;
  time_ += delta_;
  real_time_ += real_dt < 0 ? 0 : real_dt;
}

}  // namespace engine
