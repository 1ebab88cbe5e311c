// The episode main screen and the meta buttons: the buttons' routing rules, the
// section unlocks, the new-task announcement, the episode-complete sequence with its
// records, the intro flag and the back key, on the shipped scene.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/ui/button.h"
#include "meta/accessor_screen_meta.h"
#include "tests/shell/shipped_main_fixture.h"

namespace Tovu::test {
namespace {

using Buttons = MainScreenMetaButtons;
using EM = MainScreenEpisodeMain;
using EPD = Data::EventParticipationData;
using S = EPD::State;
using Reason = EPD::DisplayReason;
using DTask = EpisodeDefinition::Task;
using Record = Data::EpisodeData::TaskCompletionData;

// ---------------------------------------------------------------- rules

TEST(MetaButtonRules, EndlessLoopAndPlayerTournamentButtons) {
  struct Case {
    S state;
    int32_t score;
    // An empty optional means that the button opens no popup.
    std::optional<PopupID> loop;
    std::optional<PopupID> tournament;
  };
  // The score has to be positive to count: in Waiting_Final_Leaderboard the loop opens nothing at
  // 0 and its leaderboard at 1, and in Completed a score of -3 opens neither popup while 12 opens
  // both.
  const std::vector<Case> cases = {
      {S::Waiting_Intro_Popup, 0, PopupID::Event4, PopupID::Event7},
      {S::Waiting_Level_Completion, 0, PopupID::Event4, PopupID::Event7},
      {S::Active, 0, PopupID::Event4_Endless_Loop_Leaderboard, PopupID::Event7_Player_Tournament_Leaderboard},
      // From the final leaderboard on, the loop needs a score; the tournament only after it.
      {S::Waiting_Final_Leaderboard, 0, std::nullopt, PopupID::Event7_Player_Tournament_Leaderboard},
      {S::Waiting_Final_Leaderboard, 1, PopupID::Event4_Endless_Loop_Leaderboard,
       PopupID::Event7_Player_Tournament_Leaderboard},
      {S::Waiting_Completion_Popup, 0, std::nullopt, std::nullopt},
      {S::Completed, -3, std::nullopt, std::nullopt},
      {S::Completed, 12, PopupID::Event4_Endless_Loop_Leaderboard, PopupID::Event7_Player_Tournament_Leaderboard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(enum_name(c.state)) + " score " + std::to_string(c.score));
    EXPECT_EQ(Buttons::meta_endless_loop_popup(c.state, c.score), c.loop);
    EXPECT_EQ(Buttons::meta_player_tournament_popup(c.state, c.score), c.tournament);
  }
}

TEST(MetaButtonRules, TeamTournamentButton) {
  using A = Buttons::TeamTournamentAction;
  struct Case {
    S state;
    Reason reason;
    bool in_team;
    A action;
  };
  // Team_Size decides first, whatever the state or the membership. After that an Active event
  // leads to the leaderboard even for a player without a team. At the intro, a player without a
  // team gets the popup only when the reason is No_Team; with Event_Participation the same player
  // gets Nothing.
  const std::vector<Case> cases = {
      {S::Waiting_Intro_Popup, Reason::Event_Participation, false, A::Nothing},
      {S::Waiting_Intro_Popup, Reason::Event_Participation, true, A::Intro},
      {S::Waiting_Intro_Popup, Reason::No_Team, false, A::Intro},
      {S::Active, Reason::No_Team, false, A::Leaderboard},
      {S::Active, Reason::Event_Participation, true, A::Leaderboard},
      {S::Waiting_Intro_Popup, Reason::Team_Size, true, A::Team_Size_Message},
      {S::Active, Reason::Team_Size, false, A::Team_Size_Message},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(enum_name(c.state)) + " " + std::string(enum_name(c.reason)) +
                 (c.in_team ? " in a team" : " alone"));
    EXPECT_EQ(Buttons::meta_team_tournament_action(c.state, c.reason, c.in_team), c.action);
  }
}

TEST(MetaButtonRules, LivesRouting) {
  using P = std::pair<PopupID, PopupSubID>;
  struct Case {
    const char* name;
    int32_t lives;
    bool unlimited;
    bool in_team;
    size_t gifts;
    P route;
  };
  // Without unlimited lives, a count other than the maximum leads to Lives, and team and gifts are
  // ignored: 2 and 6 take the same route against a maximum of 5. At the maximum, or with unlimited
  // lives, the route is Team_Lives, and membership together with the presence of gifts picks one
  // of four sub-ids.
  const std::vector<Case> cases = {
      {"below the maximum", 2, false, true, 3, {PopupID::Lives, PopupSubID::Lives_A3_NoLives_InboxRedirect}},
      {"none left", 0, false, false, 0, {PopupID::Lives, PopupSubID::Lives_A3_NoLives_InboxRedirect}},
      {"below with unlimited lives", 2, true, false, 0, {PopupID::Team_Lives, PopupSubID::Lives_B3_Inbox_NoTeamMember}},
      {"full, in a team, no gift", 5, false, true, 0, {PopupID::Team_Lives, PopupSubID::Lives_B1_Inbox_NoLife}},
      {"full, in a team, gifts", 5, false, true, 2, {PopupID::Team_Lives, PopupSubID::Lives_B2_Inbox_AvailableLives}},
      {"full, alone, no gift", 5, false, false, 0, {PopupID::Team_Lives, PopupSubID::Lives_B3_Inbox_NoTeamMember}},
      {"full, alone, a gift",
       5,
       false,
       false,
       1,
       {PopupID::Team_Lives, PopupSubID::Lives_B4_Inbox_NoTeamMember_WithLife}},
      {"above the maximum (a gift taken)",
       6,
       false,
       false,
       0,
       {PopupID::Lives, PopupSubID::Lives_A3_NoLives_InboxRedirect}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 5 is the maximum number of lives. The case with 6 would take another route if the rule
    // tested only for fewer than the maximum.
    EXPECT_EQ(Buttons::meta_lives_route(c.lives, 5, c.unlimited, c.in_team, c.gifts), c.route);
  }
}

// Sets only the fields that the rules under test need and leaves the others at their defaults.
DTask task(int32_t id, DTask::Type type, int32_t options, std::vector<int32_t> deps, std::vector<int32_t> dependants) {
  DTask t;
  t.id = id;
  t.type = type;
  t.num_options = options;
  t.dependencies = std::move(deps);
  t.dependants = std::move(dependants);
  return t;
}

// 0 -> {1, 2}; 1 and 2 -> 3 (needs both); 2 -> 4 (style); 3 -> 5 (two options); 5 -> 6 (end).
EpisodeDefinition small_episode(int32_t id) {
  using T = DTask::Type;
  EpisodeDefinition e;
  e.id = id;
  e.name = "Test episode";
  // Each link is written twice, as a dependency and as a dependant, and both must change together:
  // task 4 depends on 2, so 2 lists {3, 4}. Task 4 has no dependants, so the end can be reached
  // without it.
  e.tasks = {task(0, T::Design, 1, {}, {1, 2}),       task(1, T::Design, 1, {0}, {3}),
             task(2, T::Design, 1, {0}, {3, 4}),      task(3, T::Design, 1, {1, 2}, {5}),
             task(4, T::Style, 2, {2}, {}),           task(5, T::Design, 2, {3}, {6}),
             task(6, T::Episode_Complete, 1, {5}, {})};
  return e;
}

TEST(EpisodeMainRules, SectionToggles) {
  const EpisodeDefinition e = small_episode(1);
  struct Case {
    const char* name;
    std::vector<int32_t> active;
    std::vector<Record> done;
    bool style;
    bool design;
  };
  // The style section opens as soon as a Style task is active or done. The design section needs a
  // finished Design task with more than one option: task 5 merely being active is not enough, its
  // record is. The active ids are taken as given and not derived from the records, so the last two
  // cases can leave out task 4 although its dependency is done.
  const std::vector<Case> cases = {
      {"the start", {1, 2}, {{0, 1}}, false, false},
      {"a style task open, none done", {3, 4}, {{0, 1}, {1, 1}, {2, 1}}, true, false},
      {"a style task done", {3}, {{0, 1}, {1, 1}, {2, 1}, {4, 2}}, true, false},
      {"a one-option design task done is no choice", {5}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, false, false},
      {"a two-option design task done", {6}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {5, 2}}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto open = EM::screen_episode_sections_open(e, c.active, c.done);
    EXPECT_EQ(open.style, c.style);
    EXPECT_EQ(open.design, c.design);
  }
  // The first two flags act as before and after. Going from false to true gives an unlock clip,
  // with the third flag choosing which of the two, and going from true to false gives the locked
  // one.
  EXPECT_EQ(EM::screen_episode_section_clip(false, true, true), "Button_Unlock");
  EXPECT_EQ(EM::screen_episode_section_clip(false, true, false), "Button_Reset_Unlocked");
  EXPECT_EQ(EM::screen_episode_section_clip(true, false, true), "Button_Reset_Locked");
  EXPECT_EQ(EM::screen_episode_section_clip(true, true, true), "");
}

TEST(EpisodeMainRules, NewTasksAndReplayTiming) {
  const EpisodeDefinition e = small_episode(1);
  // The second argument is the task just completed. The result holds those of its dependants whose
  // dependencies all have a record.
  EXPECT_EQ(EM::screen_episode_new_task_ids(e, 0, {{0, 1}}), (std::vector<int32_t>{1, 2}));
  // Task 3 waits for both of its dependencies.
  EXPECT_EQ(EM::screen_episode_new_task_ids(e, 1, {{0, 1}, {1, 1}}), (std::vector<int32_t>{}));
  // Task 2 was the last dependency that 3 was waiting for and the only one of 4, so both open at
  // once.
  EXPECT_EQ(EM::screen_episode_new_task_ids(e, 2, {{0, 1}, {1, 1}, {2, 1}}), (std::vector<int32_t>{3, 4}));
  // An id that is not in the episode gives an empty list and no error.
  EXPECT_EQ(EM::screen_episode_new_task_ids(e, 99, {{0, 1}}), (std::vector<int32_t>{}));

  // The start marker counts; style and the end do not.
  const std::vector<Record> done = {{0, 1}, {1, 1}, {2, 1}, {4, 1}, {3, 1}, {5, 1}, {6, 1}};
  // Of the seven records, 4 (Style) and 6 (Episode_Complete) drop out, which leaves 0, 1, 2, 3 and
  // 5. The records are not in id order, and the count does not depend on it.
  EXPECT_EQ(EM::screen_episode_replay_count(e, done), 5);
  // A fixed total is shared out among the tasks: 5 seconds with a first argument of 1 and 10
  // seconds with 2. A count of zero gives 0 and avoids a division by zero.
  EXPECT_DOUBLE_EQ(EM::screen_episode_replay_seconds_per_task(1, 6), 5.0 / 6);
  EXPECT_DOUBLE_EQ(EM::screen_episode_replay_seconds_per_task(2, 6), 10.0 / 6);
  EXPECT_DOUBLE_EQ(EM::screen_episode_replay_seconds_per_task(2, 0), 0);
}

// ---------------------------------------------------------------- on the shipped scene

std::string shipped_config() {
  // The path is relative to the working directory, and the text is handed on unparsed.
  std::ifstream in("data/_GameData/config.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct EpisodeMain : ShippedMain {
  // Registering in the constructor puts the meta components in place before a test calls build().
  EpisodeMain() { register_meta_components(engine.components(), nullptr); }

  // The scene built with the shipped episodes; episode e on screen with its content
  // loaded and the given progress.
  Main& on_episode(int32_t e, std::vector<Record> done, int32_t max_episode = 0) {
    // The config has to be set before build().
    config = shipped_config();
    Main& m = build();
    m.episodes_load(engine.files());
    m.asset_bundle_init_once(false);
    m.screen_episode_main_init_once_helper();
    // With max_episode left at 0, e itself is the newest episode.
    m.ds.data->max_episode_id = max_episode ? max_episode : e;
    Data::EpisodeData p;
    p.id = e;
    p.task_ids_completed = std::move(done);
    // This replaces the whole progress of the episode, so only the records given by the test
    // count.
    m.ds.data->epd[e] = p;
    // The screen is put up directly, by setting the active id and activating its object, so no
    // screen change has to run first.
    m.pv_ns.active_screen_id = ScreenID::Episode_Main;
    m.main_vars_s.screens[static_cast<size_t>(ScreenID::Episode_Main)]->set_active(true);
    // The load is a task that may need several frames, so the helper runs until it is done. A load
    // that never finishes is reported here, but the test goes on.
    engine::TaskHandle h = engine.scheduler().start(m.screen_episode_load_episode_assets(e, false), &m, "load");
    EXPECT_TRUE(run_until([&] { return h.done(); }));
    return m;
  }
  std::vector<PopupID> queued_opens() const {
    std::vector<PopupID> out;
    for (const auto& q : main->pv_ns.popup_open_close_queue) {
      // Close requests share this queue and are left out, while the order of the opens is kept.
      if (q.should_open) out.push_back(q.popup_id);
    }
    return out;
  }
  // Returns the last element of the queue, or null when it is empty. The pointer leads into the
  // queue itself, so it must not be kept once the queue changes.
  const MainPopup::MainPopupOpenCloseQueueElement* last_open() const {
    const auto& q = main->pv_ns.popup_open_close_queue;
    return q.empty() ? nullptr : &q.back();
  }
};

TEST_F(EpisodeMain, NewTasksAreAnnouncedOneAfterAnotherWithAFrameBetween) {
  // Episode 1: task 0 opens 20 and 21.
  Main& m = on_episode(1, {{0, 1}});
  // The pool has a single item, so both announcements use the same object. That is why watching
  // this one item is enough below.
  ASSERT_EQ(m.smv_ns.task_prefab_pool.size(), 1u);
  m.secv_ns.last_completed_task_id_for_popup_display = 0;
  ASSERT_TRUE(m.priority_new_tasks_anim_should_show());
  engine::GameObject* item = m.smv_ns.task_prefab_pool.front().get();
  m.priority_new_tasks_anim_show();
  // Showing uses up the completed task: -1 means there is none, so the same tasks are not
  // announced a second time.
  EXPECT_EQ(m.secv_ns.last_completed_task_id_for_popup_display, -1);
  EXPECT_EQ(m.emv_ns.announcing, (std::vector<int32_t>{20, 21}));
  // Active runs per announced task, with the inactive frames between them.
  std::vector<int> runs;
  int inactive_between = 0;
  bool was = false;
  // The item is sampled once per frame, and each change from inactive to active starts a new run.
  // The limit of 600 frames ends the loop if the announcement never does.
  for (int f = 0; f < 600 && !m.smv_ns.new_task_anim_co.done(); ++f) {
    const bool now = item->active_self();
    if (now && !was) runs.push_back(0);
    if (now) ++runs.back();
    // Inactive frames count only while one task is left to announce. This leaves out the frames
    // before the first run and those after the list has emptied.
    if (!now && !runs.empty() && m.emv_ns.announcing.size() == 1) ++inactive_between;
    was = now;
    frames(1);
  }
  EXPECT_TRUE(m.smv_ns.new_task_anim_co.done());
  // One run for task 20 and one for 21. Without an inactive frame between them the two would merge
  // into a single run.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_GE(inactive_between, 1);
  EXPECT_FALSE(item->active_self());
  EXPECT_TRUE(m.emv_ns.announcing.empty());

  // The item's button opens the tasks popup for analytics' new-task referrer.
  m.secv_ns.last_completed_task_id_for_popup_display = 0;
  m.priority_new_tasks_anim_show();
  auto* button = item->get_component_in_children<engine::Button>(true);
  ASSERT_TRUE(button);
  button->on_click.invoke();
  ASSERT_TRUE(last_open());
  EXPECT_EQ(last_open()->popup_id, PopupID::Meta_Episode_Tasks);
  EXPECT_EQ(last_open()->referrer, "New_Task_Popup_ONLY_FOR_ANALYTICS");
  // Disabling the panel ends the announcement.
  item->transform().parent()->game_object().set_active(false);
  // No frame runs after the panel is disabled, so the list must be cleared within that very call.
  EXPECT_TRUE(m.emv_ns.announcing.empty());
}

TEST_F(EpisodeMain, NothingIsAnnouncedWithoutATaskOnAnOlderEpisodeOrBeforeTheContent) {
  // With 20 and 21 both recorded, task 22 is open, and it is a dependant of each. Either of them
  // as the last completed task therefore has something to announce.
  Main& m = on_episode(1, {{0, 1}, {20, 1}, {21, 1}});
  m.secv_ns.last_completed_task_id_for_popup_display = 21;
  EXPECT_TRUE(m.priority_new_tasks_anim_should_show()) << "task 22 needs 20 and 21";
  m.secv_ns.last_completed_task_id_for_popup_display = 20;
  EXPECT_TRUE(m.priority_new_tasks_anim_should_show());

  m.secv_ns.last_completed_task_id_for_popup_display = -1;
  EXPECT_FALSE(m.priority_new_tasks_anim_should_show()) << "no task";
  // Each check spoils a single condition and puts the one before it back to a good value, so a
  // false result has only one possible cause.
  m.secv_ns.last_completed_task_id_for_popup_display = 21;
  m.ds.data->max_episode_id = 2;
  EXPECT_FALSE(m.priority_new_tasks_anim_should_show()) << "an older episode";
  m.ds.data->max_episode_id = 1;
  m.smv_ns.loaded_episode_assets = 0;
  EXPECT_FALSE(m.priority_new_tasks_anim_should_show()) << "content not loaded";
  // With no announcement started, the priority step reports Closed.
  EXPECT_EQ(m.priority_new_tasks_anim_is_complete(),
            static_cast<int32_t>(MainPopupPriority::PopupPriorityCompleteResult::Closed));
}

TEST_F(EpisodeMain, EventButtonsShowForEveryParticipationStateButDelete) {
  Main& m = on_episode(1, {{0, 1}});
  struct Kind {
    int32_t type;
    HudId item;
  };
  const std::vector<Kind> kinds = {
      {4, HudId::Endless_Loop}, {7, HudId::Player_Tournament}, {8, HudId::Team_Tournament}};
  for (const Kind& k : kinds) {
    // Going through the enum's own entries means that a state added later is tested too, and is
    // expected to show the button.
    for (const auto& entry : enum_entries<S>()) {
      SCOPED_TRACE(std::to_string(k.type) + " " + std::string(entry.name));
      // The list is emptied so that exactly one participation, of this type and state, decides the
      // result.
      m.ds.data->event_participations.clear();
      EPD p;
      p.event_type_id = k.type;
      p.state = entry.value;
      m.ds.data->event_participations.push_back(p);
      m.screen_episode_update_buttons();
      ASSERT_TRUE(HudItem::get(k.item));
      EXPECT_EQ(HudItem::get(k.item)->conditions_met, entry.value != S::Delete);
    }
    // Having no participation at all hides the button, just as Delete does.
    m.ds.data->event_participations.clear();
    m.screen_episode_update_buttons();
    EXPECT_FALSE(HudItem::get(k.item)->conditions_met);
  }
  EXPECT_FALSE(HudItem::get(HudId::Button_Showroom)->conditions_met);
  // The daily challenge from its first level on.
  const int32_t ftux = m.ci("daily_challenge.ftux_level");
  // The bound is inclusive: one level below ftux_level the item stays hidden, and at ftux_level
  // itself it shows.
  m.ds.data->level_progress.front().index = ftux - 1;
  m.screen_episode_update_buttons();
  EXPECT_FALSE(HudItem::get(HudId::Daily_Challenge)->conditions_met);
  m.ds.data->level_progress.front().index = ftux;
  m.screen_episode_update_buttons();
  EXPECT_TRUE(HudItem::get(HudId::Daily_Challenge)->conditions_met);
  // Off the episode screens nothing is refreshed.
  m.pv_ns.active_screen_id = ScreenID::Puzzle;
  m.pv_ns.next_screen_id = ScreenID::Puzzle;
  m.ds.data->level_progress.front().index = 0;
  m.screen_episode_update_buttons();
  EXPECT_TRUE(HudItem::get(HudId::Daily_Challenge)->conditions_met);
}

TEST_F(EpisodeMain, PlayEntersTheLevelWithAnEndlessLoopRunOrALoadableLevel) {
  Main& m = on_episode(1, {{0, 1}});
  struct Case {
    const char* name;
    std::optional<S> loop;
    int32_t level;
    PopupID popup;
  };
  // A level that cannot be loaded separates the two reasons to enter: with 999999 only an
  // endless-loop run can still lead to Level_Enter. Active and Waiting_Entry_Popup count as such a
  // run, Waiting_Intro_Popup does not.
  const std::vector<Case> cases = {
      {"no level to load", std::nullopt, 999999, PopupID::No_More_Levels},
      {"an endless-loop run", S::Active, 999999, PopupID::Level_Enter},
      {"the loop waiting for its entry popup", S::Waiting_Entry_Popup, 999999, PopupID::Level_Enter},
      {"the loop at its intro does not count", S::Waiting_Intro_Popup, 999999, PopupID::No_More_Levels},
      {"the first level", std::nullopt, 1, PopupID::Level_Enter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The requests pile up in the queue, as no frame runs between the cases. Without clearing it,
    // the exact comparison below would see the earlier ones.
    m.pv_ns.popup_open_close_queue.clear();
    m.ds.data->event_participations.clear();
    if (c.loop) {
      EPD p;
      p.event_type_id = 4;
      p.state = *c.loop;
      m.ds.data->event_participations.push_back(p);
    }
    m.ds.data->level_progress.front().index = c.level;
    m.on_screen_meta_level_clicked();
    EXPECT_EQ(queued_opens(), (std::vector<PopupID>{c.popup}));
  }
}

TEST_F(EpisodeMain, BackKeyQuitsAndTheOpeningSceneSetsTheIntroFlag) {
  Main& m = on_episode(1, {{0, 1}});
  // The first step runs within the start.
  engine::TaskHandle h = engine.scheduler().start(m.screen_episode_main_back_clicked(), &m, "back");
  EXPECT_EQ(queued_opens(), (std::vector<PopupID>{PopupID::Meta_Quit}));

  // The key is the episode id and the cinematic id joined by an underscore. The loop below gets
  // one of the two wrong at a time and also tries an empty key.
  const std::string opening = "1_" + std::to_string(m.smv_ns.epd->opening_cinematic_id);
  for (const std::string& other :
       {std::string("2_") + std::to_string(m.smv_ns.epd->opening_cinematic_id),
        std::string("1_") + std::to_string(m.smv_ns.epd->opening_cinematic_id + 1), std::string("")}) {
    // The keys that do not match have to come first: once the right key has set the flag, a wrong
    // one could no longer be seen to leave it unset.
    m.screen_main_mhub_cinematic_close_listener(other);
    EXPECT_FALSE(m.smv_ns.should_show_episode_intro) << other;
  }
  m.screen_main_mhub_cinematic_close_listener(opening);
  EXPECT_TRUE(m.smv_ns.should_show_episode_intro);
}

// Every task of the shipped episode done but its end, in definition order.
std::vector<Record> all_but_the_end(const EpisodeDefinition& e) {
  std::vector<Record> done;
  for (const auto& t : e.tasks) {
    // Style tasks are included, and option 1 is recorded for every task.
    if (t.type != DTask::Type::Episode_Complete) done.push_back({t.id, 1});
  }
  return done;
}

TEST_F(EpisodeMain, EpisodeCompleteReplaysTheRoomRecordsTheRewardAndStartsTheNextEpisode) {
  config = shipped_config();
  build();
  main->episodes_load(engine.files());
  // A copy is taken because on_episode builds the scene again, and the definition must not depend
  // on the Main of this first build.
  const EpisodeDefinition first = *main->episodes_get_epd(1);
  Main& m = on_episode(1, all_but_the_end(first));
  // The sequence ends in a reward presentation, so the reward scene has to exist before it starts.
  m.generic_rewards_init_once();
  engine::GameObject* ui_root = engine::GameObject::create("Ui");
  ASSERT_TRUE(m.generic_rewards_build_scene(&ui_root->transform()));
  // With a single available episode no next one would be started, and the wait for max_episode_id
  // 2 could not succeed.
  ASSERT_GE(m.asset_bundle_get_max_episode_id(), 2);
  const size_t rewards_before = m.ds.data->rewards.size();
  // Taken before the sequence starts, since the last check compares the counter with this value.
  const int32_t priority_disabled = m.ppv_ns.disabled_counter;
  const double start = engine.time().time();
  engine::TaskHandle h =
      engine.scheduler().start(m.screen_episode_main_episode_complete_animation(), &m, "episode complete");
  // No frame has run since the start, so the sequence marks itself as running and locks the input
  // in its first step.
  EXPECT_TRUE(m.emv_ns.completing);
  EXPECT_GT(m.iv_ns.all_disabled, 0);
  // Through the replay to the records (the reward presentation may still run).
  ASSERT_TRUE(run_until([&] { return m.ds.data->max_episode_id == 2; }, 3000));
  const double elapsed = engine.time().time() - start;
  // 2 s + 0.5 s + the 1 s fade, 5/N s for each task after the start marker, 1 s.
  const int32_t n = EM::screen_episode_replay_count(first, all_but_the_end(first));
  // The fixed parts add up to 4.5 s. The start marker counts in n but is not replayed, hence n - 1
  // steps: with n = 5 that is 4 steps of 1 s, 8.5 s in all. The tolerance absorbs the rounding to
  // whole frames.
  EXPECT_NEAR(elapsed, 4.5 + (n - 1) * 5.0 / n, 0.25);
  std::vector<int32_t> expected_replay;
  // Starting at 1 skips the start marker, which relies on it being the first task of the
  // definition. Style tasks are left out, and the order stays that of the records.
  for (size_t i = 1; i < all_but_the_end(first).size(); ++i) {
    const int32_t id = all_but_the_end(first)[i].task_id;
    for (const auto& t : first.tasks) {
      if (t.id == id && t.type != DTask::Type::Style) expected_replay.push_back(id);
    }
  }
  EXPECT_EQ(m.emv_ns.replayed, expected_replay);
  // Exactly one reward is added, and it is already stored while its presentation may still be
  // running.
  ASSERT_EQ(m.ds.data->rewards.size(), rewards_before + 1);
  EXPECT_EQ(m.ds.data->rewards.back().reward_id, static_cast<int32_t>(RewardId::Episode_Complete_Box));
  EXPECT_FALSE(m.ds.data->rewards.back().do_not_auto_ensure) << "a kill keeps it for the next start";
  // The progress started without the completing task, so equal sizes mean that the sequence has
  // recorded it too.
  EXPECT_EQ(m.ds.data->epd.at(1).task_ids_completed.size(), first.tasks.size());
  EXPECT_TRUE(m.ds.data->epd.count(2));

  // The end: input back and either the tasks popup (next episode offered) or the engine.
  // The presentation waits for taps.
  ASSERT_TRUE(run_until(
      [&] {
        // The wait condition also plays the user: whenever the presentation waits for a tap, it
        // presses and releases at the same point. Without this the sequence would never finish.
        if (m.grv_ns.waiting_for_tap > 0) {
          ui.events().pointer_down(0, {270, 480});
          ui.events().pointer_up(0, {270, 480});
        }
        return h.done();
      },
      6000));
  EXPECT_FALSE(m.emv_ns.completing);
  // This decides which of the two endings to expect. Either the tasks popup is queued exactly
  // once, or no such popup is queued and the sequence gives back one hold on the priority engine,
  // leaving the counter one below its value before the start.
  const bool offered = m.popup_meta_episode_tasks_should_add_next_event_task();
  const auto opens = queued_opens();
  EXPECT_EQ(std::count(opens.begin(), opens.end(), PopupID::Meta_Episode_Tasks), offered ? 1 : 0);
  if (!offered) {
    EXPECT_EQ(m.ppv_ns.disabled_counter, priority_disabled - 1) << "the priority engine enabled again";
  }
  // Input comes back once the popup queue has run.
  EXPECT_TRUE(run_until([&] { return m.pv_ns.popup_open_close_queue.empty() && m.iv_ns.all_disabled == 0; }))
      << m.input_state_json().dump() << " open " << m.pv_ns.open_popups.size() << " grv " << m.grv_ns.in_progress;
}

TEST_F(EpisodeMain, TheLastAvailableEpisodeStartsNoOther) {
  Main& m = on_episode(1, {{0, 1}});
  const int32_t last = m.asset_bundle_get_max_episode_id();
  // The completion step is called directly, without the animation. At the last available episode
  // the id must stay where it is, and one below it must rise by one, which shows that the limit
  // itself can still be reached.
  m.ds.data->max_episode_id = last;
  m.screen_episode_episode_completed();
  EXPECT_EQ(m.ds.data->max_episode_id, last);
  m.ds.data->max_episode_id = last - 1;
  m.screen_episode_episode_completed();
  EXPECT_EQ(m.ds.data->max_episode_id, last);
}

}  // namespace
}  // namespace Tovu::test
