/*
 * Plays short turns on a three-row board to check when a chocolate spreads, which neighbour it
 * eats and how its target follows the number on the board. Most checks tap the pair of twos in row
 * 0 and let the whole turn run. One test calls the turn hooks by hand instead, where the order is
 * on_turn_started, then the move flag, then on_post_stabilize.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/elements/accessor_chip_element_chocolate.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;

constexpr int16_t CHOCOLATE = Accessor_ChipElementChocolate::cid;

Value targets(std::initializer_list<std::pair<int, int>> list) {
  Value out = Value::array();
  for (const auto& [cid, amount] : list) out.push_back({{"cid", cid}, {"amount", amount}});
  return out;
}

// The target grows with the chocolates: one on the board gives 1, and a spread raises it to 2.
int32_t remaining(PuzzleWorld& w) {
  int32_t index = -1;
  return w.main.screen_puzzle_get_target_for_cid(CHOCOLATE, index).amount;
}

// Row 0 holds the tapped pair at (2, 0) and (3, 0); row 1 starts with `row1`; heavy chips fill the rest.
std::vector<std::string> board(const std::string& row0, const std::string& row1) {
  const std::string h = std::to_string(::Tovu::Test::HEAVY_ID);
  return {row0, row1, h + " " + h + " " + h + " " + h + " " + h + " " + h};
}

// One board and its outcome: the cell that becomes chocolate and the number of chocolates after
// the turn.
struct SpreadCase {
  const char* name;
  std::string row0, row1;
  int eaten_x, eaten_y;  // -1: nothing spreads
  int count_after;
};

TEST(ElementChocolate, OneChocolateSpreadsPerQuietMoveTurnSidewaysBeforeUpward) {
  const std::string h = std::to_string(::Tovu::Test::HEAVY_ID);
  const SpreadCase cases[] = {
      {"sideways first", "3 4 2 2 4 3", "49 5 " + h + " " + h + " " + h + " " + h, 1, 1, 2},
      {"upward when nothing else grows", "3 4 2 2 4 3", "49 " + h + " " + h + " " + h + " " + h + " " + h, 0, 0, 2},
      {"none after a chocolate went", "3 49 2 2 4 3", "49 5 " + h + " " + h + " " + h + " " + h, -1, -1, 1},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleWorld w;
    // The file's amount gives way to the chocolates on the board.
    w.load(board(c.row0, c.row1), {{"targets", targets({{CHOCOLATE, 9}})}});
    ASSERT_TRUE(w.settle());
    // Row 1 has one chocolate in every case, so a 49 in row 0 makes two.
    const int before = c.row0.find("49") != std::string::npos ? 2 : 1;
    EXPECT_EQ(remaining(w), before);
    // In the third case the chocolate at (1, 0) touches the tapped pair and is destroyed. That
    // makes the turn not quiet, so the other one stays single.
    ASSERT_TRUE(w.tap(2, 0));
    int chocolates = 0;
    for (int i = 0; i < Board::NUM_CELLS; ++i) {
      if (w.board().get_cell_at_index_no_link(i).cd.cid == CHOCOLATE) ++chocolates;
    }
    EXPECT_EQ(chocolates, c.count_after);
    EXPECT_EQ(remaining(w), c.count_after);
    if (c.eaten_x >= 0) {
      EXPECT_EQ(w.cid(c.eaten_x, c.eaten_y), CHOCOLATE);
      // The eaten cell needs a chocolate view as well as the id; a view left from the old chip
      // would fail here.
      EXPECT_NE(dynamic_cast<Accessor_ChipElementChocolate*>(w.cell(c.eaten_x, c.eaten_y).cd.acc.get()), nullptr);
    } else {
      EXPECT_EQ(w.cid(1, 1), 5);
    }
    EXPECT_EQ(w.board().num_busy, 0);
  }
}

TEST(ElementChocolate, ATurnWithoutAMoveSpreadsNothing) {
  PuzzleWorld w;
  const std::string h = std::to_string(::Tovu::Test::HEAVY_ID);
  w.load(board("3 4 2 2 4 3", "49 5 " + h + " " + h + " " + h + " " + h), {{"targets", targets({{CHOCOLATE, 1}})}});
  ASSERT_TRUE(w.settle());
  Accessor_ChipElementChocolate::on_turn_started();
  // Cleared after on_turn_started, just before the hook that reads it.
  w.main.spv_ns.move_made_in_turn = false;
  Accessor_ChipElementChocolate::on_post_stabilize();
  EXPECT_EQ(w.cid(1, 1), 5);
  // Once per turn, however many frames the stage takes.
  w.main.spv_ns.move_made_in_turn = true;
  Accessor_ChipElementChocolate::on_post_stabilize();
  // This second call must not spread again: (0, 0) would turn to chocolate and the target would
  // reach 3.
  Accessor_ChipElementChocolate::on_post_stabilize();
  w.frame(60);
  EXPECT_EQ(w.cid(1, 1), CHOCOLATE);
  EXPECT_EQ(w.cid(0, 0), 3);
  EXPECT_EQ(remaining(w), 2);
}

TEST(ElementChocolate, AnOverlayThatPreventsGrowthIsNeverEatenNorSpreadsFrom) {
  const std::string h = std::to_string(::Tovu::Test::HEAVY_ID);
  for (const bool over_chocolate : {false, true}) {
    SCOPED_TRACE(over_chocolate ? "over the chocolate" : "over its only neighbour");
    PuzzleWorld w;
    ChipDefinition wall;
    wall.id = 211;
    wall.name = "Wall";
    wall.is_overlay = true;
    // The flag under test; the wall's id alone means nothing to the spread.
    wall.prevents_underlay_grow = true;
    // add returns an error when it refuses a definition, so an empty result means the wall is
    // registered.
    ASSERT_FALSE(w.main.spv_ns.cdefs.add(wall).has_value());
    w.load(board("3 4 2 2 4 3", "49 5 " + h + " " + h + " " + h + " " + h), {{"targets", targets({{CHOCOLATE, 1}})}});
    ASSERT_TRUE(w.settle());
    // Covers either the chocolate or, with (0, 0), both cells it could eat.
    if (over_chocolate) {
      w.cell(0, 1).ocd.cid = 211;
    } else {
      w.cell(1, 1).ocd.cid = 211;
      w.cell(0, 0).ocd.cid = 211;
    }
    ASSERT_TRUE(w.tap(2, 0));
    EXPECT_EQ(w.cid(1, 1), 5);
    // Compared with chocolate rather than the old chip, since the tap may change what lies in row
    // 0.
    EXPECT_NE(w.cid(0, 0), CHOCOLATE);
    EXPECT_EQ(remaining(w), 1);
  }
}

}  // namespace
}  // namespace Tovu
