// The event sync loop against the fake game server: syncs and claims in turn, a
// failing server backed off, and a team tournament's final lists written to the cache.

#include <gtest/gtest.h>

#include "core/util_time.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using State = EPD::State;

constexpr int64_t START_MS = int64_t{1709546400} * 1000;  // 2024-03-04 10:00 UTC

// Runs the event coroutine against the fake server with a wall clock that the test moves by hand.
// Answers are set first, begin() starts the loop, and frames_until() steps it while the test
// watches the records and the requests received.
class EventsOnServer : public BackendTest {
 protected:
  // The clock override is global, so it is lifted here, even after a failed assertion, and does
  // not reach later tests.
  ~EventsOnServer() override { Util::set_clock_override(std::nullopt); }
  // The clock is fixed before the start and the intervals and definitions are read before the
  // coroutine is launched, as its first pass already uses them.
  Main& begin() {
    Util::set_clock_override(Util::ClockOverride{clock_ms, 0});
    Main& m = start();
    m.ev_ns.BACKEND_EVENT_SYNC_INTERVAL_IN_SECS = m.ci("backend.event_sync_interval_in_secs");
    m.ev_ns.BACKEND_EVENT_CLAIM_INTERVAL_IN_SECS = m.ci("backend.event_claim_interval_in_secs");
    m.events_load_definitions();
    handles.push_back(eng.scheduler().start(m.events_co(), &m, "events_co"));
    return m;
  }
  // Frames of 50 ms, the wall clock moving step_ms each.
  bool frames_until(const std::function<bool()>& done, int64_t step_ms, int max_frames = 2000) {
    for (int i = 0; i < max_frames && !done(); ++i) {
      http->wait_for_activity(2);
      eng.step_frame(0.05);
      clock_ms += step_ms;
      Util::set_clock_override(Util::ClockOverride{clock_ms, 0});
    }
    return done();
  }
  size_t count(const std::string& path) {
    size_t n = 0;
    for (const auto& r : server.requests()) n += r.path == path;
    return n;
  }
  // Null until a sync has brought the kind in. The pointer goes into the player's list, so callers
  // look it up again after each frame.
  EPD* find(int32_t kind) {
    for (auto& p : main->ds.data->event_participations) {
      if (p.event_type_id == kind) return &p;
    }
    return nullptr;
  }
  int64_t clock_ms = START_MS;
};

// An event whose window of seven days began ten hours before START_MS, with its entry reward ready
// to claim and its completion reward not.
const char* const ELEMENT_7 = R"({"event_id":701,"event_type_id":7,"entry_claim_state":1,"completion_claim_state":0,
  "display_reason":0,"initial_level":12,"start_date_ut":1709510400,"end_date_ut":1710115200,
  "group_creation_date_ut":1709510400,"bucket_index":2,"score":0,"rank":0})";

// The sync must come first, as it brings the event id that the claim sends back. The claim changes
// the claim state, while the event keeps waiting for the player to collect the entry reward.
TEST_F(EventsOnServer, SyncThenClaimTheEntryReward) {
  server.answer("/v2/event/sync",
                std::string(R"({"success":true,"data":{"status":"OK","participations":[)") + ELEMENT_7 + "]}}");
  server.answer("/v2/event/claim", R"({"success":true,"data":{"status":"OK"}})");
  Main& m = begin();
  ASSERT_TRUE(
      frames_until([&] { return find(7) && find(7)->backend.entry_claim_state == EPD::ClaimState::Claimed; }, 50));
  EXPECT_EQ(find(7)->state, State::Waiting_Entry_Reward_Claim);
  EXPECT_EQ(m.ev_ns.needs_sync, 0);
  const auto requests = server.requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/v2/event/sync");
  EXPECT_EQ(requests[1].path, "/v2/event/claim");
  const Value claim = Value::parse(requests[1].body);
  EXPECT_EQ(claim["event_id"], 701);
  EXPECT_EQ(claim["reward_type"], 1);
  // One claim per claim interval, one sync per sync interval.
  frames_until([] { return false; }, 500, 100);
  EXPECT_EQ(count("/v2/event/claim"), 1u);
  EXPECT_EQ(count("/v2/event/sync"), 1u);
}

// The lower bound shows that the loop tries again and the upper one that its waits grow: a steady
// retry each second would pass 12. The sync stays marked as needed throughout.
TEST_F(EventsOnServer, AFailingServerIsBackedOff) {
  server.answer("/v2/event/sync", 500, "busy");
  Main& m = begin();
  // 400 frames and 100 s: one attempt per frame would be 400.
  frames_until([] { return false; }, 250, 400);
  const size_t attempts = count("/v2/event/sync");
  EXPECT_GE(attempts, 2u);
  EXPECT_LE(attempts, 12u);
  EXPECT_EQ(m.ev_ns.needs_sync, 1);
  EXPECT_GE(m.ev_ns.retry_wait_secs, 2);
}

// The event ended 400 s before the clock's start, so the sync leads on to a leaderboard request,
// and the completion popup waits until both lists have arrived.
TEST_F(EventsOnServer, TeamTournamentFinalListsFillBothCacheFiles) {
  server.answer("/v2/event/sync", R"({"success":true,"data":{"status":"OK","team_id":"t-9","participations":[
      {"event_id":801,"event_type_id":8,"entry_claim_state":0,"completion_claim_state":0,"display_reason":0,
       "initial_level":12,"start_date_ut":1709510400,"end_date_ut":1709546000,"group_creation_date_ut":1709510400,
       "bucket_index":0,"is_completed":true,"score":40,"rank":2}]}})");
  server.answer("/v2/event/leaderboard", R"({"success":true,"data":{"status":"OK",
      "leaderboard":[{"id":"t-2","name":"","team_name":"Tea Lovers","rank":2,"score":40},
                     {"id":"t-9","name":"","team_name":"Night Owls","rank":1,"score":55}],
      "in_team_leaderboard":[{"id":"client-42","name":"Ada","rank":1,"score":30}]}})");
  Main& m = begin();
  ASSERT_TRUE(frames_until([&] { return find(8) && find(8)->state == State::Waiting_Completion_Popup; }, 50));
  EXPECT_EQ(m.ev_ns.fetching_leaderboard, 0);
  const auto battle = m.leaderboard_get_cache("801_Team_Battle");
  ASSERT_TRUE(battle);
  ASSERT_EQ(battle->participants.size(), 2u);
  // The server sends rank 2 before rank 1, but the cached list starts with rank 1, so the order
  // comes from the rank and not from the answer.
  EXPECT_EQ(battle->participants[0].id, "t-9");
  const auto mine = m.leaderboard_get_cache("801_My_Team");
  ASSERT_TRUE(mine);
  ASSERT_EQ(mine->participants.size(), 1u);
  EXPECT_EQ(mine->participants[0].name, "Ada");
  const Value body = Value::parse(server.requests().at(1).body);
  EXPECT_EQ(body["event_id"], 801);
  EXPECT_EQ(body["event_type_id"], 8);
  EXPECT_EQ(body["is_local"], false);
}

}  // namespace
}  // namespace Tovu
