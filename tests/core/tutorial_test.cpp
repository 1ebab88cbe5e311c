/*
 * Checks how tutorials are read from JSON into steps, and how the shipped ones are loaded. The
 * first tests fix the reading rules: defaults for absent parts, list shapes, enumerations by
 * number or name, and unknown members. The loading tests then use the shipped definition files,
 * through load_all for the whole set and load_level_tutorial for a single one by id. A tutorial
 * has no id of its own but goes by that of its first step, which is why those ids have to be
 * unique.
 */
#include "core/tutorial.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "tests/core/definition_files.h"

namespace Tovu {
namespace {

using Step = Tutorial::Step;
using Cell = Step::Puzzle::Cell;
using DefinitionFiles = ::Tovu::Test::DefinitionFiles;

TEST(Tutorial, StepWithOnlyIdTypeAndTriggerHasEveryPartEmpty) {
  const auto step = Json::from_json<Step>(Value::parse(R"({"id": "Tap", "type": 2, "trigger": {"type": 6}})"));
  EXPECT_EQ(step.id, "Tap");
  EXPECT_EQ(step.type, Step::Type::WaitCondition);
  EXPECT_EQ(step.trigger.type, MHubMessageType::Puzzle);
  // The optional parts stay unset, so a trigger without an id can be told from one whose id is
  // empty.
  EXPECT_FALSE(step.trigger.category.has_value());
  EXPECT_FALSE(step.trigger.id.has_value());
  EXPECT_TRUE(step.trigger.data.is_null());
  EXPECT_EQ(step.state.passed_level, 0);
  EXPECT_EQ(step.state.tutorial_not_marked, 0);
  EXPECT_EQ(step.auto_action_before.name, "");
  EXPECT_TRUE(step.view_insert_tagpath.is_empty());
  EXPECT_EQ(step.locking.hvgd.initial_state, HudVisibleGroupData::InitialState::AllHidden);
  EXPECT_TRUE(step.locking.hvgd.visible.empty());
  EXPECT_TRUE(step.locking.lock_tagpaths.empty());
  EXPECT_FALSE(step.puzzle.locking.all_chips);
  // Three flags are there even when the JSON has no "inboosters" at all.
  EXPECT_EQ(step.puzzle.locking.inboosters, (std::array<bool, 3>{false, false, false}));
  EXPECT_TRUE(step.puzzle.allowed_cells.empty());
  EXPECT_TRUE(step.puzzle.target_cells.empty());
}

TEST(Tutorial, ReadsAFullStep) {
  // The ten state members get the different values 1 to 10, so a value read into the wrong field
  // shows up. "$type" entries are type notes in the data and are skipped.
  const auto step = Json::from_json<Step>(Value::parse(R"({
    "$type": "Tovu.Tutorial+Step, qb_core",
    "id": "Open_Tasks", "rank": 2, "type": 1,
    "trigger": {"type": 2, "category": "c", "id": "Episode_Tasks", "data": {"k": 1}},
    "state": {"passed_level": 1, "current_level": 2, "current_episode": 3, "cinematic_completed": 4,
              "task_completed": 5, "task_not_completed": 6, "item_owned": 7, "item_not_owned": 8,
              "showroom_not_named": 9, "tutorial_not_marked": 10},
    "auto_action_before": {"name": "Give_Currency", "parameter": "Coin, 250"},
    "auto_action_after": {"name": "Mark_Tutorial", "parameter": "2"},
    "prefab_insert_tagpath": {"max_wait_in_secs": 2.5, "tag": "Hud", "path": "A/B", "recursive": true},
    "locking": {
      "hvgd": {"initial_state": 1, "visible": [8, 9], "hidden": [0],
               "anchor_overrides": [{"hud_id": 7, "anchor_loc": 4}],
               "initial_lock_state": 1, "_lock": [1], "unlock": [8]},
      "lock_tagpaths": [{"tag": "Hud", "recursive": true}],
      "unlock_tagpaths": {"$type": "List<Util+TagPath>", "$values": [{"path": "Canvas/Play"}]}},
    "puzzle": {"locking": {"all_chips": true, "inboosters": [true, false, true]},
               "allowed_cells": [{"x": 4, "y": 5}, {"x": 5, "y": 5}], "target_cells": [{"x": 1, "y": 9}],
               "center_last_created_chip": true},
    "text": "Spend coins"
  })"));
  EXPECT_EQ(step.rank, 2);
  EXPECT_EQ(step.trigger.id, "Episode_Tasks");
  EXPECT_EQ(step.trigger.data, Value::parse(R"({"k": 1})"));
  EXPECT_EQ(step.state.current_episode, 3);
  EXPECT_EQ(step.state.showroom_not_named, 9);
  EXPECT_EQ(step.state.tutorial_not_marked, 10);
  EXPECT_EQ(step.auto_action_before.parameter, "Coin, 250");
  EXPECT_EQ(step.auto_action_after.name, "Mark_Tutorial");
  // The JSON key is "prefab_insert_tagpath" while the field is view_insert_tagpath; renaming the
  // key to match would lose the value in existing data.
  EXPECT_DOUBLE_EQ(step.view_insert_tagpath.max_wait_in_secs, 2.5);
  EXPECT_EQ(step.view_insert_tagpath.path, "A/B");
  EXPECT_TRUE(step.view_insert_tagpath.recursive);
  const auto& hvgd = step.locking.hvgd;
  EXPECT_EQ(hvgd.initial_state, HudVisibleGroupData::InitialState::AllVisible);
  // Numbers become ids in the order given: 8 is Button_EpisodeTasks and 9 is Button_Episodes.
  EXPECT_EQ(hvgd.visible, (std::vector<HudId>{HudId::Button_EpisodeTasks, HudId::Button_Episodes}));
  ASSERT_EQ(hvgd.anchor_overrides.size(), 1u);
  EXPECT_EQ(hvgd.anchor_overrides[0].anchor_loc, HudAnchorLocation::BottomRight);
  EXPECT_EQ(hvgd._lock, (std::vector<HudId>{HudId::Panel_Coins}));
  // This list came wrapped in an object with "$values", whereas lock_tagpaths was a plain array;
  // both shapes must read as a list.
  ASSERT_EQ(step.locking.unlock_tagpaths.size(), 1u);
  EXPECT_EQ(step.locking.unlock_tagpaths[0].path, "Canvas/Play");
  EXPECT_EQ(step.puzzle.locking.inboosters, (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(step.puzzle.allowed_cells, (std::vector<Cell>{{4, 5}, {5, 5}}));
  EXPECT_EQ(step.puzzle.target_cells, (std::vector<Cell>{{1, 9}}));
  EXPECT_TRUE(step.puzzle.center_last_created_chip);
  EXPECT_EQ(step.text, "Spend coins");
}

TEST(Tutorial, InboosterListsOfEveryShapeGiveThreeFlags) {
  struct Case {
    const char* inboosters;
    std::array<bool, 3> expected;
  };
  // The result has three flags whatever the input: missing places are false and a fourth entry is
  // dropped. So [true] gives true, false, false, and null gives three times false.
  const Case cases[] = {
      {"null", {false, false, false}},
      {"[]", {false, false, false}},
      {"[true]", {true, false, false}},
      {"[false, true, true]", {false, true, true}},
      {"[true, true, true, true]", {true, true, true}},
      {R"({"$type": "Boolean[]", "$values": [false, false, true]})", {false, false, true}},
  };
  for (const auto& c : cases) {
    // Builds a small object around each case, for example {"inboosters": [true]}.
    const auto locking =
        Json::from_json<Step::Puzzle::Locking>(Value::parse(std::string(R"({"inboosters": )") + c.inboosters + "}"));
    EXPECT_EQ(locking.inboosters, c.expected) << c.inboosters;
  }
}

TEST(Tutorial, IdIsTheFirstStepsIdAndUnknownMembersAreIgnored) {
  const auto t = Json::from_json<Tutorial>(
      Value::parse(R"({"steps": [{"id": "Head", "trigger": {"type": 4}, "mood": "calm"}, {"id": "S1"}], "extra": 1})"));
  // The second step's "S1" plays no part in the id.
  EXPECT_EQ(t.tutorial_id(), "Head");
  EXPECT_EQ(t.steps.size(), 2u);
  // With no steps the id is empty; the first step must not be read from an empty list.
  EXPECT_EQ(Tutorial{}.tutorial_id(), "");
}

TEST(Tutorial, ShippedTutorialsLoadWithUniqueIds) {
  const DefinitionFiles env;
  engine::LogCapture log;
  const auto tutorials = Tutorial::load_all(env.files);
  // Loading the shipped data must not log a single line, so a warning about one tutorial is enough
  // to fail here.
  EXPECT_TRUE(log.lines().empty());
  ASSERT_GE(tutorials.size(), 2u);
  std::set<std::string> ids;
  for (const auto& t : tutorials) {
    ASSERT_GE(t.steps.size(), 2u) << t.tutorial_id();
    // insert() reports false in second when the id is already in the set, which catches
    // duplicates.
    EXPECT_TRUE(ids.insert(t.tutorial_id()).second) << t.tutorial_id();
    EXPECT_NE(t.steps[0].trigger.type, MHubMessageType::None) << t.tutorial_id();
  }
}

TEST(Tutorial, LevelTutorialLoadsByIdAndOddIdsAreRefused) {
  const DefinitionFiles env;
  const auto t = Tutorial::load_level_tutorial(env.files, "Inbooster1_Intro");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->tutorial_id(), "Inbooster1_Intro");

  // The id becomes part of a resource path, so an empty id, slashes, dots that climb out of the
  // folder and blanks are refused before reading.
  for (const char* id : {"", "../_GameData/tutorials", "a/b", "x y"}) {
    engine::LogCapture log;
    EXPECT_FALSE(Tutorial::load_level_tutorial(env.files, id).has_value()) << id;
    EXPECT_TRUE(log.contains("[tutorial] Refused tutorial id")) << id;
  }
  // A well-formed id with no resource behind it fails differently: it is looked up, and the log
  // names the path that was tried.
  engine::LogCapture log;
  EXPECT_FALSE(Tutorial::load_level_tutorial(env.files, "No_Such_Tutorial").has_value());
  EXPECT_TRUE(log.contains("[tutorial] Can not read Tutorials/No_Such_Tutorial: no such resource"));
}

TEST(Tutorial, EnumerationsMayBeGivenByNumberOrByName) {
  // Names and numbers may be mixed within one list: "Panel_Coins" stands next to 22, which is
  // Panel_Gems.
  const auto step = Json::from_json<Step>(Value::parse(R"({"id": "S", "type": "WaitConditionInputEnabled",
      "trigger": {"type": "Popup_Opened", "id": "Shop"},
      "locking": {"hvgd": {"initial_state": "AllVisible", "visible": ["Panel_Coins", 22],
                           "anchor_overrides": [{"hud_id": "Button_Play", "anchor_loc": "Bottom"}]}}})"));
  EXPECT_EQ(step.type, Step::Type::WaitConditionInputEnabled);
  EXPECT_EQ(step.trigger.type, MHubMessageType::Popup_Opened);
  EXPECT_EQ(step.locking.hvgd.initial_state, HudVisibleGroupData::InitialState::AllVisible);
  EXPECT_EQ(step.locking.hvgd.visible, (std::vector<HudId>{HudId::Panel_Coins, HudId::Panel_Gems}));
  EXPECT_EQ(step.locking.hvgd.anchor_overrides[0].anchor_loc, HudAnchorLocation::Bottom);

  try {
    Json::from_json<Step>(Value::parse(R"({"type": "step"})"));
    // FAIL returns from the test, so it is reached only if the read did not throw.
    FAIL() << "a name that is not declared must not read";
  } catch (const Json::ReadError& e) {
    // The message starts with the member that failed, which lets an author find the spot in the
    // data.
    EXPECT_STREQ(e.what(), "type: unknown enumeration name \"step\"");
  }
}

TEST(Tutorial, HudIdsNameTheFiftyEightItemsAndTheManager) {
  const auto ids = enum_entries<HudId>();
  ASSERT_EQ(ids.size(), 59u);
  // The values 0 to 57 must follow the order of declaration without gaps, because data files give
  // these ids as numbers. An item inserted in the middle would shift the meaning of the later
  // ones.
  for (int32_t i = 0; i < 58; ++i) EXPECT_EQ(static_cast<int32_t>(ids[i].value), i);
  // The manager lies outside that run, at 9999999, and makes the 59th entry.
  EXPECT_EQ(enum_parse<HudId>("HUD_MANAGER"), static_cast<HudId>(9999999));
}

}  // namespace
}  // namespace Tovu
