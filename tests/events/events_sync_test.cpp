// The event sync: the answer's state rules, creation and removal of server
// participations, refused answers, claims, the loop's timing and the final
// leaderboard.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "events/event_sync_answer.h"
#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using State = EPD::State;
using CS = EPD::ClaimState;
using RT = EPD::RewardType;

// The definitions differ so that a state rule can be reached by choosing a kind. Kind 7 has the
// longest state_sequence, with entry and completion rewards. Kind 4 drops the entry reward, kind 6
// keeps completion rewards but needs no beaten level, and kind 5 has three states and no rewards.
// Kind 8 is team-based. Kind 2 lacks backend_controlled, which UnlistedRecords relies on. There
// must be no kind 12 here, since CreationTeamsAndSecondRuns uses it as the unknown kind.
const char* const CONFIG = R"({"session": {"timeout_in_mins": 5},
  "backend": {"event_sync_interval_in_secs": 60, "event_claim_interval_in_secs": 30},
  "events": [
    {"id": 4, "active": true, "backend_controlled": true, "level_beat_required": true,
     "leaderboard_for_completion_required": true, "state_sequence": [1, 2, 8, 16, 32, 64, 128, 256],
     "completion_rewards": [{"pack": {"fixed": []}}]},
    {"id": 5, "active": true, "backend_controlled": true, "state_sequence": [16, 64, 256]},
    {"id": 6, "active": true, "backend_controlled": true, "state_sequence": [16, 64, 128, 256],
     "completion_rewards": [{"pack": {"fixed": []}}]},
    {"id": 7, "active": true, "backend_controlled": true, "level_beat_required": true,
     "leaderboard_for_completion_required": true, "state_sequence": [1, 2, 4, 8, 16, 32, 64, 128, 256],
     "entry_rewards": {"pack": {"fixed": []}}, "completion_rewards": [{"pack": {"fixed": []}}]},
    {"id": 8, "active": true, "backend_controlled": true, "is_team_based": true,
     "leaderboard_for_completion_required": true, "state_sequence": [1, 16, 32, 64, 256]},
    {"id": 2, "active": true, "start_day": "Monday", "start_time": "00:00", "state_sequence": [1, 16, 64, 256]}
  ]})";

// One answer element; fields override the defaults.
Value element(int32_t event_id, int32_t kind, const Value& fields = Value::object()) {
  // The defaults alone make an element that a sync accepts. Keys such as score, rank, run_id or
  // is_completed are left out, so a test that depends on one has to pass it in fields.
  Value e = {{"event_id", event_id},
             {"event_type_id", kind},
             {"entry_claim_state", 0},
             {"completion_claim_state", 0},
             {"display_reason", 0},
             {"initial_level", 10},
             {"start_date_ut", 1700000000},
             {"end_date_ut", 1700600000},
             {"group_creation_date_ut", 1700000000},
             {"bucket_index", 0}};
  // Runs after the defaults are in place, so a key in fields either replaces a default or adds a
  // new one.
  for (const auto& [k, v] : fields.items()) e[k] = v;
  return e;
}

// answer({}) gives a present but empty participations list. That is a valid answer which lists
// nothing, unlike an answer without the key, which is refused.
Value answer(std::vector<Value> elements) {
  // Starts as an explicit array so that the value is still a list when there are no elements.
  Value list = Value::array();
  for (auto& e : elements) list.push_back(std::move(e));
  return {{"participations", std::move(list)}};
}

// Shared base for the sync tests. They put records into the saved data, hand an answer straight to
// the sync code through sync(), and then look at the records, the save file or the log.
class EventSync : public AnalyticsTest {
 public:
  EventSync() {
    config_text = CONFIG;
    start();
    main->events_load_definitions();
    // Both intervals repeat the numbers in CONFIG. The loop tests step the clock around them, 59 +
    // 1 seconds for the sync and 30 + 1 for a claim, so a new value here means new steps there.
    main->ev_ns.BACKEND_EVENT_SYNC_INTERVAL_IN_SECS = 60;
    main->ev_ns.BACKEND_EVENT_CLAIM_INTERVAL_IN_SECS = 30;
    // Recognisable start values: a newly created participation must carry 33 and 7 as its previous
    // level indexes, and the endless loop track starts out tied to event 40, so a run with id 41
    // counts as new.
    data().level_progress[0].index = 33;
    data().level_progress[2].index = 7;
    data().level_progress[2].event_id = 40;
  }
  // Returns the stored record, not the local copy, so a test can go on filling its fields. Use the
  // reference at once: a sync may delete or recreate the record, which is why checks after a sync
  // go through find().
  EPD& add(int32_t kind, int32_t event_id, State state) {
    EPD epd;
    epd.event_type_id = kind;
    epd.backend.event_id = event_id;
    epd.state = state;
    data().event_participations.push_back(epd);
    return data().event_participations.back();
  }
  // Gives the first record of the kind, or null when there is none. The null result is how tests
  // see that a sync removed a record.
  EPD* find(int32_t kind) {
    for (auto& p : data().event_participations) {
      if (p.event_type_id == kind) return &p;
    }
    return nullptr;
  }
  // Leaves a reward in the list of rewards that wait for the player. The id is enough, as the
  // state rules tell entry and rank rewards apart by it.
  void wait_reward(int32_t id) {
    Data::RewardData r;
    r.reward_id = id;
    data().rewards.push_back(r);
  }
  // Plays a request that succeeded without an error text, skipping the loop and its senders. The
  // result is false when the answer is refused.
  bool sync(const Value& a, std::optional<std::string> team = std::nullopt) {
    return main->events_sync_answer(true, std::nullopt, a, team);
  }
  // Returns the raw encrypted bytes, which are good for comparing two moments but not for reading
  // values. A missing file gives an empty string.
  std::string save_file() {
    std::ifstream in(dir.path() / "persistent" / "data.json.encrypted", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Reads a leaderboard cache file from disk rather than through the game's own getter. A file
  // that does not exist reads as an empty string.
  std::string cache_text(const std::string& name) {
    std::ifstream in(dir.path() / "cache" / "Leaderboards" / (name + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// A row sets up one stored record, applies one answer and checks the resulting state. Where
// several rules could apply, the rows also fix which one wins: with both claim states at 2, the
// completion claim decides.
TEST_F(EventSync, StateRulesRowByRow) {
  struct Case {
    const char* name;
    int32_t kind;
    State before;
    // The rank known before the answer arrives. The answer itself brings rank 4 in all rows, so
    // the two can be told apart.
    int32_t stored_rank;
    int32_t waiting;  // reward id that waits, 0 for none
    // es and cs go into the answer as entry_claim_state and completion_claim_state: 0 is neither,
    // 1 is waiting for a claim, 2 is claimed.
    int32_t es;
    int32_t cs;
    int32_t score;
    State after;
  };
  // Worked example for the first row: stored rank 3 of kind 7 gives reward id 7 * 1000 + 3 + 1 =
  // 7004, which is waiting, so the record goes on to the final leaderboard. The answer's rank 4
  // would give 7005 and miss it. "One advance" means the next entry of the kind's own
  // state_sequence, so the same rule takes kind 7 from active to the final leaderboard but kind 5
  // to the completion popup.
  const Case cases[] = {
      {"cs claimed, rank reward 7004 waiting, active", 7, State::Active, 3, 7004, 2, 2, 5,
       State::Waiting_Final_Leaderboard},
      {"cs claimed, nothing waiting", 7, State::Active, 3, 0, 2, 2, 5, State::Completed},
      {"cs claimed, waiting, completed falls back to the claim", 7, State::Completed, 3, 7004, 2, 2, 5,
       State::Waiting_Completion_Reward_Claim},
      {"cs claimed, waiting, completion popup kept", 7, State::Waiting_Completion_Popup, 3, 7004, 2, 2, 5,
       State::Waiting_Completion_Popup},
      {"cs claimed looks at the stored rank only", 7, State::Active, 0, 7004, 2, 2, 5, State::Completed},
      {"cs waiting: active, then one advance", 7, State::Active, 1, 0, 2, 1, 5, State::Waiting_Final_Leaderboard},
      {"cs waiting: completed also restarts at active", 5, State::Completed, 1, 0, 0, 1, 5,
       State::Waiting_Completion_Popup},
      {"cs waiting: completion popup kept", 7, State::Waiting_Completion_Popup, 1, 0, 2, 1, 5,
       State::Waiting_Completion_Popup},
      {"es claimed, entry reward gone", 7, State::Waiting_Entry_Reward_Claim, 0, 0, 2, 0, 5,
       State::Waiting_Entry_Popup},
      {"es claimed, entry reward 7001 waiting", 7, State::Waiting_Level_Completion, 0, 7001, 2, 0, 5,
       State::Waiting_Entry_Reward_Claim},
      {"es claimed, active kept", 7, State::Active, 0, 0, 2, 0, 5, State::Active},
      {"es waiting, even before the intro", 7, State::Waiting_Intro_Popup, 0, 0, 1, 0, 0,
       State::Waiting_Entry_Reward_Claim},
      {"level beat, score 0: entry popup back to waiting", 4, State::Waiting_Entry_Popup, 0, 0, 0, 0, 0,
       State::Waiting_Level_Completion},
      {"level beat, score 0: intro stays", 4, State::Waiting_Intro_Popup, 0, 0, 0, 0, 0, State::Waiting_Intro_Popup},
      {"level beat, score 0: nothing falls back from active", 4, State::Active, 0, 0, 0, 0, 0, State::Active},
      {"level beat, scored: one advance from waiting", 4, State::Waiting_Level_Completion, 0, 0, 0, 0, 9,
       State::Waiting_Entry_Popup},
      {"level beat, scored: from the intro too", 4, State::Waiting_Intro_Popup, 0, 0, 0, 0, 9,
       State::Waiting_Entry_Popup},
      {"level beat, scored, then the entry cap", 7, State::Active, 0, 0, 0, 0, 9, State::Waiting_Entry_Reward_Claim},
      {"plain caps: completion cap", 6, State::Completed, 0, 0, 0, 0, 0, State::Waiting_Completion_Reward_Claim},
      {"plain caps: under the cap", 6, State::Waiting_Completion_Popup, 0, 0, 0, 0, 0, State::Waiting_Completion_Popup},
      {"no rule at all", 5, State::Active, 0, 0, 0, 0, 0, State::Active},
  };
  for (const auto& c : cases) {
    // The rows share one fixture, so records and waiting rewards of the previous row have to go
    // first. A leftover 7004 would change the claimed rows.
    data().event_participations.clear();
    data().rewards.clear();
    EPD& p = add(c.kind, 500, c.before);
    p.backend.rank = c.stored_rank;
    if (c.waiting) wait_reward(c.waiting);
    // Event id 500 matches the stored record, so this is an update and not a creation. A refused
    // answer ends the test here, because the state checks would then say nothing.
    ASSERT_TRUE(sync(answer(
        {element(500, c.kind,
                 {{"entry_claim_state", c.es}, {"completion_claim_state", c.cs}, {"score", c.score}, {"rank", 4}})})))
        << c.name;
    ASSERT_NE(find(c.kind), nullptr) << c.name;
    // Compares names instead of enum values so that a failure prints readable states.
    EXPECT_EQ(enum_name(find(c.kind)->state), enum_name(c.after)) << c.name;
    // The new rank is stored as well. The reward lookup has to happen before this overwrite, or
    // the rows with a waiting 7004 would look for 7005.
    EXPECT_EQ(find(c.kind)->backend.rank, 4) << c.name;
  }
}

// Follows the records through four syncs, where each step builds on what the one before left
// behind, until the last part clears the list.
TEST_F(EventSync, CreationTeamsAndSecondRuns) {
  // Three elements go in, but kind 12 has no definition. The sync must still return true and keep
  // the other two.
  ASSERT_TRUE(
      sync(answer({element(71, 7, {{"run_id", "r-1"}, {"late_participation", true}}), element(81, 8), element(99, 12)}),
           "t-1"));
  EPD* p7 = find(7);
  ASSERT_NE(p7, nullptr);
  // A new record starts at the first entry of its state_sequence.
  EXPECT_EQ(p7->state, State::Waiting_Intro_Popup);
  EXPECT_EQ(p7->backend.run_id, "r-1");
  EXPECT_EQ(p7->backend.team_id, "t-1");
  EXPECT_TRUE(p7->backend.late_participation);
  // Taken from the level progress at the moment of creation: 33 from track 0 and 7 from track 2,
  // as the fixture set them.
  EXPECT_EQ(p7->prev_level_index, 33);
  EXPECT_EQ(p7->prev_endless_loop_level_index, 7);
  ASSERT_NE(find(8), nullptr);
  // A kind without definition is skipped, the rest applied.
  EXPECT_EQ(data().event_participations.size(), 2u);

  // A second run of a kind that still has a participation creates nothing.
  ASSERT_TRUE(sync(answer({element(71, 7), element(72, 7), element(81, 8)}), "t-1"));
  EXPECT_EQ(data().event_participations.size(), 2u);
  EXPECT_EQ(find(7)->backend.event_id, 71);

  // The team changed: the team-based record is dropped and made again at the first state.
  find(8)->state = State::Active;
  // The state was moved to active beforehand on purpose. If the sync merely wrote the new team id
  // into the old record, the state would still be active; back at the intro, the record must be a
  // new one.
  ASSERT_TRUE(sync(answer({element(71, 7), element(81, 8)}), "t-2"));
  EXPECT_EQ(find(8)->state, State::Waiting_Intro_Popup);
  EXPECT_EQ(find(8)->backend.team_id, "t-2");

  // Null and empty team ids are the same: no drop and recreate per sync.
  data().event_participations.clear();
  // The stored side holds an empty string and the sync below brings no team at all. Were these
  // seen as different, the record would restart at the intro instead of staying active.
  add(8, 81, State::Active).backend.team_id = std::string();
  ASSERT_TRUE(sync(answer({element(81, 8)}), std::nullopt));
  EXPECT_EQ(find(8)->state, State::Active);
}

// Covers records that the server no longer lists. Depending on state, score, rank and pending flag
// they are kept, moved to the completion popup or deleted.
TEST_F(EventSync, UnlistedRecords) {
  struct Case {
    const char* name;
    int32_t kind;
    State before;
    int32_t score;
    int32_t rank;
    // Whether the kind is marked in pending_event_completion_dict, which protects a completed
    // record from removal.
    bool pending;
    int32_t display_reason;
    // Also decides whether the save file must differ: a deletion or a new state has to reach the
    // disk, while unchanged rows make no claim about the file.
    std::optional<State> after;  // none: deleted
  };
  // The first three rows show that both numbers are needed. Score 12 with rank 3 leads to the
  // completion popup, while a score of 0 or a rank of 0 alone is enough for deletion.
  const Case cases[] = {
      {"active with a score shows its completion", 7, State::Active, 12, 3, false, 0, State::Waiting_Completion_Popup},
      {"active without a score goes", 7, State::Active, 0, 3, false, 0, std::nullopt},
      {"no rank goes too", 7, State::Waiting_Entry_Popup, 12, 0, false, 0, std::nullopt},
      {"completed goes", 7, State::Completed, 12, 3, false, 0, std::nullopt},
      {"completed since the last level stays", 7, State::Completed, 12, 3, true, 0, State::Completed},
      {"a completion claim waits", 7, State::Waiting_Completion_Reward_Claim, 12, 3, false, 0,
       State::Waiting_Completion_Reward_Claim},
      {"a listing that only explained goes", 8, State::Waiting_Intro_Popup, 0, 0, false, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    data().event_participations.clear();
    // Without this, the mark set by the "completed since the last level" row would still be there
    // for the next row, which is of kind 7 too.
    main->ev_ns.pending_event_completion_dict.clear();
    EPD& p = add(c.kind, 300, c.before);
    p.backend.score = c.score;
    p.backend.rank = c.rank;
    p.backend.display_reason = static_cast<EPD::DisplayReason>(c.display_reason);
    if (c.pending) main->ev_ns.pending_event_completion_dict[c.kind] = true;
    // Writes the prepared record first and reads the file afterwards, so that a later difference
    // comes from the sync and not from this setup.
    main->ds.save(true);
    const std::string before = save_file();
    ASSERT_TRUE(sync(answer({}))) << c.name;
    if (c.after) {
      ASSERT_NE(find(c.kind), nullptr) << c.name;
      EXPECT_EQ(enum_name(find(c.kind)->state), enum_name(*c.after)) << c.name;
    } else {
      EXPECT_EQ(find(c.kind), nullptr) << c.name;
    }
    // A change is written at once.
    if (!c.after || *c.after != c.before) {
      // Written as a plain truth check so that a failure does not print two encrypted files.
      EXPECT_TRUE(save_file() != before) << c.name;
    }
  }
  // Client-run participations are not the server's to remove.
  data().event_participations.clear();
  // Kind 2 runs on start_day and start_time from CONFIG, so an empty server answer says nothing
  // about it.
  add(2, 0, State::Active);
  ASSERT_TRUE(sync(answer({})));
  EXPECT_NE(find(2), nullptr);
}

// A listing with a display reason is stored but takes no part in the state rules. Its entry claim
// state of 1 neither moves it off the intro nor makes it claimable.
TEST_F(EventSync, DisplayReasonRecordsNeverMove) {
  ASSERT_TRUE(sync(answer({element(81, 8, {{"display_reason", 1}, {"entry_claim_state", 1}})}), "t-1"));
  ASSERT_NE(find(8), nullptr);
  EXPECT_EQ(find(8)->state, State::Waiting_Intro_Popup);
  EXPECT_EQ(main->events_claim_type(*find(8)), RT::None);
}

// Checks both ends of an endless loop event: a new run resets track 2 and all that refers to it,
// and deletion unties the track.
TEST_F(EventSync, NewEndlessLoopRunRestartsTheTrack) {
  // A play count is put in so that the check for an empty table below proves it was cleared.
  data().analytics.play_count_by_endless_loop_level_index[3] = 2;
  add(7, 71, State::Active).prev_endless_loop_level_index = 7;
  // Track 2 is tied to event 40 and the answer brings 41, so this is a new run: level index 7 goes
  // back to 1 and the track takes over id 41.
  ASSERT_TRUE(sync(answer({element(71, 7), element(41, 4)})));
  EXPECT_EQ(data().level_progress[2].index, 1);
  EXPECT_EQ(data().level_progress[2].event_id, 41);
  EXPECT_TRUE(data().analytics.play_count_by_endless_loop_level_index.empty());
  // Includes the record of kind 7, which held 7. An old start index above the restarted track
  // would no longer fit its progress.
  for (const auto& p : data().event_participations) EXPECT_EQ(p.prev_endless_loop_level_index, 1);

  // Deleted: the track forgets the event.
  find(4)->backend.score = 0;
  // Kind 4 is now unlisted and has score 0, which by the rules in UnlistedRecords means deletion.
  ASSERT_TRUE(sync(answer({element(71, 7)})));
  EXPECT_EQ(find(4), nullptr);
  EXPECT_EQ(data().level_progress[2].event_id, 0);
}

// An answer is taken whole or not at all. A refusal must leave the counter, the states and the
// file as they were.
TEST_F(EventSync, RefusedAnswersChangeNothing) {
  add(7, 71, State::Active);
  main->ds.save(true);
  // Starts at 2 so that three outcomes differ: a refusal leaves 2, and the accepted answer at the
  // end gives 1, not 0.
  main->ev_ns.needs_sync = 2;
  // Builds an otherwise valid answer with a single key changed, so the refusal can be traced to
  // that key.
  const auto with = [](const char* key, Value v) { return answer({element(71, 7, {{key, std::move(v)}})}); };
  Value missing_key = answer({element(71, 7)});
  missing_key["participations"][0].erase("bucket_index");
  // Values are neither rounded, cut nor converted. Claim states end at 2, so 3 is refused. 1 << 40
  // is 1,099,511,627,776, above the 32-bit limit of 2,147,483,647; int64_t is needed for the shift
  // itself.
  const std::vector<std::pair<const char*, Value>> cases = {
      {"no participations", Value::object()},
      {"participations not a list", {{"participations", 3}}},
      {"an element not an object", {{"participations", {1}}}},
      {"a required key missing", missing_key},
      {"claim state out of range", with("completion_claim_state", 3)},
      {"display reason out of range", with("display_reason", 5)},
      {"a fraction", with("rank", 1.5)},
      {"out of 32 bits", with("score", int64_t{1} << 40)},
      {"a text for a number", with("event_id", "71")},
      {"a number for a text", with("group_id", 4)},
  };
  // Taken after the save above, so the file already holds the active record when the comparisons
  // start.
  const std::string before = save_file();
  for (const auto& [name, a] : cases) {
    EXPECT_FALSE(sync(a)) << name;
    EXPECT_EQ(main->ev_ns.needs_sync, 2) << name;
    EXPECT_EQ(find(7)->state, State::Active) << name;
    EXPECT_EQ(save_file(), before) << name;
  }
  // Ten answers were refused, yet the log holds one line, and it gives the reason of the first
  // case.
  EXPECT_EQ(log.count("[events] sync answer refused: participations is missing"), 1u);
  // Logged once until a sync succeeds.
  EXPECT_EQ(log.count("sync answer refused"), 1u);
  // The record of kind 7 survived the refusals, and a valid answer for it is still accepted.
  EXPECT_TRUE(sync(answer({element(71, 7)})));
  EXPECT_EQ(main->ev_ns.needs_sync, 1);
}

// The first half checks which claim a record calls for, the second what the server's reply to a
// claim does to the record.
TEST_F(EventSync, ClaimTypesAndAnswers) {
  struct Case {
    State state;
    int32_t es;
    int32_t cs;
    RT type;
  };
  // State and claim state have to fit together: an entry claim state of 1 yields nothing during
  // the intro, and a completion claim state of 2 yields nothing even in the claim state. A
  // completed record with claim state 0 still calls for the completion claim.
  const Case cases[] = {
      {State::Waiting_Entry_Reward_Claim, 1, 0, RT::Entry},
      {State::Waiting_Intro_Popup, 1, 0, RT::None},
      {State::Waiting_Completion_Reward_Claim, 2, 2, RT::None},
      {State::Waiting_Completion_Reward_Claim, 2, 1, RT::Completion},
      {State::Completed, 0, 0, RT::Completion},
      {State::Waiting_Completion_Popup, 2, 1, RT::None},
      {State::Active, 2, 0, RT::None},
  };
  for (const auto& c : cases) {
    EPD p;
    p.event_type_id = 7;
    p.state = c.state;
    p.backend.entry_claim_state = static_cast<CS>(c.es);
    p.backend.completion_claim_state = static_cast<CS>(c.cs);
    EXPECT_EQ(main->events_claim_type(p), c.type) << enum_name(c.state) << " " << c.es << " " << c.cs;
  }

  std::vector<RT> granted;
  // The hook for kind 7 stands in for handing out rewards and notes the calls, so the test can
  // tell a claim that pays from one that is just marked done.
  main->ev_ns.get_rewards_hooks[7] = [&granted](RT r) { granted.push_back(r); };
  EPD& p = add(7, 71, State::Waiting_Entry_Reward_Claim);
  p.backend.entry_claim_state = CS::Waiting_For_Claim;
  // After an HTTP error the claim state stays at waiting, which is what lets the loop try again.
  main->events_claim_answer(71, RT::Entry, false, BackendHttpStatus::HTTP_ERROR);
  EXPECT_EQ(find(7)->backend.entry_claim_state, CS::Waiting_For_Claim);
  main->events_claim_answer(71, RT::Entry, true, BackendHttpStatus::OK);
  EXPECT_EQ(find(7)->backend.entry_claim_state, CS::Claimed);
  // One entry after two replies: the failed one granted nothing.
  EXPECT_EQ(granted, std::vector<RT>{RT::Entry});
  // ALREADY_CLAIMED is done without rewards, whatever success says.
  main->events_claim_answer(71, RT::Completion, false, BackendHttpStatus::ALREADY_CLAIMED);
  EXPECT_EQ(find(7)->backend.completion_claim_state, CS::Claimed);
  // Still one, so marking the completion as claimed did not pay a second time.
  EXPECT_EQ(granted.size(), 1u);
}

// The id is kind * 1000 + rank + 1, kept between 1 and 999 above the kind's base. Unlimited, rank
// 5000 of kind 4 would give 9001, inside another kind's block. Rank -3 is lifted to 4001, the same
// id as rank 0.
TEST_F(EventSync, RankRewardIdsStayInTheirBlock) {
  EXPECT_EQ(MainEvents::events_get_rank_reward_id(7, 3), 7004);
  EXPECT_EQ(MainEvents::events_get_rank_reward_id(7, 25), 7026);
  EXPECT_EQ(MainEvents::events_get_rank_reward_id(4, 998), 4999);
  EXPECT_EQ(MainEvents::events_get_rank_reward_id(4, 5000), 4999);
  EXPECT_EQ(MainEvents::events_get_rank_reward_id(4, -3), 4001);
}

// Replaces the three senders by recorders. Nothing is answered until a test calls a stored
// handler, which lets it choose the outcome, the order and the delay.
class EventSyncLoop : public EventSync {
 public:
  EventSyncLoop() {
    auto& ev = main->ev_ns;
    ev.send_sync = [this](MainEvents::SyncHandler h) { syncs.push_back(std::move(h)); };
    ev.send_claim = [this](int32_t id, RT type, MainEvents::ClaimHandler h) {
      claims.push_back({id, type});
      claim_handlers.push_back(std::move(h));
    };
    ev.send_leaderboard = [this](int32_t id, int32_t kind, bool local, MainEvents::LeaderboardHandler h) {
      boards.push_back({id, kind});
      // The final lists are the non-local ones, so a local request fails the test at the moment it
      // is sent.
      EXPECT_FALSE(local);
      board_handlers.push_back(std::move(h));
    };
  }
  std::vector<MainEvents::SyncHandler> syncs;
  // claims and claim_handlers grow together, as do boards and board_handlers, so the same index
  // belongs to the same request.
  std::vector<std::pair<int32_t, RT>> claims;
  std::vector<MainEvents::ClaimHandler> claim_handlers;
  std::vector<std::pair<int32_t, int32_t>> boards;
  std::vector<MainEvents::LeaderboardHandler> board_handlers;
};

// Walks the sync timing through a success, a failure, a clock that jumps back and a recovery, all
// on the same loop state.
TEST_F(EventSyncLoop, SyncIntervalNeedsSyncAndBackOff) {
  auto& ev = main->ev_ns;
  ev.needs_sync = 1;
  EXPECT_TRUE(main->events_sync_pass());
  ASSERT_EQ(syncs.size(), 1u);
  // A request blocks the loop until its handler has run.
  EXPECT_FALSE(main->events_sync_pass());
  // Success takes needs_sync from 1 to 0, so from here the interval alone decides.
  syncs.back()(true, std::nullopt, answer({}), std::nullopt);
  EXPECT_EQ(ev.needs_sync, 0);
  // The sync interval includes its end: nothing at 59 seconds, a request at 60.
  advance(59);
  EXPECT_FALSE(main->events_sync_pass());
  advance(1);
  EXPECT_TRUE(main->events_sync_pass());
  ASSERT_EQ(syncs.size(), 2u);

  // A won level asks at once; a failure keeps needs_sync and backs off.
  ++ev.needs_sync;
  syncs.back()(false, "down", std::nullopt, std::nullopt);
  EXPECT_EQ(ev.needs_sync, 1);
  // Checked as a range, so the steps below must hold for any wait in it: one second is less than
  // the minimum of 2, and 61 in total is past the maximum of 60.
  EXPECT_GE(ev.retry_wait_secs, 2);
  EXPECT_LE(ev.retry_wait_secs, 60);
  EXPECT_FALSE(main->events_sync_pass());
  advance(1);
  EXPECT_FALSE(main->events_sync_pass());
  advance(60);
  EXPECT_TRUE(main->events_sync_pass());
  // A clock set back counts as elapsed.
  syncs.back()(false, "down", std::nullopt, std::nullopt);
  // A plain difference would be about minus one hour here, and the loop would stay silent until
  // the clock had caught up.
  advance(-3600);
  EXPECT_TRUE(main->events_sync_pass());
  syncs.back()(true, std::nullopt, answer({}), std::nullopt);
  EXPECT_EQ(ev.needs_sync, 0);
  // Success also clears the back-off, so a later failure does not start from an old wait.
  EXPECT_EQ(ev.retry_wait_secs, 0);
}

// Two records are ready to be claimed at once, and the loop has to space them out.
TEST_F(EventSyncLoop, AtMostOneClaimPerInterval) {
  auto& ev = main->ev_ns;
  // With no sync asked for and the last one set to now, the first pass is free to send a claim.
  ev.needs_sync = 0;
  ev.last_sync_ut = now;
  EPD& a = add(7, 71, State::Waiting_Entry_Reward_Claim);
  a.backend.entry_claim_state = CS::Waiting_For_Claim;
  EPD& b = add(4, 41, State::Completed);
  (void)b;
  EXPECT_TRUE(main->events_sync_pass());
  ASSERT_EQ(claims.size(), 1u);
  // The entry claim of the first record goes out, and event 41 has to wait although it is ready
  // too.
  EXPECT_EQ(claims[0], std::make_pair(71, RT::Entry));
  claim_handlers.back()(true, BackendHttpStatus::OK);
  EXPECT_FALSE(main->events_sync_pass());
  advance(30);
  // Unlike the sync interval, the claim interval has to be exceeded: at exactly 30 seconds nothing
  // is sent, at 31 it is.
  EXPECT_FALSE(main->events_sync_pass());
  advance(1);
  EXPECT_TRUE(main->events_sync_pass());
  ASSERT_EQ(claims.size(), 2u);
  // Event 71 is now marked as claimed and no longer chosen, so event 41 follows. As a completed
  // record with claim state 0 it asks for the completion reward.
  EXPECT_EQ(claims[1], std::make_pair(41, RT::Completion));
  // A failed claim is tried again after the interval.
  claim_handlers.back()(false, BackendHttpStatus::HTTP_ERROR);
  advance(31);
  EXPECT_TRUE(main->events_sync_pass());
  // The count is what matters here. By now 62 seconds have passed since last_sync_ut, more than
  // the sync interval, so the pass returning true would not by itself prove a claim.
  EXPECT_EQ(claims.size(), 3u);
}

// Follows two ended events from the sync to the final list and on to the completion popup, with
// one list failing on the way.
TEST_F(EventSyncLoop, FinalLeaderboards) {
  auto& ev = main->ev_ns;
  ev.needs_sync = 1;
  add(7, 71, State::Active).backend.score = 50;
  // Must match the team in the answer below. With another team the sync would drop this record and
  // create a fresh one at the intro.
  add(8, 81, State::Active).backend.team_id = "t-1";
  EXPECT_TRUE(main->events_sync_pass());
  // is_completed is what sends both active records to the final leaderboard state, and each of
  // them then asks for its list.
  syncs.back()(true, std::nullopt,
               answer({element(71, 7, {{"entry_claim_state", 2}, {"is_completed", true}, {"score", 50}}),
                       element(81, 8, {{"is_completed", true}})}),
               "t-1");
  EXPECT_EQ(find(7)->state, State::Waiting_Final_Leaderboard);
  EXPECT_EQ(find(8)->state, State::Waiting_Final_Leaderboard);
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(ev.fetching_leaderboard, 2);
  // The loop idles while a final list is on its way.
  advance(120);
  // 120 seconds is twice the sync interval, so the two open lists are what holds the loop back.
  EXPECT_FALSE(main->events_sync_pass());

  // A failed list keeps the state; the next sync asks again.
  board_handlers[0](false, "down", {}, {});
  // A failure counts down as well. If it did not, the counter would never reach 0 and the loop
  // would stay idle.
  EXPECT_EQ(ev.fetching_leaderboard, 1);
  EXPECT_EQ(find(7)->state, State::Waiting_Final_Leaderboard);

  LeaderboardCache::Participant row;
  row.id = "client-1";
  row.rank = 1;
  row.score = 90;
  // The last argument, the second list, is empty on purpose. The team event needs its battle list
  // to move on, not the members.
  board_handlers[1](true, std::nullopt, {row}, {});
  EXPECT_EQ(ev.fetching_leaderboard, 0);
  EXPECT_EQ(find(8)->state, State::Waiting_Completion_Popup);
  EXPECT_NE(cache_text("81_Team_Battle").find("client-1"), std::string::npos);
  // Parsing the text tells an empty list that was written from a file that is missing.
  const auto mine = LeaderboardCache::from_text(cache_text("81_My_Team"));
  ASSERT_TRUE(mine);
  EXPECT_TRUE(mine->participants.empty());

  // The counter is back at 0 and the interval has long passed, so this pass sends the next sync.
  EXPECT_TRUE(main->events_sync_pass());
  syncs.back()(true, std::nullopt,
               answer({element(71, 7, {{"entry_claim_state", 2}, {"is_completed", true}, {"score", 50}}),
                       element(81, 8, {{"is_completed", true}})}),
               "t-1");
  // Two requests from before plus one. Event 81 already shows its completion and does not ask
  // again, although the answer lists it as completed once more.
  ASSERT_EQ(boards.size(), 3u);
  EXPECT_EQ(boards.back(), std::make_pair(71, 7));
  board_handlers.back()(true, std::nullopt, {row}, {});
  EXPECT_EQ(find(7)->state, State::Waiting_Completion_Popup);
  // A player event is cached under its bare event id, while the team event uses two names with a
  // suffix.
  const auto list = main->leaderboard_get_cache("71");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->participants.size(), 1u);
  EXPECT_EQ(list->participants[0].score, 90);
}

}  // namespace
}  // namespace Tovu
