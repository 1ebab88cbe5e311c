// The daily challenge: the day roll, targets by level bucket, what each type
// counts, the cycle rewards and the configuration check.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

using Type = MainDailyChallenge::DailyChallengeType;

// 2024-03-04 00:00 on the local scale: a Monday.
constexpr int64_t MONDAY = 1709510400;
constexpr int64_t DAY = 86400;

std::string shipped_config() {
  std::ifstream in("data/_GameData/config.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DailyChallenge : public AnalyticsTest {
 public:
  DailyChallenge() {
    config_text = shipped_config();
    start();
    main->spend_init_once();
    main->daily_challenge_load_definitions();
    data().level_progress[0].index = 30;
  }
  // The local wall clock at local seconds t in a zone offset seconds from UTC.
  void local_at(int64_t t, int32_t offset = 0) {
    // t is local and now is UTC: 23:59 at +9 hours is stored as 14:59. The cast widens before the
    // multiplication, as the seconds times 1000 do not fit in 32 bits.
    now = static_cast<int32_t>(t - offset);
    Util::set_clock_override(Util::ClockOverride{static_cast<int64_t>(now) * 1000, offset});
  }
  Data::DailyChallengeData& dc() { return data().daily_challenge; }
  std::vector<int32_t> reward_ids() {
    std::vector<int32_t> ids;
    for (const auto& r : data().rewards) ids.push_back(r.reward_id);
    return ids;
  }
};

TEST_F(DailyChallenge, ActivationAtOneMinuteToMidnightRollsAtMidnightInTwoZones) {
  for (const int32_t offset : {0, 9 * 3600, -5 * 3600}) {
    dc() = Data::DailyChallengeData{};
    local_at(MONDAY + DAY - 60, offset);
    main->daily_challenge_update();
    // The activation date is the local midnight that began the day, not the moment of 23:59, so
    // the first day lasts only one more minute here.
    EXPECT_EQ(dc().first_activation_date, MONDAY) << offset;
    EXPECT_EQ(dc().current_day, 0) << offset;
    EXPECT_EQ(dc().current_day_initial_level, 30);
    // Gives the roll at midnight a progress and a play count to clear.
    dc().current_progress = 2;
    dc().daily_play_count_by_level_index[30] = 1;
    local_at(MONDAY + DAY - 1, offset);
    main->daily_challenge_update();
    EXPECT_EQ(dc().current_day, 0) << offset;
    EXPECT_EQ(main->daily_challenge_get_remaining_time_of_day(), 1) << offset;
    // Midnight itself belongs to the new day: one second earlier 1 s remained, now it is the full
    // 86400.
    local_at(MONDAY + DAY, offset);
    main->daily_challenge_update();
    EXPECT_EQ(dc().current_day, 1) << offset;
    EXPECT_EQ(dc().current_progress, 0) << offset;
    EXPECT_TRUE(dc().daily_play_count_by_level_index.empty()) << offset;
    EXPECT_EQ(main->daily_challenge_get_remaining_time_of_day(), DAY) << offset;
  }
}

TEST_F(DailyChallenge, ReturningAfter45DaysLandsOnDay15OfCycle1) {
  local_at(MONDAY + 10 * 3600);
  main->daily_challenge_update();
  // Completed days, claimed milestones and the intro flag belong to one cycle and must be cleared
  // by the next; the types already introduced must survive it.
  dc().completed_days = 9;
  dc().monthly_rewards_claimed[0] = true;
  dc().intro_seen = true;
  dc().current_progress = 4;
  dc().first_type_progress_seen[2] = true;
  local_at(MONDAY + 45 * DAY + 10 * 3600);
  main->daily_challenge_update();
  // 45 days are one cycle of 30 and 15 over: 45 / 30 = 1 and 45 % 30 = 15.
  EXPECT_EQ(dc().current_day, 15);
  EXPECT_EQ(dc().current_loop_index, 1);
  EXPECT_EQ(dc().completed_days, 0);
  EXPECT_FALSE(dc().monthly_rewards_claimed[0]);
  EXPECT_FALSE(dc().intro_seen);
  EXPECT_EQ(dc().current_progress, 0);
  EXPECT_TRUE(dc().first_type_progress_seen[2]);
  // 15 of the 30 days are left, the current one included, less the 10 hours already gone.
  EXPECT_EQ(main->daily_challenge_get_remaining_time_of_loop(), 15 * DAY - 10 * 3600);
}

TEST_F(DailyChallenge, AnUnclaimedDayHoldsAndAClockSetBackKeepsTheProgress) {
  local_at(MONDAY + 8 * 3600);
  main->daily_challenge_update();
  // The waiting reward holds the challenge on day 0 although three days pass, so the day it was
  // earned on is still there when it is claimed.
  Data::RewardData waiting;
  waiting.reward_id = 26;
  data().rewards.push_back(waiting);
  dc().current_progress = 5;
  local_at(MONDAY + 3 * DAY + 8 * 3600);
  main->daily_challenge_update();
  EXPECT_EQ(dc().current_day, 0);
  EXPECT_EQ(dc().current_progress, 5);
  // Held back: the timer shows the time to the next local midnight.
  EXPECT_EQ(main->daily_challenge_get_remaining_time_of_day(), 16 * 3600);
  data().rewards.clear();
  // With the reward gone, the next update jumps straight to day 3, the day the clock gives,
  // without stopping at 1 and 2.
  main->daily_challenge_update();
  EXPECT_EQ(dc().current_day, 3);
  EXPECT_EQ(dc().current_progress, 0);

  // A trip west: the clock runs a day back; the day and its progress stay.
  dc().current_progress = 2;
  // By the clock this is day 2. The stored day 3 is kept, as rolling to another day would wipe the
  // progress of 2.
  local_at(MONDAY + 2 * DAY + 20 * 3600);
  main->daily_challenge_update();
  EXPECT_EQ(dc().current_day, 3);
  EXPECT_EQ(dc().current_progress, 2);
}

TEST_F(DailyChallenge, TargetsByLevelBucket) {
  local_at(MONDAY + 3600);
  main->daily_challenge_update();
  // Day 0 of the shipped cycle: rockets, targets 3, 5, 7, 9, 12 for buckets 0, 20, 50, 100, 200.
  ASSERT_EQ(main->daily_challenge_get_data_of_current_day().type, Type::Generate_Rocket);
  // A bucket begins above its bound, not at it: 20 still gets 3 and 21 gets 5. Level 0 is above no
  // bound and gives -1.
  const std::vector<std::pair<int32_t, int32_t>> cases = {{35, 5}, {20, 3}, {21, 5}, {201, 12}, {0, -1}};
  for (const auto& [initial, target] : cases) {
    // The target follows the level stored for the day, not the level the player has now. The
    // current level, lowered below, decides whether there is a target at all.
    dc().current_day_initial_level = initial;
    EXPECT_EQ(main->daily_challenge_get_current_day_target(), target) << initial;
  }
  // Below the challenge's first level there is none.
  data().level_progress[0].index = 5;
  EXPECT_EQ(main->daily_challenge_get_current_day_target(), -1);
}

TEST_F(DailyChallenge, AmountsPerType) {
  // Both generation counters add up: rockets make 2 + 1 = 3, and a win brings one more. Bombs make
  // 1 + 0 plus two on a win, discos 0 + 1 plus one; together these extras match the four entries
  // in converted.
  auto& level = main->dcv_ns.level;
  level.num_powerup_gen = {2, 1, 0};
  level.num_powerup_gen_by_disco_combo = {1, 0, 1};
  level.converted = {10, 10, 8, 12};
  level.remaining_moves = 7;
  level.num_powerupcombo_used = {1, 0, 2, 0, 0, 1};
  level.num_chip_col = {10, 20, 5};
  level.difficulty = 2;
  struct Case {
    Type type;
    bool won;
    int32_t amount;
  };
  // Combos sum to 1 + 2 + 1 = 4 and chips to 10 + 20 + 5 = 35, the chips even on a loss. Remaining
  // moves and hard levels give 0 unless the level is won.
  const Case cases[] = {
      {Type::Generate_Rocket, true, 4},       {Type::Generate_Rocket, false, 3},
      {Type::Generate_Bomb, true, 3},         {Type::Generate_Disco, true, 2},
      {Type::Total_Remaining_Moves, true, 7}, {Type::Total_Remaining_Moves, false, 0},
      {Type::Generate_Disco_Disco, false, 1}, {Type::Beat_Hard_Level_Type, true, 1},
      {Type::Beat_Hard_Level_Type, false, 0}, {Type::Collect_Chip, false, 35},
      {Type::Generate_Combo, true, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(main->daily_challenge_amount(c.type, c.won), c.amount) << enum_name(c.type) << " " << c.won;
  }
  // First try: only the first play of the level today counts.
  main->daily_challenge_inc_daily_play_count_for_level_index(30);
  EXPECT_EQ(main->daily_challenge_amount(Type::Complete_Level_First_Try, true), 1);
  EXPECT_EQ(main->daily_challenge_amount(Type::Complete_Level_First_Try, false), 0);
  main->daily_challenge_inc_daily_play_count_for_level_index(30);
  EXPECT_EQ(main->daily_challenge_amount(Type::Complete_Level_First_Try, true), 0);
}

TEST_F(DailyChallenge, ALevelLeftUnfinishedCountsAsAPlayAtStartUp) {
  local_at(MONDAY + 3600);
  main->daily_challenge_update();
  data().last_level_completed = false;
  // With this play recorded, another counted play of the level makes two, which is no longer a
  // first try.
  main->daily_challenge_init_once();
  EXPECT_EQ(main->daily_challenge_get_daily_play_count_for_level_index(30), 1);
}

TEST_F(DailyChallenge, CompletingDaysAndTheFirstMilestone) {
  local_at(MONDAY + 3600);
  main->daily_challenge_update();
  dc().current_day_initial_level = 30;  // target 5 on a rocket day
  main->dcv_ns.level.num_powerup_gen = {4, 0, 0};
  // The level counters stay at four rockets for both calls. The first brings 4 of 5; the second
  // would make 8 but is held at 5 and completes the day, although that level was lost.
  main->daily_challenge_progress(true);
  EXPECT_EQ(dc().current_progress, 4);
  // This counts days with some progress; the day is not complete yet.
  EXPECT_EQ(dc().lifetime_total_contributed_days, 1);
  EXPECT_TRUE(reward_ids().empty());
  main->daily_challenge_progress(false);
  EXPECT_EQ(dc().current_progress, 5);
  EXPECT_EQ(dc().completed_days, 1);
  EXPECT_EQ(reward_ids(), std::vector<int32_t>{26});
  EXPECT_TRUE(data().rewards[0].do_not_auto_ensure);
  EXPECT_TRUE(main->daily_challenge_is_day_complete());
  // At the target nothing more is added and no second reward queued.
  main->daily_challenge_progress(true);
  EXPECT_EQ(reward_ids(), std::vector<int32_t>{26});

  // Seven completed days reach the first milestone. The second update must not queue reward 22
  // again, which monthly_rewards_claimed[0] records.
  dc().completed_days = 7;
  main->daily_challenge_update();
  main->daily_challenge_update();
  EXPECT_EQ(reward_ids(), (std::vector<int32_t>{26, 22}));
  EXPECT_TRUE(dc().monthly_rewards_claimed[0]);
}

TEST_F(DailyChallenge, ABrokenConfigurationHasNoTarget) {
  Value config = Value::parse(config_text);
  // Leaves 29 days, one short of a cycle. start() runs again because the constructor already ran
  // it with the full text.
  config["daily_challenge"]["challenges"].erase(0);
  config_text = config.dump();
  start();
  log.clear();
  main->daily_challenge_load_definitions();
  EXPECT_EQ(log.count("[daily-challenge] configuration refused: challenges does not hold 30 days"), 1u);
  data().level_progress[0].index = 30;
  local_at(MONDAY + 3600);
  main->daily_challenge_update();
  // -1 means there is no target, and without one the progress must stay at 0.
  EXPECT_EQ(main->daily_challenge_get_current_day_target(), -1);
  main->daily_challenge_progress(true);
  EXPECT_EQ(dc().current_progress, 0);
}

}  // namespace
}  // namespace Tovu
