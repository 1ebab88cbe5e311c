/*
 * Fills a table of 55 numbers from the seed and draws from it by subtracting one slot from another
 * and storing the result back. Every public draw goes through internal_sample(), which moves both
 * indices and counts the draw, so the order and number of calls decide all later results.
 */
#include "core/random.h"

#include <chrono>
#include <cstdlib>
#include <utility>

namespace Tovu {

namespace {
// Two's-complement wrap-around of a 32-bit subtraction, without signed overflow.
int32_t wrap_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
}  // namespace

Random::Random() : Random(clock_seed()) {}

Random::Random(int32_t seed) {
  // The absolute value of INT32_MIN does not fit in 32 bits, so it is replaced. Seeds 5 and -5
  // give the same sequence.
  const int32_t subtraction = seed == INT32_MIN ? INT32_MAX : std::abs(seed);
  int32_t mj = MSEED - subtraction;
  seed_array_[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so i from 1 to 54 reaches each slot from 1 to 54 once: 21, 42, 8
    // and so on. Slot 0 stays unused.
    const int ii = (21 * i) % 55;
    seed_array_[ii] = mk;
    mk = wrap_sub(mj, mk);
    if (mk < 0) mk = static_cast<int32_t>(static_cast<uint32_t>(mk) + static_cast<uint32_t>(MBIG));
    mj = seed_array_[ii];
  }
  for (int k = 1; k < 5; ++k) {
    for (int i = 1; i < 56; ++i) {
      int32_t v = wrap_sub(seed_array_[i], seed_array_[1 + (i + 30) % 55]);
      if (v < 0) v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(MBIG));
      seed_array_[i] = v;
    }
  }
  inext_ = 0;
  inextp_ = 21;
}

int32_t Random::clock_seed() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

int32_t Random::internal_sample() {
  ++draws_;
  int loc_inext = inext_;
  int loc_inextp = inextp_;
  if (++loc_inext >= 56) loc_inext = 1;
  if (++loc_inextp >= 56) loc_inextp = 1;
  int32_t ret = wrap_sub(seed_array_[loc_inext], seed_array_[loc_inextp]);
  // Keeps the result below MBIG, so that sample() stays below 1.
  if (ret == MBIG) --ret;
  if (ret < 0) ret = static_cast<int32_t>(static_cast<uint32_t>(ret) + static_cast<uint32_t>(MBIG));
  seed_array_[loc_inext] = ret;
  inext_ = loc_inext;
  inextp_ = loc_inextp;
  return ret;
}

double Random::sample_for_large_range() {
  int32_t result = internal_sample();
  // The second draw only picks the sign; the shift and division below then map the result into [0,
  // 1).
  const bool negative = internal_sample() % 2 == 0;
  double d = negative ? -static_cast<double>(result) : static_cast<double>(result);
  d += (INT32_MAX - 1.0);
  d /= 2.0 * INT32_MAX - 1.0;
  return d;
}

int32_t Random::next() { return internal_sample(); }

int32_t Random::next(int32_t max) {
  // Drawn before the check, so a max of 0 or less still uses up one sample.
  const double s = sample();
  if (max <= 0) return 0;
  return static_cast<int32_t>(s * max);
}

int32_t Random::next(int32_t min, int32_t max) {
  if (min > max) std::swap(min, max);
  const int64_t range = static_cast<int64_t>(max) - min;
  if (range <= INT32_MAX) return static_cast<int32_t>(sample() * static_cast<double>(range)) + min;
  return static_cast<int32_t>(static_cast<int64_t>(sample_for_large_range() * static_cast<double>(range)) + min);
}

double Random::next_double() { return sample(); }

}  // namespace Tovu
