/*
 * failed() counts the failure and draws a wait between the bounds() for that count; succeeded()
 * clears the count and the waited total but leaves the generator where it is.
 */
#include "core/retry_backoff.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tovu {

RetryBackoff::RetryBackoff(Options options, int32_t seed) : options_(options), random_(seed) {}

std::pair<double, double> RetryBackoff::bounds(int32_t n) const {
  const double lo = std::max(0.0, options_.floor_seconds);
  // 2^n overflows nothing: the exponent is clamped long before a double would.
  const double grown = lo * std::ldexp(1.0, std::clamp(n, 0, 60));
  // A floor above the cap wins: floor 90 and cap 60 give {90, 90}.
  const double hi = std::max(lo, std::min(options_.cap_seconds, grown));
  return {lo, hi};
}

std::optional<double> RetryBackoff::failed() {
  ++failures_;
  // With max_attempts 3, two failures may give a wait and the third returns none without a draw.
  if (options_.max_attempts && failures_ >= *options_.max_attempts) return std::nullopt;
  const auto [lo, hi] = bounds(failures_);
  const double wait = lo + (hi - lo) * random_.next_double();
  if (options_.max_total_seconds && waited_ + wait > *options_.max_total_seconds) return std::nullopt;
  waited_ += wait;
  return wait;
}

void RetryBackoff::succeeded() {
  failures_ = 0;
  waited_ = 0;
}

}  // namespace Tovu
