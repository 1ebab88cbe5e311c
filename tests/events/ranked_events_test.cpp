// The ranked kinds: rank reward table, queued rewards, claim and heads-up items.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util_calls.h"
#include "events/main_ranked_events.h"
#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using RT = EPD::RewardType;
using RankReward = MainRankedEvents::RankReward;

// The amounts differ within each kind, so a paid amount tells which entry was picked: for kind 4,
// 10 can only be the fourth late entry and 100 the fourth normal one. The array lengths matter
// too. Kind 8 has five completion entries but three contribution entries, which is why an in-team
// rank of 4 finds no contribution reward in the table test.
const char* const CONFIG = R"({"session": {"timeout_in_mins": 5},
  "events": [
    {"id": 4, "active": true, "backend_controlled": true, "state_sequence": [1, 2, 8, 16, 32, 64, 128, 256],
     "completion_rewards": [{"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 400}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 300}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 200}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 100}]}}],
     "completion_rewards_late": [{"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 40}]}},
                                 {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 30}]}},
                                 {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 20}]}},
                                 {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 10}]}}]},
    {"id": 7, "active": true, "backend_controlled": true, "state_sequence": [1, 2, 4, 8, 16, 32, 64, 128, 256],
     "entry_rewards": {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 5}]}},
     "completion_rewards": [{"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 50}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 40}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 30}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 20}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 10}]}}]},
    {"id": 8, "active": true, "backend_controlled": true, "state_sequence": [1, 8, 16, 32, 64, 128, 256],
     "completion_rewards": [{"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 9}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 8}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 7}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 6}]}},
                            {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 5}]}}],
     "contribution_rewards": [{"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 3}]}},
                              {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 2}]}},
                              {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 1}]}}]}]})";

// The defaults describe a player who is on time and has no team result. For kind 8 the in-team
// score must be set above 0 to get anything: with 0 even a rewarded team rank yields an empty
// list.
EPD participation(int32_t kind, int32_t rank, bool late = false, int32_t in_team_rank = 0, int32_t in_team_score = 0) {
  EPD epd;
  epd.event_type_id = kind;
  epd.backend.rank = rank;
  epd.backend.late_participation = late;
  epd.backend.in_team_rank = in_team_rank;
  epd.backend.in_team_score = in_team_score;
  return epd;
}

// Checks the pure lookup from a participation to reward ids and config paths, without a running
// game. In these cases a rank reward's id is kind * 1000 + rank + 1, so kind 4 at rank 7 gives
// 4007 + 1 = 4008, and the entry reward takes the slot below rank 1, as 7001. The path carries its
// own index, since several ranks can share an entry: ranks 7 and 10 of kind 4 both use index 3.
TEST(RankRewardTable, IdsAndEntries) {
  const std::string p4 = "$.events[?(@.id == 4)].";
  const std::string p7 = "$.events[?(@.id == 7)].";
  const std::string p8 = "$.events[?(@.id == 8)].";
  struct Case {
    const char* what;
    EPD epd;
    RT type;
    std::vector<RankReward> expected;
  };
  // Kind 8 can give two rewards at once. The team rank fills 8002 to 8006 and the in-team rank
  // follows from 8007, so team 3 with in-team rank 2 gives 8004 and 8006 + 2 = 8008. Either half
  // can be absent: team 6 is past the five completion entries, and in-team rank 4 is past the
  // three contribution entries. The order inside an expected list counts, because whole vectors
  // are compared.
  const Case cases[] = {
      {"kind 4 rank 1", participation(4, 1), RT::Completion, {{4002, p4 + "completion_rewards[0]"}}},
      {"kind 4 rank 7 late", participation(4, 7, true), RT::Completion, {{4008, p4 + "completion_rewards_late[3]"}}},
      {"kind 4 rank 10", participation(4, 10), RT::Completion, {{4011, p4 + "completion_rewards[3]"}}},
      {"kind 4 rank 11", participation(4, 11), RT::Completion, {}},
      {"kind 4 rank 0", participation(4, 0), RT::Completion, {}},
      {"kind 7 entry", participation(7, 3), RT::Entry, {{7001, p7 + "entry_rewards"}}},
      {"kind 7 rank 3", participation(7, 3), RT::Completion, {{7004, p7 + "completion_rewards[2]"}}},
      {"kind 7 rank 10", participation(7, 10), RT::Completion, {{7011, p7 + "completion_rewards[3]"}}},
      {"kind 7 rank 25", participation(7, 25), RT::Completion, {{7026, p7 + "completion_rewards[4]"}}},
      // Far ranks stay inside the kind's block.
      {"kind 7 rank 1500", participation(7, 1500), RT::Completion, {{7999, p7 + "completion_rewards[4]"}}},
      {"kind 7 rank 0", participation(7, 0), RT::Completion, {}},
      {"kind 8 team 3, in team 2",
       participation(8, 3, false, 2, 10),
       RT::Completion,
       {{8004, p8 + "completion_rewards[2]"}, {8008, p8 + "contribution_rewards[1]"}}},
      {"kind 8 no score", participation(8, 3, false, 2, 0), RT::Completion, {}},
      {"kind 8 team 6, in team 1",
       participation(8, 6, false, 1, 4),
       RT::Completion,
       {{8007, p8 + "contribution_rewards[0]"}}},
      {"kind 8 team 5, in team 4",
       participation(8, 5, false, 4, 4),
       RT::Completion,
       {{8006, p8 + "completion_rewards[4]"}}},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the streamed
    // text names the case that failed.
    EXPECT_EQ(MainRankedEvents::events_rank_rewards(c.epd.event_type_id, c.epd, c.type), c.expected) << c.what;
  }
}

class RankedEvents : public AnalyticsTest {
 public:
  // The config text is set before start(), and the event definitions are loaded once the game is
  // running. Three level progress slots are needed because the tests write slot 0 for the kind 7
  // and kind 8 buttons and slot 2 for the kind 4 button.
  RankedEvents() {
    config_text = CONFIG;
    start();
    main->spend_init_once();
    main->events_load_definitions();
    data().level_progress.resize(3);
  }
  // An hour is left on the participation, so remaining time does not hide a heads-up item unless a
  // test sets it to 0 afterwards. The returned reference points into the vector: a later add may
  // reallocate it, so index the list again after adding more.
  EPD& add(EPD epd, EPD::State state) {
    epd.state = state;
    epd.remaining_secs = 3600;
    data().event_participations.push_back(epd);
    return data().event_participations.back();
  }
  // Keeps the queue's order, so comparing the result also checks the order in which rewards were
  // queued.
  std::vector<int32_t> waiting_ids() {
    std::vector<int32_t> ids;
    for (const auto& r : data().rewards) ids.push_back(r.reward_id);
    return ids;
  }
  // Items are reached by their string names with an empty argument array. Renaming one therefore
  // still compiles and only shows up when the test runs.
  bool call_bool(const std::string& name) { return Util::call_func(*main, name, Value::array()).to_bool(); }
  void call(const std::string& name) { Util::call_func(*main, name, Value::array()); }
};

TEST_F(RankedEvents, QueuedRewardsAndRankText) {
  // Rank 11 is past the last rewarded rank of kind 4, yet the hook still writes the rank text. The
  // text and the reward are thus checked apart.
  add(participation(4, 11), EPD::State::Waiting_Final_Leaderboard);
  main->ev_ns.get_rewards_hooks.at(4)(RT::Completion);
  EXPECT_EQ(main->sv_get("[RANK]"), "11");
  EXPECT_TRUE(data().rewards.empty());

  // The same participation is changed in place, so the hook has to read the rank and the late flag
  // at call time. Rank 7 and late gives id 4007 + 1 = 4008 and the late entry at index 3, whose
  // amount is 10.
  data().event_participations[0].backend.rank = 7;
  data().event_participations[0].backend.late_participation = true;
  main->ev_ns.get_rewards_hooks.at(4)(RT::Completion);
  ASSERT_EQ(waiting_ids(), (std::vector<int32_t>{4008}));
  EXPECT_EQ(data().rewards[0].config_json_reward_name, "$.events[?(@.id == 4)].completion_rewards_late[3]");
  ASSERT_EQ(data().rewards[0].rewards.size(), 1u);
  EXPECT_EQ(data().rewards[0].rewards[0]["amount"], 10);

  // A rank of 0 grants nothing and leaves the text as it was.
  add(participation(7, 0), EPD::State::Waiting_Final_Leaderboard);
  main->ev_ns.get_rewards_hooks.at(7)(RT::Completion);
  EXPECT_EQ(main->sv_get("[RANK]"), "7");
  EXPECT_EQ(data().rewards.size(), 1u);

  add(participation(8, 3, false, 2, 10), EPD::State::Waiting_Final_Leaderboard);
  main->ev_ns.get_rewards_hooks.at(8)(RT::Completion);
  // The hook appends to the queue: 4008 from the earlier kind 4 call stays in front of the team
  // reward and then the contribution reward.
  EXPECT_EQ(waiting_ids(), (std::vector<int32_t>{4008, 8004, 8008}));
}

TEST_F(RankedEvents, ClaimItemAdvancesOnceTheRewardIsGoneAndClaimed) {
  // Rank 2 queues id 4003. The claim item shows while that reward is waiting, and the steps below
  // remove the two obstacles to completion one at a time: first the queued reward, then the open
  // claim.
  EPD& p = add(participation(4, 2), EPD::State::Waiting_Completion_Reward_Claim);
  main->ev_ns.get_rewards_hooks.at(4)(RT::Completion);
  ASSERT_EQ(waiting_ids(), (std::vector<int32_t>{4003}));
  EXPECT_TRUE(call_bool("priority_event4_completion_reward_claim_should_show"));

  data().rewards.clear();
  // Not yet claimed on the server: the item waits.
  EXPECT_FALSE(call_bool("priority_event4_completion_reward_claim_should_show"));
  EXPECT_EQ(p.state, EPD::State::Waiting_Completion_Reward_Claim);
  data().event_participations[0].backend.completion_claim_state = EPD::ClaimState::Claimed;
  // The should-show call is also what moves the state on. It returns false here, but with the
  // queue empty and the claim confirmed it sets the participation to Completed, so it cannot be
  // treated as a plain query.
  EXPECT_FALSE(call_bool("priority_event4_completion_reward_claim_should_show"));
  EXPECT_EQ(data().event_participations[0].state, EPD::State::Completed);
  // Out of the claim state, the item does nothing more.
  EXPECT_FALSE(call_bool("priority_event4_completion_reward_claim_should_show"));
  EXPECT_EQ(data().event_participations[0].state, EPD::State::Completed);
}

TEST_F(RankedEvents, TeamItemsAndStates) {
  // Team rank 9 and in-team rank 5 are both past the reward tables, and nothing is queued, so only
  // the claim state decides. The player item is asked first, because once the team item has set
  // Completed an unchanged state would prove nothing about it.
  EPD& p = add(participation(8, 9, false, 5, 3), EPD::State::Waiting_Completion_Reward_Claim);
  p.backend.completion_claim_state = EPD::ClaimState::Claimed;
  // The player item never moves the participation; the team item does.
  EXPECT_FALSE(call_bool("priority_event8_completion_playerreward_claim_should_show"));
  EXPECT_EQ(data().event_participations[0].state, EPD::State::Waiting_Completion_Reward_Claim);
  EXPECT_FALSE(call_bool("priority_event8_completion_teamreward_claim_should_show"));
  EXPECT_EQ(data().event_participations[0].state, EPD::State::Completed);

  // A player who cannot take part sees the intro once per event id.
  data().event_participations.clear();
  EPD q = participation(8, 0);
  q.backend.event_id = 31;
  q.backend.display_reason = EPD::DisplayReason::No_Team;
  add(q, EPD::State::Waiting_Intro_Popup);
  EXPECT_TRUE(call_bool("priority_event8_should_show"));
  // This call is what makes the intro count as seen; asking should-show beforehand does not use it
  // up.
  main->popup_event_update_event_state(data().event_participations[0]);
  EXPECT_FALSE(call_bool("priority_event8_should_show"));
  data().level_progress[0].index = 12;
  EXPECT_FALSE(call_bool("priority_event8_hud_should_show"));
}

TEST_F(RankedEvents, HeadsUpItemAtMostOncePerLevelIndex) {
  // Both kinds run side by side, with kind 7 at list index 0 and kind 4 at index 1. Kind 7 follows
  // level slot 0 and kind 4 follows slot 2, so each can be advanced without touching the other.
  add(participation(7, 4), EPD::State::Active);
  add(participation(4, 4), EPD::State::Active);
  data().level_progress[0].index = 12;
  data().level_progress[2].index = 1;
  EXPECT_TRUE(call_bool("priority_event7_hud_should_show"));
  // The loop item needs a loop level past the first.
  EXPECT_FALSE(call_bool("priority_event4_hud_should_show"));
  call("priority_event7_hud_show");
  // Showing the item stores the current level index in the participation. The item stays hidden
  // while the two are equal, at 12 and 12, and may show again when the level reaches 13.
  EXPECT_EQ(data().event_participations[0].prev_level_index, 12);
  EXPECT_FALSE(call_bool("priority_event7_hud_should_show"));
  data().level_progress[0].index = 13;
  EXPECT_TRUE(call_bool("priority_event7_hud_should_show"));

  data().level_progress[2].index = 2;
  EXPECT_TRUE(call_bool("priority_event4_hud_should_show"));
  call("priority_event4_hud_show");
  EXPECT_FALSE(call_bool("priority_event4_hud_should_show"));
  // Without time left nothing shows.
  data().level_progress[2].index = 3;
  // Loop level 3 is new since the last show at 2, so the spent time alone is what hides the item
  // here.
  data().event_participations[1].remaining_secs = 0;
  EXPECT_FALSE(call_bool("priority_event4_hud_should_show"));
}

// Ranks count from 1 and entries from 0, so rank 2 reads index 1. These names go down to the first
// fixed reward inside the pack, unlike the table's paths, which stop at the entry.
TEST_F(RankedEvents, RewardNamesFollowLateParticipation) {
  add(participation(4, 3), EPD::State::Active);
  EXPECT_EQ(main->events_event4_get_completion_reward_name_for_rank(2),
            "$.events[?(@.id == 4)].completion_rewards[1].pack.fixed[0]");
  data().event_participations[0].backend.late_participation = true;
  EXPECT_EQ(main->events_event4_get_completion_reward_name_for_rank(4),
            "$.events[?(@.id == 4)].completion_rewards_late[3].pack.fixed[0]");
  EXPECT_EQ(MainRankedEvents::events_event8_get_contribution_reward_name_for_rank(3),
            "$.events[?(@.id == 8)].contribution_rewards[2].pack.fixed[0]");
  // Resolves the name against the loaded config. The participation is still late, so rank 4 finds
  // 10 and not the 100 of the normal list.
  EXPECT_EQ((*main->co(main->events_event4_get_completion_reward_name_for_rank(4)))["amount"], 10);
}

}  // namespace
}  // namespace Tovu
