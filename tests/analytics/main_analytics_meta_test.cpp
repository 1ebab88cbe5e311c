/*
 * Calls the hooks for popups, screens, tasks, episodes, teams, the showroom and tests of variants
 * on a freshly started Main, and checks the events that reach the sink, the hub messages and the
 * log. Durations come from the fixture's fixed clock, so time passes between two hooks when
 * advance() is called. An opening hook has to come before the hooks that cover or close the same
 * popup or screen, because those look up what the opening stored. Pointers from last() point into
 * the vector of sent events, so they are taken after the last hook that sends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

using MetaEvents = AnalyticsTest;

TEST_F(MetaEvents, VisibleTimeLeavesOutTheCoveredTime) {
  // Visible for 3 seconds, covered for 10, visible again for 5: the closing event must say 3 + 5 =
  // 8.
  main->analytics_message_popup_opened(PopupID::Settings, PopupSubID::None, std::nullopt);
  advance(3);
  main->analytics_message_popup_sent_to_back(PopupID::Settings, PopupSubID::None);
  advance(10);
  // Despite its name this call ends the covered time; the visible time runs on from here.
  main->analytics_message_popup_bring_to_back(PopupID::Settings, PopupSubID::None);
  advance(5);
  main->analytics_message_popup_closed(PopupID::Settings, PopupSubID::None, 1);
  const auto* closed = last("popup");
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->properties["type"], false);
  EXPECT_EQ(closed->properties["time_spent_secs"], 8);
  EXPECT_EQ(closed->properties["button_clicked_id"], 1);
  // The entry outlives the closing, under the id and sub id joined by an underscore.
  EXPECT_TRUE(main->av_ns.popups.contains("Settings_None"));
}

TEST_F(MetaEvents, ReopeningCountsAVisitAndRestartsTheTime) {
  main->analytics_message_popup_opened(PopupID::Settings, PopupSubID::None, std::string("Shop"));
  advance(4);
  main->analytics_message_popup_closed(PopupID::Settings, PopupSubID::None, 0);
  // The second opening names no referrer, so "Shop" from the first must not carry over. The time
  // starts again as well, giving 2 seconds and not 6, while the visits go on counting in the save
  // data.
  main->analytics_message_popup_opened(PopupID::Settings, PopupSubID::None, std::nullopt);
  advance(2);
  main->analytics_message_popup_closed(PopupID::Settings, PopupSubID::None, 0);
  const auto* e = last("popup");
  EXPECT_EQ(e->properties["num_visits"], 2);
  EXPECT_EQ(e->properties["time_spent_secs"], 2);
  EXPECT_TRUE(e->properties["referrer"].is_null());
  EXPECT_EQ(data().analytics.get_visits_for_popup(PopupID::Settings), 2);
}

TEST_F(MetaEvents, ReportsWithoutAnOpeningAreIgnored) {
  main->analytics_message_popup_closed(PopupID::Shop, PopupSubID::None, 0);
  main->analytics_message_popup_sent_to_back(PopupID::Shop, PopupSubID::None);
  main->analytics_message_popup_bring_to_back(PopupID::Shop, PopupSubID::None);
  main->analytics_message_screen_closed(ScreenID::Puzzle);
  EXPECT_TRUE(sent.empty());
  // The lookups must not create an entry for a popup that was never opened.
  EXPECT_TRUE(main->av_ns.popups.empty());
}

TEST_F(MetaEvents, ScreenReportsItsOwnIdOverTheCommonOne) {
  // The active screen differs from the reported one on purpose: the event's own screen_id has to
  // win over the one in the common properties.
  main->pv_ns.active_screen_id = ScreenID::Applaunch;
  main->analytics_message_screen_opened(ScreenID::Puzzle);
  advance(7);
  main->analytics_message_screen_closed(ScreenID::Puzzle);
  const auto* e = last("screen");
  EXPECT_EQ(e->properties["screen_id"], static_cast<int32_t>(ScreenID::Puzzle));
  EXPECT_EQ(e->properties["time_spent_secs"], 7);
  EXPECT_EQ(e->properties["num_visits"], 1);
}

TEST_F(MetaEvents, TaskCompletedPostsItsHubMessageAfterTheEvent) {
  std::vector<std::string> order;
  // Replaces the fixture's observer, so nothing is added to sent in this test. Events and hub
  // messages go into one list, since their order is what is checked.
  main->analytics_sink_observer = [&](const std::string& name, const Value&) { order.push_back("event " + name); };
  main->mhub_sub({MHubMessageType::Episode, {}, {}, {}},
                 {&order, "record", [&](const MHubMessage& m) {
                    order.push_back("hub " + m.category.value_or("") + " " + m.id.value_or(""));
                  }});
  main->analytics_message_task_completed(Data::LevelProgressType::Core, 2, 5);
  // The hub id is the episode and the task joined by a dash.
  EXPECT_EQ(order, (std::vector<std::string>{"event task_core", "hub Task_Completed 2-5"}));
}

TEST_F(MetaEvents, ATaskTheDefinitionLacksCostsNothingAndIsNextEvent) {
  EpisodeDefinition epd;
  epd.id = 2;
  epd.tasks.resize(1);
  epd.tasks[0].id = 1;
  epd.tasks[0].cost_coins = 300;
  main->epv_ns.epds[2] = epd;
  main->analytics_message_task_started(Data::LevelProgressType::Core, 2, 1);
  EXPECT_EQ(last("task_core")->properties["cost_coins"], 300);
  // Task 9 is not in the definition of episode 2. The event is still sent, with cost 0 and type 3,
  // while num_tasks still comes from the definition.
  main->analytics_message_task_started(Data::LevelProgressType::Core, 2, 9);
  const Value& p = last("task_core")->properties;
  EXPECT_EQ(p["cost_coins"], 0);
  EXPECT_EQ(p["task_type"], 3);
  EXPECT_EQ(p["num_tasks"], 1);
}

TEST_F(MetaEvents, EpisodeCompletedReportsMinutesAndPostsMaxEpisode) {
  data().max_episode_id = 3;
  std::vector<std::string> ids;
  // The category filter keeps other episode messages, such as those for tasks, away from this
  // handler.
  main->mhub_sub({MHubMessageType::Episode, std::string("Completed"), {}, {}},
                 {&ids, "record", [&](const MHubMessage& m) { ids.push_back(m.id.value_or("")); }});
  main->analytics_message_meta_episode_started(Data::LevelProgressType::Core);
  advance(150);
  main->analytics_message_meta_episode_completed(Data::LevelProgressType::Core);
  EXPECT_EQ(sent_names(), (std::vector<std::string>{"episode_start_core", "episode_complete_core"}));
  // Minutes are rounded down: 150 seconds are 2.
  EXPECT_EQ(last("episode_complete_core")->properties["mins_passed_episode"], 2);
  EXPECT_EQ(ids, std::vector<std::string>{"3"});
}

TEST_F(MetaEvents, TeamHookKeepsIntegersAndWritesTheRestAsText) {
  main->analytics_message_team_helped("member-4", 2);
  const Value& p = last("team")->properties;
  EXPECT_EQ(p["sub_type"], "help");
  EXPECT_EQ(p["target_player_id"], "member-4");
  // The type is checked apart from the value, so a status sent as text would be caught.
  EXPECT_TRUE(p["fill_status"].is_number_integer());
  EXPECT_EQ(p["fill_status"], 2);
}

TEST_F(MetaEvents, ShowroomActionOnlyForKnownPositiveIds) {
  EconomyDefinition::Item item;
  item.id = 1;
  item.price = 250;
  item.item_rarity = EconomyDefinition::Item::ItemRarityType::Gold;
  main->ecv_ns.ecd.items.push_back(item);
  // 0 and -3 are not valid ids and 9 has no economy item; none of them may send an event. Id 1 is
  // known, and its price is reported as cost.
  main->analytics_message_showroom_action(0, 1);
  main->analytics_message_showroom_action(-3, 1);
  main->analytics_message_showroom_action(9, 1);
  EXPECT_EQ(count("showroom"), 0u);
  main->analytics_message_showroom_action(1, 2);
  const Value& p = last("showroom")->properties;
  EXPECT_EQ(p["showroom_item"], (Value{{"id", 1}, {"rarity", 3}, {"style", 0}, {"cost", 250}}));
  EXPECT_EQ(p["type"], 2);
}

TEST_F(MetaEvents, AbTestEventAndItsLineComeOneFrameLater) {
  main->analytics_message_ab_test_entered(1000004, 1, 4, 2, 1, 3, false);
  EXPECT_EQ(count("ab_test_enter"), 0u);
  EXPECT_FALSE(log.contains("[ab-test] 1000004 2"));
  // The work is put off to the next frame, so the two checks for absence must stand before this
  // step.
  frames(1);
  EXPECT_EQ(count("ab_test_enter"), 1u);
  EXPECT_TRUE(log.contains("[ab-test] 1000004 2"));
}

TEST_F(MetaEvents, EventStatusLogsItsFourLines) {
  main->analytics_message_event_status(12, 2, true);
  EXPECT_TRUE(log.contains("[analytics-event] status"));
  // Booleans are logged with a capital letter, and the values are indented below the heading line.
  EXPECT_TRUE(log.contains("[analytics-event]     is_start: True"));
  EXPECT_TRUE(log.contains("[analytics-event]     event_id: 12"));
  EXPECT_TRUE(log.contains("[analytics-event]     event_type: 2"));
}

}  // namespace
}  // namespace Tovu
