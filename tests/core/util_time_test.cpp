#include "core/util_time.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/engine.h"

namespace Tovu {
namespace {

// 2024-03-10 is a Sunday; 14:30:15 UTC.
constexpr int64_t SUNDAY_1430_UTC = 1710081015;

class UtilTime : public ::testing::Test {
 protected:
  void TearDown() override { Util::set_clock_override(std::nullopt); }
  static void at(int64_t unix_s, int32_t offset_s) {
    Util::set_clock_override(Util::ClockOverride{unix_s * 1000, offset_s});
  }
};

TEST_F(UtilTime, LocalScaleAddsUtcOffset) {
  at(SUNDAY_1430_UTC, 2 * 3600);
  EXPECT_EQ(Util::time_unix(), SUNDAY_1430_UTC);
  EXPECT_EQ(Util::time_unix_local(), SUNDAY_1430_UTC + 7200);
  const Util::DateTime local = Util::time_local_now();
  EXPECT_EQ(local, (Util::DateTime{2024, 3, 10, 16, 30, 15, 0, true}));
  // Local midnight of the 10th on the local scale is 1710028800.
  EXPECT_EQ(Util::time_day_start_unix(), 1710028800);
}

TEST_F(UtilTime, NegativeOffsetCanMoveTheLocalDayBack) {
  at(1710028800 + 3600, -5 * 3600);  // 01:00 UTC on the 10th is 20:00 on the 9th
  EXPECT_EQ(Util::time_day_start_unix(), 1710028800 - 86400);
  EXPECT_EQ(Util::time_local_now().day, 9);
}

TEST_F(UtilTime, WeekStartsOnMonday) {
  struct Case {
    int64_t now_utc;
    Util::DateTime monday;
  };
  const Case cases[] = {
      {SUNDAY_1430_UTC, {2024, 3, 4, 0, 0, 0, 0, true}},              // Sunday: six days back
      {SUNDAY_1430_UTC + 86400, {2024, 3, 11, 0, 0, 0, 0, true}},     // Monday: same day
      {SUNDAY_1430_UTC - 3 * 86400, {2024, 3, 4, 0, 0, 0, 0, true}},  // Thursday
      {1709251200, {2024, 2, 26, 0, 0, 0, 0, true}},                  // Friday 1 March, over a leap day
      {1704067199, {2023, 12, 25, 0, 0, 0, 0, true}},                 // Sunday 31 Dec 23:59:59
  };
  for (const auto& c : cases) {
    at(c.now_utc, 0);
    EXPECT_EQ(Util::time_week_start(), c.monday) << c.now_utc;
    EXPECT_EQ(Util::time_week_start().day_of_week(), 1);
  }
}

TEST_F(UtilTime, DateTimeConversionRoundTripsAndIgnoresZone) {
  for (const int64_t t : {int64_t{0}, int64_t{951782400}, int64_t{2147483647}, int64_t{-86401}, int64_t{4102444800}}) {
    const Util::DateTime dt = Util::time_unix_to_datetime(t);
    EXPECT_FALSE(dt.is_local);
    EXPECT_EQ(Util::time_unix_from_datetime(dt), t) << t;
    Util::DateTime local = dt;
    local.is_local = true;
    EXPECT_EQ(Util::time_unix_from_datetime(local), t);
  }
  EXPECT_EQ(Util::time_unix_to_datetime(951782400), (Util::DateTime{2000, 2, 29, 0, 0, 0, 0, false}));
  // Past 2038: the 64-bit arithmetic does not wrap.
  EXPECT_EQ(Util::time_unix_to_datetime(4102444800).year, 2100);
  // Fractions are cut toward zero on both sides of 1970.
  EXPECT_EQ(Util::time_unix_from_datetime({1970, 1, 1, 0, 0, 1, 999, false}), 1);
  EXPECT_EQ(Util::time_unix_from_datetime({1969, 12, 31, 23, 59, 59, 500, false}), 0);
}

TEST_F(UtilTime, MillisecondsSinceLaunchFollowEngineRealTime) {
  engine::Engine e;
  e.step_frame(0.25, 1.5);
  e.step_frame(0.25, 0.0015);
  EXPECT_EQ(Util::msecs_since_launch(), 1501);
}

}  // namespace
}  // namespace Tovu
