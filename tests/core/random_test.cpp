/*
 * Pins the output of the seeded generator, so that a change to it can't pass unnoticed. Known
 * first draws and a fingerprint over 3000 values fix the sequence, while the other tests hold
 * repeatability, half-open ranges and the number of draws used.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Tovu {
namespace {

// A fingerprint of a sequence, so a change of algorithm or of draw order shows.
uint64_t fnv1a(const std::vector<int64_t>& values) {
  uint64_t h = 1469598103934665603ull;
  for (int64_t v : values) {
    // Each value is folded in whole and the unsigned product wraps, so the result depends on the
    // values and on their order.
    h ^= static_cast<uint64_t>(v);
    h *= 1099511628211ull;
  }
  return h;
}

TEST(Random, KnownFirstDrawsOfTheSubtractiveGenerator) {
  Random zero(0);
  EXPECT_EQ(zero.next(), 1559595546);
  EXPECT_EQ(zero.next(), 1755192844);
  EXPECT_EQ(zero.next(), 1649316166);
}

TEST(Random, SameSeedGivesSameThousandDrawsOfEachCall) {
  struct Case {
    const char* name;
    std::function<int64_t(Random&)> draw;
  };
  // The double is scaled and cut to an integer so that every kind of draw fits the same
  // comparison.
  const Case cases[] = {
      {"next()", [](Random& r) { return r.next(); }},
      {"next(10)", [](Random& r) { return r.next(10); }},
      {"next(-5, 5)", [](Random& r) { return r.next(-5, 5); }},
      {"next(min, max) wide", [](Random& r) { return r.next(INT32_MIN, INT32_MAX); }},
      {"next_double()", [](Random& r) { return static_cast<int64_t>(r.next_double() * 1e15); }},
  };
  for (const auto& c : cases) {
    // INT32_MIN is included because its absolute value does not fit in an int32_t.
    for (int32_t seed : {1, 7, -123456, INT32_MIN}) {
      Random a(seed), b(seed);
      std::vector<int64_t> first, second;
      for (int i = 0; i < 1000; ++i) {
        first.push_back(c.draw(a));
        second.push_back(c.draw(b));
      }
      EXPECT_EQ(first, second) << c.name << " seed " << seed;
    }
  }
}

TEST(Random, SequenceFingerprintIsStable) {
  Random r(7);
  std::vector<int64_t> values;
  // The three loops share one generator, so swapping them or changing a count changes the
  // fingerprint.
  for (int i = 0; i < 1000; ++i) values.push_back(r.next());
  for (int i = 0; i < 1000; ++i) values.push_back(r.next(6));
  for (int i = 0; i < 1000; ++i) values.push_back(r.next(100, 2000));
  EXPECT_EQ(fnv1a(values), 9003885667940861004ull);
}

TEST(Random, RangesHoldTheirBounds) {
  Random r(99);
  for (int i = 0; i < 10000; ++i) {
    const int32_t n = r.next();
    EXPECT_GE(n, 0);
    EXPECT_LT(n, INT32_MAX);
    const int32_t m = r.next(7);
    EXPECT_GE(m, 0);
    EXPECT_LT(m, 7);
    const int32_t k = r.next(-3, 4);
    EXPECT_GE(k, -3);
    EXPECT_LT(k, 4);
    const double d = r.next_double();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
  }
}

TEST(Random, EmptyRangesReturnTheirBoundAndStillDraw) {
  Random r(5);
  EXPECT_EQ(r.next(3, 3), 3);
  EXPECT_EQ(r.next(0, 0), 0);
  EXPECT_EQ(r.next(-8, -8), -8);
  EXPECT_EQ(r.next(0), 0);
  // Four calls, four draws: an empty range still uses one, so later values do not depend on
  // whether a range was empty.
  EXPECT_EQ(r.draws(), 4);
}

TEST(Random, EveryValueOfASmallRangeAppears) {
  Random r(3);
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 6000; ++i) ++seen[static_cast<size_t>(r.next(6))];
  // About 1000 hits are expected for each value, 6000 / 6, and the fixed seed makes the outcome
  // the same on every run.
  for (int count : seen) EXPECT_GT(count, 800);
}

}  // namespace
}  // namespace Tovu
