/*
 * Checks the random waits between retries. After the n-th failure in a row the wait lies between
 * the floor and the floor doubled n times, limited by the cap. failed() gives the next wait, or
 * nothing once a budget is used up, and succeeded() starts the count over.
 */
#include "core/retry_backoff.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tovu {
namespace {

RetryBackoff::Options options(double floor, double cap) {
  RetryBackoff::Options o;
  o.floor_seconds = floor;
  o.cap_seconds = cap;
  return o;
}

TEST(RetryBackoff, WaitsStayWithinTheirGrowingBoundsAndASuccessStartsOver) {
  RetryBackoff backoff(options(5, 300), 11);
  struct Case {
    int n;
    double lo, hi;
  };
  // With a floor of 5 the upper bounds are 10, 20 and 40; for n = 6 the product 320 is cut to 300,
  // and large counts stay there.
  const Case cases[] = {{1, 5, 10}, {2, 5, 20}, {3, 5, 40}, {6, 5, 300}, {40, 5, 300}, {1000, 5, 300}};
  for (const auto& c : cases) {
    const auto [lo, hi] = backoff.bounds(c.n);
    EXPECT_EQ(lo, c.lo) << c.n;
    EXPECT_EQ(hi, c.hi) << c.n;
  }
  for (int round = 0; round < 3; ++round) {
    for (int n = 1; n <= 12; ++n) {
      const auto wait = backoff.failed();
      ASSERT_TRUE(wait);
      const auto [lo, hi] = backoff.bounds(n);
      EXPECT_GE(*wait, lo) << n;
      EXPECT_LE(*wait, hi) << n;
    }
    backoff.succeeded();
    EXPECT_EQ(backoff.failures_in_a_row(), 0);
  }
}

TEST(RetryBackoff, DrawsAreSpreadOverTheRangeAndReproducibleBySeed) {
  RetryBackoff a(options(60, 960), 3);
  RetryBackoff b(options(60, 960), 3);
  double lowest = 1e9;
  double highest = 0;
  for (int i = 0; i < 200; ++i) {
    const double wa = *a.failed();
    EXPECT_EQ(wa, *b.failed());
    lowest = std::min(lowest, wa);
    highest = std::max(highest, wa);
    // Resetting after each draw keeps both at their first failure, so the range does not grow.
    a.succeeded();
    b.succeeded();
  }
  // After one failure the range is [60, 120]: both ends are approached.
  EXPECT_LT(lowest, 65);
  EXPECT_GT(highest, 115);
}

TEST(RetryBackoff, BudgetsEndTheRetrying) {
  auto by_attempts = options(1, 100);
  by_attempts.max_attempts = 3;
  RetryBackoff attempts(by_attempts, 1);
  EXPECT_TRUE(attempts.failed());
  EXPECT_TRUE(attempts.failed());
  // With three attempts allowed, only two failures are answered with a wait.
  EXPECT_FALSE(attempts.failed());
  attempts.succeeded();
  EXPECT_TRUE(attempts.failed());

  // Equal floor and cap make each wait exactly 10. A third would bring the total to 30, over 25,
  // so it is refused and not added.
  auto by_time = options(10, 10);
  by_time.max_total_seconds = 25;
  RetryBackoff time(by_time, 1);
  EXPECT_EQ(time.failed(), 10);
  EXPECT_EQ(time.failed(), 10);
  EXPECT_FALSE(time.failed());
  EXPECT_EQ(time.total_waited_seconds(), 20);
}

TEST(RetryBackoff, DegenerateOptionsStayFinite) {
  RetryBackoff backoff(options(0, 0), 1);
  // A wait of 0 is still a wait, distinct from the empty result that ends retrying.
  EXPECT_EQ(backoff.failed(), 0);
  RetryBackoff capped_below_floor(options(10, 1), 1);
  // When the cap is below the floor, the floor wins.
  EXPECT_EQ(capped_below_floor.failed(), 10);
}

}  // namespace
}  // namespace Tovu
