/*
 * Checks how episode documents become EpisodeDefinition records, first from inline JSON and then
 * through load_all on the definition files. The inline tests fix the field mapping, the defaults
 * and the tolerance for unknown members. The tests on files check the links and costs of the
 * shipped episodes, and that a file with a wrong value yields no episodes but a log line with the
 * path to that value.
 */
#include "core/episode_definition.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "tests/core/definition_files.h"

namespace Tovu {
namespace {

using Task = EpisodeDefinition::Task;
using DefinitionFiles = ::Tovu::Test::DefinitionFiles;

TEST(EpisodeDefinition, ReadsAFullDocument) {
  // Lists come in two forms here: intro_card_texts is wrapped in "$type" and "$values", while
  // guest_characters and tasks are plain arrays. Both must read into vectors.
  const Value j = Value::parse(R"({
    "$type": "Tovu.EpisodeDefinition, qb_core",
    "id": 3, "variant_id": 1, "name": "Harbour", "description": "d",
    "opening_cinematic_id": 7, "opening_cinematic_setting": 1, "opening_cinematic_is_skippable": true,
    "style_character_name": "Ann", "style_character_gender": "female",
    "intro_card_texts": {"$type": "List<String>", "$values": ["a", "b"]},
    "intro_character_name": "Ann",
    "guest_characters": [{"name": "Bo", "episode_id": 2}],
    "tasks": [{
      "id": 301, "task_index": 0, "task_name": "Paint", "num_options": 3, "manual_approve": true,
      "cost_coins": 450, "task_unlock_progress_reward": true, "editing_icon": "i",
      "post_character_animation": "Cheer", "post_idle_anim_override": "Idle2", "post_talk_anim_override": "Talk2",
      "dependencies": [300], "dependants": [302, 303], "option_texts": ["x", "y", "z"],
      "pre_cinematic_id": 8, "pre_cinematic_setting": 2, "pre_cinematic_is_skippable": true,
      "post_cinematic_id": 9, "post_cinematic_setting": 1, "post_cinematic_is_skippable": true,
      "type": 4, "image_type": 2, "remove_images": ["old"], "remove_skins": ["skin"],
      "install_fade": true, "install_drop": true, "edit_fade": true, "edit_drop": true
    }]
  })");
  const auto e = Json::from_json<EpisodeDefinition>(j);
  EXPECT_EQ(e.id, 3);
  // Enumerations are stored as numbers in the document: setting 1 reads as Style, and setting 2
  // further down as Episode_Complete.
  EXPECT_EQ(e.opening_cinematic_setting, Task::Type::Style);
  EXPECT_TRUE(e.opening_cinematic_is_skippable);
  EXPECT_EQ(e.intro_card_texts, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(e.guest_characters.size(), 1u);
  EXPECT_EQ(e.guest_characters[0].episode_id, 2);
  ASSERT_EQ(e.tasks.size(), 1u);
  const Task& t = e.tasks[0];
  EXPECT_EQ(t.id, 301);
  EXPECT_EQ(t.cost_coins, 450);
  EXPECT_EQ(t.dependants, (std::vector<int32_t>{302, 303}));
  EXPECT_EQ(t.pre_cinematic_setting, Task::Type::Episode_Complete);
  EXPECT_EQ(t.post_cinematic_id, 9);
  EXPECT_EQ(t.type, Task::Type::Endless_Loop);
  EXPECT_EQ(t.image_type, Task::ImageType::Remove);
  EXPECT_EQ(t.remove_skins, (std::vector<std::string>{"skin"}));
  EXPECT_TRUE(t.edit_drop);
}

TEST(EpisodeDefinition, MinimalDocumentKeepsDefaultsAndUnknownMembersAreIgnored) {
  const Value j = Value::parse(R"({"id": 4, "tasks": [{"id": 1, "future_field": {"x": 1}}], "theme": "new"})");
  const auto e = Json::from_json<EpisodeDefinition>(j);
  EXPECT_EQ(e.id, 4);
  EXPECT_EQ(e.name, "");
  EXPECT_TRUE(e.guest_characters.empty());
  ASSERT_EQ(e.tasks.size(), 1u);
  EXPECT_EQ(e.tasks[0].cost_coins, 0);
  // A task without a "type" member gets Design, so absence can not be told from an explicit Design
  // after reading.
  EXPECT_EQ(e.tasks[0].type, Task::Type::Design);
  EXPECT_TRUE(e.tasks[0].dependencies.empty());
}

// The shipped episodes are what the save upgrade recounts coins from: their task
// links must stay inside their episode, the start marker and the completing task
// cost nothing and every other task costs something.
TEST(EpisodeDefinition, ShippedEpisodesAreConsistent) {
  const DefinitionFiles env;
  const auto episodes = EpisodeDefinition::load_all(env.files);
  ASSERT_GE(episodes.size(), 2u);
  std::set<int32_t> episode_ids;
  for (const auto& e : episodes) {
    // insert() reports false in second for an id already in the set, so a repeated episode id
    // fails here and is printed.
    EXPECT_TRUE(episode_ids.insert(e.id).second) << e.id;
    ASSERT_FALSE(e.tasks.empty()) << e.id;
    std::set<int32_t> ids;
    // All ids are collected before any link is checked, because dependants may name tasks that
    // come later in the list.
    for (const auto& t : e.tasks) EXPECT_TRUE(ids.insert(t.id).second) << t.id;
    int completing = 0;
    for (const auto& t : e.tasks) {
      // Id 0 is the start marker. It and the completing task must be free; a cost of 0 on another
      // task fails below.
      if (t.id == 0 || t.type == Task::Type::Episode_Complete) {
        EXPECT_EQ(t.cost_coins, 0) << t.id;
      } else {
        EXPECT_GT(t.cost_coins, 0) << t.id;
      }
      for (const int32_t d : t.dependencies) EXPECT_TRUE(ids.count(d)) << t.id << " needs " << d;
      for (const int32_t d : t.dependants) EXPECT_TRUE(ids.count(d)) << t.id << " unlocks " << d;
      if (t.type == Task::Type::Episode_Complete) ++completing;
      // num_options is stored apart from the texts, so the two must be kept in step when an
      // episode is edited: 3 options need exactly 3 texts.
      EXPECT_EQ(t.option_texts.size(), static_cast<size_t>(t.num_options)) << t.id;
    }
    EXPECT_EQ(completing, 1) << e.id;
  }
}

TEST(EpisodeDefinition, UnreadableFileGivesNoEpisodesAndIsLogged) {
  const DefinitionFiles env;
  // One wrong value in one task is enough to lose the whole file: the result is empty, not a list
  // without that episode.
  env.put("_GameData/Episodes/episodes.json", R"([{"id": 1, "tasks": [{"id": "seven"}]}])");
  engine::LogCapture log;
  EXPECT_TRUE(EpisodeDefinition::load_all(env.files).empty());
  // The path in the message counts from the top-level array, so [0].tasks[0].id is the first task
  // of the first episode. On failure the first captured line is printed, if there is one.
  EXPECT_TRUE(log.contains("[episodes] Can not read _GameData/Episodes/episodes: [0].tasks[0].id: expected an integer"))
      << (log.lines().empty() ? "" : log.lines()[0].text);
}

TEST(EpisodeDefinition, TaskEnumerationsCarryTheirDeclaredValuesAndNames) {
  EXPECT_EQ(static_cast<int>(Task::Type::Endless_Loop), 4);
  EXPECT_EQ(enum_parse<Task::Type>("Episode_Complete"), Task::Type::Episode_Complete);
  EXPECT_EQ(enum_name(Task::ImageType::Remove), "Remove");
}

}  // namespace
}  // namespace Tovu
