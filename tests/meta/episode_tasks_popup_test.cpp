// The episode tasks popup on the shipped scene: the cards and chests it prepares, the
// badge, doing a task, the auto-open reasons, and the opening sequence with its bar
// fill and reward hand-out; also the layout and ordering rules alone.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/util_component.h"
#include "economy/accessor_store_button.h"
#include "engine/anim/tweens.h"
#include "engine/ui/button.h"
#include "meta/accessor_episode_tasks.h"
#include "meta/accessor_screen_meta.h"
#include "meta/accessor_showroom.h"
#include "tests/shell/shipped_main_fixture.h"

namespace Tovu::test {
namespace {

using P = MainPopupMetaEpisodeTasks;
using DTask = EpisodeDefinition::Task;
using Record = Data::EpisodeData::TaskCompletionData;
using S = Data::EventParticipationData::State;

// Checks the popup's layout and ordering rules as plain function calls, then drives the popup
// inside a running game built from the shipped config. The scene tests share one pattern: start a
// game, write progress and coins into its save data, load an episode, then prepare or open the
// popup and poll its state frame by frame. Each start goes through build(), and the helpers reach
// the game through main, so they act on the newest one. A second fixture widens the manifest to
// five episodes to test the episode list, its locks, its loading screens and the celebration.
TEST(EpisodeTasksRules, CardsSitCentredWhenTheyFitElseFromTheMargin) {
  struct Case {
    float margin, spacing, canvas, card;
    int32_t count;
    std::vector<float> xs;
  };
  // A row of n cards is n * card + (n - 1) * spacing wide and starts at half the remaining canvas,
  // unless that lies left of the margin. Two cards of 150 with spacing 18 take 318, so the first
  // starts at (540 - 318) / 2 = 111 and the next 168 further at 279. With spacing 56 they take 356
  // and would start at 92, which is under the margin of 200, so the margin wins; on a canvas of
  // 1080 they start at 362 again.
  const std::vector<Case> cases = {
      // 540-point layout: two and three cards centred.
      {20, 18, 540, 150, 2, {111, 279}},
      {20, 18, 540, 150, 3, {27, 195, 363}},
      // Four cards do not fit: they start at the margin.
      {20, 18, 540, 150, 4, {20, 188, 356, 524}},
      // The wide defaults push even two cards to the margin.
      {200, 56, 540, 150, 2, {200, 406}},
      {200, 56, 1080, 150, 2, {362, 568}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " cards, margin " + std::to_string(c.margin));
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_FLOAT_EQ(P::popup_meta_episode_tasks_card_x(c.margin, c.spacing, c.canvas, c.card, i, c.count),
                      c.xs[static_cast<size_t>(i)]);
    }
  }
}

// Tasks 5, 9 and 7 share index 2 and must come out in that order. Having 9 before 7 shows that
// ties are not settled by id.
TEST(EpisodeTasksRules, SortingByTaskIndexKeepsDefinitionOrderForEqualIndices) {
  EpisodeDefinition e;
  for (auto [id, index] : std::vector<std::pair<int32_t, int32_t>>{{5, 2}, {3, 1}, {9, 2}, {1, 0}, {7, 2}}) {
    DTask t;
    t.id = id;
    t.task_index = index;
    e.tasks.push_back(t);
  }
  std::vector<int32_t> ids = {5, 3, 9, 1, 7};
  P::popup_meta_episode_tasks_sort(ids, e);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 5, 9, 7}));
}

// The path is relative, so the tests must run from the directory that holds data. If the file
// can't be opened, the result is an empty string rather than an error here.
std::string shipped_config() {
  std::ifstream in("data/_GameData/config.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Fixture that starts a game with the popup's components known to the engine. They are registered
// in the constructor, before a test body can build a scene that uses them. A test may call
// on_episode repeatedly; each call starts a new game, which is how the case tables keep their rows
// apart.
struct EpisodeTasks : ShippedMain {
  EpisodeTasks() {
    register_meta_components(engine.components(), nullptr);
    register_meta_popup_components(engine.components(), nullptr);
    register_economy_components(engine.components(), nullptr);
    register_showroom_components(engine.components(), nullptr);
  }

  // Episode e on screen with its content loaded, the given progress and coins.
  Main& on_episode(int32_t e, std::vector<Record> done, int32_t coins, int32_t max_episode = 0,
                   bool progress_not_shown = false) {
    // The data is changed after the shell has started and before the episode loads, so progress
    // and coins are in place when the content comes up.
    Main& m = start_shell();
    // Zero for max_episode means that e itself is the player's latest episode.
    m.ds.data->max_episode_id = max_episode ? max_episode : e;
    Data::EpisodeData p;
    p.id = e;
    p.task_ids_completed = std::move(done);
    p.last_task_completion_progress_not_shown = progress_not_shown;
    // This replaces the whole record of the episode, so nothing a loaded save held for it, such as
    // taken rewards, carries over. Tests that need those fields set them after this call.
    m.ds.data->epd[e] = p;
    m.ds.data->set_currency_amount(GameCurrency::Coin, coins);
    show_episode(e);
    return m;
  }
  // A start on the save the folder holds, with episode e on screen.
  Main& restart(int32_t e) {
    // Unlike on_episode, this writes nothing into the save data, so what a test reads afterwards
    // comes from the saved files and the start itself.
    Main& m = start_shell();
    show_episode(e);
    return m;
  }
  // Brings the game up to the point where an episode can be loaded. The config has to be final
  // before build(), and the definitions, bundles, spending and reward parts are set up before the
  // scene objects that are created after them.
  Main& start_shell() {
    config = shipped_config();
    // Re-read from disk on each start, so edits are applied to a fresh copy and don't pile up when
    // one test starts several games.
    if (edit_config) {
      Value c = Value::parse(config);
      edit_config(c);
      config = c.dump();
    }
    Main& m = build();
    m.episodes_load(engine.files());
    m.asset_bundle_init_once(false);
    m.spend_init_once();
    m.generic_rewards_init_once();
    ui_root = engine::GameObject::create("Ui");
    // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns
    // void and this one returns the game.
    EXPECT_TRUE(m.generic_rewards_build_scene(&ui_root->transform()));
    m.screen_episode_main_init_once_helper();
    // The tuning's flights run on the Util object.
    engine::GameObject* util = engine::GameObject::create("Util");
    util->add_component<Util::UtilComponent>();
    auto* ac = util->add_component<Accessor_AnimationConfig>();
    EXPECT_TRUE(ac->load_file(engine.files()));
    m.main_vars_s.ac = ac;
    m.main_vars_s.anim_canvas = engine::GameObject::create("AnimCanvas");
    return m;
  }
  // Makes the episode screen current by setting its state directly instead of going through a
  // screen switch, then runs the loading coroutine to its end. Tests can therefore rely on
  // smv_ns.epd and the scene content as soon as this returns.
  void show_episode(int32_t e) {
    Main& m = *main;
    m.pv_ns.active_screen_id = ScreenID::Episode_Main;
    m.main_vars_s.screens[static_cast<size_t>(ScreenID::Episode_Main)]->set_active(true);
    engine::TaskHandle h = engine.scheduler().start(m.screen_episode_load_episode_assets(e, false), &m, "load");
    EXPECT_TRUE(run_until([&] { return h.done(); }));
  }
  // The cards under the popup: task id and completed flag, in order.
  std::vector<std::pair<int32_t, bool>> cards() const {
    std::vector<std::pair<int32_t, bool>> out;
    // Taken from the state the popup reports, so a card that has been removed no longer appears,
    // and the order is the one the popup keeps.
    const Value s = main->popup_meta_episode_tasks_state_json();
    for (const auto& c : s["cards"]) out.emplace_back(c["id"].get<int32_t>(), c["completed"].get<bool>());
    return out;
  }
  std::vector<bool> chests() const { return main->petv_ns.chests_shown; }
  // Null while the progress panel has no HUD item. Tests that depend on it either assert it first
  // or use it after the popup has opened.
  Accessor_Hud_EpisodeProgress* panel() const {
    HudItem* item = HudItem::get(HudId::Panel_EpisodeTasks_Progress);
    return item ? item->game_object().get_component_in_children<Accessor_Hud_EpisodeProgress>(true) : nullptr;
  }
  std::vector<PopupID> queued_opens() const {
    std::vector<PopupID> out;
    // The queue mixes requests to open and to close; only the opening ones are returned, in queue
    // order.
    for (const auto& q : main->pv_ns.popup_open_close_queue) {
      if (q.should_open) out.push_back(q.popup_id);
    }
    return out;
  }
  // Opens the popup and waits until it is on top (its opening sequence may still run).
  void open_tasks() {
    main->popup_open(PopupID::Meta_Episode_Tasks);
    // A finished sequence leaves "done" behind, so asking for anything else makes the wait end
    // while an opening is still under way. A fatal failure here leaves this helper only; the
    // calling test carries on.
    ASSERT_TRUE(run_until([&] { return !main->pv_ns.open_popups.empty() && main->petv_ns.sequence != "done"; }));
  }
  // Runs until done, tapping through every reward presentation's tap wait.
  bool run_with_taps(const std::function<bool()>& done, int limit = 3000) {
    return run_until(
        [&] {
          // The tap is sent from inside the polled condition and only while a presentation waits
          // for one, so it can't land on other buttons in between. Without it a reward sequence
          // would stay at its tap wait until the limit runs out.
          if (main->grv_ns.waiting_for_tap > 0) {
            ui.events().pointer_down(0, {270, 480});
            ui.events().pointer_up(0, {270, 480});
          }
          return done();
        },
        limit);
  }
  // Input is back once the popup manager has ended its part of the request too.
  bool input_back() {
    // all_disabled is a counter of outstanding requests, not a flag. Both conditions are needed:
    // the counter must be back at zero and no queued popup change may be left that could still
    // hold or take a request.
    return run_until([&] { return main->pv_ns.popup_open_close_queue.empty() && main->iv_ns.all_disabled == 0; }, 1200);
  }
  engine::GameObject* ui_root = nullptr;
  // Empty by default, in which case the shipped config is used as it is. It must be set before the
  // game is started to have an effect.
  std::function<void(Value&)> edit_config;
};

// Runs only the preparation, without opening the popup, so cards and chests are checked before a
// sequence can change them. A completed task gets a card only when its progress has not been shown
// yet; otherwise just the open tasks are listed.
TEST_F(EpisodeTasks, PreparationSortsTheOpenTasksAndShowsTheStageChests) {
  struct Case {
    const char* name;
    int32_t episode;
    std::vector<Record> done;
    bool not_shown;
    std::vector<std::pair<int32_t, bool>> cards;
    std::vector<bool> chests;
  };
  // In the last case the progress is 4050 of 6000. The thirds lie at 2000 and 4000, so both are
  // passed and only the final chest remains.
  const std::vector<Case> cases = {
      // Episode 1 has no stage 0 and 1 rewards.
      {"first tasks", 1, {{0, 1}}, false, {{20, false}, {21, false}}, {false, false, true}},
      {"the completed card first", 1, {{0, 1}, {20, 1}}, true, {{20, true}, {21, false}}, {false, false, true}},
      {"episode 2 shows every chest", 2, {{0, 1}}, false, {{1, false}, {2, false}}, {true, true, true}},
      // 400 + 350 + 3300 of 6000 crosses both thirds: their chests are claimed.
      {"claimed chests are hidden",
       2,
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}},
       false,
       {{4, false}, {5, false}},
       {false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Main& m = on_episode(c.episode, c.done, 5000, 0, c.not_shown);
    m.popup_meta_episode_tasks_init_once();
    m.popup_meta_episode_tasks_prepare();
    EXPECT_EQ(cards(), c.cards);
    EXPECT_EQ(chests(), c.chests);
    EXPECT_EQ(m.petv_ns.num_recently_done, c.not_shown ? 1 : 0);
  }
}

// The chests start one after another at steps of 0.45 seconds: 0.4, 0.85 and 1.3. Time is taken
// from the unscaled clock, counted from the end of the preparation.
TEST_F(EpisodeTasks, ShownChestsStartIdlingAfterPointFourAndPointEightFiveSeconds) {
  Main& m = on_episode(2, {{0, 1}}, 5000);
  m.popup_meta_episode_tasks_init_once();
  m.popup_meta_episode_tasks_prepare();
  ASSERT_TRUE(panel());
  auto chest = [&](int k) {
    return panel()
        ->stages[static_cast<size_t>(k)]
        ->find_child("Reward/Root/Prefab")
        ->get_component<engine::ClipPlayer>();
  };
  // -1 marks a chest that has not started yet. Only the first frame in which a chest is seen
  // idling is recorded, hence the tolerance of one and a half frames; a chest that never starts
  // keeps -1 and misses its expected time.
  std::array<double, 3> started{-1, -1, -1};
  const double t0 = engine.time().unscaled_time();
  for (int f = 0; f < 120; ++f) {
    frames(1);
    for (int k = 0; k < 3; ++k) {
      if (started[k] < 0 && chest(k)->is_playing("Idle_EpisodeTasks")) started[k] = engine.time().unscaled_time() - t0;
    }
  }
  EXPECT_NEAR(started[0], 0.4, 1.5 / 60);
  EXPECT_NEAR(started[1], 0.85, 1.5 / 60);
  EXPECT_NEAR(started[2], 1.3, 1.5 / 60);
}

// Covers the cards that take over when an episode has no tasks left. Which one appears depends on
// whether a later episode has been reached and whether a loop run is active.
TEST_F(EpisodeTasks, SpecialCards) {
  // Episode 1 complete, episode 2 latest: the entry to it is offered.
  std::vector<Record> all;
  {
    config = shipped_config();
    // This first game only serves to read the definition of episode 1, so that the list of
    // completed tasks follows the data instead of being written out here. on_episode then starts
    // the one under test.
    build();
    main->episodes_load(engine.files());
    for (const auto& t : main->episodes_get_epd(1)->tasks) all.push_back({t.id, 1});
  }
  Main& m = on_episode(1, all, 0, 2);
  m.popup_meta_episode_tasks_init_once();
  m.popup_meta_episode_tasks_prepare();
  EXPECT_EQ(cards(), (std::vector<std::pair<int32_t, bool>>{{P::NEXT_EVENT_TASK_ID, false}}));
  // With zero coins no task can be paid for, so the count of 1 comes from the offered next episode
  // alone.
  EXPECT_EQ(m.popup_meta_episode_tasks_badge_count(), 1) << "nothing affordable, the next episode offered";

  // Nothing left and an endless-loop run: the loop card alone, the panels hidden.
  Main& m2 = on_episode(1, all, 0, 1);
  Data::EventParticipationData loop;
  loop.event_type_id = 4;
  loop.state = S::Active;
  // Added before the preparation, because that is where the cards are chosen.
  m2.ds.data->event_participations.push_back(loop);
  m2.popup_meta_episode_tasks_init_once();
  m2.popup_meta_episode_tasks_prepare();
  EXPECT_EQ(cards(), (std::vector<std::pair<int32_t, bool>>{{P::ENDLESS_LOOP_TASK_ID, false}}));
  EXPECT_FALSE(HudItem::get(HudId::Panel_Coins)->conditions_met);
  EXPECT_FALSE(HudItem::get(HudId::Panel_EpisodeTasks_Progress)->conditions_met);
  // Closing has to lift the hiding again, otherwise the coins panel would stay away on the episode
  // screen behind the popup.
  m2.popup_meta_episode_tasks_closed();
  EXPECT_TRUE(HudItem::get(HudId::Panel_Coins)->conditions_met);
}

// Having exactly the cost is enough: 249 coins give 0 and 250 give 1. Each task is compared with
// the full balance on its own, so 300 coins count both tasks although together they cost 550.
TEST_F(EpisodeTasks, TheBadgeCountsAffordableTasks) {
  struct Case {
    int32_t coins;
    int32_t badge;
  };
  // Open tasks 20 (250) and 21 (300).
  for (const Case& c : std::vector<Case>{{0, 0}, {249, 0}, {250, 1}, {300, 2}, {100000, 2}}) {
    SCOPED_TRACE(c.coins);
    Main& m = on_episode(1, {{0, 1}}, c.coins);
    EXPECT_EQ(m.popup_meta_episode_tasks_badge_count(), c.badge);
    m.hud_Button_EpisodeTasks_refresh();
  }
}

// The check can be asked repeatedly and gives the same answer, while should_show uses up the one
// opening of the run. Each case starts a new game, so the mark left by one case doesn't silence
// the next.
TEST_F(EpisodeTasks, AutoOpenFiresOncePerRunWhenTwentyIsDoneAndTwentyOneIsNot) {
  struct Case {
    std::vector<Record> done;
    bool fires;
  };
  const std::vector<Case> cases = {
      {{{0, 1}}, false}, {{{0, 1}, {20, 1}}, true}, {{{0, 1}, {21, 1}}, false}, {{{0, 1}, {20, 1}, {21, 1}}, false}};
  for (const auto& c : cases) {
    Main& m = on_episode(1, c.done, 0);
    EXPECT_EQ(m.priority_episode_tasks_autoopen_should_show_check(), c.fires);
    EXPECT_EQ(m.priority_episode_tasks_autoopen_should_show_check(), c.fires) << "the check marks nothing";
    EXPECT_EQ(m.priority_episode_tasks_autoopen_should_show(), c.fires);
    EXPECT_FALSE(m.priority_episode_tasks_autoopen_should_show()) << "once per run";
  }
}

// 260 coins lie between the costs of the two open tasks, so one balance covers both the refusal
// (300) and the purchase (250).
TEST_F(EpisodeTasks, DoingATask) {
  Main& m = on_episode(1, {{0, 1}}, 260);
  m.popup_meta_episode_tasks_init_once();
  m.popup_meta_episode_tasks_prepare();
  // These point into the task list of the loaded definition and stay valid only while that list
  // isn't changed.
  const DTask* t20 = nullptr;
  const DTask* t21 = nullptr;
  for (const auto& t : m.smv_ns.epd->tasks) {
    if (t.id == 20) t20 = &t;
    if (t.id == 21) t21 = &t;
  }
  ASSERT_TRUE(t20 && t21);

  // 300 coins for 21: too few; nothing spent, the coins popup instead.
  m.input_disable_all();
  engine::TaskHandle h = engine.scheduler().start(m.on_popup_meta_episode_do_task_clicked({}, *t21), &m, "do");
  // The refusal ends within the start call, without waiting for a frame, so the queue can be
  // examined straight away.
  EXPECT_TRUE(h.done());
  EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), 260);
  EXPECT_EQ(queued_opens(), (std::vector<PopupID>{PopupID::Meta_Not_Enough_Coins}));
  EXPECT_TRUE(input_back());
  EXPECT_EQ(m.petv_ns.task_do_flights, 0);

  // 250 for 20: a coin flight, then the design selection; the coins are paid later.
  m.pv_ns.popup_open_close_queue.clear();
  m.input_disable_all();
  h = engine.scheduler().start(m.on_popup_meta_episode_do_task_clicked({}, *t20), &m, "do");
  // Counted as soon as the coroutine starts, before a frame has passed. The balance stays at 260
  // even after the handler has finished.
  EXPECT_EQ(m.petv_ns.task_do_flights, 1);
  ASSERT_TRUE(run_until([&] { return h.done(); }));
  EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), 260);
  EXPECT_TRUE(input_back());

  // Cost 0: no flight; the end task and the next-episode card move the priority states.
  struct Case {
    DTask::Type type;
    int32_t state;
    // The entry into the next episode holds priority off once more while it loads.
    int32_t disables;
  };
  // The expected values are reached in the part of the handler that runs inside the start call, so
  // the loop checks them at once and doesn't wait for the rest.
  for (const Case& c : std::vector<Case>{{DTask::Type::Episode_Complete, 1, 1}, {DTask::Type::Next_Event, 3, 2}}) {
    SCOPED_TRACE(enum_name(c.type));
    m.petv_ns.popup_priority_state = 0;
    DTask free;
    free.id = c.type == DTask::Type::Next_Event ? P::NEXT_EVENT_TASK_ID : 27;
    free.type = c.type;
    // Taken anew for each case and compared as a difference, since the steps before may have left
    // the counter at another value.
    const int32_t disabled = m.ppv_ns.disabled_counter;
    m.input_disable_all();
    h = engine.scheduler().start(m.on_popup_meta_episode_do_task_clicked({}, free), &m, "do");
    // The counter runs on over the whole test, so 1 is still the flight of task 20.
    EXPECT_EQ(m.petv_ns.task_do_flights, 1) << "no flight for a task of cost 0";
    EXPECT_EQ(m.petv_ns.popup_priority_state, c.state);
    EXPECT_EQ(m.ppv_ns.disabled_counter, disabled + c.disables);
  }
}

// The two cards end at 111 and 279 and begin 540 further right, at 651 and 819. The sequence
// reports "done" before the card tween is over, so the final positions are read only after a
// second wait on the tween itself.
TEST_F(EpisodeTasks, OpeningSlidesTheCardsInAndGivesInputBackAfterTheirTween) {
  Main& m = on_episode(1, {{0, 1}}, 5000);
  open_tasks();
  EXPECT_GT(m.iv_ns.all_disabled, 0);
  ASSERT_EQ(cards().size(), 2u);
  ASSERT_TRUE(run_until([&] { return m.petv_ns.sequence == "cards"; }));
  const double start = engine.time().time();
  // The second card starts 0.1 s after the first, both from the right.
  auto* first = m.petv_ns.acc->tasks_parent->child(0)->game_object().get_component<engine::RectTransform>();
  auto* second = m.petv_ns.acc->tasks_parent->child(1)->game_object().get_component<engine::RectTransform>();
  EXPECT_GT(first->anchored_position().x, 540);
  // Three frames are about 0.05 seconds: enough for the first card to have left 651, but less than
  // the 0.1 second delay of the second.
  frames(3);
  EXPECT_LT(first->anchored_position().x, 111 + 540 - 1);
  EXPECT_NEAR(second->anchored_position().x, 279 + 540, 0.5) << "still waiting for its delay";
  ASSERT_TRUE(run_until([&] { return m.petv_ns.sequence == "done"; }));
  // The cards step lasts 85 percent of 0.75 seconds, about 0.64, after which the sequence stops
  // holding input.
  EXPECT_NEAR(engine.time().time() - start, 0.75 * 0.85, 1.5 / 60);
  EXPECT_EQ(m.petv_ns.sequence_holds_input, false);
  ASSERT_TRUE(run_until([&] { return !engine::tweens::is_tweening(P::TWEEN_ID); }));
  auto* c0 = m.petv_ns.acc->tasks_parent->child(0)->game_object().get_component<engine::RectTransform>();
  auto* c1 = m.petv_ns.acc->tasks_parent->child(1)->game_object().get_component<engine::RectTransform>();
  EXPECT_NEAR(c0->anchored_position().x, 111, 0.5);
  EXPECT_NEAR(c1->anchored_position().x, 279, 0.5);
  EXPECT_TRUE(input_back());
  EXPECT_EQ(m.petv_ns.progress_sequence_in_progress, 0);
}

// Task 20 is the only one that counts towards the bar, so the bar goes from 0 to 250 / 3450, about
// 0.072. The order matters: the card completes, the marker flies, the bar fills, and only then is
// the card removed and the rest moved together.
TEST_F(EpisodeTasks, ACompletedTaskFillsTheBarThenItsCardGoes) {
  Main& m = on_episode(1, {{0, 1}, {20, 1}}, 5000, 0, true);
  open_tasks();
  const float total = 3450;
  EXPECT_NEAR(m.petv_ns.progress_info_before.progress_bar_value, 0, 1e-6);
  EXPECT_NEAR(m.petv_ns.progress_info_after.progress_bar_value, 250 / total, 1e-6);
  // The marker flies a third of a second into the card's completion, then the bar fills.
  ASSERT_TRUE(run_until([&] { return m.petv_ns.sequence == "complete"; }));
  const double completion = engine.time().time();
  ASSERT_TRUE(run_until([&] { return m.petv_ns.progress_sequence_in_progress == 2; }));
  EXPECT_NEAR(engine.time().time() - completion, 1.0 / 3, 1.5 / 60);
  // Keeps a value strictly between empty and the target. If the bar jumped, none would be seen and
  // this would stay at -1.
  float seen_between = -1;
  ASSERT_TRUE(run_until(
      [&] {
        const float v = panel()->slider->value();
        if (v > 0 && v < 250 / total - 1e-3) seen_between = v;
        return m.petv_ns.sequence == "done";
      },
      600));
  EXPECT_GT(seen_between, 0) << "the bar moves rather than jumps";
  EXPECT_NEAR(panel()->slider->value(), 250 / total, 1e-4);
  // The gap closed: the one card left sits centred; the completed one is gone.
  EXPECT_EQ(cards(), (std::vector<std::pair<int32_t, bool>>{{21, false}}));
  // The remaining card is still sliding when the sequence ends. Alone it belongs at (540 - 150) /
  // 2 = 195.
  ASSERT_TRUE(run_until([&] { return !engine::tweens::is_tweening(P::TWEEN_ID); }));
  EXPECT_NEAR(m.petv_ns.acc->tasks_parent->child(0)
                  ->game_object()
                  .get_component<engine::RectTransform>()
                  ->anchored_position()
                  .x,
              195, 0.5);
  // Cleared by the sequence; while it is set, the preparation would list task 20 as just completed
  // again at the next opening.
  EXPECT_FALSE(m.ds.data->epd.at(1).last_task_completion_progress_not_shown);
  EXPECT_TRUE(input_back());
}

TEST_F(EpisodeTasks, ACostFreeCompletionLeavesTheBarAndEnds) {
  Main& m = on_episode(1, {{0, 1}, {20, 1}}, 5000, 0, true);
  // The cost is what moves the bar, so with 0 the values before and after are the same and there
  // is nothing to fill. The sequence must still reach its end, remove the card, clear the flag and
  // release input.
  for (auto& t : m.smv_ns.epd->tasks) {
    if (t.id == 20) t.cost_coins = 0;
  }
  open_tasks();
  ASSERT_TRUE(run_until([&] { return m.petv_ns.sequence == "done"; }, 600));
  EXPECT_FLOAT_EQ(panel()->slider->value(), 0);
  EXPECT_EQ(cards(), (std::vector<std::pair<int32_t, bool>>{{21, false}}));
  EXPECT_TRUE(input_back());
  EXPECT_FALSE(m.ds.data->epd.at(1).last_task_completion_progress_not_shown);
}

// The reward must wait for the bar: a presentation is allowed only while no progress sequence is
// running. The player starts with 0 coins, so 150 at the end means the pack was applied exactly
// once; twice would give 300.
TEST_F(EpisodeTasks, ACrossedStageIsPresentedAfterTheFillAndAppliedOnce) {
  // Episode 2: 1, 2 and 3 cross the first third (2000 of 6000); task 3 was the last.
  Main& m = on_episode(2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, 0, 0, true);
  // Task 4's box was taken already: this opening hands out the stage reward only.
  m.ds.data->epd.at(2).rewards_for_task_taken = {4};
  // The reward is put into the save up front, and the opening only has to find it, present it and
  // apply it.
  ASSERT_TRUE(m.episode_progress_grant_stage_reward(2, 0));
  // A progress box shares the stage's id: it must not be taken for the stage reward.
  Data::RewardData box;
  box.reward_id = static_cast<int32_t>(RewardId::Episode_Progress_Box);
  box.config_json_reward_name = P::PROGRESS_BOX_CONFIG;
  box.do_not_auto_ensure = true;
  // Inserted at the front, so a search by reward id alone would reach the box before the stage
  // reward. It has to be the one entry left at the end.
  m.ds.data->rewards.insert(m.ds.data->rewards.begin(), box);
  open_tasks();
  bool presented_after_fill = false;
  bool presented_during_fill = false;
  // Both flags are sampled on each poll, because the final state no longer tells in which order
  // the fill and the presentation ran.
  ASSERT_TRUE(run_with_taps([&] {
    if (m.grv_ns.in_progress && m.petv_ns.progress_sequence_in_progress == 0) presented_after_fill = true;
    if (m.grv_ns.in_progress && m.petv_ns.progress_sequence_in_progress != 0) presented_during_fill = true;
    return m.petv_ns.sequence == "done";
  }));
  EXPECT_FALSE(presented_during_fill);
  EXPECT_TRUE(presented_after_fill);
  EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), 150) << "the stage 1 pack of episode 2";
  ASSERT_EQ(m.ds.data->rewards.size(), 1u);
  EXPECT_EQ(m.ds.data->rewards[0].config_json_reward_name, std::optional<std::string>(P::PROGRESS_BOX_CONFIG));
  EXPECT_TRUE(input_back());
}

// Opening the popup while task 4 is open grants its box and records the task in
// rewards_for_task_taken. That record is what prevents a second box, so it has to survive the
// save.
TEST_F(EpisodeTasks, AFlaggedTaskEarnsOneProgressBoxOverTheSaveLifeAcrossARestart) {
  // Episode 2's task 4 carries a progress box; it is open after 3.
  Main& m = on_episode(2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, 0);
  m.ds.data->epd.at(2).rewards_for_task_taken.clear();
  open_tasks();
  ASSERT_TRUE(run_with_taps([&] { return m.petv_ns.sequence == "done"; }));
  EXPECT_EQ(m.ds.data->epd.at(2).rewards_for_task_taken, (std::vector<int32_t>{4}));
  EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), 100) << "the box was presented and applied";
  EXPECT_TRUE(input_back());
  m.ds.save(true);
  // A restart from the written save: no second box.
  Main& again = build();
  again.episodes_load(engine.files());
  EXPECT_EQ(again.ds.data->epd.at(2).rewards_for_task_taken, (std::vector<int32_t>{4}));
  EXPECT_TRUE(again.ds.data->rewards.empty());
}

// With 3 as the latest episode, lower ones look completed, 3 is in progress and higher ones are
// locked. A non-zero prev_episode_id means a celebration is running and holds back the unlocked
// look of the episode after it.
TEST_F(EpisodeTasks, EpisodeListLooksLocksAndEntering) {
  Main& m = on_episode(1, {{0, 1}}, 0, 3);
  struct Case {
    int32_t prev;
    int32_t episode;
    const char* look;
  };
  const std::vector<Case> cases = {
      {0, 1, "PopupReset_Episode_Completed"},
      {0, 2, "PopupReset_Episode_Completed"},
      {0, 3, "PopupReset_Episode_InProgress"},
      {0, 4, "PopupReset_Episode_Locked"},
      {0, 5, "PopupReset_Episode_Locked"},
      {0, -1, "PopupReset_Episode_EndlessLoop_Passive"},
      // Celebrating episode 2: the next one still shows locked until it unlocks.
      {2, 3, "PopupReset_Episode_Locked"},
      {2, 2, "PopupReset_Episode_Completed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.prev) + " " + std::to_string(c.episode));
    m.pmev_ns.prev_episode_id = c.prev;
    EXPECT_EQ(m.popup_meta_episodes_look(c.episode), c.look);
  }
  Data::EventParticipationData loop;
  loop.event_type_id = 4;
  // A finished loop run counts for the active look as well, not just one that is in progress.
  loop.state = S::Completed;
  m.ds.data->event_participations.push_back(loop);
  EXPECT_EQ(m.popup_meta_episodes_look(-1), "PopupReset_Episode_EndlessLoop_Active");

  // The list: one thumbnail per manifest episode and the endless loop; the latest selected.
  m.pmev_ns.prev_episode_id = 0;
  open(PopupID::Meta_Episodes);
  frames(2);
  const Value st = m.popup_meta_episodes_state_json();
  // At least one episode is expected even if the manifest reports none; the entry after the
  // episodes is the endless loop with id -1.
  const int32_t episodes = std::max(m.asset_bundle_get_max_episode_id(), 1);
  ASSERT_EQ(st["thumbnails"].size(), static_cast<size_t>(episodes + 1));
  EXPECT_EQ(st["thumbnails"].back()["id"], -1);
  EXPECT_EQ(st["thumbnails"].back()["locked"], false);
  EXPECT_EQ(m.pmev_ns.active_episode_id_on_open, 1) << "back returns to the episode it opened from";

  // Entering the episode whose content is loaded only closes the list.
  bool called = false;
  m.input_disable_all();
  engine::TaskHandle h =
      engine.scheduler().start(m.on_popup_meta_episodes_enter_clicked_co(1, [&] { called = true; }), &m, "enter");
  // No content has to be loaded, so the coroutine finishes within the start call, runs the
  // callback and leaves a close request as the last queue entry.
  EXPECT_TRUE(h.done());
  EXPECT_TRUE(called);
  ASSERT_FALSE(m.pv_ns.popup_open_close_queue.empty());
  EXPECT_FALSE(m.pv_ns.popup_open_close_queue.back().should_open);
  EXPECT_TRUE(input_back());
  EXPECT_TRUE(no_popups());
}

// Showing the intro uses up its flag, and completion is reported once the popup has been closed.
// The second half changes the coins in memory without saving, so the new game can only read 4321
// if the quit button wrote it.
TEST_F(EpisodeTasks, IntroFlagIsClearedWhenTheIntroOpensAndQuitWritesTheSave) {
  Main& m = on_episode(1, {{0, 1}}, 0);
  EXPECT_FALSE(m.priority_episode_intro_should_show());
  m.smv_ns.should_show_episode_intro = true;
  EXPECT_TRUE(m.priority_episode_intro_should_show());
  m.priority_episode_intro_show();
  EXPECT_FALSE(m.priority_episode_intro_should_show()) << "offered once per opening scene";
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Episode_Intro); }));
  m.on_popup_episode_intro_close_clicked();
  ASSERT_TRUE(run_until([&] { return no_popups(); }));
  EXPECT_EQ(m.priority_episode_intro_is_complete(), 1);

  open(PopupID::Meta_Quit);
  m.ds.data->set_currency_amount(GameCurrency::Coin, 4321);
  m.on_popup_meta_quit_quit_clicked();
  EXPECT_TRUE(m.pmsv_ns.quit_requested);
  Main& again = build();
  EXPECT_EQ(again.ds.data->get_currency_amount(GameCurrency::Coin), 4321) << "written before the loop ended";
}

// Tasks 22 and 24 lead to different selection screens, and their earlier tasks are marked done so
// that each is open. The camera target comes from the pin that belongs to the task.
TEST_F(EpisodeTasks, DesignAndStyleTasksOpenTheirSelectionZoomedOnTheTaskPin) {
  struct Case {
    int32_t task;
    std::vector<Record> done;
    ScreenID screen;
  };
  const std::vector<Case> cases = {
      {22, {{0, 1}, {20, 1}, {21, 1}}, ScreenID::Episode_Design_Select},
      {24, {{0, 1}, {20, 1}, {21, 1}, {22, 1}}, ScreenID::Episode_Style_Select},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.task);
    Main& m = on_episode(1, c.done, 5000);
    const DTask* t = nullptr;
    for (const auto& task : m.smv_ns.epd->tasks) {
      if (task.id == c.task) t = &task;
    }
    ASSERT_TRUE(t);
    ASSERT_TRUE(m.secv_ns.go_decorationselect);
    // The pin is found by its name, which ends in the task id, as in Button_Edit_22. Its accessor
    // holds the zoom factor and offset expected below.
    engine::GameObject* pin = m.secv_ns.go_decorationselect->find_child("Button_Edit_" + std::to_string(c.task));
    ASSERT_TRUE(pin);
    const auto* acc = pin->get_component_in_children<Accessor_Pin>(true);
    ASSERT_TRUE(acc);
    m.input_disable_all();
    engine::TaskHandle h = engine.scheduler().start(m.on_popup_meta_episode_do_task_clicked({}, *t), &m, "do");
    // Waits for the zoom tween as well as the handler and the screen switch; otherwise the scale
    // and position below could be read halfway through the movement.
    ASSERT_TRUE(run_until(
        [&] {
          return h.done() && m.pv_ns.active_screen_id == c.screen && !m.pv_ns.is_screen_switching &&
                 m.secv_ns.selection_open && !engine::tweens::is_tweening(MainScreenEpisodeCommon::TWEEN_ZOOM);
        },
        3000));
    EXPECT_EQ(m.secv_ns.decoration_select_task.id, c.task);
    EXPECT_FALSE(m.secv_ns.decoration_select_is_editing) << "a purchase, not an edit";
    engine::Transform* zoom = m.screen_episode_common_zoom_root();
    ASSERT_TRUE(zoom);
    EXPECT_NEAR(zoom->local_scale().x, acc->zoom_factor, 1e-3);
    EXPECT_NEAR(zoom->local_position().x, acc->zoom_delta.x, 1e-3);
    EXPECT_NEAR(zoom->local_position().y, acc->zoom_delta.y, 1e-3);
    EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), 5000) << "paid when the choice is confirmed";
  }
}

// No save is requested here, so the restarted game can find the taken mark and the pending reward
// only if granting the box wrote them. The start then applies the reward without a presentation,
// which empties the list and gives the 100 coins.
TEST_F(EpisodeTasks, AProgressBoxCutShortByARestartIsAppliedAtTheNextStartAndNotGrantedAgain) {
  Main& m = on_episode(2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, 0);
  m.ds.data->epd.at(2).rewards_for_task_taken.clear();
  open_tasks();
  // The box is granted and written; the game ends while it is presented.
  ASSERT_TRUE(run_until([&] { return m.grv_ns.in_progress && m.petv_ns.sequence == "box"; }));
  Main& again = restart(2);
  EXPECT_EQ(again.ds.data->epd.at(2).rewards_for_task_taken, (std::vector<int32_t>{4}));
  EXPECT_TRUE(again.ds.data->rewards.empty()) << "applied by the pass at start";
  EXPECT_EQ(again.ds.data->get_currency_amount(GameCurrency::Coin), 100);
  // The next opening grants nothing more.
  open_tasks();
  ASSERT_TRUE(run_with_taps([&] { return again.petv_ns.sequence == "done"; }));
  EXPECT_TRUE(again.ds.data->rewards.empty());
  EXPECT_EQ(again.ds.data->get_currency_amount(GameCurrency::Coin), 100);
  EXPECT_EQ(again.ds.data->epd.at(2).rewards_for_task_taken, (std::vector<int32_t>{4}));
  EXPECT_TRUE(input_back());
}

// The first run is cut off while it holds input, and a second one starts when the popup is on top
// again. Had the first kept its request, the counter could not return to zero.
TEST_F(EpisodeTasks, AnOpeningRestartedFromBehindAnotherPopupGivesInputBackOnce) {
  Main& m = on_episode(1, {{0, 1}, {20, 1}}, 5000, 0, true);
  open_tasks();
  ASSERT_TRUE(run_until([&] { return m.petv_ns.sequence == "complete"; }));
  // Another popup over it mid-sequence, then closed: the opening runs again.
  m.popup_open(PopupID::Meta_Quit);
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Meta_Quit); }));
  m.on_popup_meta_quit_close_clicked();
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Meta_Episode_Tasks) && m.petv_ns.sequence == "done"; }, 2000));
  EXPECT_TRUE(input_back());
  EXPECT_EQ(m.petv_ns.progress_sequence_in_progress, 0);
  EXPECT_FALSE(m.petv_ns.sequence_holds_input);
}

// The list on a manifest of five episodes (3 to 5 remote, their definitions copies of
// 1 and 2) for a player whose latest episode is 3.
struct EpisodeList : EpisodeTasks {
  Main& five(int32_t loaded, int32_t latest) {
    // Set before on_episode, because the edit is applied while the game starts.
    edit_config = [](Value& c) {
      Value& files = c["backend"]["asset_bundles"]["files"];
      for (int32_t id = 3; id <= 5; ++id) {
        files.push_back({{"id", id},
                         {"type", "Episode"},
                         {"location", "Remote"},
                         {"asset_bundle_name", "episode_" + std::to_string(id)}});
      }
    };
    Main& m = on_episode(loaded, {{0, 1}}, 0, latest);
    // The new entries go into a copy that is installed as a whole at the end, so the lookups in
    // the loop read a list that isn't changing.
    std::vector<EpisodeDefinition> defs = m.smv_ns.epds;
    for (int32_t id = 3; id <= 5; ++id) {
      // Odd ids copy episode 1 and even ids episode 2: 3 % 2 = 1 gives 1, 4 % 2 = 0 gives 2, and 5
      // gives 1 again.
      EpisodeDefinition d = *m.episodes_get_epd(2 - id % 2);
      d.id = id;
      d.name = "Episode " + std::to_string(id);
      defs.push_back(d);
    }
    m.episodes_set_definitions(defs);
    return m;
  }
  Value list() const { return main->popup_meta_episodes_state_json(); }
  // Selects a thumbnail and waits for its details.
  void select(int32_t index) {
    // The index is the position in the row, not the episode id: index 2 is episode 3, and index 5
    // is the endless loop.
    ASSERT_TRUE(main->popup_meta_episodes_select(index));
    frames(2);
  }
  std::vector<std::pair<int32_t, bool>> thumbnails() const {
    std::vector<std::pair<int32_t, bool>> out;
    const Value st = list();
    for (const auto& t : st["thumbnails"]) out.emplace_back(t["id"].get<int32_t>(), t["locked"].get<bool>());
    return out;
  }
  std::string thumbnail_name(size_t i) const {
    engine::GameObject* row = main->pmev_ns.root->find_child("Root/Thumbnails");
    return row->transform().child(i)->game_object().find_child("Name")->get_component<engine::Text>()->text();
  }
  void press_back() {
    // Calls the click handlers directly, so no pointer event passes through the UI and nothing
    // lying over the button matters.
    HudItem::get(HudId::Back)->game_object().get_component_in_children<engine::Button>(true)->on_click.invoke();
  }
};

// Episode 2 is loaded but 3 is the latest, so the selection at opening must follow the progress
// and not the loaded content. The endless loop isn't marked locked in the row, although its detail
// view shows the locked button.
TEST_F(EpisodeList, LatestThreeOfFiveShowsItsLooksAndLocks) {
  Main& m = five(2, 3);
  open(PopupID::Meta_Episodes);
  frames(2);
  EXPECT_EQ(thumbnails(), (std::vector<std::pair<int32_t, bool>>{
                              {1, false}, {2, false}, {3, false}, {4, true}, {5, true}, {-1, false}}));
  EXPECT_EQ(thumbnail_name(3), "Episode 4");
  EXPECT_EQ(thumbnail_name(5), "Masters League");
  EXPECT_EQ(list()["selected"], 3) << "the latest episode at opening";
  EXPECT_EQ(list()["look"], "PopupReset_Episode_InProgress");
  EXPECT_EQ(list()["go"], "Go_InProgress");
  // The row fits the screen however many episodes there are.
  const auto* row = m.pmev_ns.root->find_child("Root/Thumbnails");
  for (size_t i = 0; i < row->transform().child_count(); ++i) {
    auto* r = row->transform().child(i)->game_object().get_component<engine::RectTransform>();
    // Positions are measured from the middle of the row, so with half of its scaled width added a
    // thumbnail may reach at most 270, half of the 540 wide screen.
    const float half = r->size_delta().x * r->transform().local_scale().x * 0.5f;
    EXPECT_LE(std::abs(r->anchored_position().x) + half, 270.0f) << "thumbnail " << i;
  }
  struct Case {
    int32_t index, selected;
    const char* look;
    const char* go;
  };
  // Index 2 comes last, as it is already selected at opening; that way selecting it is a real
  // change too.
  const std::vector<Case> cases = {
      {0, 1, "PopupReset_Episode_Completed", "Go_Completed"},
      {1, 2, "PopupReset_Episode_Completed", "Go_Completed"},
      {3, 4, "PopupReset_Episode_Locked", "Go_Locked"},
      {4, 5, "PopupReset_Episode_Locked", "Go_Locked"},
      {5, -1, "PopupReset_Episode_EndlessLoop_Passive", "Go_Locked"},
      {2, 3, "PopupReset_Episode_InProgress", "Go_InProgress"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    select(c.index);
    EXPECT_EQ(list()["selected"], c.selected);
    EXPECT_EQ(list()["look"], c.look);
    // The look's go button is the one shown.
    engine::GameObject* go = m.pmev_ns.root->find_child(std::string("Root/Detail/") + c.go);
    ASSERT_TRUE(go);
    EXPECT_TRUE(go->active_self());
  }
}

// Three different episodes could be mixed up with the target: the loaded one is 1, and both the
// latest and the selected are 3. Back must go to 1, which needs no loading.
TEST_F(EpisodeList, BackReturnsToTheEpisodeItOpenedFromAndEnteringTheLoadedOneOnlyCloses) {
  Main& m = five(1, 3);
  open(PopupID::Meta_Episodes);
  select(2);
  const int32_t disabled = m.ppv_ns.disabled_counter;
  // Emptied first, so the entry line found below must come from the back press.
  log.clear();
  press_back();
  ASSERT_TRUE(run_until([&] { return no_popups() && m.iv_ns.all_disabled == 0; }));
  EXPECT_TRUE(log.contains("pmev_ns.on_popup_meta_episodes_enter_clicked: 1")) << "not the selected 3";
  EXPECT_EQ(m.smv_ns.loaded_episode_assets, 1);
  EXPECT_EQ(m.main_vars_ns.loading_anim_name, "") << "no loading screen";
  EXPECT_EQ(m.ppv_ns.disabled_counter, disabled);
  EXPECT_EQ(m.pmsv_ns.entries_started, m.pmsv_ns.entries_ended);
}

// The order matters: the game starts with 1 loaded, goes to 2 and then back to 1, so each round
// really changes the content and needs the loading screen.
TEST_F(EpisodeList, EnteringAnotherEpisodeShowsTheLoadingScreenWithItsReason) {
  Main& m = five(1, 3);
  struct Case {
    int32_t episode;
    const char* loading;
  };
  // Episode 2 has its own loading look; back to 1 the generic one.
  for (const Case& c : std::vector<Case>{{2, "Loading_Episode"}, {1, "Loading_Generic"}}) {
    SCOPED_TRACE(c.episode);
    open(PopupID::Meta_Episodes);
    select(c.episode - 1);
    const int32_t disabled = m.ppv_ns.disabled_counter;
    // Would otherwise still hold the name from the round before.
    m.main_vars_ns.loading_anim_name.clear();
    m.on_popup_meta_episode_go_clicked();
    bool overlay_seen = false;
    ASSERT_TRUE(run_until(
        [&] {
          // Looked for on each poll, since the state after the entry no longer shows that the
          // overlay was up.
          if (m.main_vars_s.cg_loading && m.main_vars_s.cg_loading->game_object().active_self()) overlay_seen = true;
          // Equal counters would also hold with no entry begun, so the list must have closed too.
          return m.pmsv_ns.entries_started == m.pmsv_ns.entries_ended && no_popups();
        },
        3000));
    EXPECT_TRUE(overlay_seen);
    EXPECT_EQ(m.main_vars_ns.loading_anim_name, c.loading);
    EXPECT_EQ(m.smv_ns.loaded_episode_assets, c.episode);
    ASSERT_TRUE(m.smv_ns.epd);
    EXPECT_EQ(m.smv_ns.epd->id, c.episode);
    EXPECT_EQ(m.ppv_ns.disabled_counter, disabled) << "popup priority on again";
    EXPECT_TRUE(run_until([&] { return m.iv_ns.all_disabled == 0; }));
  }
}

// Checks the celebration as a timeline: the completed episode is selected, its clip plays, and the
// next thumbnail is selected and unlocked. After episode 5, the last in the manifest, the endless
// loop with id -1 takes the place of the next one.
TEST_F(EpisodeList, TheCelebrationCompletesTheEpisodeThenUnlocksTheNextThumbnail) {
  struct Case {
    int32_t completed;
    int32_t next;
    const char* unlock;
  };
  for (const Case& c : std::vector<Case>{{2, 3, "EpisodePopup_Unlock"}, {5, -1, "EpisodePopup_Unlock_EndlessLoop"}}) {
    SCOPED_TRACE(c.completed);
    // Having completed 2 makes 3 the latest; after 5 there is no sixth, so the value is capped at
    // 5.
    Main& m = five(1, std::min(c.completed + 1, 5));
    engine::ClipPlayer* detail = nullptr;
    // The steps as they happen: the selected thumbnail and the celebration clip playing.
    std::vector<std::pair<int32_t, std::string>> steps;
    std::vector<double> at;
    // A negative id asks for the celebration of that episode, so -2 celebrates episode 2.
    m.popup_open(PopupID::Meta_Episodes, Value(-c.completed));
    ASSERT_TRUE(run_until(
        [&] {
          // Looked up on demand, because the popup's root may not exist yet on the first polls.
          if (!detail && m.pmev_ns.root) {
            detail = m.pmev_ns.root->find_child("Root/Detail")->get_component<engine::ClipPlayer>();
          }
          std::string playing;
          for (const char* clip : {"EpisodePopup_Complete", "EpisodePopup_Unlock", "EpisodePopup_Unlock_EndlessLoop"}) {
            if (detail && detail->is_playing(clip)) playing = clip;
          }
          const std::pair<int32_t, std::string> step{m.pmev_ns.selected_episode_id, playing};
          // A step is recorded only when the selection or the clip changes, so the list holds one
          // entry per phase and at the time each began.
          if (!m.pv_ns.open_popups.empty() && (steps.empty() || steps.back() != step)) {
            steps.push_back(step);
            at.push_back(engine.time().time());
          }
          return top_is(PopupID::Meta_Episodes) && m.pmev_ns.prev_episode_id == 0 && m.iv_ns.all_disabled == 0;
        },
        1200));
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {c.completed, ""}, {c.completed, "EpisodePopup_Complete"}, {c.completed, ""}, {c.next, ""}, {c.next, c.unlock},
        {c.next, ""}};
    ASSERT_EQ(steps, expected);
    // at[2] is the end of the completion clip, at[3] the selection of the next thumbnail and at[4]
    // the start of the unlock clip. Both pauses are one second, within two frames.
    EXPECT_NEAR(at[3] - at[2], 1.0, 2.0 / 60) << "a second after the completion";
    EXPECT_NEAR(at[4] - at[3], 1.0, 2.0 / 60) << "a second after the next is selected";
  }
}

}  // namespace
}  // namespace Tovu::test
