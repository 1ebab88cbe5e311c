// The daily gift: the rewards a granted gift queues, and the gift task against the
// fake game server (a pending claim first, asking until a gift comes, failures).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/analytics/analytics_fixture.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {
namespace {

std::vector<int32_t> reward_ids(const Data& data) {
  std::vector<int32_t> ids;
  for (const auto& r : data.rewards) ids.push_back(r.reward_id);
  return ids;
}

class DailyGiftRewards : public AnalyticsTest {
 public:
  DailyGiftRewards() {
    // The shipped configuration: its gift calendar is what is checked.
    std::ifstream in("data/_GameData/config.json");
    std::stringstream text;
    text << in.rdbuf();
    config_text = text.str();
    start();
    main->spend_init_once();
  }
};

TEST_F(DailyGiftRewards, WeeklyAndMonthlyGifts) {
  struct Case {
    int32_t package;
    int32_t day;
    int32_t month;
    std::vector<int32_t> ids;
    std::vector<std::string> names;
    bool processed;
  };
  // Names follow weekly[package][day]. A monthly reward comes only at certain values: 7 gives
  // entry 0 and 29 gives entry 3, while 28 gives none. The last three cases each hold one value
  // just out of range, month 30, package 4 and day 7, and then the valid half of the gift is
  // dropped too.
  const std::vector<Case> cases = {
      {2, 6, 29, {20, 13}, {"economy.reward.daily_gift.weekly[2][6]", "economy.reward.daily_gift.monthly[3]"}, false},
      {0, 0, 7, {14, 10}, {"economy.reward.daily_gift.weekly[0][0]", "economy.reward.daily_gift.monthly[0]"}, false},
      {1, 3, 28, {17}, {"economy.reward.daily_gift.weekly[1][3]"}, false},
      {3, 2, 30, {}, {}, true},
      {4, 0, 0, {}, {}, true},
      {0, 7, 0, {}, {}, true},
  };
  for (const auto& c : cases) {
    data().rewards.clear();
    main->pdgv_ns.processed_waiting_claim = false;
    log.clear();
    auto& gift = data().daily_gift;
    gift.weekly_package_id = c.package;
    gift.weekly_progress = c.day;
    gift.monthly_progress = c.month;
    main->daily_gift_give_rewards();
    EXPECT_EQ(reward_ids(data()), c.ids) << c.package << " " << c.day << " " << c.month;
    // Stops at the shorter list, so a missing reward fails the id check above without an index
    // past the end.
    for (size_t i = 0; i < c.names.size() && i < data().rewards.size(); ++i) {
      EXPECT_EQ(data().rewards[i].config_json_reward_name, c.names[i]);
      EXPECT_FALSE(data().rewards[i].rewards.empty()) << c.names[i];
    }
    // A valid gift leaves the flag down until the popup has dealt with it; a refused one raises it
    // at once, as there is nothing to show.
    EXPECT_EQ(main->pdgv_ns.processed_waiting_claim, c.processed);
  }
  // Out of range: one line per value, in the game's words.
  log.clear();
  data().daily_gift = {.waiting_claim = true, .weekly_package_id = 4, .weekly_progress = 2, .monthly_progress = 3};
  main->daily_gift_give_rewards();
  EXPECT_EQ(log.count("[dailygift] Weekly package id is not in the valid range(0-3) 4"), 1u);
  // The broader search shows that day 2 and month 3, both in range, add no line of their own.
  EXPECT_EQ(log.count("not in the valid range"), 1u);
  // waiting_claim is still true, so it is the processed flag that keeps the item hidden.
  EXPECT_TRUE(main->priority_daily_gift_should_show() == false);
}

TEST_F(DailyGiftRewards, PriorityItem) {
  data().daily_gift.waiting_claim = true;
  main->pdgv_ns.processed_waiting_claim = false;
  EXPECT_TRUE(main->priority_daily_gift_should_show());
  main->pdgv_ns.processed_waiting_claim = true;
  EXPECT_FALSE(main->priority_daily_gift_should_show());
  // The item must also be registered under this exact name to be callable by name.
  EXPECT_TRUE(main->call_registry().contains("priority_daily_gift_should_show"));
}

class DailyGiftTask : public BackendTest {
 protected:
  Main& begin(bool waiting_claim) {
    Main& m = start();
    m.spend_init_once();
    // The claim state is stored and saved before the task starts, because it decides whether the
    // task opens with a claim or goes straight to asking for a gift.
    m.ds.data->daily_gift.waiting_claim = waiting_claim;
    m.ds.save(true);
    m.pdgv_ns.processed_waiting_claim = false;
    handles.push_back(eng.scheduler().start(m.daily_gift_co(), &m, "daily_gift_co"));
    return m;
  }
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const auto& r : server.requests()) out.push_back(r.path);
    return out;
  }
};

TEST_F(DailyGiftTask, APendingClaimGoesFirstThenTheTaskAsksUntilAGift) {
  // The scripted answers are used in order: the first claim fails with 500, the second succeeds.
  server.script("/v2/dailygift/claim", {{.status = 500, .body = "busy"}, {.body = R"({"success":true,"data":{}})"}});
  server.answer("/v2/dailygift/get", R"({"success":true,"data":{"status":"OK","reward":true,
      "weekly_package_id":2,"weekly_progress":6,"monthly_progress":29}})");
  Main& m = begin(true);
  // The failed claim is tried again after a wait of at least 2 s, before any get.
  ASSERT_TRUE(run_until([&] { return server.request_count() >= 3; }, 0.25));
  const auto first = paths();
  EXPECT_EQ(first[0], "/v2/dailygift/claim");
  EXPECT_EQ(first[1], "/v2/dailygift/claim");
  EXPECT_EQ(first[2], "/v2/dailygift/get");
  // A gift in the answer sets waiting_claim and queues its rewards: package 2 on day 6 gives id
  // 20, month 29 gives id 13.
  ASSERT_TRUE(run_until([&] { return m.ds.data->daily_gift.waiting_claim; }));
  EXPECT_EQ(reward_ids(*m.ds.data), (std::vector<int32_t>{20, 13}));
  // Nothing more until the popup has processed the gift.
  run_until([] { return false; }, 0.25, 40);
  EXPECT_EQ(server.request_count(), 3u);
  // Plays the part of the popup. Only now may the task claim the gift, and waiting_claim goes down
  // once it has.
  m.pdgv_ns.processed_waiting_claim = true;
  ASSERT_TRUE(run_until([&] { return !m.ds.data->daily_gift.waiting_claim; }));
  EXPECT_EQ(paths().at(3), "/v2/dailygift/claim");
  const Value body = Value::parse(server.requests().at(3).body);
  // The claim carries the same package and progress that came with the gift.
  EXPECT_EQ(body["weekly_package_id"], 2);
  EXPECT_EQ(body["monthly_progress"], 29);
}

TEST_F(DailyGiftTask, NoGiftWaitsFiveMinutes) {
  server.answer("/v2/dailygift/get", R"({"success":true,"data":{"status":"OK","reward":false}})");
  Main& m = begin(false);
  ASSERT_TRUE(run_until([&] { return server.request_count() >= 1; }));
  // 60 s of frames: no second get.
  run_until([] { return false; }, 0.5, 120);
  EXPECT_EQ(server.request_count(), 1u);
  // A successful answer with reward false must leave no claim behind.
  EXPECT_FALSE(m.ds.data->daily_gift.waiting_claim);
}

}  // namespace
}  // namespace Tovu
