/*
 * Checks unlimited periods of items and the refill of lives against a clock that the tests move by
 * hand through now. A period is an end time stored under the item's analytics key, with a
 * countdown coroutine beside it. The tests lengthen, cancel and run out periods, then stop the
 * countdown or turn back the clock to show that the stored end time decides.
 */
#include "economy/main_timed_vi.h"

#include <gtest/gtest.h>

#include "tests/economy/economy_fixture.h"

namespace Tovu {
namespace {

using VI = GameVirtualItem;

class MainTimedViTest : public EconomyTest {
 protected:
  MainTimedViTest() { main->spend_init_once(); }
  int32_t end_of(VI vi) { return main->timed_vi_get_unlimited_end_time(vi); }
};

// A plain item and its analytics twin share one key. A positive duration turns Life into its timed
// form, -1 leaves it as it is, and Extramoves has no timed form to turn into.
TEST_F(MainTimedViTest, KeysAndAnalyticsItems) {
  EXPECT_EQ(Data::timed_item_key(VI::Inbooster_2), VI::Inbooster_2_Analytics);
  for (const VI vi :
       {VI::Timed_Infinite_Life, VI::Prebooster_1_Analytics, VI::Inbooster_3_Analytics, VI::DoubleRewards_Analytics}) {
    EXPECT_TRUE(MainTimedVi::is_timed_vi(vi)) << static_cast<int>(vi);
  }
  for (const VI vi : {VI::Life, VI::Star_Obsolete, VI::Extramoves, VI::Extra_Starting_Moves}) {
    EXPECT_FALSE(MainTimedVi::is_timed_vi(vi)) << static_cast<int>(vi);
  }
  EXPECT_EQ(MainTimedVi::get_vi_for_analytics(VI::Life, 60), VI::Timed_Infinite_Life);
  EXPECT_EQ(MainTimedVi::get_vi_for_analytics(VI::Life, -1), VI::Life);
  EXPECT_EQ(MainTimedVi::get_vi_for_analytics(VI::Extramoves, 60), VI::Extramoves);
}

// Reading an unknown item stores a 0 under its key; without that, at() would throw. No countdown
// is started, so the handle is not valid.
TEST_F(MainTimedViTest, FirstReadGivesNoPeriod) {
  EXPECT_EQ(end_of(VI::Prebooster_2), 0);
  EXPECT_EQ(data().unlimited_end_time_at_ut_by_vi.at(VI::Prebooster_2_Analytics), 0);
  EXPECT_EQ(main->timed_vi_get_remaining_secs_to_expiry(VI::Prebooster_2), -1);
  EXPECT_FALSE(main->timed_vi_get_timed_vi_coroutine_dict(VI::Prebooster_2).valid());
}

// 30 minutes give now + 1800, and 60 more give now + 5400, although the second call uses the
// analytics name. Setting an earlier or past end changes nothing, so ending a period early takes
// the cancel call.
TEST_F(MainTimedViTest, PeriodsAreOnlyLengthenedOrCancelled) {
  main->timed_vi_add_unlimited_time(VI::Inbooster_1, 30);
  EXPECT_EQ(end_of(VI::Inbooster_1), now + 1800);
  main->timed_vi_add_unlimited_time(VI::Inbooster_1_Analytics, 60);
  EXPECT_EQ(end_of(VI::Inbooster_1), now + 5400) << "bought time adds to the running end";
  main->timed_vi_set_unlimited_end_time(VI::Inbooster_1, now + 100);
  EXPECT_EQ(end_of(VI::Inbooster_1), now + 5400) << "an earlier end is ignored";
  main->timed_vi_set_unlimited_end_time(VI::Inbooster_1, now - 5);
  EXPECT_EQ(end_of(VI::Inbooster_1), now + 5400);
  EXPECT_EQ(main->timed_vi_get_remaining_secs_to_expiry(VI::Inbooster_1), 5400);
  EXPECT_FALSE(main->timed_vi_get_timed_vi_coroutine_dict(VI::Inbooster_1).done());
  main->timed_vi_cancel_unlimited(VI::Inbooster_1);
  EXPECT_EQ(end_of(VI::Inbooster_1), 0);
  EXPECT_TRUE(main->timed_vi_get_timed_vi_coroutine_dict(VI::Inbooster_1).done());
}

TEST_F(MainTimedViTest, CountdownEndsThePeriod) {
  main->main_spend_pack_item_execute(
      Value::parse(R"({"type": "virtual_item", "virtual_item_type": "double_rewards", "duration_in_mins": 1})"),
      GameCurrency::None, false, false, true);
  EXPECT_TRUE(main->timed_vi_is_unlimited_active(VI::DoubleRewards_Analytics));
  run_seconds(30);
  EXPECT_EQ(main->timed_vi_get_remaining_secs_to_expiry(VI::DoubleRewards_Analytics), 30);
  // 61 seconds have now passed of a 60-second period. The remaining time reads -1 from here on,
  // not 0.
  run_seconds(31);
  EXPECT_FALSE(main->timed_vi_is_unlimited_active(VI::DoubleRewards_Analytics));
  EXPECT_EQ(main->timed_vi_get_remaining_secs_to_expiry(VI::DoubleRewards_Analytics), -1);
  EXPECT_TRUE(main->timed_vi_get_timed_vi_coroutine_dict(VI::DoubleRewards_Analytics).done());
}

TEST_F(MainTimedViTest, ClockSetBackReadsEveryPeriodAsInactive) {
  main->timed_vi_add_unlimited_time(VI::Prebooster_3, 60);
  const int32_t stored = now + 3600;
  data().last_seen_time_ut = now;
  // The clock is now 600 seconds behind the last time seen, so the period reads as inactive while
  // its stored end is kept. Moving on 601 seconds passes that mark and the period counts again.
  now -= 600;
  EXPECT_FALSE(main->timed_vi_is_unlimited_active(VI::Prebooster_3));
  EXPECT_EQ(data().unlimited_end_time_at_ut_by_vi.at(VI::Prebooster_3_Analytics), stored);
  now += 601;
  EXPECT_TRUE(main->timed_vi_is_unlimited_active(VI::Prebooster_3));
}

// The countdown is stopped by hand and one life is a second overdue. Pausing changes nothing;
// resuming grants that life and starts the countdown again from the stored end.
TEST_F(MainTimedViTest, ResumeRestartsEveryKey) {
  main->timed_vi_add_unlimited_time(VI::Prebooster_1, 10);
  main->timed_vi_get_timed_vi_coroutine_dict(VI::Prebooster_1).stop();
  data().set_vi_amount(VI::Life, 2);
  data().next_life_at_ut = now - 1;
  main->timed_vi_on_application_pause(true);
  EXPECT_EQ(lives(), 2);
  main->timed_vi_on_application_pause(false);
  EXPECT_EQ(lives(), 3);
  EXPECT_FALSE(main->timed_vi_get_timed_vi_coroutine_dict(VI::Prebooster_1).done());
}

}  // namespace
}  // namespace Tovu

namespace Tovu {
namespace {

TEST_F(MainTimedViTest, TheSessionSecondClearsEndedPeriods) {
  main->timed_vi_add_unlimited_time(GameVirtualItem::Inbooster_3, 1);
  // With the countdown stopped, the check of all end times is left to clear the period, which
  // ended a second ago.
  main->timed_vi_get_timed_vi_coroutine_dict(GameVirtualItem::Inbooster_3).stop();
  now += 61;
  main->timed_vi_check_all_end_times();
  EXPECT_EQ(data().unlimited_end_time_at_ut_by_vi.at(GameVirtualItem::Inbooster_3_Analytics), 0);
}

}  // namespace
}  // namespace Tovu
