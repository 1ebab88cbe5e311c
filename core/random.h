#pragma once
// The project's random generator, used for Main::rnd and Main::rnd_puzzle.
//
// Algorithm: Knuth's subtractive generator (lagged Fibonacci, lags 55 and 24,
// modulus 2^31 - 1) seeded as in Numerical Recipes' ran3 and the legacy .NET
// System.Random. Integer arithmetic only, with 32-bit wrap-around made explicit,
// so the same seed gives the same sequence on every compiler and platform.
//
// Semantics (every call consumes exactly one sample unless stated):
// - next():            a non-negative 31-bit integer in [0, 2^31 - 1).
// - next(max):         an integer in [0, max); max <= 0 gives 0.
// - next(min, max):    an integer in [min, max); next(x, x) == x. A range wider
//                      than 2^31 - 1 consumes two samples; min > max is read
//                      as next(max, min).
// - next_double():     a double in [0, 1).

#include <array>
#include <cstdint>

namespace Tovu {

class Random {
 public:
  explicit Random(int32_t seed);
  // Seeded from the steady clock's millisecond count.
  Random();

  int32_t next();
  int32_t next(int32_t max);
  int32_t next(int32_t min, int32_t max);
  double next_double();

  // How many samples have been drawn since seeding.
  int64_t draws() const { return draws_; }
  static int32_t clock_seed();

 private:
  int32_t internal_sample();
  double sample() { return internal_sample() * (1.0 / MBIG); }
  double sample_for_large_range();

  static constexpr int32_t MBIG = 2147483647;
  static constexpr int32_t MSEED = 161803398;

  std::array<int32_t, 56> seed_array_{};
  int inext_ = 0;
  int inextp_ = 21;
  int64_t draws_ = 0;
};

}  // namespace Tovu
