// Decoration selection and confirmation: the panel's rules, previews on a copy of the
// completion list, cancel, automatic confirmation, and what a purchase records
// (stage rewards, coins, scene records) and writes before it waits.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/meta/meta_fixture.h"

namespace Tovu {
namespace {

using DTask = EpisodeDefinition::Task;
using Record = Data::EpisodeData::TaskCompletionData;
using Common = MainScreenEpisodeCommon;

DTask task(int32_t id, int32_t cost, int32_t options = 1, bool manual = false) {
  DTask t;
  t.id = id;
  t.cost_coins = cost;
  t.num_options = options;
  t.manual_approve = manual;
  // Each task waits for task 0 by default. Tests that need other links overwrite this list
  // afterwards.
  t.dependencies = {0};
  for (int32_t k = 0; k < options; ++k) t.option_texts.push_back("option " + std::to_string(k + 1));
  return t;
}

// Task 0 (free, completed when the episode starts) and one task per cost after it.
EpisodeDefinition episode(int32_t id, const std::vector<int32_t>& costs) {
  EpisodeDefinition e;
  e.id = id;
  e.style_character_name = "Ava";
  DTask first = task(0, 0);
  // Task 0 comes from the same helper and would otherwise depend on itself.
  first.dependencies.clear();
  e.tasks.push_back(first);
  // Ids follow the position, so costs[0] belongs to task 1 and e.tasks[id] is the task with that
  // id. Several tests index the vector this way.
  for (size_t i = 0; i < costs.size(); ++i) e.tasks.push_back(task(static_cast<int32_t>(i + 1), costs[i]));
  return e;
}

class DecorationTest : public MetaTest {
 protected:
  // Starts a new game state and empties progress, rewards and scene records, so the tests count
  // just what their own purchases add. By default task 0 is done with option 1.
  Main& use(EpisodeDefinition e, std::vector<Record> done = {{0, 1}}, int32_t coins = 10000) {
    Main& m = start_meta();
    m.spend_init_once();
    m.ds.data->epd.clear();
    m.ds.data->rewards.clear();
    m.ds.data->play_cinematic_records.clear();
    Data::EpisodeData p;
    p.id = e.id;
    p.task_ids_completed = std::move(done);
    m.ds.data->epd[e.id] = p;
    m.ds.data->currencies[GameCurrency::Coin] = coins;
    // The move comes last among the uses of e, because its id is still needed for the progress
    // entry above. The common configuration follows, once the episode is in place.
    m.smv_ns.epd = std::move(e);
    m.screen_episode_design_configure_common();
    return m;
  }
  // Returns a reference into the current episode, which is good only until that episode is
  // replaced, for example by another call of use().
  const DTask& task_of(Main& m, int32_t id) {
    for (const auto& t : m.smv_ns.epd->tasks) {
      if (t.id == id) return t;
    }
    throw std::runtime_error("no task");
  }
  // The first frame of a confirmation of a purchase.
  void buy(Main& m, int32_t id, int32_t index = 0) {
    // Fills the same three fields as a selection in the panel would, then runs the recording step
    // alone, without waits or animations. The index counts from 0 while the saved option id counts
    // from 1, so index 0 is stored as option 1.
    m.secv_ns.decoration_select_task = task_of(m, id);
    m.secv_ns.decoration_select_is_editing = false;
    m.secv_ns.decoration_select_selection_index = index;
    m.decoration_confirm_record(false);
  }
  Data on_disk() {
    std::string error;
    const auto text = Datastore::read_save_text(dir.path() / "persistent", error);
    if (!text) throw std::runtime_error(error);
    return Json::from_json<Data>(Value::parse(*text));
  }
  std::vector<int32_t> reward_ids(Main& m) {
    std::vector<int32_t> ids;
    for (const auto& r : m.ds.data->rewards) ids.push_back(r.reward_id);
    return ids;
  }
};

constexpr int32_t BOX = static_cast<int32_t>(RewardId::Episode_Progress_Box);
constexpr int32_t BOX_2 = static_cast<int32_t>(RewardId::Episode_Progress_Box_2);

TEST_F(DecorationTest, PurchasesGrantTheStagesTheyCross) {
  struct Case {
    const char* name;
    int32_t episode;
    std::vector<int32_t> costs;
    // Purchases in order, with the reward ids pending after each.
    std::vector<std::pair<int32_t, std::vector<int32_t>>> steps;
  };
  // With a total of 1000, the marks are at a third and two thirds. Paid costs go 100, 300, 700,
  // 1000: the third purchase passes both marks at once and the last adds nothing. In the last case
  // the total is 600 with marks 200 and 400: 200 reaches the first exactly, 300 starts from it
  // without a second reward, and 600 passes the other.
  const std::vector<Case> cases = {
      {"episode 2, marks 333 and 666",
       2,
       {100, 200, 300, 400},
       {{1, {}}, {2, {}}, {4, {BOX, BOX_2}}, {3, {BOX, BOX_2}}}},
      {"episode 1 has no stage rewards", 1, {100, 200, 300, 400}, {{1, {}}, {2, {}}, {4, {}}, {3, {}}}},
      {"reaching a mark exactly crosses it, starting on it does not",
       2,
       {200, 100, 300},
       {{1, {BOX}}, {2, {BOX}}, {3, {BOX, BOX_2}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Main& m = use(episode(c.episode, c.costs));
    int32_t coins = m.ds.data->currencies[GameCurrency::Coin];
    for (const auto& [id, rewards] : c.steps) {
      buy(m, id);
      // The expected balance is kept separately from the game's, so a wrong charge shows after the
      // very purchase that caused it.
      coins -= task_of(m, id).cost_coins;
      EXPECT_EQ(reward_ids(m), rewards) << "after task " << id;
      EXPECT_EQ(m.ds.data->currencies[GameCurrency::Coin], coins);
    }
    for (const auto& r : m.ds.data->rewards) EXPECT_TRUE(r.do_not_auto_ensure);
  }
}

TEST_F(DecorationTest, APurchaseIsOnDiskBeforeTheConfirmationWaits) {
  Main& m = use(episode(2, {100, 200, 300, 400}), {{0, 1}, {1, 1}, {2, 1}}, 1000);
  buy(m, 4, 0);
  // No frame is stepped between the purchase and this read, so the write has to happen inside the
  // recording step itself.
  const Data d = on_disk();
  const auto& p = d.epd.at(2);
  ASSERT_EQ(p.task_ids_completed.size(), 4u);
  EXPECT_EQ(p.task_ids_completed.back().task_id, 4);
  EXPECT_EQ(p.task_ids_completed.back().option_id, 1);
  EXPECT_TRUE(p.last_task_completion_progress_not_shown);
  // Coins go from 1000 to 600 for task 4. Progress goes from 300 to 700 of 1000, across both
  // marks, which gives the two rewards.
  EXPECT_EQ(d.currencies.at(GameCurrency::Coin), 600);
  EXPECT_EQ(d.rewards.size(), 2u) << "the stage rewards travel in the same write";
  EXPECT_EQ(m.secv_ns.last_completed_task_id_for_popup_display, 4);

  // The same purchase confirmed again never pays twice.
  buy(m, 4, 0);
  EXPECT_EQ(m.ds.data->currencies[GameCurrency::Coin], 600);
  EXPECT_EQ(m.ds.data->epd.at(2).task_ids_completed.size(), 4u);
  EXPECT_EQ(m.ds.data->rewards.size(), 2u);
}

TEST_F(DecorationTest, AStageWithoutConfiguredRewardIsLoggedAndThePurchaseGoesOn) {
  engine::LogCapture log;
  Main& m = use(episode(9, {100, 200}));
  buy(m, 2);
  EXPECT_TRUE(m.ds.data->rewards.empty());
  // The total is 300 and task 2 costs 200, so the first mark at 100 is passed. The message names
  // the missing entry by episode and by stage, counted from 0.
  EXPECT_TRUE(log.contains("rewards_by_episode.9[0]"));
  EXPECT_EQ(m.ds.data->epd.at(9).task_ids_completed.size(), 2u);
}

TEST_F(DecorationTest, APurchaseQueuesItsClosingSceneAndTheOpeningScenesOfTasksItUnlocks) {
  EpisodeDefinition e = episode(2, {100, 100, 100});
  DTask& bought = e.tasks[1];
  bought.post_cinematic_id = 5;
  bought.post_cinematic_setting = DTask::Type::Style;
  bought.dependants = {2, 3};
  e.tasks[2].dependencies = {1};
  e.tasks[2].pre_cinematic_id = 7;
  e.tasks[2].pre_cinematic_is_skippable = true;
  e.tasks[3].dependencies = {1, 2};  // still waits for task 2
  e.tasks[3].pre_cinematic_id = 8;
  Main& m = use(e);
  EXPECT_FALSE(m.cinematic_is_pending());
  buy(m, 1);
  const auto& q = m.ds.data->play_cinematic_records;
  // The closing scene of the bought task comes first, then the opening scene of task 2, which is
  // now open. Scene 8 is absent because task 3 also needs task 2.
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].cinematic_id, 5);
  EXPECT_EQ(q[0].setting, static_cast<int32_t>(DTask::Type::Style));
  EXPECT_EQ(q[1].cinematic_id, 7);
  EXPECT_TRUE(q[1].is_skippable);
  EXPECT_TRUE(m.cinematic_is_pending());
  EXPECT_EQ(on_disk().play_cinematic_records.size(), 2u);
}

TEST(DecorationRules, PanelEntriesAndChoice) {
  struct Case {
    int32_t options;
    bool manual;
    bool editing;
    bool choosable;
    std::array<bool, 3> entries;
  };
  // With one option and no approval there is nothing to choose. Approval gives a single entry when
  // buying and none when editing. From two options on there is one entry per option, editing or
  // not; unused places of the three stay false.
  const std::vector<Case> cases = {
      {1, false, false, false, {false, false, false}}, {1, true, false, true, {true, false, false}},
      {1, true, true, true, {false, false, false}},    {2, false, false, true, {true, true, false}},
      {3, false, true, true, {true, true, true}},
  };
  for (const auto& c : cases) {
    const DTask t = task(3, 10, c.options, c.manual);
    SCOPED_TRACE(std::to_string(c.options) + (c.manual ? " manual" : "") + (c.editing ? " editing" : ""));
    EXPECT_EQ(Common::decoration_task_is_choosable(t), c.choosable);
    EXPECT_EQ(Common::decoration_option_entries_active(t, c.editing), c.entries);
  }
}

TEST(DecorationRules, InstallWaitAndNextScreen) {
  // With an install template the wait is the longer of the given time and one second, so 0 becomes
  // 1.0 and 1.5 stays. Without one the given time is used as it is, 0 included.
  EXPECT_DOUBLE_EQ(Common::decoration_install_wait(0, true), 1.0) << "an install template plays at least 1 s";
  EXPECT_DOUBLE_EQ(Common::decoration_install_wait(1.5, true), 1.5);
  EXPECT_DOUBLE_EQ(Common::decoration_install_wait(0, false), 0.0);
  EXPECT_DOUBLE_EQ(Common::decoration_install_wait(0.5, false), 0.5);

  using T = DTask::Type;
  struct Case {
    ScreenID room;
    bool editing;
    bool pending;
    std::optional<T> first;
    ScreenID next;
  };
  // Editing or a pending scene keeps the current room, as the last two rows show. Otherwise a
  // style task leads to the style room, the other listed types lead from the design room to the
  // main screen, and the style room stays where it is for the types listed.
  const std::vector<Case> cases = {
      {ScreenID::Episode_Design, false, false, T::Design, ScreenID::Episode_Main},
      {ScreenID::Episode_Design, false, false, T::Episode_Complete, ScreenID::Episode_Main},
      {ScreenID::Episode_Design, false, false, T::Style, ScreenID::Episode_Style},
      {ScreenID::Episode_Style, false, false, T::Next_Event, ScreenID::Episode_Style},
      {ScreenID::Episode_Style, false, false, std::nullopt, ScreenID::Episode_Style},
      {ScreenID::Episode_Design, true, false, T::Style, ScreenID::Episode_Design},
      {ScreenID::Episode_Design, false, true, T::Style, ScreenID::Episode_Design},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Common::decoration_next_screen(c.room, c.editing, c.pending, c.first), c.next)
        << static_cast<int>(c.room) << " editing " << c.editing << " pending " << c.pending;
  }
}

TEST(DecorationRules, EditPinsShowCompletedChoosableTasksOfTheRoomsType) {
  EpisodeDefinition e = episode(2, {10, 10, 10, 10});
  e.tasks[1] = task(1, 10, 3);
  e.tasks[2] = task(2, 10, 1, true);  // approval alone never gives a pin
  e.tasks[3] = task(3, 10, 2);
  e.tasks[3].type = DTask::Type::Style;
  e.tasks[4] = task(4, 10, 2);
  // The order is deliberately not that of the episode: the pins come out in completion order, 4
  // before 1. Task 0 has one option, task 2 needs only approval, task 3 belongs to the other room,
  // and 99 is no task of this episode, so none of them gets a design pin.
  const Common::CompletionList done = {{0, 1}, {4, 2}, {2, 1}, {3, 1}, {1, 3}, {99, 1}};
  EXPECT_EQ(Common::decoration_pin_task_ids(e, done, DTask::Type::Design), (std::vector<int32_t>{4, 1}));
  EXPECT_EQ(Common::decoration_pin_task_ids(e, done, DTask::Type::Style), (std::vector<int32_t>{3}));
}

TEST_F(DecorationTest, APreviewNeverChangesTheSavedListAndCancelRestoresTheRoom) {
  EpisodeDefinition e = episode(2, {100, 200});
  e.tasks[1] = task(1, 100, 3);
  Main& m = use(e, {{0, 1}, {1, 1}});
  std::vector<std::vector<Record>> drawn;
  // Stands in for the room's redraw: it keeps a copy of each list it is asked to draw and returns
  // 0, so no fade time is added.
  m.secv_ns.update_screen = [&](const Common::CompletionList& l) {
    drawn.push_back(l);
    return 0.0f;
  };
  m.screen_episode_common_decoration_select_prepare({std::nullopt, task_of(m, 1), true});
  EXPECT_EQ(m.secv_ns.decoration_select_selection_index, 0) << "the saved option is pre-selected";
  EXPECT_EQ(m.secv_ns.last_modified_task_id_for_prepare_scene, 0) << "without animation";
  EXPECT_TRUE(m.secv_ns.ok_shown);
  EXPECT_TRUE(m.secv_ns.cancel_shown);

  m.on_screen_episode_common_decoration_selection_item_clicked(1);
  ASSERT_TRUE(m.secv_ns.preview);
  // The 1 passed to at() is a position in the list, which holds task 0 and then task 1. Tapping
  // entry 1 selects option 2, since entries count from 0 and options from 1.
  EXPECT_EQ(m.secv_ns.preview->at(1).option_id, 2);
  EXPECT_EQ(m.ds.data->epd.at(2).task_ids_completed.at(1).option_id, 1) << "the saved list is untouched";
  EXPECT_EQ(m.secv_ns.last_modified_task_id_for_prepare_scene, 1);
  EXPECT_FALSE(m.secv_ns.last_modified_task_is_install_for_prepare_scene);
  m.on_screen_episode_common_decoration_selection_item_clicked(3);  // an entry that is not there
  // The task has three options, so 2 is the last valid entry. A tap on entry 3 leaves the earlier
  // choice as it was.
  EXPECT_EQ(m.secv_ns.decoration_select_selection_index, 1);

  m.screen_episode_common_select_back_clicked();
  EXPECT_FALSE(m.secv_ns.preview);
  EXPECT_FALSE(m.secv_ns.selection_open);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().at(1).option_id, 1) << "cancel redraws the saved choice";
  EXPECT_EQ(m.ds.data->epd.at(2).task_ids_completed.at(1).option_id, 1);
}

TEST_F(DecorationTest, TheBackKeyDuringAPurchaseDoesNothing) {
  EpisodeDefinition e = episode(2, {100});
  e.tasks[1] = task(1, 100, 3);
  Main& m = use(e);
  m.screen_episode_common_decoration_select_prepare({std::nullopt, task_of(m, 1), false});
  EXPECT_FALSE(m.secv_ns.ok_shown) << "no OK before an option is tapped";
  EXPECT_FALSE(m.secv_ns.cancel_shown);
  m.on_screen_episode_common_decoration_selection_ok_clicked();
  // Without a chosen option OK starts no confirmation, so nothing can be charged by an early
  // press.
  EXPECT_EQ(m.secv_ns.confirmations_running, 0);
  m.screen_episode_common_select_back_clicked();
  // A purchase, unlike an edit, cannot be backed out of: the panel stays open and the saved list
  // still holds only task 0.
  EXPECT_TRUE(m.secv_ns.selection_open);
  EXPECT_EQ(m.ds.data->epd.at(2).task_ids_completed.size(), 1u);
}

TEST_F(DecorationTest, EditingWithOkChangesOnlyTheSavedOption) {
  EpisodeDefinition e = episode(2, {100, 200});
  e.tasks[1] = task(1, 100, 3);
  e.tasks[1].post_idle_anim_override = "F_Idle_Happy";
  Main& m = use(e, {{0, 1}, {1, 1}}, 500);
  // Taken before the panel opens and compared after the confirmation ends. Each disabling of input
  // must have its matching release by then, or the player would be locked out.
  const int32_t all_disabled = m.iv_ns.all_disabled;
  m.screen_episode_common_decoration_select_prepare({std::nullopt, task_of(m, 1), true});
  m.on_screen_episode_common_decoration_selection_item_clicked(1);
  m.on_screen_episode_common_decoration_selection_ok_clicked();
  // The confirmation runs over several frames. The limit of 400 steps of 0.05 s gives it 20
  // seconds before the test fails.
  ASSERT_TRUE(run_until([&] { return m.secv_ns.confirmations_running == 0; }, 0.05, 400));
  const auto& p = m.ds.data->epd.at(2);
  EXPECT_EQ(p.task_ids_completed.at(1).option_id, 2);
  // An edit replaces the option in the existing record instead of adding one, and it costs nothing
  // and grants no rewards. The task's idle animation is still stored under F_Idle for the style
  // character that episode() names.
  EXPECT_EQ(p.task_ids_completed.size(), 2u);
  EXPECT_EQ(m.ds.data->currencies[GameCurrency::Coin], 500);
  EXPECT_TRUE(m.ds.data->rewards.empty());
  EXPECT_EQ(p.character_anim_overrides.at("Ava").at("F_Idle"), "F_Idle_Happy");
  EXPECT_EQ(m.iv_ns.all_disabled, all_disabled) << "input counters balance";
  EXPECT_FALSE(m.secv_ns.selection_open);
}

TEST_F(DecorationTest, AOneOptionTaskWithoutApprovalConfirmsAtOnce) {
  Main& m = use(episode(2, {100}), {{0, 1}}, 300);
  const int32_t all_disabled = m.iv_ns.all_disabled;
  m.screen_episode_common_decoration_select_prepare({1.5f, task_of(m, 1), false});
  // The first frame of the confirmation ran inside the prepare call.
  EXPECT_EQ(m.ds.data->epd.at(2).task_ids_completed.size(), 2u);
  // 300 coins less the cost of 100, taken without a tap on an option or on OK.
  EXPECT_EQ(m.ds.data->currencies[GameCurrency::Coin], 200);
  ASSERT_TRUE(run_until([&] { return m.secv_ns.confirmations_running == 0; }, 0.05, 400));
  EXPECT_EQ(m.iv_ns.all_disabled, all_disabled);
  EXPECT_TRUE(m.episode_state_json()["selection"].is_null());
}

TEST_F(DecorationTest, AnInstallAnimationHoldsTheConfirmationForOneSecond) {
  // Shipped episode 1: task 22 has an install animation, task 23 none; both are
  // confirmed after a preview (no redraw time of their own).
  auto frames_to_confirm = [&](int32_t task_id) {
    // Both measurements start from a new game state, so the first purchase cannot shorten or
    // lengthen the second.
    Main& m = start_meta();
    m.episodes_load(eng.files());
    m.smv_ns.epd = *m.episodes_get_epd(1);
    m.ds.data->epd[1].id = 1;
    m.ds.data->epd[1].task_ids_completed = {{0, 1}};
    m.ds.data->currencies[GameCurrency::Coin] = 5000;
    m.screen_episode_design_configure_common();
    m.secv_ns.decoration_select_task = task_of(m, task_id);
    m.secv_ns.decoration_select_is_editing = false;
    m.secv_ns.decoration_select_selection_index = 0;
    // The coroutine is started directly here and not through the OK handler, so the open panel and
    // the disabled input are set up by hand first.
    m.secv_ns.selection_open = true;
    m.input_disable_all();
    int frames = 0;
    engine::TaskHandle h =
        eng.scheduler().start(m.on_screen_episode_common_selection_ok_clicked_internal(false), main.get(), "confirm");
    EXPECT_TRUE(run_until(
        [&] {
          // Counts how often the condition is checked. An extra check before the first step would
          // appear in both runs and cancel out in the difference.
          ++frames;
          return h.done();
        },
        0.05, 400));
    EXPECT_EQ(m.ds.data->epd[1].task_ids_completed.size(), 2u);
    return frames;
  };
  const int with = frames_to_confirm(22);
  const int without = frames_to_confirm(23);
  // One second at 0.05 s per frame is 20 frames. One frame either way is allowed, because a wait
  // ends on a whole frame.
  EXPECT_GE(with - without, 19) << "with " << with << " without " << without;
  EXPECT_LE(with - without, 21);
}

}  // namespace
}  // namespace Tovu
