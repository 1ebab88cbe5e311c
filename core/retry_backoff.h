#pragma once
// RetryBackoff: the one wait rule of every retry in the game (server auto-sync,
// configuration fetch, later downloads). After the n-th failure in a row the next
// attempt waits a time drawn uniformly from [floor, min(cap, floor x 2^n)]; a success
// starts over. Optional budgets end the retrying: a number of failed attempts, or a
// total of waiting time.
//
// It draws from a generator of its own, never from Main::rnd or Main::rnd_puzzle:
// how the network behaves must not shift the game's draws.

#include <cstdint>
#include <optional>

#include "core/random.h"

namespace Tovu {

class RetryBackoff {
 public:
  struct Options {
    double floor_seconds = 1;
    double cap_seconds = 60;
    // Failures after which no further attempt is made; none for no limit.
    std::optional<int32_t> max_attempts;
    // Total waiting time that may not be exceeded; none for no limit.
    std::optional<double> max_total_seconds;
  };

  RetryBackoff(Options options, int32_t seed);

  // Records a failure; the wait before the next attempt, or none once a budget is spent.
  std::optional<double> failed();
  // Records a success: the next failure counts as the first again.
  void succeeded();

  int32_t failures_in_a_row() const { return failures_; }
  double total_waited_seconds() const { return waited_; }
  // The bounds of the wait after the n-th failure in a row (n from 1).
  std::pair<double, double> bounds(int32_t n) const;

 private:
  Options options_;
  Random random_;
  int32_t failures_ = 0;
  double waited_ = 0;
};

}  // namespace Tovu
