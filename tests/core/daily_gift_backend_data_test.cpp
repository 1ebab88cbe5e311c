/*
 * Reads the daily gift answer from JSON into its struct, once with every field checked here and
 * once with weekly_progress alone, where reward must come out false.
 */
#include "core/daily_gift_backend_data.h"

#include <gtest/gtest.h>

namespace Tovu {
namespace {

TEST(DailyGiftBackendData, ReadsAFullAndAMinimalAnswer) {
  const auto full = Json::from_json<DailyGiftBackendData>(Value::parse(
      R"({"weekly_package_id": 3, "weekly_progress": 4, "monthly_progress": 17, "reward": true, "server_time": 1})"));
  EXPECT_EQ(full.weekly_package_id, 3);
  EXPECT_EQ(full.weekly_progress, 4);
  EXPECT_EQ(full.monthly_progress, 17);
  EXPECT_TRUE(full.reward);
  const auto minimal = Json::from_json<DailyGiftBackendData>(Value::parse(R"({"weekly_progress": 2})"));
  EXPECT_EQ(minimal.weekly_progress, 2);
  EXPECT_FALSE(minimal.reward);
}

}  // namespace
}  // namespace Tovu
