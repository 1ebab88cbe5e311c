// Episodes: the start of the first and the next episode, the open-task, display and
// next-episode rules, progress stages and their rewards, and the shipped data.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "tests/meta/meta_fixture.h"

namespace Tovu {
namespace {

using Task = EpisodeDefinition::Task;
using Record = Data::EpisodeData::TaskCompletionData;

// Builds a task with a single option and one option text, so the count and the texts agree. The
// dependencies are taken by value and moved in, which lets callers pass a braced list of ids.
Task task(int32_t id, std::vector<int32_t> deps, int32_t cost, Task::Type type = Task::Type::Design) {
  Task t;
  t.id = id;
  t.dependencies = std::move(deps);
  t.cost_coins = cost;
  t.type = type;
  t.num_options = 1;
  t.option_texts = {"x"};
  return t;
}

// Tasks 0; 1 and 2 after 0; 3 after both; 4 (complete) after 3.
EpisodeDefinition small_episode(int32_t id, int32_t opening = 0) {
  // Ids equal positions in the list, so a test can name tasks by counting up from 0. The costs 0 +
  // 100 + 200 + 300 + 0 add up to 600, which the spending test relies on; changing a cost here
  // changes the expected totals there.
  EpisodeDefinition e;
  e.id = id;
  e.opening_cinematic_id = opening;
  e.tasks = {task(0, {}, 0), task(1, {0}, 100), task(2, {0}, 200), task(3, {1, 2}, 300),
             task(4, {3}, 0, Task::Type::Episode_Complete)};
  return e;
}

// Builds only the saved record of one episode. It doesn't touch max_episode_id, so a test that
// depends on the latest episode has to set that itself.
Data::EpisodeData progress(int32_t id, std::vector<Record> records, bool not_shown = false) {
  Data::EpisodeData p;
  p.id = id;
  p.task_ids_completed = std::move(records);
  p.last_task_completion_progress_not_shown = not_shown;
  return p;
}

// Records each task with option 1, including the start marker 0 and the completing task, so the
// result reads as a finished episode for whichever definition is passed in.
std::vector<Record> all_records(const EpisodeDefinition& e) {
  std::vector<Record> r;
  for (const auto& t : e.tasks) r.push_back({t.id, 1});
  return r;
}

TEST_F(MetaTest, AFreshSaveStartsEpisodeOneAtStartUp) {
  Main& m = start_meta();
  // Zero means no episode was ever started. Checking it before the call shows that the episode
  // below comes from episodes_init_once and not from the fixture.
  ASSERT_EQ(m.ds.data->max_episode_id, 0);
  m.episodes_init_once();
  const Data& d = *m.ds.data;
  EXPECT_EQ(d.max_episode_id, 1);
  ASSERT_TRUE(d.epd.contains(1));
  // Starting an episode records its marker task 0 with option 1 straight away. Without that record
  // the tasks depending on 0 would stay closed.
  ASSERT_EQ(d.epd.at(1).task_ids_completed.size(), 1u);
  EXPECT_EQ(d.epd.at(1).task_ids_completed[0].task_id, 0);
  EXPECT_EQ(d.epd.at(1).task_ids_completed[0].option_id, 1);
  ASSERT_EQ(d.play_cinematic_records.size(), 1u);
  EXPECT_EQ(d.play_cinematic_records[0].episode_id, 1);
  // Compared with the loaded definition instead of a literal, so the shipped opening scene can
  // change without breaking this test.
  EXPECT_EQ(d.play_cinematic_records[0].cinematic_id, m.episodes_get_epd(1)->opening_cinematic_id);
  EXPECT_EQ(m.secv_ns.last_completed_task_id_for_popup_display, 0);
  // Both shipped episodes and their scripts are read.
  EXPECT_EQ(m.smv_ns.epds.size(), 2u);
  EXPECT_TRUE(m.smv_ns.epd_by_id.contains("2-0"));
  EXPECT_EQ(m.epv_ns.cinematics.size(), 2u);
}

// Episode 1 is finished and the definition of episode 2 is loaded in each case, so the entries in
// the manifest alone decide whether episode 2 starts.
TEST_F(MetaTest, TheNextEpisodeStartsAtStartUpOnlyWhenTheManifestHoldsIt) {
  struct Case {
    const char* name;
    Value files;
    bool starts;
  };
  const Value one = Value{{"id", 1}, {"type", "Episode"}, {"location", "Resources"}, {"asset_bundle_name", "e1"}};
  const Value two = Value{{"id", 2}, {"type", "Episode"}, {"location", "Resources"}, {"asset_bundle_name", "e2"}};
  for (const Case& c :
       {Case{"both", Value::array({one, two}), true}, Case{"only the first", Value::array({one}), false},
        Case{"no entries", Value::array(), false}}) {
    // Replaces the whole list of files in the config, so entries from the shipped config can't
    // make a case pass by accident.
    Main& m = start_meta([&](Value& config) { config["backend"]["asset_bundles"]["files"] = c.files; });
    m.asset_bundle_init_once(false);
    // Definitions have to be loaded before the save is filled in, because all_records below reads
    // the tasks of episode 1 from them.
    m.episodes_load(eng.files());
    Data& d = *m.ds.data;
    d.max_episode_id = 1;
    d.epd[1] = progress(1, all_records(*m.episodes_get_epd(1)));
    m.episodes_init_once();
    EXPECT_EQ(d.max_episode_id, c.starts ? 2 : 1) << c.name;
    EXPECT_EQ(d.epd.contains(2), c.starts) << c.name;
    // Starting episode 2, or declining to, must leave the finished records of episode 1 as they
    // were.
    EXPECT_EQ(d.epd.at(1).task_ids_completed.size(), m.episodes_get_epd(1)->tasks.size()) << c.name;
  }
}

TEST_F(MetaTest, ASaveFromANewerBuildKeepsItsRecordsAndShowsTheHighestDefinedEpisode) {
  Main& m = start_meta();
  Data& d = *m.ds.data;
  // The save is ahead of the definitions: it stands at episode 5 while only episodes 1 and 2 ship.
  // Start-up must neither lower the number nor drop the records.
  d.max_episode_id = 5;
  d.epd[5] = progress(5, {{0, 1}, {3, 2}});
  engine::LogCapture log;
  m.episodes_init_once();
  EXPECT_EQ(d.max_episode_id, 5);
  EXPECT_EQ(d.epd.at(5).task_ids_completed.size(), 2u);
  // The search goes down from the given id to the nearest defined one: 5, 4 and 3 are undefined,
  // so both calls end at 2.
  EXPECT_EQ(m.episodes_defined_episode_at_or_below(5), 2);
  EXPECT_EQ(m.episodes_defined_episode_at_or_below(4), 2);
  EXPECT_EQ(log.count("episode 5 is not defined in this build"), 1u);
  // Asking for episode 5 loads the content of episode 2, and loaded_episode_assets holds the id
  // really loaded, not the one requested.
  run_task(m.screen_episode_load_episode_assets(5, false));
  EXPECT_EQ(m.smv_ns.loaded_episode_assets, 2);
  EXPECT_EQ(m.smv_ns.epd->id, 2);
}

TEST_F(MetaTest, StartingAnEpisodeTwiceReplacesItsProgress) {
  Main& m = start_meta();
  m.episodes_init_once();
  Data& d = *m.ds.data;
  // Adds a completed task and a taken reward on top of the start marker, so the checks below can
  // tell replaced progress from kept progress.
  d.epd[1].task_ids_completed.push_back({20, 1});
  d.epd[1].rewards_for_task_taken.push_back(22);
  // Set to a value the start doesn't produce, so finding 0 afterwards proves that the second start
  // wrote it again.
  m.secv_ns.last_completed_task_id_for_popup_display = -1;
  m.screen_episode_episode_started(1);
  EXPECT_EQ(d.epd[1].task_ids_completed.size(), 1u);
  EXPECT_TRUE(d.epd[1].rewards_for_task_taken.empty());
  EXPECT_EQ(d.play_cinematic_records.size(), 2u) << "the opening scene is queued again";
  EXPECT_EQ(m.secv_ns.last_completed_task_id_for_popup_display, 0);
}

TEST_F(MetaTest, OpenTasksFollowDependencies) {
  Main& m = start_meta();
  m.episodes_set_definitions({small_episode(1)});
  // The open tasks come from two places: the current definition held here and the saved records
  // under the same episode id. Both have to be set for a case to mean anything.
  m.smv_ns.epd = *m.episodes_get_epd(1);
  struct Case {
    std::vector<Record> records;
    std::vector<int32_t> open;
  };
  const Case cases[] = {
      {{{0, 1}}, {1, 2}},                       // dependencies on task 0 are met from the start
      {{{0, 1}, {1, 3}}, {2}},                  // any option completes a task
      {{{0, 1}, {2, 2}, {1, 1}}, {3}},          // all dependencies, in any order
      {{{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {4}},  // the completing task last
      {{}, {0}},                                // without the marker only the marker is open
      {all_records(small_episode(1)), {}},      // completed tasks are never open
  };
  for (const Case& c : cases) {
    m.ds.data->epd[1] = progress(1, c.records);
    // The order of the result counts too, since whole lists are compared. The number of records is
    // printed to identify a failing case.
    EXPECT_EQ(m.episode_get_active_tasks(), c.open) << c.records.size();
  }
  // With no current episode the list is empty, even though the records of the last case are still
  // in the save.
  m.smv_ns.epd.reset();
  EXPECT_TRUE(m.episode_get_active_tasks().empty());
}

TEST_F(MetaTest, TheLastCompletedTaskIsShownOnlyInTheLatestEpisode) {
  Main& m = start_meta();
  m.episodes_set_definitions({small_episode(1), small_episode(2)});
  struct Case {
    int32_t current;
    int32_t max;
    bool not_shown;
    int32_t expected;
  };
  // The last record is task 2, so 2 is expected when the flag is set and the current episode is
  // also the highest one. A cleared flag gives 0, and so does episode 1 once the save has reached
  // episode 2, even with its flag set.
  for (const Case& c : {Case{1, 1, true, 2}, Case{1, 1, false, 0}, Case{1, 2, true, 0}, Case{2, 2, true, 2}}) {
    m.smv_ns.epd = *m.episodes_get_epd(c.current);
    m.ds.data->max_episode_id = c.max;
    m.ds.data->epd[c.current] = progress(c.current, {{0, 1}, {2, 3}}, c.not_shown);
    EXPECT_EQ(m.screen_episode_last_completed_task_id_for_episode_tasks(), c.expected)
        << c.current << " " << c.max << " " << c.not_shown;
  }
}

TEST_F(MetaTest, TheNextEpisodeIsOfferedFromAnOlderEpisodeUntilItsOpeningSceneIsSeen) {
  Main& m = start_meta();
  struct Case {
    const char* name;
    int32_t current;
    int32_t max;
    bool current_complete;
    int next_records;
    int32_t next_opening;
    bool seen;
    bool offered;
  };
  const Case cases[] = {
      {"rule 1: complete, next just started, no opening scene", 1, 2, true, 1, 0, false, true},
      {"rule 2: opening scene not seen yet", 1, 2, false, 1, 7, false, true},
      {"rule 2: opening scene seen", 1, 2, true, 1, 7, true, false},
      {"rule 2: no opening scene, seen list empty", 1, 2, false, 3, 0, false, true},
      {"two episodes behind, opening scene seen", 1, 3, true, 1, 7, true, false},
      {"the latest episode itself, opening scene seen", 2, 2, true, 1, 7, true, false},
      // Mended: in the latest episode nothing leads on, with or without an opening scene.
      {"the latest episode without an opening scene", 2, 2, false, 1, 0, false, false},
      {"the latest episode, opening scene unseen", 2, 2, false, 1, 7, false, false},
  };
  for (const Case& c : cases) {
    std::vector<EpisodeDefinition> defs;
    // Three episodes are defined so that a save at episode 3 has a definition. Only the latest one
    // gets the opening scene under test; the others have none.
    for (int32_t id = 1; id <= 3; ++id) defs.push_back(small_episode(id, id == c.max ? c.next_opening : 0));
    m.episodes_set_definitions(defs);
    Data& d = *m.ds.data;
    // One Main serves all the cases, so progress and seen scenes left by the previous case have to
    // go first.
    d.epd.clear();
    d.seen_cinematic_records.clear();
    d.max_episode_id = c.max;
    m.smv_ns.epd = *m.episodes_get_epd(c.current);
    // The tasks are the same in all three definitions, so the first one can supply the finished
    // records for any current episode.
    d.epd[c.current] = progress(c.current, c.current_complete ? all_records(defs[0]) : std::vector<Record>{{0, 1}});
    // When the current episode is the latest, its progress is already set above and next_records
    // plays no part; writing here would overwrite it.
    if (c.current != c.max) {
      std::vector<Record> r{{0, 1}};
      // The marker counts as the first record, so next_records = 3 gives the tasks 0, 1 and 2.
      for (int i = 1; i < c.next_records; ++i) r.push_back({i, 1});
      d.epd[c.max] = progress(c.max, r);
    }
    // A seen scene is recorded by episode and cinematic together, so it is filed under the latest
    // episode, whose opening is being asked about.
    if (c.seen) d.seen_cinematic_records.push_back({.episode_id = c.max, .cinematic_id = c.next_opening});
    EXPECT_EQ(m.popup_meta_episode_tasks_should_add_next_event_task(), c.offered) << c.name;
  }
}

TEST(EpisodeProgress, StageMarksAreThirdsOfTheTotal) {
  // Marks are whole numbers rounded down: a third of 100 is 33 and two thirds are 66.
  EXPECT_EQ(MainEpisodes::episode_progress_stage_threshold(100, 0), 33);
  EXPECT_EQ(MainEpisodes::episode_progress_stage_threshold(100, 1), 66);
  struct Case {
    int32_t before;
    int32_t after;
    std::vector<int32_t> crossed;
  };
  // A mark is crossed when the value was below it before and has reached it after. So 32 to 33
  // crosses the first, while 33 to 66 crosses only the second because the first was already
  // reached. One step can cross both, as 30 to 70 does.
  for (const Case& c : {Case{30, 70, {0, 1}}, Case{0, 32, {}}, Case{32, 33, {0}}, Case{33, 66, {1}}, Case{33, 65, {}},
                        Case{66, 100, {}}}) {
    EXPECT_EQ(MainEpisodes::episode_progress_stages_crossed(100, c.before, c.after), c.crossed)
        << c.before << " -> " << c.after;
  }
  EXPECT_FLOAT_EQ(MainEpisodes::episode_progress_value(25, 100), 0.25f);
  // An episode whose total is zero reads as no progress instead of dividing by zero.
  EXPECT_FLOAT_EQ(MainEpisodes::episode_progress_value(0, 0), 0.0f);
}

TEST(EpisodeProgress, SpentCountsRecordsByTheirTasks) {
  const EpisodeDefinition e = small_episode(1);
  EXPECT_EQ(MainEpisodes::episode_progress_total(e), 600);
  // Task 0 is free, task 2 costs 200 and no task has the id 99, so 0 + 200 + 0 = 200. The cost is
  // looked up in the definition, as records carry only a task and an option.
  EXPECT_EQ(MainEpisodes::episode_progress_spent(e, progress(1, {{0, 1}, {2, 1}, {99, 1}})), 200)
      << "a record without a task adds nothing";
}

TEST_F(MetaTest, ShippedEpisodeTwoCrossesBothMarksWithOnePurchaseAndRewardsItsStages) {
  Main& m = start_meta();
  m.episodes_load(eng.files());
  const EpisodeDefinition& e2 = *m.episodes_get_epd(2);
  const int32_t total = MainEpisodes::episode_progress_total(e2);
  // Everything open before the range is bought first.
  const int32_t before = MainEpisodes::episode_progress_spent(e2, progress(2, {{0, 1}, {1, 1}, {2, 1}}));
  // The same records plus task 3. For both marks to be crossed, spending must lie below a third of
  // the total before this purchase and at two thirds or more after it, so shipped prices have to
  // keep that gap.
  const int32_t after = MainEpisodes::episode_progress_spent(e2, progress(2, {{0, 1}, {1, 1}, {2, 1}, {3, 2}}));
  EXPECT_EQ(MainEpisodes::episode_progress_stages_crossed(total, before, after), (std::vector<int32_t>{0, 1}));

  EXPECT_EQ(m.episode_progress_num_stage_markers(), 3);
  EXPECT_FALSE(m.episode_progress_reward_index(1, 0));
  EXPECT_FALSE(m.episode_progress_reward_index(1, 1));
  EXPECT_TRUE(m.episode_progress_reward_index(1, 2));
  // A stage without a reward index grants nothing and reports false, so callers can tell it from a
  // real grant.
  EXPECT_FALSE(m.episode_progress_grant_stage_reward(1, 0));
  EXPECT_FALSE(m.episode_progress_reward_index(9, 0)) << "an episode without indices has no rewards";

  // Read before the grant, to compare with the balance afterwards.
  const int32_t coins = m.ds.data->currencies[GameCurrency::Coin];
  ASSERT_TRUE(m.episode_progress_grant_stage_reward(2, 1));
  ASSERT_EQ(m.ds.data->rewards.size(), 1u);
  const auto& r = m.ds.data->rewards[0];
  // Stage numbers count from 0 while the box names count from 1: stage 1 gives box 2, and the
  // config path uses the index 1.
  EXPECT_EQ(r.reward_id, static_cast<int32_t>(RewardId::Episode_Progress_Box_2));
  EXPECT_EQ(r.config_json_reward_name, "economy.reward.episode_progress.stages[1]");
  EXPECT_FALSE(r.rewards.empty());
  EXPECT_EQ(m.ds.data->currencies[GameCurrency::Coin], coins) << "granting does not apply";
}

TEST(ShippedEpisodes, FollowTheTaskRules) {
  engine::Engine eng;
  // Reads the shipped data directly, without the fixture's temporary copy. The path is relative,
  // so the test has to run from the folder that holds data.
  eng.files().set_resources_dir("data");
  const auto episodes = EpisodeDefinition::load_all(eng.files());
  ASSERT_EQ(episodes.size(), 2u);
  // Every task form is used somewhere.
  bool single = false, manual = false, three = false, style = false, remove_images = false, remove_skins = false,
       pre = false, post = false, unlock = false;
  for (const auto& e : episodes) {
    for (const auto& t : e.tasks) {
      // Task 0 is left out because the start marker would otherwise satisfy the single-option form
      // by itself. The flags gather over both episodes, so a form may appear in either one.
      single |= t.num_options == 1 && t.id != 0;
      manual |= t.manual_approve;
      three |= t.num_options == 3;
      style |= t.type == Task::Type::Style;
      remove_images |= !t.remove_images.empty();
      remove_skins |= !t.remove_skins.empty();
      pre |= t.pre_cinematic_id != 0;
      post |= t.post_cinematic_id != 0;
      unlock |= t.task_unlock_progress_reward;
    }
  }
  EXPECT_TRUE(single && manual && three && style && remove_images && remove_skins && pre && post && unlock);
  // The first tasks of episode 1 are the ones the tasks popup opens by itself for.
  EXPECT_EQ(episodes[0].tasks[0].dependants, (std::vector<int32_t>{20, 21}));
}

}  // namespace
}  // namespace Tovu
