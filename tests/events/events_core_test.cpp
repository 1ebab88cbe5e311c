// The event core: windows, queries, the state machine, level progress and score.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/event_windows.h"
#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using State = EPD::State;
namespace W = EventWindows;

// 2024-03-04 00:00 on the local scale: a Monday.
constexpr int64_t MONDAY = 1709510400;
constexpr int64_t DAY = 86400;
constexpr int64_t HOUR = 3600;

// Empty completion texts and a zero duration mean that no end is given. The sequence holds numeric
// State values: 1 waits for the intro, 16 is active, 64 waits for the completion popup and 256 is
// completed.
EventData weekly(std::string start_day, std::string start_time, std::string completion_day = "",
                 std::string completion_time = "", int32_t duration = 0) {
  EventData d;
  d.id = 2;
  d.active = true;
  d.start_day = std::move(start_day);
  d.start_time = std::move(start_time);
  d.completion_day = std::move(completion_day);
  d.completion_time = std::move(completion_time);
  d.duration_in_mins = duration;
  d.state_sequence = {1, 16, 64, 256};
  return d;
}

// The week is given by its Monday midnight, day 0. A completion day before the start day moves a
// week on: Friday is day 4 and Tuesday day 1, so the end is day 1 + 7 = 8. Sunday is day -1 as a
// start, but day 6 as the end of a Monday window.
TEST(EventWindows, WeeklyWindows) {
  struct Case {
    const char* name;
    EventData d;
    int64_t start;
    int64_t end;
  };
  // Without an end, Wednesday on day 2 runs to day 10. A duration of 90 minutes ends at 11:30 on
  // Monday despite the Sunday completion. Of a full date-time just the clock time counts, so the
  // year 2001 has no effect.
  const std::vector<Case> cases = {
      {"monday to sunday", weekly("Monday", "10:00", "Sunday", "22:00"), MONDAY + 10 * HOUR,
       MONDAY + 6 * DAY + 22 * HOUR},
      {"friday to tuesday wraps a week", weekly("Friday", "12:00", "Tuesday", "12:00"), MONDAY + 4 * DAY + 12 * HOUR,
       MONDAY + 8 * DAY + 12 * HOUR},
      {"sunday starts the day before monday", weekly("Sunday", "08:30:15", "Monday", "08:00"),
       MONDAY - DAY + 8 * HOUR + 30 * 60 + 15, MONDAY + 8 * HOUR},
      {"no end lasts eight days", weekly("Wednesday", "00:00"), MONDAY + 2 * DAY, MONDAY + 10 * DAY},
      {"duration wins over a completion day", weekly("Monday", "10:00", "Sunday", "22:00", 90), MONDAY + 10 * HOUR,
       MONDAY + 10 * HOUR + 90 * 60},
      {"time of a full date-time", weekly("Tuesday", "2001-01-01T06:00", "Tuesday", "07:00"), MONDAY + DAY + 6 * HOUR,
       MONDAY + DAY + 7 * HOUR},
  };
  for (const auto& c : cases) {
    const auto w = W::window_for_week(c.d, MONDAY);
    ASSERT_TRUE(w) << c.name;
    EXPECT_EQ(w->start, c.start) << c.name;
    EXPECT_EQ(w->end, c.end) << c.name;
  }
}

TEST(EventWindows, FixedWindowsAndBadTexts) {
  EventData d = weekly("Monday", "10:00");
  // Fixed dates win over the weekday fields. The underscores around a date are ignored, and a date
  // without a time means midnight, so the window ends as the 7th begins, three days after MONDAY.
  d.manual_start_date = "__2024-03-05T10:00__";
  d.manual_end_date = "2024-03-07";
  const auto w = W::window_for_week(d, MONDAY);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->start, MONDAY + DAY + 10 * HOUR);
  EXPECT_EQ(w->end, MONDAY + 3 * DAY);

  // Weekday names are matched exactly, so lower case is refused like an unknown name, and hour 25
  // is out of range. The third entry shows that a bad completion refuses the window even when its
  // start is good.
  for (const auto& bad : {weekly("monday", "10:00"), weekly("Monday", "25:00"),
                          weekly("Monday", "10:00", "Sun", "1:00"), weekly("Funday", "10:00")}) {
    EXPECT_FALSE(W::window_for_week(bad, MONDAY)) << bad.start_day << " " << bad.start_time;
  }
  // 2023 is not a leap year, so the parser has to check the calendar and not just the digits.
  EXPECT_FALSE(W::parse_date_time("2023-02-29"));
  EXPECT_EQ(W::format_date_time(MONDAY + 10 * HOUR + 5), "2024-03-04T10:00:05");
  EXPECT_EQ(W::parse_date_time("2024-03-04T10:00:05"), MONDAY + 10 * HOUR + 5);
  EXPECT_EQ(W::week_start_of(MONDAY + 6 * DAY + 23 * HOUR), MONDAY);  // Sunday belongs to the week before
  // Exactly seven days on is the first second of a new week and maps to itself.
  EXPECT_EQ(W::week_start_of(MONDAY + 7 * DAY), MONDAY + 7 * DAY);
}

// The window runs from day 4 12:00 to day 8 12:00. Day 7 01:00 falls inside it, while day 2 lies
// after the previous window's end on day 1 12:00 and before this one's start. The out value names
// the week the window belongs to, not the week of the queried time.
TEST(EventWindows, LastWeeksWindowRunsIntoThisOne) {
  const EventData d = weekly("Friday", "12:00", "Tuesday", "12:00");
  int64_t week = 0;
  // The following Monday: this week's window has not begun, last week's holds.
  EXPECT_EQ(W::is_within_date_limits(MONDAY + 7 * DAY + HOUR, d, week), true);
  EXPECT_EQ(week, MONDAY);
  // Wednesday: neither.
  EXPECT_EQ(W::is_within_date_limits(MONDAY + 2 * DAY, d, week), false);
  // Saturday: this week's.
  EXPECT_EQ(W::is_within_date_limits(MONDAY + 5 * DAY, d, week), true);
  EXPECT_EQ(week, MONDAY);
}

// A Main with event definitions in its configuration.
class EventsCore : public AnalyticsTest {
 public:
  // The definitions take different paths: 2 has a weekly window, a level gate and two stages; 3
  // needs no window and starts in state 16; 7 is run by the backend; 9 has a start time that
  // cannot be read. The text is set before start(), and level index 10 then clears the gate of 5.
  EventsCore() {
    config_text = R"({"session": {"timeout_in_mins": 5},
      "backend": {"event_sync_interval_in_secs": 60, "event_claim_interval_in_secs": 30},
      "events": [
        {"id": 2, "active": true, "start_day": "Monday", "start_time": "10:00", "completion_day": "Sunday",
         "completion_time": "22:00", "state_sequence": [1, 16, 64, 256], "ftux_level": 5,
         "stages": [{"progression_target": 5, "pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 10}]}},
                    {"progression_target": 10, "pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 20}]}}]},
        {"id": 3, "active": true, "always_on": true, "starting_state": 16, "state_sequence": [16, 64, 256],
         "stages": [{"progression_target": 3}]},
        {"id": 7, "active": true, "backend_controlled": true, "state_sequence": [1, 8, 16, 32, 64, 256]},
        {"id": 9, "active": true, "start_day": "Friday", "start_time": "xx", "state_sequence": [1, 16]}
      ]})";
    start();
    data().level_progress[0].index = 10;
  }
  // The local wall clock at local seconds t in a zone offset seconds from UTC.
  void local_at(int64_t t, int32_t offset) {
    // Local time is true time plus the offset, so the offset is subtracted: at -18000 the true
    // time is five hours ahead of the local reading. Both clocks get the same instant, one in
    // seconds and one in milliseconds.
    now = static_cast<int32_t>(t - offset);
    Util::set_clock_override(Util::ClockOverride{static_cast<int64_t>(now) * 1000, offset});
  }
  // Stores the participation directly, past the checks made on entering, with MONDAY as its week.
  // The reference points into the list, so finish with it before another entry is added.
  EPD& add(int32_t kind, State state, int32_t progression = 0) {
    EPD epd;
    epd.event_type_id = kind;
    epd.state = state;
    epd.progression = progression;
    epd.week_start_local = W::format_date_time(MONDAY);
    data().event_participations.push_back(epd);
    return data().event_participations.back();
  }
  // Keeps the stored order, so tests can check the order of entry as well as which entries
  // survive.
  std::vector<int32_t> kinds() {
    std::vector<int32_t> out;
    for (const auto& p : data().event_participations) out.push_back(p.event_type_id);
    return out;
  }
};

// Both participations are added before the load, because loading is what cleans them up. Kind 5
// has no definition and goes; kind 2 stays, but its 50 is cut to 10 - 1 = 9. Event 9 is refused on
// its own and the other definitions still load.
TEST_F(EventsCore, DefinitionsLoadRefusingBadWindowsAndDroppingOrphans) {
  add(5, State::Active);
  add(2, State::Active, 50);
  main->events_load_definitions();
  std::vector<int32_t> ids;
  for (const auto& d : main->ev_ns.events_data) ids.push_back(d.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 3, 7}));
  EXPECT_TRUE(log.contains("[events] Event 9 variant 0 refused"));
  EXPECT_EQ(kinds(), (std::vector<int32_t>{2}));
  // One short of the last target, so the next level reaches it.
  EXPECT_EQ(data().event_participations[0].progression, 9);
}

// Both ends of the window are inclusive: Monday 10:00 and Sunday 22:00 are in, one second later is
// out. Monday 10:00 a week on opens the next window.
TEST_F(EventsCore, EnteringByWindowInTwoTimeZones) {
  struct Case {
    int64_t local;
    bool entered;
  };
  // The window is on the local clock, so the same local times give the same answer
  // whatever the zone.
  const std::vector<Case> cases = {
      {MONDAY + 9 * HOUR, false},           {MONDAY + 10 * HOUR, true},
      {MONDAY + 6 * DAY + 22 * HOUR, true}, {MONDAY + 6 * DAY + 22 * HOUR + 1, false},
      {MONDAY + 7 * DAY + 10 * HOUR, true},
  };
  for (const int32_t offset : {0, -5 * 3600, 9 * 3600}) {
    for (const auto& c : cases) {
      // Cleared for each case, since a participation from the case before could otherwise still be
      // found.
      data().event_participations.clear();
      local_at(c.local, offset);
      main->events_load_definitions();
      main->events_maybe_enter_events();
      const EPD* p = main->events_get_event_participation_data_any_state(2);
      EXPECT_EQ(p != nullptr, c.entered) << "offset " << offset << " local " << c.local - MONDAY;
      if (p) {
        EXPECT_EQ(p->state, State::Waiting_Intro_Popup);
        EXPECT_EQ(p->week_start_local, W::format_date_time(W::week_start_of(c.local)));
      }
    }
  }
}

// At index 4 the level gate of 5 holds kind 2 back, while kind 3 enters. Index 5 is enough, so the
// gate is inclusive, and the repeated call adds no second entry.
TEST_F(EventsCore, EnteringGatesAndAlwaysOn) {
  local_at(MONDAY + 12 * HOUR, 0);
  main->events_load_definitions();
  data().level_progress[0].index = 4;  // below kind 2's ftux level
  main->events_maybe_enter_events();
  EXPECT_EQ(kinds(), (std::vector<int32_t>{3}));
  // Read before the next entering call, which adds to the list and may move its elements.
  const EPD& always = data().event_participations[0];
  EXPECT_EQ(always.state, State::Active);  // starting state 16: no intro
  // An always-on event stores the moment of entry, here 12:00, where a weekly event stores Monday
  // midnight.
  EXPECT_EQ(always.week_start_local, W::format_date_time(MONDAY + 12 * HOUR));
  data().level_progress[0].index = 5;
  main->events_maybe_enter_events();
  main->events_maybe_enter_events();
  EXPECT_EQ(kinds(), (std::vector<int32_t>{3, 2}));  // one per kind; server-run kind 7 never
}

TEST_F(EventsCore, CleanUpTable) {
  local_at(MONDAY + 12 * HOUR, 0);
  main->events_load_definitions();
  EPD& done = add(2, State::Active, 10);
  // Inside the window a completed participation moves on to the completion popup. At 23:00 on
  // Sunday, an hour past the end, even that waiting popup is dropped with it.
  done.is_completed = true;
  main->events_maybe_complete_events();
  EXPECT_EQ(data().event_participations[0].state, State::Waiting_Completion_Popup);

  // Past the window's end: deleted without a completion popup; always-on and
  // server-run kinds stay.
  add(3, State::Active);
  add(7, State::Active);
  local_at(MONDAY + 6 * DAY + 23 * HOUR, 0);
  main->events_maybe_complete_events();
  EXPECT_EQ(kinds(), (std::vector<int32_t>{3, 7}));

  // A clock set back before the window keeps a participation.
  add(2, State::Active);
  // Three days before the week that add() stored. A time ahead of the participation's window is
  // not treated like one past its end, so kind 2 stays.
  local_at(MONDAY - 3 * DAY, 0);
  main->events_maybe_complete_events();
  EXPECT_EQ(kinds(), (std::vector<int32_t>{3, 7, 2}));

  // An inactive definition deletes either family.
  for (auto& d : main->ev_ns.events_data) d.active = false;
  main->events_maybe_complete_events();
  EXPECT_TRUE(kinds().empty());
}

// Kind 7 steps through 1, 8, 16, 32, 64 and 256. A state that is not in the list restarts at the
// first entry, and the last entry stays as it is.
TEST_F(EventsCore, AdvancingAlongTheSequence) {
  main->events_load_definitions();
  EPD& p = add(7, State::Waiting_Level_Completion);  // not in the sequence
  main->popup_event_update_event_state(p);
  EXPECT_EQ(p.state, State::Waiting_Intro_Popup);
  main->popup_event_update_event_state(p);
  EXPECT_EQ(p.state, State::Waiting_Entry_Popup);
  EXPECT_TRUE(log.contains("old state: Waiting_Intro_Popup, new state: Waiting_Entry_Popup"));
  // Set by hand to reach the end of the sequence in one step. Arriving at Completed also records
  // kind 7 as a pending completion; at() throws if that entry is missing, which fails the test.
  p.state = State::Waiting_Completion_Popup;
  main->popup_event_update_event_state(p);
  EXPECT_EQ(p.state, State::Completed);
  EXPECT_TRUE(main->ev_ns.pending_event_completion_dict.at(7));
  main->popup_event_update_event_state(p);  // the last state is kept
  EXPECT_EQ(p.state, State::Completed);

  p.state = State::Waiting_Intro_Popup;
  // With this display reason the intro does not advance the state. Instead the backend's event id
  // is stored in the team data as seen.
  p.backend.display_reason = EPD::DisplayReason::No_Team;
  p.backend.event_id = 4242;
  main->popup_event_update_event_state(p);
  EXPECT_EQ(p.state, State::Waiting_Intro_Popup);
  EXPECT_EQ(data().team.seen_event_id_for_intro_for_non_event_participation_display_reason, 4242);
}

// The comparisons use the numeric states. Kind 7 waits in 8, which is greater than 4 but not
// greater than 8, so that query is strict; kind 2 waits in 1, and the query for at most 1 includes
// it.
TEST_F(EventsCore, QueriesAndRunningStates) {
  main->events_load_definitions();
  add(2, State::Waiting_Intro_Popup);
  add(7, State::Waiting_Entry_Popup);
  EXPECT_FALSE(main->events_is_event_active(2));
  EXPECT_TRUE(main->events_is_event_active(Main::EventID::E7_Player_Tournament));
  EXPECT_TRUE(main->events_get_event_participation_data_if_state_is_greater_than(7, 4));
  EXPECT_FALSE(main->events_get_event_participation_data_if_state_is_greater_than(7, 8));
  EXPECT_TRUE(main->events_get_event_participation_data_if_state_is_lesser_than_or_equal(2, 1));
  // This query is narrower than events_is_event_active, which accepts kind 7 while it waits for
  // the entry popup.
  EXPECT_FALSE(main->events_get_event_participation_data_if_active(7));
  for (const auto s : {State::Waiting_Completion_Popup, State::Completed}) {
    data().event_participations[0].state = s;
    EXPECT_FALSE(main->events_is_event_active(2)) << enum_name(s);
  }
  data().event_participations[0].state = State::Active;
  EXPECT_EQ(main->events_get_num_active_non_completed_epds(false), 1);
  EXPECT_EQ(main->events_get_non_completed_epds(false).size(), 1u);
}

// The stage is the number of targets reached, capped at the last index. Progress 5 reaches the
// first target and gives 1, 19 passes 5 and 10 and gives 2, and 20 or 35 stay at 2. Without stages
// the result is -1.
TEST_F(EventsCore, StagesAndRewardIds) {
  EventData d;
  for (const int32_t t : {5, 10, 20}) d.stages.push_back(EventData::Stage{t, {}, {}, {}});
  EPD p;
  for (const auto& [progression, stage] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {5, 1}, {19, 2}, {20, 2}, {35, 2}}) {
    p.progression = progression;
    EXPECT_EQ(Main::events_get_cur_stage(p, d, false), stage) << progression;
  }
  EXPECT_EQ(Main::events_get_cur_stage(p, EventData{}, false), -1);
  // The id is the kind times 1000 plus the stage plus one: 7 and 0 give 7001, 3 and 4 give 3005.
  EXPECT_EQ(Main::events_get_reward_id_for_cur_stage(7, 0), 7001);
  EXPECT_EQ(Main::events_get_reward_id_for_cur_stage(3, 4), 3005);
}

// Kind 2 has targets 5 and 10. Without overflow the first row stops at 5 and grants 2001 alone;
// the same input with overflow runs to 10 and grants both rewards. The amount new for display is
// the value after minus the value before, such as 10 - 3 = 7.
TEST_F(EventsCore, PouringTable) {
  struct Case {
    const char* name;
    int32_t hook;
    int32_t difficulty;
    bool double_rewards;
    bool overflow;
    // With progression prevented the value stays at 10, yet the last stage's reward 2002 is
    // granted again and the event is not completed.
    bool prevent;
    int32_t progression_before;
    int32_t progression_after;
    int32_t new_for_display;
    std::vector<int32_t> rewards;
    bool completed;
  };
  const std::vector<Case> cases = {
      {"one stage without overflow", 3, 3, false, false, false, 3, 5, 2, {2001}, false},
      {"overflow runs through the ladder", 3, 3, false, true, false, 3, 10, 7, {2001, 2002}, true},
      {"double on hard", 4, 2, true, false, false, 0, 5, 5, {2001}, false},
      {"zero changes nothing", 0, 3, true, true, false, 3, 3, 0, {}, false},
      {"short of the target", 1, 1, false, false, false, 5, 6, 1, {}, false},
      {"a never-ending ladder pays its last stage again", 2, 1, false, false, true, 10, 10, 0, {2002}, false},
  };
  for (const auto& c : cases) {
    main->events_load_definitions();
    // Taken after the load, which fills the list this reference points into.
    EventData& d = main->ev_ns.events_data[0];
    d.allow_progression_overflow = c.overflow;
    d.prevent_progression = c.prevent;
    data().event_participations.clear();
    data().rewards.clear();
    add(2, State::Active, c.progression_before);
    // The hook captures the row by reference, so it is replaced in each pass before the pouring
    // runs.
    main->ev_ns.progress_hooks[2] = [&c](const EPD&, const EventData&) { return c.hook; };
    main->events_add_events_progress_and_rewards_to_ds(c.difficulty, c.double_rewards);
    const EPD& p = data().event_participations[0];
    EXPECT_EQ(p.progression, c.progression_after) << c.name;
    EXPECT_EQ(p.new_progress_for_display, c.new_for_display) << c.name;
    EXPECT_EQ(p.progression_for_display, c.progression_before) << c.name;
    EXPECT_EQ(p.is_completed, c.completed) << c.name;
    // Pouring sets the completed flag and leaves the state alone; events_maybe_complete_events is
    // what moves it on.
    EXPECT_EQ(p.state, State::Active) << c.name;
    std::vector<int32_t> ids;
    for (const auto& r : data().rewards) ids.push_back(r.reward_id);
    EXPECT_EQ(ids, c.rewards) << c.name;
    if (!data().rewards.empty()) {
      // Reward ids of kind 2 start at 2001, so the subtraction gives the stage index in the
      // configuration path: 2001 names stages[0].
      EXPECT_EQ(data().rewards[0].config_json_reward_name,
                "$.events[?(@.id == 2)].stages[" + std::to_string(c.rewards[0] - 2001) + "]");
    }
    // Until this call the display value keeps the progress from before the pour. The reset brings
    // it up to the new value and clears the difference.
    main->events_reset_for_display_values();
    EXPECT_EQ(data().event_participations[0].progression_for_display, c.progression_after);
    EXPECT_EQ(data().event_participations[0].new_progress_for_display, 0);
  }
}

// The stage's target is 3, so a streak of 2 is still running and falls back to 0.
TEST_F(EventsCore, StreakReset) {
  main->events_load_definitions();
  add(3, State::Active, 2);
  main->events_reset_event3_progress();
  EXPECT_EQ(data().event_participations[0].progression, 0);
}

TEST_F(EventsCore, ScoreTable) {
  main->events_load_definitions();
  // The score does not simply rise with the index: 40 gives 1, 41 and 47 give 2, 48 gives 1 again
  // and 61 gives 3. Several rows sit on both sides of such a change.
  for (const auto& [index, score] : std::vector<std::pair<int32_t, int32_t>>{
           {0, 0}, {1, 1}, {40, 1}, {41, 2}, {47, 2}, {48, 1}, {61, 3}, {57, 2}, {51, 2}}) {
    data().level_progress[0].index = index;
    EXPECT_EQ(main->events_calculate_score(nullptr), score) << "core " << index;
  }
  EventData e4;
  e4.id = 4;
  e4.active = true;
  e4.backend_controlled = true;
  main->ev_ns.events_data.push_back(e4);
  add(4, State::Active);
  // With kind 4 active, level_progress[2] decides the score. The core index is still 51, which
  // scored 2 above, yet endless index 25 gives 1.
  for (const auto& [index, score] : std::vector<std::pair<int32_t, int32_t>>{{25, 1}, {26, 1}, {27, 2}, {31, 3}}) {
    data().level_progress[2].index = index;
    EXPECT_EQ(main->events_calculate_score(nullptr), score) << "endless " << index;
  }
}

}  // namespace
}  // namespace Tovu
