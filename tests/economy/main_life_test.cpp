#include "economy/main_life.h"

#include <gtest/gtest.h>

#include "tests/economy/economy_fixture.h"

namespace Tovu {
namespace {

constexpr int32_t REFILL = 1800;

class MainLifeTest : public EconomyTest {
 protected:
  MainLifeTest() { main->spend_init_once(); }
  // The time of the scheduled refill notification, 0 for none.
  int32_t notification_ut() {
    const auto& n = main->life_vars_ns.refill_notification;
    return n ? n->ut : 0;
  }
};

TEST_F(MainLifeTest, UpdateCatchesUpAndSchedulesTheNotification) {
  struct Case {
    int32_t lives;
    int32_t next_in;  // next_life_at_ut - now, or -1 for a full clock
    int32_t expected_lives;
    int32_t expected_next_in;          // or -1
    int32_t expected_notification_in;  // or 0 for none
  };
  const Case cases[] = {
      {2, -4000, 5, -1, 0},                     // three due times, stops at the cap
      {2, -2000, 4, 3600 - 2000, 3600 - 2000},  // two due times, the third ahead
      {4, -1, 4, REFILL, REFILL},               // the clock starts now
      {1, 100, 1, 100, 100 + 3 * REFILL},       // the last missing life
      {5, 300, 5, -1, 0},                       // full: no clock
      {7, -1, 7, -1, 0},                        // above the cap stays
  };
  for (const auto& c : cases) {
    data().set_vi_amount(GameVirtualItem::Life, c.lives);
    data().next_life_at_ut = c.next_in == -1 ? -1 : now + c.next_in;
    main->life_update_lives();
    EXPECT_EQ(lives(), c.expected_lives) << c.lives << " " << c.next_in;
    EXPECT_EQ(data().next_life_at_ut, c.expected_next_in == -1 ? -1 : now + c.expected_next_in) << c.lives;
    EXPECT_EQ(notification_ut(), c.expected_notification_in ? now + c.expected_notification_in : 0) << c.lives;
    if (c.expected_next_in != -1) {
      EXPECT_EQ(main->life_vars_ns.remaining_secs_to_next_life, c.expected_next_in);
    }
  }
  data().set_vi_amount(GameVirtualItem::Life, 3);
  main->life_update_lives();
  ASSERT_TRUE(main->life_vars_ns.refill_notification);
  const auto& n = *main->life_vars_ns.refill_notification;
  EXPECT_EQ(n.id, 3);
  EXPECT_EQ(n.title, "Lives");
  EXPECT_EQ(n.text, "Your lives are full!");
}

TEST_F(MainLifeTest, SpendingFromFullStartsTheClockAndTheCountdownGivesALife) {
  main->life_spend_one_life();
  EXPECT_EQ(lives(), 4);
  EXPECT_EQ(data().next_life_at_ut, now + REFILL);
  EXPECT_EQ(notification_ut(), now + REFILL);
  EXPECT_EQ(saved_json()["next_life_at_ut"], now + REFILL) << "saved at once";
  run_seconds(REFILL - 1);
  EXPECT_EQ(lives(), 4);
  EXPECT_EQ(main->life_vars_ns.remaining_secs_to_next_life, 1);
  run_seconds(1);
  EXPECT_EQ(lives(), 5);
  EXPECT_EQ(data().next_life_at_ut, -1);
  EXPECT_EQ(notification_ut(), 0);
  EXPECT_TRUE(main->life_has_life());
}

TEST_F(MainLifeTest, UnlimitedLivesLeaveTheCountAlone) {
  data().set_vi_amount(GameVirtualItem::Life, 3);
  main->life_update_lives();
  const int32_t due = data().next_life_at_ut;
  main->timed_vi_add_unlimited_time(GameVirtualItem::Life, 60);
  EXPECT_EQ(main->timed_vi_get_unlimited_end_time(GameVirtualItem::Timed_Infinite_Life), now + 3600);
  main->life_spend_one_life();
  main->life_reward_life(1);
  EXPECT_EQ(lives(), 3);
  EXPECT_TRUE(main->life_has_life());
  EXPECT_EQ(main->timed_vi_get_remaining_secs_to_expiry(GameVirtualItem::Life), 3600);

  // The refill comes due during the period: no life, the clock moves on by one refill.
  run_seconds(REFILL);
  EXPECT_EQ(lives(), 3);
  EXPECT_EQ(data().next_life_at_ut, due + REFILL);
  EXPECT_EQ(main->timed_vi_get_remaining_secs_to_expiry(GameVirtualItem::Life), 1800);

  // A pack item still sets the count directly.
  main->main_spend_pack_item_execute(
      Value::parse(R"({"type": "virtual_item", "virtual_item_type": "life", "amount": 1})"), GameCurrency::None, false,
      false, true);
  EXPECT_EQ(lives(), 4);

  // The period ends with the next due time, which gives its life again.
  run_seconds(REFILL);
  EXPECT_FALSE(main->timed_vi_is_unlimited_active(GameVirtualItem::Life));
  EXPECT_EQ(main->timed_vi_get_remaining_secs_to_expiry(GameVirtualItem::Life), -1);
  EXPECT_EQ(lives(), 5);
  run_seconds(1);
  EXPECT_EQ(main->timed_vi_get_unlimited_end_time(GameVirtualItem::Life), 0);
  main->life_spend_one_life();
  EXPECT_EQ(lives(), 4);
}

TEST_F(MainLifeTest, LivesState) {
  main->timed_vi_add_unlimited_time(GameVirtualItem::Life, 30);
  EXPECT_EQ(main->life_state_json(), Value::parse(R"({"count": 5, "max": 5, "next_life_at_ut": -1,
                                                      "unlimited_until_ut": )" +
                                                  std::to_string(now + 1800) + "}"));
}

}  // namespace
}  // namespace Tovu
