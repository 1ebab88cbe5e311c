/*
 * Loads levels with two lava lamps from generated JSON and checks which colour a lamp shows, when
 * it moves on and which colour can hit it. A lamp's sequence comes from the number color0, or from
 * the level's spawn colours when that is zero or absent. The number holds six steps of three bits
 * each, the first step in the highest place, with 0 for an empty step and the chip ids 2 to 7 for
 * colours. Turns are mostly imitated with step_turn, which calls the static hooks for all lamps on
 * the board. The remaining tests check the packing of the number and the levels that must be
 * refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/board/level_load_result.h"
#include "puzzle/elements/accessor_chip_element_lava_lamp.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;
using Color = ChipDefinition::Color;
using Lamp = Accessor_ChipElementLavaLamp;

const std::string H = std::to_string(::Tovu::Test::HEAVY_ID);

// Lists all six colour ids and gives weight 0 to those not asked for, so an empty argument makes a
// level that spawns no colour.
Value weights(std::initializer_list<int> spawned) {
  Value out = Value::array();
  for (int c = 2; c <= 7; ++c) {
    const bool on = std::find(spawned.begin(), spawned.end(), c) != spawned.end();
    out.push_back({{"cid", c}, {"weight", on ? 100 : 0}});
  }
  return out;
}

// Lamps at (0, 0) and (2, 0) with the given custom data (null: none), a pair at (4, 0)
// and (5, 0) apart from them, heavy chips below.
std::string lamp_level(const Value& custom0, const Value& custom2, const Value& spawn, bool cage_on_second = false) {
  Value cells = Value::array();
  const std::vector<std::string> row0 = {"79", H, "79", H, "2", "2"};
  for (int x = 0; x < 6; ++x) {
    Value chip = {{"id", std::stoi(row0[static_cast<size_t>(x)])}};
    const Value& custom = x == 0 ? custom0 : custom2;
    // A null leaves the key out of the chip altogether, which is how a lamp without custom data is
    // made.
    if ((x == 0 || x == 2) && !custom.is_null()) chip["custom_data"] = custom;
    Value cell = {{"x", x}, {"y", 0}, {"cid1", chip}};
    // The cage goes into the cell's second layer, over the lamp, and leaves the lamp's own entry
    // as it was.
    if (x == 2 && cage_on_second) cell["cid2"] = {{"id", 54}};
    cells.push_back(cell);
    cells.push_back({{"x", x}, {"y", 1}, {"cid1", {{"id", ::Tovu::Test::HEAVY_ID}}}});
  }
  Value level = {{"format_version", 12},   {"max_moves", 10},
                 {"level_index", 21},      {"targets", Value::array({Value{{"cid", 79}, {"amount", 2}}})},
                 {"spawn_weights", spawn}, {"cells", cells}};
  return level.dump();
}

// Gives null when the cell no longer holds a lamp, for instance after it was destroyed.
Lamp* lamp_at(PuzzleWorld& w, int x) { return dynamic_cast<Lamp*>(w.cell(x, 0).cd.acc.get()); }

// A turn with (or without) a move, as far as the lamps' hook sees it.
void step_turn(PuzzleWorld& w, bool move = true) {
  Lamp::on_turn_started();
  w.main.spv_ns.move_made_in_turn = move;
  Lamp::on_post_stabilize();
  // The second pass in the same turn must not move the lamp again. If it did, a Blue, Red, Yellow
  // lamp would show Yellow after one turn instead of Red.
  Lamp::on_post_stabilize();
}

TEST(ElementLavaLamp, CyclesThroughItsSequenceOneStepPerMoveTurn) {
  struct Case {
    const char* name;
    Value custom;
    Value spawn;
    std::vector<Color> shown;  // step 0, 1, ...
  };
  // 93696 is 2 * 32768 + 6 * 4096 + 7 * 512, so Blue, Red, Yellow; the empty steps after the last
  // colour are dropped and the cycle has length 3. The value 4 sets only the last step, to Pink,
  // so the five empty steps before it count and the cycle has length 6.
  const Case cases[] = {
      {"three colours then three empty steps",
       Value{{"color0", 93696}},
       weights({2, 3}),
       {Color::Blue, Color::Red, Color::Yellow, Color::Blue}},
      {"the spawn colours, last listed first",
       Value{{"color0", 0}},
       weights({2, 3, 6}),
       {Color::Red, Color::Green, Color::Blue, Color::Red}},
      {"no custom data: the spawn colours", Value(), weights({4, 7}), {Color::Yellow, Color::Pink, Color::Yellow}},
      {"an empty step before the last colour stays in the cycle",
       Value{{"color0", 4}},
       weights({2}),
       {Color::No_Color, Color::No_Color, Color::No_Color, Color::No_Color, Color::No_Color, Color::Pink,
        Color::No_Color}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleWorld w;
    ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(lamp_level(c.custom, c.custom, c.spawn), 1).ok());
    ASSERT_TRUE(w.settle());
    Lamp* lamp = lamp_at(w, 0);
    ASSERT_NE(lamp, nullptr);
    for (size_t step = 0; step < c.shown.size(); ++step) {
      SCOPED_TRACE(step);
      EXPECT_EQ(lamp->cur_color, c.shown[step]);
      // The step wraps with the cycle length: in the first case the fourth look is 3 % 3 = 0, the
      // first colour again.
      EXPECT_EQ(lamp->extra_state(w.cell(0, 0).cd), (Value{{"color", std::string(enum_name(c.shown[step]))},
                                                           {"step", static_cast<int32_t>(step) % lamp->color_count}}));
      // Only the colour it shows hits it; an empty step is hit by none.
      for (const Color colour : {Color::Blue, Color::Green, Color::Red, Color::Yellow, Color::Pink}) {
        EXPECT_EQ(lamp->is_color_match(w.cell(0, 0), w.cell(0, 0).cd, colour), colour == c.shown[step]);
      }
      step_turn(w);
    }
  }
}

TEST(ElementLavaLamp, ARedMatchBesideItHitsItOnlyWhileItShowsRed) {
  PuzzleWorld w;
  // Blue, Red: the red pair at (4, 0) and (5, 0) is moved beside the lamp by hand.
  ASSERT_TRUE(w.main
                  .screen_puzzle_headless_load_level(
                      lamp_level(Value{{"color0", 2 * 32768 + 6 * 4096}}, Value(), weights({2})), 1)
                  .ok());
  ASSERT_TRUE(w.settle());
  auto red_hit = [&w] {
    // The hit gets a turn index of its own, so it is not taken for part of an earlier turn's
    // damage.
    ++w.main.spv_ns.turn_index;
    w.main.damage_chip(w.cell(0, 0), 6, -1, false, false, false, false, false, -1);
  };
  Lamp* lamp = lamp_at(w, 0);
  ASSERT_NE(lamp, nullptr);
  ASSERT_EQ(lamp->cur_color, Color::Blue);
  EXPECT_FALSE(lamp->is_color_match(w.cell(0, 0), w.cell(0, 0).cd, Color::Red));
  step_turn(w);
  EXPECT_TRUE(lamp->is_color_match(w.cell(0, 0), w.cell(0, 0).cd, Color::Red));
  red_hit();
  // One hit is enough to destroy the lamp, which leaves the cell with id 0.
  EXPECT_EQ(w.cid(0, 0), 0);
}

TEST(ElementLavaLamp, AnOverlayThatKeepsStatesAndABoosterTurnKeepItsColour) {
  PuzzleWorld w;
  ASSERT_TRUE(w.main
                  .screen_puzzle_headless_load_level(
                      lamp_level(Value{{"color0", 93696}}, Value{{"color0", 93696}}, weights({2}), true), 1)
                  .ok());
  ASSERT_TRUE(w.settle());
  // Without a move both lamps stay on their first step, the free one as well as the caged one.
  step_turn(w, false);  // an in-level booster's turn
  EXPECT_EQ(lamp_at(w, 0)->cur_color, Color::Blue);
  EXPECT_EQ(lamp_at(w, 2)->cur_color, Color::Blue);
  // Matches the blue pair in a real turn. The heavy chip at (3, 0) keeps the match from touching
  // the second lamp, so only the turn's end can change the lamps.
  ASSERT_TRUE(w.main.screen_puzzle_headless_tap(4, 0, w.main.hv_ns.frames + 2000));
  EXPECT_EQ(lamp_at(w, 0)->cur_color, Color::Red);
  EXPECT_EQ(lamp_at(w, 2)->cur_color, Color::Blue);  // under the cage
  const Value snapshot = w.main.screen_puzzle_headless_snapshot();
  // The extra state is keyed by cell index, which in row 0 equals x. The caged lamp keeps its step
  // as well as its colour.
  EXPECT_EQ(snapshot["extra"]["0"], (Value{{"color", "Red"}, {"step", 1}}));
  EXPECT_EQ(snapshot["extra"]["2"], (Value{{"color", "Blue"}, {"step", 0}}));
}

// A drop-down entry n above 0 is stored as the chip id n + 1, and entry 0 stays 0. Entries 1, 0, 5
// become the steps 2, 0, 6, and 2 * 32768 + 6 * 512 gives 68608. A stored step of 1 therefore
// cannot come from the editor.
TEST(ElementLavaLamp, TheEditorsStepsPackIntoColor0AndBack) {
  // Drop-down entries: 0 none, 1 Blue, 2 Green, 3 Pink, 4 Purple, 5 Red, 6 Yellow.
  EXPECT_EQ(Lamp::color0_from_entries({1, 0, 5, 0, 0, 0}), 68608);
  EXPECT_EQ(Lamp::color0_from_entries({1, 5, 6, 0, 0, 0}), 93696);
  EXPECT_EQ(Lamp::color0_from_entries({0, 0, 0, 0, 0, 3}), 4);
  // Covers a gap, a full start, a lone last step and both ends of the range, since the loader and
  // the editor must agree on each.
  for (const int32_t value : {68608, 93696, 4, 0, Lamp::COLOR0_MAX}) {
    EXPECT_EQ(Lamp::color0_from_entries(Lamp::entries_from_color0(value)), value) << value;
  }
  // What the serializer reads it writes back.
  Lamp::CustomDataSerializer serializer;
  ChipDefinition::ChipCustomData custom;
  ASSERT_FALSE(serializer.deserialize(custom, Value{{"id", 79}, {"custom_data", {{"color0", 68608}}}}).has_value());
  // serialize adds its key to an object that already exists, and the id is not among the things it
  // writes.
  Value written = Value::object();
  serializer.serialize(custom, written);
  EXPECT_EQ(written, (Value{{"custom_data", {{"color0", 68608}}}}));
}

TEST(ElementLavaLamp, ALampWithoutAPlayableSequenceRefusesTheLevel) {
  struct Case {
    const char* name;
    Value custom;
    Value spawn;
  };
  // 2 * 8 + 1 is 17, which puts 2 in the fifth step and the forbidden 1 in the sixth.
  const Case cases[] = {
      {"above six steps", Value{{"color0", Lamp::COLOR0_MAX + 1}}, weights({2})},
      {"below zero", Value{{"color0", -1}}, weights({2})},
      {"a step of 1", Value{{"color0", 2 * 8 + 1}}, weights({2})},
      {"not a number", Value{{"color0", "Blue"}}, weights({2})},
      {"the spawn colours of a level that spawns none", Value{{"color0", 0}}, weights({})},
      {"no custom data in a level that spawns none", Value(), weights({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleWorld w;
    // The second lamp has no custom data. Where colour 2 spawns it has a sequence of its own, so
    // the first lamp alone causes the refusal.
    const auto result = w.main.screen_puzzle_headless_load_level(lamp_level(c.custom, Value(), c.spawn), 1);
    EXPECT_FALSE(result.ok());
    // rfind with position 0 can match only at the start, so this asks whether the error begins
    // with the prefix.
    EXPECT_EQ(result.error.rfind(LevelLoadResult::ERROR_PREFIX, 0), 0u) << result.error;
  }
  // Its own colours need no spawn colours.
  PuzzleWorld w;
  // Both lamps need their own colours here, because one left to the spawn colours would have none
  // and the level would be refused.
  EXPECT_TRUE(
      w.main.screen_puzzle_headless_load_level(lamp_level(Value{{"color0", 4}}, Value{{"color0", 4}}, weights({})), 1)
          .ok());
}

}  // namespace
}  // namespace Tovu
