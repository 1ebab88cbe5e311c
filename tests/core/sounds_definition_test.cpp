/*
 * Checks how the sound table is read and that the shipped table agrees with the ids in the code.
 * Members left out of an entry read as empty, and a lookup by an id without an entry gives null.
 */
#include "core/sounds_definition.h"

#include <gtest/gtest.h>

#include "tests/core/definition_files.h"

namespace Tovu {
namespace {

using DefinitionFiles = ::Tovu::Test::DefinitionFiles;

TEST(SoundsDefinition, ReadsAFullAndAMinimalEntry) {
  const auto s = Json::from_json<SoundsDefinition>(Value::parse(R"({"sounds": [
    {"name": "Puzzle_Blast", "sound_id": 1, "clips": ["blast_1", "blast_2"], "volume": 0.8},
    {"sound_id": 24}]})"));
  ASSERT_EQ(s.sounds.size(), 2u);
  EXPECT_EQ(s.sounds[0].clips, (std::vector<std::string>{"blast_1", "blast_2"}));
  EXPECT_EQ(s.sounds[1].name, "");
  EXPECT_TRUE(s.sounds[1].clips.empty());
  // Compares addresses: find points into the table instead of at a copy, so its result must not
  // outlive the table.
  EXPECT_EQ(s.find(SoundID::Puzzle_Tap), &s.sounds[1]);
  EXPECT_EQ(s.find(SoundID::Puzzle_Shuffle), nullptr);
}

// Every id must have a table entry with a clip, named as its id, exactly once, and
// both music tracks are named.
TEST(SoundsDefinition, ShippedTableHasEveryIdOnceWithClips) {
  const DefinitionFiles env;
  const auto table = SoundsDefinition::load(env.files);
  ASSERT_TRUE(table.has_value());
  for (const auto& entry : enum_entries<SoundID>()) {
    // Counting all matches, rather than stopping at the first, makes a duplicate entry fail as
    // well as a missing one.
    int found = 0;
    for (const auto& sound : table->sounds) {
      if (sound.sound_id != entry.value) continue;
      ++found;
      EXPECT_EQ(sound.name, entry.name);
      EXPECT_FALSE(sound.clips.empty()) << entry.name;
    }
    EXPECT_EQ(found, 1) << entry.name;
  }
  EXPECT_EQ(enum_entries<SoundID>().size(), static_cast<size_t>(NUM_SOUND_IDS));
  EXPECT_FALSE(table->clip_music_meta.empty());
  EXPECT_FALSE(table->clip_music_puzzle.empty());
}

}  // namespace
}  // namespace Tovu
