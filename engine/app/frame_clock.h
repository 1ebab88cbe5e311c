#pragma once
// The windowed runner's clock: the steady clock's time between frames, with the
// delta clamped so that a stall (a breakpoint, a dragged window, a slow load)
// moves the game on by one short step instead of fast-forwarding it. The real
// time is kept unclamped beside it. The time source can be replaced for tests.

#include <functional>

namespace engine {

class FrameClock {
 public:
  static constexpr double MAX_DELTA = 0.1;

  struct Tick {
    double dt;       // clamped to [0, max_delta]
    double real_dt;  // as measured, never negative
  };

  // now() gives seconds on a monotonic clock; by default the steady clock.
  explicit FrameClock(double max_delta = MAX_DELTA, std::function<double()> now = {});

  // The time since the previous tick (or since construction).
  Tick tick();
  // Seconds since the previous tick, without taking one.
  double elapsed() const;

 private:
  double max_delta_;
  std::function<double()> now_;
  double last_;
};

}  // namespace engine
