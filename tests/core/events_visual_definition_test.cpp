/*
 * Checks the visual definitions of events: reading from inline JSON, lookup by id, the order and
 * sprites of the shipped asset, and the logged failure when the asset holds a wrong value. The
 * shipped checks matter because other code finds entries by position.
 */
#include "core/events_visual_definition.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/core/definition_files.h"

namespace Tovu {
namespace {

using DefinitionFiles = ::Tovu::Test::DefinitionFiles;

TEST(EventsVisualDefinition, ReadsAFullAndAMinimalEntry) {
  const auto v = Json::from_json<EventsVisualDefinition>(Value::parse(R"({"events": [
    {"name": "E2_Neon", "id": 2, "go_puzzle_tween": "Events/Neon_Tween", "go_puzzle_fail_icon": "Events/Neon_Fail",
     "go_puzzle_outofmoves_progress": "Events/Neon_Progress",
     "spr_neon_off": [{"color": 2, "sprites": ["blue_off"]}],
     "spr_neon_on": [{"color": 7, "sprites": ["yellow_on_1", "yellow_on_2"]}], "glow": 3},
    {"id": 3}]})"));
  ASSERT_EQ(v.events.size(), 2u);
  const auto& neon = v.events[0];
  EXPECT_EQ(neon.go_puzzle_outofmoves_progress, "Events/Neon_Progress");
  ASSERT_EQ(neon.spr_neon_on.size(), 1u);
  EXPECT_EQ(neon.spr_neon_on[0].color, 7);
  EXPECT_EQ(neon.spr_neon_on[0].sprites.size(), 2u);
  EXPECT_EQ(v.events[1].go_puzzle_tween, "");
  EXPECT_TRUE(v.events[1].spr_neon_off.empty());
  // find() gives a pointer into the record's own vector, not a copy, so the pointer holds only
  // while that vector is unchanged. An unknown id gives null.
  EXPECT_EQ(v.find(3), &v.events[1]);
  EXPECT_EQ(v.find(4), nullptr);
}

// Entry id - 1 belongs to event kind id, and the neon hint needs the second entry
// with a sprite for every basic colour.
TEST(EventsVisualDefinition, ShippedAssetListsTheKindsInOrderWithNeonSprites) {
  const DefinitionFiles env;
  const auto v = EventsVisualDefinition::load(env.files);
  ASSERT_TRUE(v.has_value());
  ASSERT_EQ(v->events.size(), 9u);
  // Index 0 must hold id 1, and so on up to index 8 with id 9.
  for (size_t i = 0; i < v->events.size(); ++i) EXPECT_EQ(v->events[i].id, static_cast<int32_t>(i + 1));
  const auto& neon = v->events[1];
  // Pointers let one loop check both lists without copying them.
  for (const auto* sprites : {&neon.spr_neon_off, &neon.spr_neon_on}) {
    ASSERT_EQ(sprites->size(), 6u);
    for (int32_t color = 2; color <= 7; ++color) {
      // Colours run from 2 to 7 and indices from 0 to 5, so colour 7 must be at index 5.
      EXPECT_EQ((*sprites)[color - 2].color, color);
      EXPECT_FALSE((*sprites)[color - 2].sprites.empty());
    }
  }
}

TEST(EventsVisualDefinition, MissingOrBrokenAssetIsLogged) {
  const DefinitionFiles env;
  env.put("Events.json", R"({"events": [{"id": "two"}]})");
  engine::LogCapture log;
  EXPECT_FALSE(EventsVisualDefinition::load(env.files).has_value());
  EXPECT_TRUE(log.contains("[events] Can not read Events: events[0].id: expected an integer"));
}

}  // namespace
}  // namespace Tovu
