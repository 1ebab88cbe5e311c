/*
 * Checks how pineapples, popcorn holders and ring holders pick cells for their pieces and what is
 * left on the board after the pieces land. Candidate cells come from two weighted lists, one of
 * cells no target needs and one of target chips, unless a running tutorial names the cells. A test
 * damages the thrower directly, moves the turn to element processing and settles the world. The
 * chosen cells can then be read from the thrower's indexes, as column + 11 * row. Busy flags and
 * counters have to return to where they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "puzzle/elements/accessor_chip_element_throwers.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::HEAVY_ID;
using Test::PuzzleWorld;
using Test::STILL_OVERLAY_ID;

Value targets(std::initializer_list<std::pair<int, int>> list) {
  Value out = Value::array();
  for (const auto& [cid, amount] : list) out.push_back({{"cid", cid}, {"amount", amount}});
  return out;
}

// A row of n tokens all `token`.
std::string row_of(int n, const std::string& token) {
  std::string row;
  for (int i = 0; i < n; ++i) row += (i ? " " : "") + token;
  return row;
}

// Heavy chips everywhere (no candidate, nothing falls), with the rows given on top.
std::vector<std::string> heavy_board(std::vector<std::string> top, int height = 5, int width = 5) {
  // Rows that are already there stay as they are; heavy rows are added below until the height is
  // reached. Rows in `top` should have the given width themselves.
  const std::string heavy = std::to_string(HEAVY_ID);
  while (static_cast<int>(top.size()) < height) top.push_back(row_of(width, heavy));
  return top;
}

// Keeps the values and drops the weights. Sorting makes the comparison independent of the order in
// which cells were added.
std::vector<int16_t> entries(const WeightedProbabilityList<int16_t>& list) {
  std::vector<int16_t> out;
  for (const auto& item : list.get_items()) out.push_back(item.value);
  std::sort(out.begin(), out.end());
  return out;
}

// Hits the chip at (x, y) as a neighbour's match would and runs the turn's stages.
void hit_and_run(PuzzleWorld& w, int x, int y) {
  // A new turn index makes the hit count as a fresh one. Setting the state by hand starts the
  // throw without a tap or a move; the caller still has to settle the world.
  ++w.main.spv_ns.turn_index;
  w.main.damage_chip(w.cell(x, y), 2, -1, false, false, false, false, false, -1);
  w.main.screen_puzzle_set_turn_state(ScreenPuzzleTurnState::Element_Processing, false);
}

// Checks the flag of every cell and the board's counter, so a flag left set and a count left too
// high both show up.
void expect_no_busy_cell(PuzzleWorld& w) {
  for (int i = 0; i < Board::NUM_CELLS; ++i) {
    EXPECT_FALSE(w.board().get_cell_at_index_no_link(i).cd.is_busy) << "cell " << i;
  }
  EXPECT_EQ(w.board().num_busy, 0);
}

void start_tutorial(PuzzleWorld& w, std::vector<Tutorial::Step::Puzzle::Cell> cells) {
  auto& mtv = w.main.mtv_ns;
  mtv.is_executing = true;
  // Starts from an empty step, so only the target cells given here matter. The index is set to 0;
  // a test that begins further down the list changes it after this call.
  mtv.cur_step = Tutorial::Step{};
  mtv.cur_step->puzzle.target_cells = std::move(cells);
  mtv.target_cell_index = 0;
}

TEST(ThrowerCandidates, ListsSplitFreeBasicChipsByTargetAndSkipEverythingElse) {
  PuzzleWorld w;
  // Row 0: empty, blue (a target), green (no target), power-up, element, shielded green, heavy.
  const std::string h = std::to_string(HEAVY_ID);
  // Row 1 keeps a move open (no shuffle); below it nothing is a candidate.
  w.load(heavy_board({"_ 2 3 10 40 3/" + std::to_string(STILL_OVERLAY_ID) + " " + h, "4 4 . . . . ."}, 3, 7),
         {{"targets", targets({{2, 5}, {41, 2}})}});
  ASSERT_TRUE(w.settle());
  // The two chips need different colours, or neither could stand for the chip that no target
  // needs.
  ASSERT_NE(w.cid(1, 0), w.cid(2, 0));
  // Level colours may be drawn anew: the target chip is the one of the target's colour.
  int32_t ti = -1;
  // The position stays negative when the chip's colour is no target, which tells which of columns
  // 1 and 2 holds the target chip.
  w.main.screen_puzzle_get_target_for_cid(w.cid(1, 0), ti);
  const int16_t target_cell = ti >= 0 ? 1 : 2;
  const int16_t other_cell = ti >= 0 ? 2 : 1;
  // The empty cell got a chip from the spawn: empty it again for the test.
  if (w.cid(0, 0) != 0) {
    w.main.screen_puzzle_remove_chip(w.cell(0, 0), w.cell(0, 0).cd, true, true, true);
  }
  WeightedProbabilityList<int16_t> non_target, target;
  get_non_target_and_not_targetted_basic_chips(non_target);
  get_target_and_not_targetted_basic_chips(target);
  // Cell 0 is empty and still counts as one no target needs. 11 and 12 are the two 4s at (0, 1)
  // and (1, 1). The power-up, the element, the shielded chip and the heavy chip are in neither
  // list.
  EXPECT_EQ(entries(non_target), (std::vector<int16_t>{0, other_cell, 11, 12}));
  EXPECT_EQ(entries(target), (std::vector<int16_t>{target_cell}));

  // Busy and targetted chips are taken by someone else.
  w.board().set_cd_busy(other_cell, true, false);
  w.cell(target_cell, 0).cd.acc->is_targetted = true;
  non_target.clear();
  target.clear();
  get_non_target_and_not_targetted_basic_chips(non_target);
  get_target_and_not_targetted_basic_chips(target);
  EXPECT_EQ(entries(non_target), (std::vector<int16_t>{0, 11, 12}));
  EXPECT_TRUE(entries(target).empty());
  // Undoes both marks, so that the row filter alone explains the next result.
  w.board().set_cd_busy(other_cell, false, false);
  w.cell(target_cell, 0).cd.acc->is_targetted = false;

  // One row only.
  non_target.clear();
  get_non_target_and_not_targetted_basic_chips(non_target, 1);
  // Row 1 leaves out cell 0 and the other chip of row 0, though both are free again.
  EXPECT_EQ(entries(non_target), (std::vector<int16_t>{11, 12}));
}

TEST(ThrowerChoice, PiecesPreferCellsNoTargetNeedsAndNeverShareACell) {
  // The choice is random, so the rule is tried with twelve seeds.
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PuzzleWorld w(seed);
    // The pineapple's own cell is the only cell no target needs; two blue target chips.
    w.load(heavy_board({"2 40 2"}, 3, 3), {{"targets", targets({{2, 9}, {41, 2}})}});
    ASSERT_TRUE(w.settle());
    auto* pineapple = dynamic_cast<Accessor_ChipElementPineapple*>(w.cell(1, 0).cd.acc.get());
    ASSERT_NE(pineapple, nullptr);
    const int32_t before = w.board().num_busy_for_level_complete;
    hit_and_run(w, 1, 0);
    ASSERT_TRUE(w.settle());
    // Piece 0 came from the non-target list: the own cell.
    EXPECT_EQ(pineapple->indexes[0], 1);
    // The only other cell is taken by piece 0, so piece 1 has to fall back on the target list,
    // which holds cells 0 and 2.
    EXPECT_TRUE(pineapple->indexes[1] == 0 || pineapple->indexes[1] == 2) << pineapple->indexes[1];
    EXPECT_EQ(w.cid(1, 0), Board::collectible_pineapple_slice1_id);
    EXPECT_EQ(w.cid(pineapple->indexes[1], 0), Board::collectible_pineapple_slice1_id);
    expect_no_busy_cell(w);
    // Compared with the count before the hit: whatever the throw adds while the slices fly has to
    // be taken off again.
    EXPECT_EQ(w.board().num_busy_for_level_complete, before);
  }
}

TEST(ThrowerChoice, ThePineapplesSecondSliceIsShownBy48AndRecordedAs41) {
  PuzzleWorld w(3);
  w.load(heavy_board({"2 40 3"}, 3, 3), {{"targets", targets({{41, 2}})}});
  ASSERT_TRUE(w.settle());
  auto* pineapple = dynamic_cast<Accessor_ChipElementPineapple*>(w.cell(1, 0).cd.acc.get());
  ASSERT_NE(pineapple, nullptr);
  hit_and_run(w, 1, 0);
  ASSERT_TRUE(w.settle());
  const int second = pineapple->indexes[1];
  ASSERT_GE(second, 0);
  const Board::Cell& cell = w.board().get_cell_at_index_no_link(second);
  // The cell records the first slice's id while its view belongs to the second slice. Code that
  // reads the cell's cid and code that reads the view's definition therefore see different ids
  // here.
  EXPECT_EQ(cell.cd.cid, Board::collectible_pineapple_slice1_id);
  ASSERT_NE(cell.cd.acc.get(), nullptr);
  EXPECT_NE(dynamic_cast<Accessor_ChipElementPineappleSlice*>(cell.cd.acc.get()), nullptr);
  EXPECT_EQ(cell.cd.acc->cdef->id, Board::collectible_pineapple_slice2_id);
  // The cell and its view must share one uid, or a lookup by uid would not lead to this slice.
  EXPECT_EQ(cell.cd.uid, cell.cd.acc->uid());
  EXPECT_EQ(cell.cd.life, 1);
  // The view has to go back to the pool of its own definition, not to the pool that the cell's cid
  // names.
  EXPECT_TRUE(w.main.spv_ns.chip_go_pools.at(Board::collectible_pineapple_slice2_id)->lent(cell.cd.acc.get()));
  // The thrower's view went back to its pool after its clip.
  EXPECT_FALSE(w.main.spv_ns.chip_go_pools.at(Board::collectible_pineapple_id)->lent(pineapple));

  // A hit on the second slice counts toward 41.
  int32_t index = -1;
  // Copies the amount before the hit; the lookup returns a reference to the live target.
  const int32_t left = w.main.screen_puzzle_get_target_for_cid(41, index).amount;
  ++w.main.spv_ns.turn_index;
  w.main.damage_chip(w.board().get_cell_at_index_no_link(second), 2, -1, false, false, false, false, false, -1);
  w.frame(120);
  EXPECT_EQ(w.main.screen_puzzle_get_target_for_cid(41, index).amount, left - 1);
}

TEST(ThrowerFailure, APineappleWithOnlyItsOwnCellStaysWithOneLifeAndItsUid) {
  PuzzleWorld w;
  // Neither neighbour is a candidate, which leaves one cell for two pieces.
  w.load(heavy_board({"206 40 206"}, 3, 3), {{"targets", targets({{41, 2}})}});
  ASSERT_TRUE(w.settle());
  Accessor_Chip* view = w.cell(1, 0).cd.acc.get();
  const int32_t uid = w.cell(1, 0).cd.uid;
  const int32_t before = w.board().num_busy_for_level_complete;
  hit_and_run(w, 1, 0);
  ASSERT_TRUE(w.settle());
  const Board::Cell& cell = w.cell(1, 0);
  EXPECT_EQ(cell.cd.cid, Board::collectible_pineapple_id);
  EXPECT_EQ(cell.cd.life, 1);
  EXPECT_EQ(cell.cd.acc.get(), view);
  EXPECT_EQ(cell.cd.uid, uid);
  // The failed throw has to leave the uid lookup leading to the same cell, so the pineapple can be
  // found and hit again.
  EXPECT_EQ(&w.board().find_chip_by_uid(uid), &w.cell(1, 0));
  auto* pineapple = dynamic_cast<Accessor_ChipElementPineapple*>(view);
  ASSERT_NE(pineapple, nullptr);
  // -1 means that no throw is pending any more.
  EXPECT_EQ(pineapple->pt_throw_slices_index, -1);
  expect_no_busy_cell(w);
  EXPECT_EQ(w.board().num_busy_for_level_complete, before);
}

TEST(ThrowerTutorial, PairsComeFromTheListAndAnOddListLeavesTheLastPieceToChance) {
  struct Case {
    std::vector<Tutorial::Step::Puzzle::Cell> cells;
    int first_index;
    int expected0, expected1;  // -1: any candidate
    int index_after;
  };
  // In the second case the list is read from index 2: the pieces take columns 4 and 1 and the
  // index ends at 4. In the third, one entry serves piece 0 and piece 1 is drawn. In the fourth,
  // the index is already past the end, so both are drawn and it stays at 1.
  const Case cases[] = {
      {{{0, 0}, {3, 0}}, 0, 0, 3, 2},
      {{{3, 0}, {0, 0}, {4, 0}, {1, 0}}, 2, 4, 1, 4},
      {{{4, 0}}, 0, 4, -1, 1},
      {{{4, 0}}, 1, -1, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("list of " + std::to_string(c.cells.size()) + " from " + std::to_string(c.first_index));
    PuzzleWorld w;
    w.load(heavy_board({"2 3 40 3 2"}), {{"targets", targets({{41, 2}})}});
    ASSERT_TRUE(w.settle());
    auto* pineapple = dynamic_cast<Accessor_ChipElementPineapple*>(w.cell(2, 0).cd.acc.get());
    ASSERT_NE(pineapple, nullptr);
    start_tutorial(w, c.cells);
    // Replaces the 0 set by start_tutorial.
    w.main.mtv_ns.target_cell_index = c.first_index;
    hit_and_run(w, 2, 0);
    ASSERT_TRUE(w.settle());
    if (c.expected0 >= 0) {
      EXPECT_EQ(pineapple->indexes[0], c.expected0);
    }
    if (c.expected1 >= 0) {
      EXPECT_EQ(pineapple->indexes[1], c.expected1);
    }
    EXPECT_GE(pineapple->indexes[0], 0);
    EXPECT_GE(pineapple->indexes[1], 0);
    // A drawn piece must not land on the cell that the tutorial gave to the other one.
    EXPECT_NE(pineapple->indexes[0], pineapple->indexes[1]);
    EXPECT_EQ(w.main.mtv_ns.target_cell_index, c.index_after);
    expect_no_busy_cell(w);
  }
}

TEST(ThrowerTutorial, ThePopcornHolderMirrorsItsTutorialCellWithinTheRow) {
  // Row 0 spans columns 1..5 (column 0 disabled); the holder sits in rows 2 and 3.
  const std::string h = std::to_string(HEAVY_ID);
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PuzzleWorld w(seed);
    w.load({". 2 3 2 3 2 .", row_of(7, h), h + " " + h + " 62 _ " + h + " " + h + " " + h,
            h + " " + h + " _ _ " + h + " " + h + " " + h, row_of(7, h)},
           {{"targets", targets({{63, 4}})}});
    ASSERT_TRUE(w.settle());
    auto* holder = dynamic_cast<Accessor_ChipElementPopcornHolder*>(w.cell(2, 2).cd.acc.get());
    ASSERT_NE(holder, nullptr);
    start_tutorial(w, {{3, 0}});
    // The holder has three lives. Each hit gets a turn of its own, and the throw stage is started
    // once, after the last hit.
    for (int hits = 0; hits < 3; ++hits) {
      ++w.main.spv_ns.turn_index;
      w.main.damage_chip(w.cell(2, 2), 2, -1, false, false, false, false, false, -1);
    }
    w.main.screen_puzzle_set_turn_state(ScreenPuzzleTurnState::Element_Processing, false);
    ASSERT_TRUE(w.settle());
    const int e = holder->indexes[0];
    ASSERT_GE(e, 1);
    ASSERT_LE(e, 5);
    // The middle cell is its own mirror: then piece 1 is drawn like the others.
    if (e != 3) {
      // The row runs from column 1 to 5, so the mirror of e is 1 + 5 - e: column 1 pairs with 5
      // and column 2 with 4.
      EXPECT_EQ(holder->indexes[1], 6 - e);
    }
    std::set<int32_t> distinct(holder->indexes.begin(), holder->indexes.end());
    // A set drops duplicates, so a size of 4 means that no two popcorns chose the same cell.
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_EQ(w.cid(e, 0), Board::collectible_popcorn_id);
    // Turns the index back into a cell, column by % 11 and row by / 11. Piece 1 either shows a
    // popcorn there or lies in row 2, the holder's upper row.
    EXPECT_EQ(w.cid(holder->indexes[1] % 11, holder->indexes[1] / 11) == Board::collectible_popcorn_id ||
                  holder->indexes[1] / 11 == 2,
              true);
    expect_no_busy_cell(w);
  }
}

TEST(ThrowerPopcorn, EachHitShowsTheLivesAndTheThirdThrowsFourPopcorns) {
  PuzzleWorld w;
  const std::string h = std::to_string(HEAVY_ID);
  w.load({"62 _ 2 3", "_ _ 3 2", row_of(4, h)}, {{"targets", targets({{63, 4}})}});
  ASSERT_TRUE(w.settle());
  auto* holder = dynamic_cast<Accessor_ChipElementPopcornHolder*>(w.cell(0, 0).cd.acc.get());
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->txt_amount, "3");
  ++w.main.spv_ns.turn_index;
  w.main.damage_chip(w.cell(0, 0), 2, -1, false, false, false, false, false, -1);
  EXPECT_EQ(holder->txt_amount, "2");
  const auto& h1 = holder->anim.history();
  // The clip is named after the lives before the hit, 3, while the text already shows the 2 that
  // are left.
  EXPECT_NE(std::find(h1.begin(), h1.end(), "play Destroy3"), h1.end());
  ++w.main.spv_ns.turn_index;
  w.main.damage_chip(w.cell(0, 0), 2, -1, false, false, false, false, false, -1);
  EXPECT_EQ(holder->txt_amount, "1");
  const int32_t before = w.board().num_busy_for_level_complete;
  hit_and_run(w, 0, 0);
  // The footprint is four chips of its own now, each busy.
  for (int i : {0, 1, 11, 12}) EXPECT_TRUE(w.board().get_cell_at_index_no_link(i).cd.is_busy) << i;
  // The busy check above has to come before settling, since the flags are cleared once the pieces
  // have landed.
  ASSERT_TRUE(w.settle());
  int popcorns = 0;
  for (int i = 0; i < Board::NUM_CELLS; ++i) {
    if (w.board().get_cell_at_index_no_link(i).cd.cid == Board::collectible_popcorn_id) ++popcorns;
  }
  // Four of the eight cells in the two upper rows receive a popcorn: the holder's own four and the
  // four basic chips are the candidates.
  EXPECT_EQ(popcorns, 4);
  expect_no_busy_cell(w);
  EXPECT_EQ(w.board().num_busy_for_level_complete, before);
}

TEST(ThrowerLanding, APieceOnAChipThatSurvivedItsHitReturnsThatChipsViewFirst) {
  PuzzleWorld w(5);
  w.load(heavy_board({"206 58 2"}, 3, 3), {{"targets", targets({{59, 2}})}});
  ASSERT_TRUE(w.settle());
  auto* holder = dynamic_cast<Accessor_ChipElementDiamondRingHolder*>(w.cell(1, 0).cd.acc.get());
  ASSERT_NE(holder, nullptr);
  Accessor_Chip* blue = w.cell(2, 0).cd.acc.get();
  ASSERT_NE(blue, nullptr);
  hit_and_run(w, 1, 0);
  // The cells are chosen; before the rings land a shield covers the blue chip.
  for (int i = 0; i < 200 && holder->indexes[0] == -1; ++i) w.frame();
  // The shield only matters if one ring is on its way to cell 2, so the test stops here when the
  // draw went another way.
  ASSERT_NE(std::find(holder->indexes.begin(), holder->indexes.end(), 2), holder->indexes.end());
  // Writes only the overlay's cid. The landing hit then meets the shield and the blue chip is
  // still in the cell when the ring takes it over.
  w.cell(2, 0).ocd.cid = STILL_OVERLAY_ID;
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.cid(2, 0), Board::collectible_diamond_ring_id);
  EXPECT_NE(dynamic_cast<Accessor_ChipElementDiamondRing*>(w.cell(2, 0).cd.acc.get()), nullptr);
  // The ring replaces the chip's view, so the old one has to return to the pool of chip 2 first;
  // otherwise it would stay lent with no cell that refers to it.
  EXPECT_FALSE(w.main.spv_ns.chip_go_pools.at(2)->lent(blue));
  expect_no_busy_cell(w);
}

}  // namespace
}  // namespace Tovu
