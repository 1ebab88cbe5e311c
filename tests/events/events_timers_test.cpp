// Countdowns and the leaderboard cache files.

#include <gtest/gtest.h>

#include <vector>

#include "events/event_windows.h"
#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;

// Runs countdowns in a started game and records what they show. Kind 7 gets its end from the
// server data, while kind 3 is always on and has no end.
class EventTimers : public AnalyticsTest {
 public:
  EventTimers() {
    config_text = R"({"session": {"timeout_in_mins": 5},
      "events": [{"id": 7, "active": true, "backend_controlled": true, "state_sequence": [1, 16, 64, 256]},
                 {"id": 3, "active": true, "always_on": true, "state_sequence": [16]}]})";
    start();
    main->events_load_definitions();
    // The hook is given 1000 plus the kind, so 1007 for kind 7. It notes the remaining seconds at
    // the moment of the refresh, which makes shown a history and not just the last value.
    main->ev_ns.remaining_time_refresh = [this](int32_t type) {
      for (const auto& p : data().event_participations) {
        if (1000 + p.event_type_id == type) shown.push_back(p.remaining_secs);
      }
    };
  }
  EPD& add(int32_t kind, EPD::State state) {
    EPD epd;
    epd.event_type_id = kind;
    epd.state = state;
    data().event_participations.push_back(epd);
    return data().event_participations.back();
  }
  std::vector<int32_t> shown;
};

TEST_F(EventTimers, AnEndedWindowRefreshesZeroThenMinusOneThenStops) {
  // The window closed 50 seconds ago, yet the display must not start at -50.
  add(7, EPD::State::Active).backend.end_date_ut = now - 50;
  add(3, EPD::State::Active);  // always-on: no countdown
  main->events_restart_event_timers();
  // Leaves ample frames for further refreshes, so a countdown that failed to stop would add more
  // entries to shown.
  frames(200);
  EXPECT_EQ(shown, (std::vector<int32_t>{0, -1}));
  // Record 1 is the always-on one; 0 means that no countdown runs for it.
  EXPECT_EQ(data().event_participations[1].timer_co, 0u);
}

TEST_F(EventTimers, ServerEndCountsInUtcWhateverTheZone) {
  for (const int32_t offset : {0, 5 * 3600}) {
    // The override takes milliseconds. The cast comes before the multiplication so that the
    // product is computed in 64 bits.
    Util::set_clock_override(Util::ClockOverride{static_cast<int64_t>(now) * 1000, offset});
    data().event_participations.clear();
    add(7, EPD::State::Waiting_Intro_Popup).backend.end_date_ut = now + 3600;
    main->events_restart_event_timers();
    // If the end were read as local time, the second round would be off by 5 * 3600 = 18000
    // seconds.
    EXPECT_EQ(data().event_participations[0].remaining_secs, 3600) << offset;
  }
  // A completed participation loses its countdown at the next restart.
  data().event_participations[0].state = EPD::State::Completed;
  main->events_restart_event_timers();
  EXPECT_EQ(data().event_participations[0].timer_co, 0u);
}

TEST_F(EventTimers, CacheFilesAndFreshness) {
  EXPECT_FALSE(main->leaderboard_get_cache("player_global"));
  EPD epd;
  epd.backend.event_id = 77;
  LeaderboardCache::Participant row;
  row.id = "team-a";
  row.rank = 1;
  // One call writes two files, and the member list is written even when empty.
  EXPECT_TRUE(main->events_event8_set_leaderboard_cache(epd, {row}, {}));
  const auto battle = main->leaderboard_get_cache("77_Team_Battle");
  const auto mine = main->leaderboard_get_cache("77_My_Team");
  ASSERT_TRUE(battle && mine);
  EXPECT_EQ(battle->participants.size(), 1u);
  EXPECT_TRUE(mine->participants.empty());
  EXPECT_EQ(battle->last_fetch_time, now);
  // A list is fresh up to and including 5 seconds after its fetch.
  EXPECT_TRUE(Main::leaderboard_is_fresh(*battle, now + 5));
  EXPECT_FALSE(Main::leaderboard_is_fresh(*battle, now + 6));
  EXPECT_FALSE(Main::leaderboard_is_fresh(*battle, now - 1));  // clock set back
  // The name would lead out of the cache folder. It is turned down with a log line.
  main->leaderboard_set_cache(*battle, "../escape");
  EXPECT_TRUE(log.contains("[events] Leaderboard name refused"));
}

}  // namespace
}  // namespace Tovu
