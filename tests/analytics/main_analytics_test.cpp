/*
 * Checks the common property set sent with analytics events and the store that keeps events on
 * disk. The first group fills game state by hand, asks for the properties and compares key order,
 * presence and values, so each setup has to be finished before that call. The second group
 * prepares events.json and the events held in the save, runs the load, and looks at both places to
 * see where the events ended up. Both groups work on the game object, save data and captured log
 * they inherit from the shared fixture.
 */
#include "analytics/main_analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

// Order matters here, as the whole list is compared with the produced keys position by position.
// Some keys are conditional: the five from level_control to level_version need a level test,
// events needs a participation and team needs a team snapshot. A new property has to be added at
// its place in this list, and the count of 78 raised with it.
const std::vector<std::string> COMMON_KEYS = {"lang_code",
                                              "build_number",
                                              "device_type",
                                              "device_os_ver",
                                              "device_model",
                                              "ios14_conversion_value",
                                              "screen_id",
                                              "popup_id",
                                              "popup_sub_id",
                                              "level_index",
                                              "level_control",
                                              "level_curve_group",
                                              "level_curve_variant",
                                              "level_variant",
                                              "level_version",
                                              "endless_loop_level_index",
                                              "feature_ab_test_id",
                                              "feature_ab_test_variant_id",
                                              "feature_ab_test_is_control",
                                              "episode_id",
                                              "task_id",
                                              "num_lives",
                                              "amount_coins",
                                              "amount_money",
                                              "amount_diamonds",
                                              "event_level_index",
                                              "event_level_variant",
                                              "event_level_version",
                                              "event_level_difficulty",
                                              "event_episode_id",
                                              "event_task_id",
                                              "session_id",
                                              "session_source",
                                              "session_index",
                                              "extended_session",
                                              "session_time",
                                              "install_date",
                                              "install_version",
                                              "install_build_number",
                                              "install_source",
                                              "reinstall_date",
                                              "reinstall_source",
                                              "days_away",
                                              "days_played",
                                              "is_notifications_on_os",
                                              "is_notifications_on",
                                              "is_haptic_supported",
                                              "is_haptic_on",
                                              "is_music_on",
                                              "is_sfx_on",
                                              "dailygift_weekly_package_id",
                                              "dailygift_weekly_progress",
                                              "dailygift_monthly_progress",
                                              "totaltrx_realcurrency_spent",
                                              "total_realcurrency_spent",
                                              "totaltrx_diamonds_p",
                                              "total_diamonds_p",
                                              "totaltrx_diamonds_spent",
                                              "total_diamonds_spent",
                                              "mem_reserved",
                                              "num_low_mem_warnings_puzzle",
                                              "num_low_mem_warnings_meta",
                                              "mem_puzzle_med",
                                              "mem_puzzle_mean",
                                              "mem_meta_med",
                                              "mem_meta_mean",
                                              "fps_puzzle_med",
                                              "fps_puzzle_fps_mean",
                                              "fps_meta_med",
                                              "fps_meta_mean",
                                              "disk_space_available",
                                              "disk_space_total",
                                              "dinfo_battery_level",
                                              "dinfo_battery_status",
                                              "events",
                                              "events_new",
                                              "team",
                                              "life_inbox_amount"};

// Returns keys in the order the object iterates them. The comparison with COMMON_KEYS therefore
// also requires that Value keeps insertion order, since that list is not alphabetical.
std::vector<std::string> keys_of(const Value& p) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : p.items()) keys.push_back(key);
  return keys;
}

// Adds the two optional pieces of state that several tests need. Both helpers append to what is
// there, so calling one twice gives two entries.
class CommonProperties : public AnalyticsTest {
 public:
  // A local event kind 2 with stages at 10 and 30, progression 15.
  void add_local_event() {
    // The description and the participation are separate records joined by the number 2, as id
    // here and as event_type_id below. The progression of 15 lies between both targets, so the
    // first stage is passed and the second is still open.
    EventData ed;
    ed.id = 2;
    ed.stages.resize(2);
    ed.stages[0].progression_target = 10;
    ed.stages[1].progression_target = 30;
    main->ev_ns.events_data.push_back(ed);
    Data::EventParticipationData epd;
    epd.event_type_id = 2;
    epd.state = Data::EventParticipationData::State::Active;
    epd.progression = 15;
    data().event_participations.push_back(epd);
  }
  // The test is tied to a level by copying the index of the first level_progress entry, so that
  // list must not be empty. Variant 4 and curve group 2 differ, which shows in the output if the
  // two are swapped.
  void add_level_test() {
    Data::ABTestParticipationData t;
    t.type = 1;
    t.feature_id = data().level_progress[0].index;
    t.variant_id = 4;
    t.curve_group = 2;
    data().ab_test_participations.push_back(t);
  }
};

TEST_F(CommonProperties, AllSeventyEightKeysInOrder) {
  // All three conditional parts have to be set up before the call, or their keys drop out and the
  // comparison with the full list fails.
  add_local_event();
  add_level_test();
  main->tv_ns.team_data_json_str_cache_for_analytics = Value{{"id", "t1"}};
  const Value p = main->analytics_prepare_user_properties();
  EXPECT_EQ(keys_of(p), COMMON_KEYS);
  EXPECT_EQ(COMMON_KEYS.size(), 78u);
  EXPECT_EQ(p["level_variant"], 4);
  EXPECT_EQ(p["level_curve_group"], 2);
  const Value& e = p["events"][0];
  // Stages count from 0: 15 has passed the target 10 but not 30, so the stage is 1 and its target
  // 30. The percentage is measured from zero against the final target, 15 / 30 = 50, and not
  // within the stage, which would give (15 - 10) / (30 - 10) = 25.
  EXPECT_EQ(e["stage"], 1);
  EXPECT_EQ(e["stage_target"], 30);
  EXPECT_EQ(e["completion_target"], 30);
  EXPECT_FLOAT_EQ(e["percentage"].get<float>(), 50.0f);
}

// Each row names a rule, changes the state and checks the resulting properties. The rules differ
// in how they express that there is nothing to report: some keys disappear, others stay with -1,
// 0, "Unknown" or an empty array.
TEST_F(CommonProperties, PresenceRules) {
  struct Case {
    const char* what;
    std::function<void(CommonProperties&)> setup;
    std::function<void(const Value&)> check;
  };
  const Case cases[] = {
      {"no popup open", [](CommonProperties&) {},
       [](const Value& p) {
         // With no popup open both keys stay present and carry -1, unlike the level test keys,
         // which are left out.
         EXPECT_EQ(p["popup_id"], -1);
         EXPECT_EQ(p["popup_sub_id"], -1);
       }},
      {"no level test drops keys 11 to 15", [](CommonProperties&) {},
       [](const Value& p) {
         for (const char* key :
              {"level_control", "level_curve_group", "level_curve_variant", "level_variant", "level_version"}) {
           EXPECT_FALSE(p.contains(key)) << key;
         }
       }},
      {"no participation: no events, the daily challenge's entry included", [](CommonProperties&) {},
       [](const Value& p) { EXPECT_FALSE(p.contains("events")); }},
      {"one local participation: two entries, the second the daily challenge",
       [](CommonProperties& t) { t.add_local_event(); },
       [](const Value& p) {
         // The size is asserted first because the checks below index into both entries. A failed
         // assertion leaves only this lambda, and the loop goes on with the next row.
         ASSERT_EQ(p["events"].size(), 2u);
         EXPECT_EQ(p["events"][0]["id"], 2);
         EXPECT_EQ(p["events"][1]["id"], 10);
         EXPECT_EQ(p["events"][1]["custom"]["daily_target"], -1);
       }},
      {"events_new always, empty without server events", [](CommonProperties&) {},
       [](const Value& p) { EXPECT_EQ(p["events_new"], Value::array()); }},
      {"lives -1 while unlimited",
       [](CommonProperties& t) {
         // The end time lies 600 past the current time, so the unlimited period is still running
         // when the properties are built.
         t.data().unlimited_end_time_at_ut_by_vi[GameVirtualItem::Timed_Infinite_Life] = t.now + 600;
       },
       [](const Value& p) { EXPECT_EQ(p["num_lives"], -1); }},
      {"model n/a is Unknown", [](CommonProperties&) {},
       [](const Value& p) { EXPECT_EQ(p["device_model"], "Unknown"); }},
      {"frame-time median 0 gives fps 0", [](CommonProperties&) {},
       [](const Value& p) {
         // A frame rate is the inverse of a frame time, so a median of 0 would mean a division by
         // zero. The expected answer is a plain 0.
         EXPECT_EQ(p["fps_puzzle_med"], 0);
         EXPECT_EQ(p["fps_meta_mean"], 0);
       }},
      {"a completion target of 0 gives percentage 0",
       [](CommonProperties& t) {
         t.add_local_event();
         // Clears the targets of the event just added, so the percentage would be 15 / 0. The
         // expected result is 0.0 and not infinity, which JSON cannot hold.
         for (auto& stage : t.main->ev_ns.events_data.back().stages) stage.progression_target = 0;
       },
       [](const Value& p) { EXPECT_EQ(p["events"][0]["percentage"], 0.0); }},
      {"no team snapshot, no team", [](CommonProperties&) {}, [](const Value& p) { EXPECT_FALSE(p.contains("team")); }},
  };
  for (const auto& c : cases) {
    // Comes before the setup because the setup writes into main and the save data. Rows rely on a
    // new beginning: a participation left over from an earlier row would change the entry counts.
    start();
    c.setup(*this);
    SCOPED_TRACE(c.what);
    c.check(main->analytics_prepare_user_properties());
  }
}

// A backend controlled event is reported under events_new and identified by the backend's own
// number, so 501 is expected there and not the local kind 7.
TEST_F(CommonProperties, ServerEventTakesItsBackendRecordAndTheTeam) {
  EventData ed;
  ed.id = 7;
  ed.backend_controlled = true;
  ed.is_team_based = true;
  main->ev_ns.events_data.push_back(ed);
  Data::EventParticipationData epd;
  epd.event_type_id = 7;
  epd.state = Data::EventParticipationData::State::Active;
  // These values live in the participation's backend record and come out as id, team_id and
  // team_player_score.
  epd.backend.event_id = 501;
  epd.backend.team_id = "team-9";
  epd.backend.in_team_score = 44;
  data().event_participations.push_back(epd);
  TeamDefinition::TeamData team;
  team.type = TeamDefinition::TeamType::Closed;
  team.members.resize(3);
  // Size and closed state are taken from the current team: three members give team_size 3 and the
  // type Closed gives team_is_closed true.
  main->tv_ns.team_data = team;
  const Value p = main->analytics_prepare_user_properties();
  // Server events never appear among the local ones; the daily challenge's entry does.
  ASSERT_EQ(p["events"].size(), 1u);
  // The daily challenge's entry, id 10, appears once there is a participation of either sort. Here
  // the only one belongs to a server event, yet the local list still holds this entry.
  EXPECT_EQ(p["events"][0]["id"], 10);
  ASSERT_EQ(p["events_new"].size(), 1u);
  const Value& e = p["events_new"][0];
  EXPECT_EQ(e["id"], 501);
  EXPECT_EQ(e["team_id"], "team-9");
  EXPECT_EQ(e["team_player_score"], 44);
  EXPECT_EQ(e["team_size"], 3);
  EXPECT_EQ(e["team_is_closed"], true);
}

// The event store: events.json and the migration out of older saves.
class EventStore : public AnalyticsTest {
 protected:
  std::filesystem::path file() const { return dir.path() / "persistent" / "events.json"; }
  // Puts events where older saves kept them. The index decides whether they are migrated at all,
  // since 0 suppresses the move even when events are present.
  void save_events(double index, std::vector<Value> events) {
    data().analytics.event_index = index;
    data().analytics.events = std::move(events);
  }
};

// Builds one event in the saved shape, where event_index is text and data is JSON held as a
// string. Only the name varies, so a test can tell events apart after the move.
Value old_event(const char* name) {
  return Value{{"hash", "h"},      {"event_index", "1"}, {"event_name", name},
               {"client_id", "c"}, {"time_unix", 5},     {"data", "{}"}};
}

// Events move from the save to the file only if there is no file and the saved index is not 0.
// They leave the save only after the write has succeeded, so a failed write loses nothing.
TEST_F(EventStore, MigrationTable) {
  struct Case {
    const char* what;
    std::optional<std::string> file_text;  // none: no file
    double saved_index;
    bool write_fails;
    size_t expected_store_events;
    // True when the events must still be in the save after loading. In the failed write row they
    // are in the save and in the loaded store at the same time.
    bool expected_saved_kept;
  };
  const Case cases[] = {
      {"a valid file suppresses the migration", R"({"events": [], "event_index": 3.0})", 7, false, 0, true},
      {"saved index 0 suppresses it", std::nullopt, 0, false, 0, true},
      {"missing file with index 7 moves the events", std::nullopt, 7, false, 2, false},
      {"null gives an empty store", "null", 7, false, 0, true},
      {"a failed write keeps them in the save", std::nullopt, 7, true, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the previous row left, including a folder standing in place of the file. The
    // directory is created again below because an output stream does not create parent folders.
    std::filesystem::remove_all(dir.path() / "persistent");
    start();
    std::filesystem::create_directories(dir.path() / "persistent");
    if (c.file_text) {
      std::ofstream(file()) << *c.file_text;
    }
    save_events(c.saved_index, {old_event("a"), old_event("b")});
    // A folder in the file's place makes the write fail.
    if (c.write_fails) std::filesystem::create_directories(file());
    // Drops messages from the setup, so the log check below sees only what the load itself
    // reports.
    log.clear();
    main->analytics_load_or_init_events();
    ASSERT_TRUE(main->av_ns.event_storage);
    ASSERT_TRUE(main->av_ns.event_storage->events);
    EXPECT_EQ(main->av_ns.event_storage->events->size(), c.expected_store_events);
    EXPECT_EQ(data().analytics.events.has_value() && !data().analytics.events->empty(), c.expected_saved_kept);
    // The index needs the extra condition because of the row with saved index 0: its events are
    // kept, but its index was 0 before and stays 0. With index 7, kept events mean 7 is still
    // there and moved events mean it is 0.
    EXPECT_EQ(data().analytics.event_index != 0, c.expected_saved_kept && c.saved_index != 0);
    if (c.write_fails) {
      EXPECT_TRUE(log.contains("[analytics] events.json not written"));
    }
    // Only the row that really migrates gets here, and only there is a newly written file
    // expected.
    if (!c.file_text && !c.write_fails && c.saved_index != 0) {
      // Written in the stored format and read back the same.
      const Value j = Value::parse(*engine::Files::read_file_text(file()));
      EXPECT_EQ(j["event_index"], 7.0);
      EXPECT_EQ(j["events"][1]["event_name"], "b");
      // Taking the events out changed the save, so it has to be marked for writing.
      EXPECT_TRUE(main->ds.is_dirty);
    }
  }
}

// Broken text is reported in the log and does not stop the load. No events were put into the save
// here, so there is nothing to migrate and the store starts empty.
TEST_F(EventStore, AnUnparsableFileIsLoggedAndTreatedAsMissing) {
  std::filesystem::create_directories(dir.path() / "persistent");
  std::ofstream(file()) << "{broken";
  main->analytics_load_or_init_events();
  EXPECT_TRUE(log.contains("[analytics] events.json cannot be read"));
  ASSERT_TRUE(main->av_ns.event_storage);
  EXPECT_TRUE(main->av_ns.event_storage->events->empty());
}

// Property values may reach the sent event but not the log. The count is checked first, because
// without a sent event the search for the marker text would prove nothing.
TEST_F(EventStore, SinkNeverLogsAProperty) {
  log.clear();
  main->analytics_button_click("secret-button");
  EXPECT_EQ(count("button_click"), 1u);
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("secret-button"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace Tovu
