/*
 * Builds small JSON levels, loads them headless and damages cells directly, to check how candy
 * jars and disco chargers lose pieces and what happens when they leave the board. level_text
 * writes the level, load brings it to rest, and hit sets the turn index before it damages a cell.
 * The tests then compare life, targets, sounds, random draws and recorded collect calls with
 * worked values. Chargers keep their list of pending blasts in static state, so on_turn_started
 * has to run before a new sequence of hits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/weighted_probability_list.h"
#include "puzzle/board/level_load_result.h"
#include "puzzle/elements/accessor_chip_element_candy_jars.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;
using Jar = Accessor_ChipElementCandyJar;
using Charger = Accessor_ChipElementDiscoCharger;

constexpr int16_t JAR = Board::collectible_candy_jar_id;
const int H = Test::HEAVY_ID;

// An element whose anchor is (x, y) and whose footprint also takes x + 1 and y + 1. The colours
// are written as color0 to color3, so their order here is the order of the pieces.
struct Big {
  int x, y;
  int16_t cid;
  std::array<int, 4> colours;
};

// A board of width x height heavy chips with 2 by 2 elements placed over them;
// extra cells as "x,y" -> chip object (null: an enabled empty cell).
std::string level_text(int width, int height, const std::vector<Big>& bigs,
                       const std::vector<std::pair<std::pair<int, int>, Value>>& extra = {}) {
  Value cells = Value::array();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Value cell = {{"x", x}, {"y", y}};
      bool covered = false;
      for (const Big& b : bigs) {
        if (x == b.x && y == b.y) {
          cell["cid1"] = {{"id", b.cid},
                          {"custom_data",
                           {{"color0", b.colours[0]},
                            {"color1", b.colours[1]},
                            {"color2", b.colours[2]},
                            {"color3", b.colours[3]}}}};
        }
        // Only the anchor carries the chip. The other three cells are written enabled but empty,
        // because a heavy chip there would collide with the footprint. An element at (2, 0) covers
        // x 2 to 3 and y 0 to 1.
        covered = covered || (x >= b.x && x <= b.x + 1 && y >= b.y && y <= b.y + 1);
      }
      for (const auto& [at, chip] : extra) {
        if (at.first == x && at.second == y) {
          covered = true;
          // The object is merged into the cell, so its keys are cell keys such as cid2, not the
          // fields of a chip.
          if (!chip.is_null()) cell.update(chip);
        }
      }
      if (!covered) cell["cid1"] = {{"id", H}};
      cells.push_back(cell);
    }
  }
  Value weights = Value::array();
  for (int c = 2; c <= 7; ++c) weights.push_back({{"cid", c}, {"weight", 100}});
  // The amounts of 20 are the base of later checks: two broken jars leave 18, four leave 16.
  Value targets = Value::array({Value{{"cid", JAR}, {"amount", 20}}, Value{{"cid", Charger::cid}, {"amount", 20}}});
  Value level = {{"format_version", 12}, {"max_moves", 20},          {"level_index", 21},
                 {"targets", targets},   {"spawn_weights", weights}, {"cells", cells}};
  return level.dump();
}

// A failed ASSERT returns from this helper only; the calling test goes on with whatever the world
// then holds.
void load(PuzzleWorld& w, const std::string& text) {
  const auto result = w.main.screen_puzzle_headless_load_level(text, 1);
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_TRUE(w.settle());
}

void hit(PuzzleWorld& w, int x, int y, int32_t turn, int16_t damager, int32_t uid = 900) {
  w.main.spv_ns.turn_index = turn;
  // Linked: a footprint cell reaches its anchor.
  w.main.damage_chip(w.board().get_cell_at(x, y), damager, uid, false, false, false, false, false, -1);
}

int remaining(PuzzleWorld& w, int16_t cid) {
  int32_t index = -1;
  return w.main.screen_puzzle_get_remaining_target_for_cid(cid, index).amount;
}

int sounds(PuzzleWorld& w, SoundID sound) {
  const auto& started = w.main.msv_ns.started;
  return static_cast<int>(
      std::count_if(started.begin(), started.end(), [&](const auto& s) { return s.sound_id == sound; }));
}

// Colours 6, 3, 6, 5 give two red jars, at indices 0 and 2. Two red hits must take index 2 first
// and then index 0, each costing one life and one of the target.
TEST(ElementCandyJar, AMatchBreaksTheLastStandingJarOfItsColour) {
  PuzzleWorld w;
  load(w, level_text(3, 3, {{0, 0, JAR, {6, 3, 6, 5}}}));
  Board::Cell& cell = w.cell(0, 0);
  auto* jar = dynamic_cast<Jar*>(cell.cd.acc.get());
  ASSERT_NE(jar, nullptr);
  EXPECT_EQ(cell.cd.life, 4);
  EXPECT_EQ(jar->extra_state(cell.cd), (Value{{"pieces", {"Red", "Green", "Red", "Purple"}}}));
  EXPECT_FALSE(jar->is_color_match(cell, cell.cd, ChipDefinition::Color::Blue));

  hit(w, 0, 0, 1, 6);  // a red match
  EXPECT_EQ(jar->jars.states, (std::array<bool, 4>{true, true, false, true}));
  EXPECT_TRUE(jar->is_color_match(cell, cell.cd, ChipDefinition::Color::Red));
  hit(w, 0, 0, 2, 6);
  EXPECT_EQ(jar->jars.states, (std::array<bool, 4>{false, true, false, true}));
  EXPECT_FALSE(jar->is_color_match(cell, cell.cd, ChipDefinition::Color::Red));
  EXPECT_EQ(cell.cd.life, 2);
  EXPECT_EQ(remaining(w, JAR), 18);
  EXPECT_EQ(jar->extra_state(cell.cd), (Value{{"pieces", {nullptr, "Green", nullptr, "Purple"}}}));

  // The last two go, the last with the wardrobe sound; the removal does not count them again.
  w.frame();
  // Forgets the sounds of the first two hits, so the counts below cover the last two jars alone.
  w.main.msv_ns.started.clear();
  hit(w, 1, 1, 3, 3);  // a footprint cell reaches the jar
  hit(w, 0, 0, 4, 5);
  EXPECT_EQ(w.cid(0, 0), 0);
  // 20 less four jars is 16; counting the removal as well would give 15.
  EXPECT_EQ(remaining(w, JAR), 16);
  EXPECT_EQ(sounds(w, SoundID::Puzzle_Element_CandyJar_Jar), 1);
  EXPECT_EQ(sounds(w, SoundID::Puzzle_Element_CandyJar_Wardrobe), 1);
}

TEST(ElementCandyJar, AnyOtherHitBreaksOneStandingJarByOnePuzzleDraw) {
  PuzzleWorld w;
  load(w, level_text(3, 3, {{0, 0, JAR, {2, 3, 6, 5}}}));
  auto* jar = dynamic_cast<Jar*>(w.cell(0, 0).cd.acc.get());
  ASSERT_NE(jar, nullptr);
  // Three hits leave one jar standing, so the element and the jar pointer last through the loop; a
  // fourth would remove the chip.
  for (int32_t turn = 1; turn <= 3; ++turn) {
    // A copy, so that predicting the result does not advance the generator the hit is about to
    // use.
    Random expected_draws = w.main.rnd_puzzle;
    WeightedProbabilityList<int32_t> standing;
    for (int32_t i = 0; i < 4; ++i) {
      // Standing jars go in by rising index with equal weights. The same draw picks the same jar
      // only if this list matches the one the element draws from.
      if (jar->jars.states[static_cast<size_t>(i)]) standing.add(i, 100);
    }
    const int32_t expected = standing.get_random_item(expected_draws);
    const auto before = jar->jars.states;
    hit(w, 0, 0, turn, turn == 2 ? Board::power_up_bomb_id : 8);
    ASSERT_TRUE(before[static_cast<size_t>(expected)]);
    EXPECT_FALSE(jar->jars.states[static_cast<size_t>(expected)]) << turn;
    int broken = 0;
    for (size_t i = 0; i < 4; ++i) broken += before[i] != jar->jars.states[i];
    EXPECT_EQ(broken, 1) << turn;
    // Both generators must now be at the same point. A hit that drew twice, or not at all, would
    // leave them out of step and the next values would differ.
    EXPECT_EQ(w.main.rnd_puzzle.next(1000), expected_draws.next(1000)) << "one draw per hit";
  }
}

// Two neighbouring indices share one colour: index 5 belongs to the third pair and gives 7. Index
// -1 and index 8 lie outside the four pairs and give 0.
TEST(ElementDiscoCharger, BatteriesPairUpOnTheFourColours) {
  Board::ChipData cd;
  cd.custom = {2, 3, 7, 4, 0, 0};
  const std::vector<int32_t> expected = {2, 2, 3, 3, 7, 7, 4, 4, 0, 0};
  for (int32_t i = -1; i < 9; ++i) {
    EXPECT_EQ(Charger::disco_charger_get_custom_value_for_index(cd, i), i < 0 ? 0 : expected[static_cast<size_t>(i)])
        << i;
  }
}

// Two chargers at (0, 0) and (2, 0) on one battery each, hit in the same frame.
void two_chargers_leaving(PuzzleWorld& w) {
  // The chargers fill rows 0 and 1, heavy chips fill rows 2 and 3 except for (3, 3), which holds
  // an overlay and no chip.
  load(w, level_text(4, 4, {{0, 0, Charger::cid, {2, 3, 7, 4}}, {2, 0, Charger::cid, {6, 6, 5, 5}}},
                     {{{3, 3}, Value{{"cid2", {{"id", 53}}}}}}));
  // With one life left, a single hit makes the charger leave.
  w.cell(0, 0).cd.life = 1;
  w.cell(2, 0).cd.life = 1;
  // Empties the static list, which may still hold entries from an earlier test in the same
  // process.
  Charger::on_turn_started();
  hit(w, 0, 0, 1, 8);
  hit(w, 2, 0, 1, 8);
  ASSERT_EQ(w.cid(0, 0), 0);
  ASSERT_EQ(w.cid(2, 0), 0);
  // The entries are cell indices, which equal x in row 0. Their order is the order of leaving, and
  // it sets the delay of each blast.
  EXPECT_EQ(Charger::exploding_disco_chargers, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 2);
}

// Every collect flight the board asks for, in order.
using CollectCalls = std::vector<std::pair<Main::EventID, std::vector<Main::EventsPuzzleCollectData>>>;
void record_collects(PuzzleWorld& w, CollectCalls& calls) {
  // The observer keeps a reference, so the vector must outlive the frames that can still report
  // flights.
  w.main.ev_ns.collect_observer = [&calls](Main::EventID id, const std::vector<Main::EventsPuzzleCollectData>& list) {
    calls.emplace_back(id, list);
  };
}

TEST(ElementDiscoCharger, ChargersLeavingInOneTurnBlastHalfASecondApart) {
  PuzzleWorld w;
  CollectCalls collect_calls;
  record_collects(w, collect_calls);
  two_chargers_leaving(w);
  // Each blast hands its cells to one collect call.
  const size_t collects = collect_calls.size();
  std::vector<int> blast_frames;
  for (int f = 1; f <= 90; ++f) {
    const size_t before = collect_calls.size();
    w.frame();
    if (collect_calls.size() != before) blast_frames.push_back(f);
  }
  ASSERT_EQ(blast_frames.size(), 2u);
  EXPECT_LE(blast_frames[0], 2);
  // Half a second is 30 frames; one frame of tolerance covers rounding of the delay.
  EXPECT_NEAR(blast_frames[1] - blast_frames[0], 30, 1);

  // The first blast hit every occupied cell, the grass-only corner included.
  ASSERT_EQ(collect_calls.size(), collects + 2);
  const auto& [event, records] = collect_calls[collects];
  EXPECT_EQ(event, Main::EventID::E2_Neon);
  EXPECT_EQ(records.size(), 8u);  // rows 2 and 3 (the grass over an empty cell among them)
  // The record at (3, 3) has chip id 0 because the blast found an overlay there with nothing
  // beneath.
  EXPECT_EQ(records.back().cid, 0);
  EXPECT_EQ(records.back().x, 3);
  EXPECT_EQ(records.back().y, 3);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(w.cid(x, 2), 0) << x;
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 0);
  EXPECT_EQ(w.board().num_busy, 0);

  // The next turn starts the delays from 0 again.
  Charger::on_turn_started();
  EXPECT_TRUE(Charger::exploding_disco_chargers.empty());
}

TEST(ElementDiscoCharger, ALevelResetDuringTheDelayLeavesNoBlastBehind) {
  PuzzleWorld w;
  CollectCalls collect_calls;
  record_collects(w, collect_calls);
  two_chargers_leaving(w);
  // Frame 5 lies after the first blast, due by frame 2, and well before the second, about 30
  // frames later. One delayed blast is therefore still pending when the new level loads.
  w.frame(5);
  load(w, level_text(4, 4, {{0, 0, Charger::cid, {2, 3, 7, 4}}}));
  // Both baselines are taken after the reload, so a difference can come only from the old blast.
  // Sixty frames run past the moment it was due.
  const int32_t busy = w.board().num_busy;
  const size_t collects = collect_calls.size();
  w.frame(60);
  EXPECT_EQ(collect_calls.size(), collects);
  EXPECT_EQ(w.cid(0, 0), Charger::cid);
  // Eight lives are two batteries for each of four colours; a late blast from the old level would
  // have lowered them.
  EXPECT_EQ(w.cell(0, 0).cd.life, 8);
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 0);
  EXPECT_EQ(w.board().num_busy, busy);
}

TEST(ColourPiecesCustomData, ColoursOutsideTheSixBasicOnesRefuseTheLevel) {
  PuzzleWorld w;
  // 1 and 8 lie just outside the range 2 to 7. The null value is a marker for the branch that
  // removes a key instead of replacing one.
  const Value bad[] = {1, 8, -3, "Red", Value()};
  for (const int16_t cid : {JAR, Charger::cid}) {
    for (const Value& colour : bad) {
      Value level = Value::parse(level_text(3, 3, {{0, 0, cid, {2, 3, 4, 5}}}));
      // Cells are written row by row from (0, 0), so index 0 is the anchor. This is a reference,
      // so the edits below change the level itself.
      Value& custom = level["cells"][0]["cid1"]["custom_data"];
      if (colour.is_null()) {
        custom.erase("color3");
      } else {
        custom["color1"] = colour;
      }
      const auto result = w.main.screen_puzzle_headless_load_level(level.dump(), 1);
      EXPECT_FALSE(result.ok()) << cid << " " << colour.dump();
      // rfind with position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(result.error.rfind(LevelLoadResult::ERROR_PREFIX, 0), 0u) << result.error;
    }
  }
}

}  // namespace
}  // namespace Tovu
