/*
 * Checks Board by itself: chip id ranges, cell lookup, the busy count, restart copies and the
 * fixed tables for blasts, depth and portals. The grid is 11 cells wide, so cell (x, y) has index
 * x + 11 * y, and the literal indices below follow from that: (1, 1) is 12. A chip larger than one
 * cell lives in its anchor cell, and its other cells hold a negative cid, the distance back to the
 * anchor. Ordinary lookups follow that link, while the no_link forms return the raw cell. Safe
 * lookups answer a miss with the board's own empty_cell, so the tests compare addresses, not
 * contents.
 */
#include "puzzle/board/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "puzzle/elements/accessor_chip.h"

namespace Tovu {
namespace {

// A stand-in view; the board never looks inside one. Its life is the test's.
Accessor_Chip* fake_view(int n) { return reinterpret_cast<Accessor_Chip*>(static_cast<uintptr_t>(0x1000 + 16 * n)); }
// The owner handed to CheckedRef along with each fake address. It lives until the program ends, so
// no reference made in a test outlives it.
const std::shared_ptr<char> fake_views_life = std::make_shared<char>(0);

// Sets the three fields the tests look up by and leaves the rest at their defaults. Pass nullptr
// as acc for a chip that has no view attached.
Board::ChipData chip(int16_t cid, Accessor_Chip* acc, int32_t uid) {
  Board::ChipData cd;
  cd.cid = cid;
  cd.acc = CheckedRef<Accessor_Chip>(acc, fake_views_life);
  cd.uid = uid;
  return cd;
}

// Links a w x h chip anchored at (x, y) the way the big-chip update does.
void place_big_chip(Board& board, int16_t cid, int32_t x, int32_t y, int32_t w, int32_t h, bool overlay = false) {
  const int32_t anchor = Board::get_cell_index(x, y);
  for (int32_t dy = 0; dy < h; ++dy) {
    for (int32_t dx = 0; dx < w; ++dx) {
      const int32_t i = Board::get_cell_index(x + dx, y + dy);
      // The raw cell is needed here. Once a cell holds a link, an ordinary lookup would return the
      // anchor, and the writes below would land there.
      Board::Cell& cell = board.get_cell_at_index_no_link(i);
      cell.is_enabled = true;
      Board::ChipData& cd = overlay ? cell.ocd : cell.cd;
      if (i == anchor) {
        cd.cid = cid;
      } else {
        // The anchor is the top-left cell and so has the smallest index of the footprint, which
        // makes this difference negative for all the other cells. Some of these values are also
        // combo ids (-1 is both), so a cid taken from a raw cell may be a link and not a chip.
        cd.cid = static_cast<int16_t>(anchor - i);
        // The last argument marks this as a footprint flag: the cell becomes busy, but num_busy
        // does not count it, or one big chip would count once per cell.
        board.set_cd_busy(cd, true, true);
      }
    }
  }
}

TEST(Board, ClassifiesChipIdRanges) {
  struct Case {
    int16_t cid;
    bool basic, power_up, disco, rocket, dynamite, combo, disco_combo, inbooster, element;
  };
  // Most rows sit at the edges of a range, where an off-by-one would show: 7 and 8 part basic
  // chips from power-ups, 16 and 17 power-ups from elements, -3 and -4 the disco combos from the
  // other combos. Id 10 is a power-up that is neither rocket nor disco, and 0 and 1 belong to no
  // group.
  const Case cases[] = {
      {0, false, false, false, false, false, false, false, false, false},
      {1, false, false, false, false, false, false, false, false, false},
      {2, true, false, false, false, false, false, false, false, false},
      {7, true, false, false, false, false, false, false, false, false},
      {8, false, true, false, true, false, false, false, false, false},
      {9, false, true, false, true, false, false, false, false, false},
      {10, false, true, false, false, false, false, false, false, false},
      {11, false, true, true, false, false, false, false, false, false},
      {16, false, true, true, false, false, false, false, false, false},
      {17, false, false, false, false, false, false, false, false, true},
      {50, false, false, false, false, true, false, false, false, true},
      {52, false, false, false, false, true, false, false, false, true},
      {53, false, false, false, false, false, false, false, false, true},
      {-1, false, false, false, false, false, true, true, false, false},
      {-3, false, false, false, false, false, true, true, false, false},
      {-4, false, false, false, false, false, true, false, false, false},
      {-6, false, false, false, false, false, true, false, false, false},
      {-7, false, false, false, false, false, false, false, false, false},
      {-12, false, false, false, false, false, false, false, true, false},
      {-14, false, false, false, false, false, false, false, true, false},
      {-15, false, false, false, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cid);
    EXPECT_EQ(Board::is_basic_chip(c.cid), c.basic);
    EXPECT_EQ(Board::is_power_up(c.cid), c.power_up);
    EXPECT_EQ(Board::is_power_up_disco(c.cid), c.disco);
    EXPECT_EQ(Board::is_power_up_rocket(c.cid), c.rocket);
    EXPECT_EQ(Board::is_dynamitebox(c.cid), c.dynamite);
    EXPECT_EQ(Board::is_combo(c.cid), c.combo);
    EXPECT_EQ(Board::is_disco_combo(c.cid), c.disco_combo);
    EXPECT_EQ(Board::is_inbooster(c.cid), c.inbooster);
    EXPECT_EQ(Board::is_puzzle_element(c.cid), c.element);
  }
  // The range tests rely on sorted, gap-free tables.
  for (auto table : {std::span<const int16_t>(Board::basic_chip_ids), std::span<const int16_t>(Board::power_up_ids),
                     std::span<const int16_t>(Board::power_up_disco_ids),
                     std::span<const int16_t>(Board::collectible_dynamite_box_ids)}) {
    for (size_t i = 1; i < table.size(); ++i) EXPECT_EQ(table[i], table[i - 1] + 1);
  }
}

TEST(Board, LinkedFootprintCellsReadAsTheirAnchor) {
  Board board;
  place_big_chip(board, 20, 1, 1, 2, 2);
  // The anchor (1, 1) is index 12, so its neighbours hold 12 - 13 = -1, 12 - 23 = -11 and 12 - 24
  // = -12.
  EXPECT_EQ(board.cells[13].cd.cid, -1);
  EXPECT_EQ(board.cells[23].cd.cid, -11);
  EXPECT_EQ(board.cells[24].cd.cid, -12);
  for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) {
    EXPECT_EQ(&board.get_cell_at(x, y), &board.cells[12]) << x << "," << y;
    EXPECT_EQ(&board.get_cell_at_safe(x, y), &board.cells[12]);
    EXPECT_EQ(&board.get_cell_at_index_safe(Board::get_cell_index(x, y)), &board.cells[12]);
  }
  EXPECT_EQ(&board.get_cell_at_no_link(2, 2), &board.cells[24]);
  EXPECT_EQ(&board.get_cell_at_safe_no_link(2, 2), &board.cells[24]);
  // Footprint links are busy but do not count as busy chips.
  EXPECT_TRUE(board.cells[24].cd.is_busy);
  EXPECT_EQ(board.num_busy, 0);

  // The overlay layer links through ocd, independently of the chip layer.
  place_big_chip(board, 54, 5, 5, 2, 1, true);
  // (6, 5) is index 61 and its overlay link is -1, which leads to 60, the anchor at (5, 5). Its
  // chip layer holds no link, so the ordinary lookup stays at 61.
  EXPECT_EQ(&board.get_cell_at_index_ocd(Board::get_cell_index(6, 5)), &board.cells[Board::get_cell_index(5, 5)]);
  EXPECT_EQ(&board.get_cell_at_index(Board::get_cell_index(6, 5)), &board.cells[Board::get_cell_index(6, 5)]);
}

TEST(Board, SafeReadsOutsideTheMeasuredBoardGiveTheEmptyCell) {
  Board board;
  board.min = {1, 2};
  board.max = {7, 8};
  struct Case {
    int32_t x, y;
    bool inside;
  };
  // min and max both belong to the board. (11, 0) shows why x and y must be checked separately:
  // its index would be 11, which is the real cell (0, 1).
  const Case cases[] = {{1, 2, true},  {7, 8, true},  {0, 2, false},  {-1, 0, false}, {8, 8, false},
                        {7, 9, false}, {1, 1, false}, {11, 0, false}, {4, 5, true}};
  for (const auto& c : cases) {
    Board::Cell& cell = board.get_cell_at_safe(c.x, c.y);
    EXPECT_EQ(&cell == &board.empty_cell, !c.inside) << c.x << "," << c.y;
    EXPECT_EQ(&board.get_cell_at_safe_no_link(c.x, c.y) == &board.empty_cell, !c.inside);
  }
  // The empty cell is disabled, holds no chip and has coordinates that no grid cell has. It is
  // handed out as a writable reference, so code must not write through a missed lookup, or later
  // misses would read the change.
  EXPECT_EQ(board.empty_cell.x, -1);
  EXPECT_EQ(board.empty_cell.y, -1);
  EXPECT_FALSE(board.empty_cell.is_enabled);
  EXPECT_EQ(board.empty_cell.cd.cid, 0);

  // The index form checks 0 and the last index of max, not min.
  EXPECT_EQ(&board.get_cell_at_index_safe(-1), &board.empty_cell);
  // Index 0 is (0, 0), which lies outside min, yet it is returned. The upper limit is 7 + 11 * 8 =
  // 95, and 96 is already a miss.
  EXPECT_EQ(&board.get_cell_at_index_safe(0), &board.cells[0]);
  EXPECT_EQ(&board.get_cell_at_index_safe(7 + 11 * 8), &board.cells[7 + 11 * 8]);
  EXPECT_EQ(&board.get_cell_at_index_safe(7 + 11 * 8 + 1), &board.empty_cell);

  // A new board spans the whole grid.
  Board fresh;
  // (10, 10) is 10 + 110 = 120, the last cell of the 11 x 11 grid.
  EXPECT_EQ(&fresh.get_cell_at_safe(10, 10), &fresh.cells[120]);
  EXPECT_EQ(&fresh.get_cell_at_index_safe(121), &fresh.empty_cell);
}

TEST(Board, BusyCountingChangesOnlyOnAChangeOfTheFlag) {
  struct Step {
    int cell;
    bool value;
    bool for_size;
    int32_t num_busy_after;
  };
  // The steps build on each other, so their order matters. In the fifth one the count drops to 0
  // although cell 0 is still busy, because cell 1 was set as a footprint and cleared as a chip. A
  // flag must therefore be cleared with the same for_size it was set with.
  const Step steps[] = {
      {0, true, false, 1},   // set
      {0, true, false, 1},   // set again: no change
      {1, false, false, 1},  // clear a chip that is not busy
      {1, true, true, 1},    // footprint flag: the count stays
      {1, false, false, 0},  // clearing it through the counting form still counts down
      {0, false, true, 0},   // footprint clear
      {0, false, false, 0}, {2, true, false, 1},
  };
  Board board;
  for (const auto& s : steps) {
    board.set_cd_busy(board.cells[s.cell].cd, s.value, s.for_size);
    EXPECT_EQ(board.cells[s.cell].cd.is_busy, s.value);
    EXPECT_EQ(board.num_busy, s.num_busy_after) << "cell " << s.cell << " value " << s.value;
  }
  // The index form follows the link to the anchor's chip layer.
  Board big;
  place_big_chip(big, 20, 3, 3, 2, 2);
  // (4, 4) is index 48 with a link of -12, so the flag goes to the anchor at 36. The footprint
  // cells were busy before this without being counted, which is why the count ends at 1.
  big.set_cd_busy(Board::get_cell_index(4, 4), true, false);
  EXPECT_TRUE(big.cells[Board::get_cell_index(3, 3)].cd.is_busy);
  EXPECT_EQ(big.num_busy, 1);
}

TEST(Board, DifficultyRules) {
  struct Case {
    int32_t index;
    bool endless;
    int32_t rule, stored;
  };
  // rule is what calculate_level_difficulty gives. The stored value is the same for normal levels
  // and 3 higher for endless ones, so endless 26 has rule 2 and is stored as 5. The index alone
  // does not decide: 26 is raised in endless mode, while 36 in normal mode is not.
  const Case cases[] = {
      {1, false, 1, 1},  {36, false, 1, 1}, {39, false, 1, 1}, {40, false, 2, 2}, {46, false, 2, 2},  {50, false, 2, 2},
      {56, false, 2, 2}, {59, false, 1, 1}, {60, false, 3, 3}, {61, false, 1, 1}, {120, false, 3, 3}, {20, true, 1, 4},
      {24, true, 1, 4},  {25, true, 1, 4},  {26, true, 2, 5},  {30, true, 3, 6},  {31, true, 1, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Board::calculate_level_difficulty(c.index, c.endless), c.rule) << c.index << " " << c.endless;
    EXPECT_EQ(Board::level_difficulty(c.index, c.endless), c.stored) << c.index << " " << c.endless;
  }
}

TEST(Board, FindsChipsByTheUidOfAnAttachedView) {
  Board board;
  board.cells[5].is_enabled = true;
  board.cells[5].cd = chip(2, fake_view(1), 11);
  board.cells[9].is_enabled = true;
  board.cells[9].ocd = chip(54, fake_view(2), 22);
  // The next two chips each lack one condition for being found: cell 30 is not enabled, and cell
  // 40 has no view.
  board.cells[30].cd = chip(3, fake_view(3), 33);  // not enabled
  board.cells[40].is_enabled = true;
  board.cells[40].cd = chip(3, nullptr, 44);  // no view attached
  EXPECT_EQ(&board.find_chip_by_uid(11), &board.cells[5]);
  // This uid sits in the overlay layer, so the search has to look at both layers of a cell.
  EXPECT_EQ(&board.find_chip_by_uid(22), &board.cells[9]);
  EXPECT_EQ(&board.find_chip_by_uid(33), &board.empty_cell);
  EXPECT_EQ(&board.find_chip_by_uid(44), &board.empty_cell);
}

TEST(Board, RestartCopiesKeepTheLevelAndDropTurnState) {
  Board board;
  board.cells[3].is_enabled = true;
  board.cells[3].portal_id = 2;
  board.cells[3].cd = chip(4, fake_view(1), 5);
  board.cells[3].cd.is_busy = true;
  board.cells[3].cd.frame_index = 9;
  // An overlay with cid 0 that still has a view: an unusual state, set up to show below that the
  // copy back lets go of such a view.
  board.cells[3].ocd = chip(0, fake_view(2), 6);
  board.cells[3].ocd.frame_index = 4;
  // Takes the snapshot a restart returns to. Chip ids and portals are kept, while the busy flag
  // and the frame index are reset on the way.
  board.copy_cells_to_loaded_cells();
  EXPECT_EQ(board.cells_loaded[3].cd.cid, 4);
  EXPECT_FALSE(board.cells_loaded[3].cd.is_busy);
  EXPECT_EQ(board.cells_loaded[3].cd.frame_index, 0u);
  EXPECT_EQ(board.cells_loaded[3].portal_id, 2);

  board.cells[3].cd.cid = 0;
  // Planted in the snapshot itself, to show that the copy back resets the frame index too and does
  // not rely on the snapshot being clean.
  board.cells_loaded[3].cd.frame_index = 7;
  board.cells_loaded[3].ocd.frame_index = 7;
  board.copy_loaded_cells_to_cells();
  EXPECT_EQ(board.cells[3].cd.cid, 4);
  // The chip layer holds a chip, so its view comes back with it, unlike the empty overlay layer.
  EXPECT_EQ(board.cells[3].cd.acc, fake_view(1));
  EXPECT_EQ(board.cells[3].ocd.acc, nullptr);  // an empty layer drops its view
  EXPECT_EQ(board.cells[3].cd.frame_index, 0u);
  EXPECT_EQ(board.cells[3].ocd.frame_index, 0u);
}

TEST(Board, ClearWritesEachCellsOwnCoordinates) {
  Board board;
  board.cells[50].cd.cid = 9;
  board.cells[50].is_enabled = true;
  board.clear();
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    // Coordinates come from the index: cell 50 is column 50 % 11 = 6 in row 50 / 11 = 4. They have
    // to be right for disabled cells as well.
    EXPECT_EQ(board.cells[i].x, i % 11);
    EXPECT_EQ(board.cells[i].y, i / 11);
    EXPECT_FALSE(board.cells[i].is_enabled);
  }
  EXPECT_EQ(board.cells[50].cd.cid, 0);
}

TEST(Board, NewBoardHoldsTheDefaultLevel) {
  Board board;
  const auto& pld = board.pld;
  EXPECT_EQ(pld.num_targets, 2);
  EXPECT_EQ(pld.targets[0].cid, 7);
  EXPECT_EQ(pld.targets[0].amount, 11);
  EXPECT_EQ(pld.targets[1].cid, 8);
  EXPECT_EQ(pld.targets[2].cid, 0);
  for (int32_t i = 0; i < 6; ++i) {
    // The six basic chips, ids 2 to 7, have equal weights, so none is favoured on a board without
    // a loaded level.
    EXPECT_EQ(pld.spawn_weights[i].cid, 2 + i);
    EXPECT_EQ(pld.spawn_weights[i].weight, 100);
    EXPECT_EQ(board.file_chip_cid_2_visual_chip_cid[i], i);
  }
  EXPECT_EQ(pld.max_moves, 30);
  EXPECT_EQ(pld.curve_group, -1);
  EXPECT_EQ(pld.curve_variant, -1);
  EXPECT_FALSE(pld.tutorial_id.has_value());
  EXPECT_EQ(board.spawn_prob.count(), 0);
  EXPECT_TRUE(board.is_chip_target(8));
  EXPECT_FALSE(board.is_chip_target(0));  // unused target slots do not count
}

TEST(Board, TimedFreeItemsDefaultToFalseOnFirstRead) {
  Board board;
  EXPECT_FALSE(board.get_timed_free_vi_available(6));
  // The read itself has stored an entry with the value false, so calling the getter changes pld.
  EXPECT_EQ(board.pld.timed_free_vi_available.count(6), 1u);
  board.set_timed_free_vi_available(7, true);
  EXPECT_TRUE(board.get_timed_free_vi_available(7));
}

TEST(Board, NeighbourTablesAreTheBlastAreas) {
  // Turns a table into a set of offsets so that areas can be compared without regard to order. A
  // repeated offset would vanish in the set, hence the size check.
  auto as_set = [](auto table) {
    std::set<std::pair<int32_t, int32_t>> s;
    for (const auto& d : table) s.insert({d.dx, d.dy});
    EXPECT_EQ(s.size(), table.size()) << "duplicate offsets";
    return s;
  };
  // The n by n square without corners and centre.
  auto area = [](int32_t r) {
    std::set<std::pair<int32_t, int32_t>> s;
    for (int32_t dy = -r; dy <= r; ++dy) {
      for (int32_t dx = -r; dx <= r; ++dx) {
        // Leaves out the centre and the four corners: radius 2 gives 25 - 5 = 20 offsets and
        // radius 3 gives 49 - 5 = 44.
        if ((dx == 0 && dy == 0) || (std::abs(dx) == r && std::abs(dy) == r)) continue;
        s.insert({dx, dy});
      }
    }
    return s;
  };
  EXPECT_EQ(as_set(Board::bomb_neighbour_deltas), area(2));
  const auto big = as_set(Board::combo_bomb_bomb_neighbour_deltas);
  EXPECT_EQ(big, area(3));
  // The second table has to supply at least the 24 offsets that the radius 2 area lacks, among
  // them that area's own corners such as (2, 2), so that both together fill the whole radius 3
  // blast.
  auto ring = as_set(Board::combo_bomb_bomb_neighbour_deltas1);
  for (const auto& d : area(2)) ring.insert(d);
  EXPECT_EQ(ring, area(3));
  // Row by row, left to right.
  EXPECT_TRUE(std::is_sorted(Board::combo_bomb_bomb_neighbour_deltas.begin(),
                             Board::combo_bomb_bomb_neighbour_deltas.end(),
                             [](auto a, auto b) { return a.dy != b.dy ? a.dy < b.dy : a.dx < b.dx; }));
  EXPECT_EQ(Board::dynamite_box_neighbour_deltas[0], (Board::Delta{0, -1}));
  EXPECT_EQ(Board::dynamite_box_neighbour_deltas[3], (Board::Delta{0, 1}));
}

TEST(Board, DepthAtRestIsWindowPlusRowAndColumnOffsets) {
  EXPECT_EQ(Board::depth_at_rest(Board::ZWindow::LAYER7_STANDARD, 0, 0), 160000);
  // A column adds 100 and a row 1100: x = 3 gives 300 and y = 2 gives 2200. Since 11 columns make
  // up one row step, the last cell of a row, at 1000, still sorts before the first cell of the
  // next, at 1100.
  EXPECT_EQ(Board::depth_at_rest(Board::ZWindow::LAYER7_STANDARD, 3, 2), 160000 + 2200 + 300);
  EXPECT_EQ(Board::depth_at_rest(Board::ZWindow::LAYER5_OVERLAY, 10, 10), 120000 + 11000 + 1000);
  // The largest offset stays inside its window.
  EXPECT_LT(Board::depth_at_rest(Board::ZWindow::LAYER1_MERGECOMBO, 10, 10),
            Board::zwindows[6] + Board::SORTING_CHIPGROUP_DELTA);
}

TEST(Board, FrameGridReadsAreBoundedByTheMeasuredBoard) {
  Board board;
  // The frame grid has two steps per chip cell, so a measured board from 1 to 3 allows frame
  // coordinates 2 to 6.
  board.min = {1, 1};
  board.max = {3, 3};
  board.set_pt_at(2, 2, Board::PieceType::Inside);
  // Written outside the allowed range on purpose: the safe read has to hide a piece that is really
  // there, not merely find an unset one.
  board.set_pt_at(1, 1, Board::PieceType::Outer_TopLeft);
  EXPECT_EQ(board.get_pt_from_ch_at_safe(2, 2), Board::PieceType::Inside);
  EXPECT_EQ(board.get_pt_from_ch_at_safe(1, 1), Board::PieceType::None);  // below 2·min
  EXPECT_EQ(board.get_pt_from_ch_at_safe(7, 2), Board::PieceType::None);  // beyond 2·max
}

TEST(Board, PortalExitColumnFollowsChainsAndRefusesLoops) {
  Board board;
  auto& cps = board.pld.cps;
  // Each entry is {enter_id, exit_id}. Column 1 enters portal 5, which comes out in column 4; that
  // column enters 6, which comes out in column 8, and there the 0 ends the chain.
  cps[1] = {5, 0};
  cps[4] = {6, 5};
  cps[8] = {0, 6};
  EXPECT_EQ(board.portal_exit_column(1), 8);
  EXPECT_EQ(board.portal_exit_column(4), 8);
  // A column without an entrance is its own exit. Column 0 is thus a valid answer, and callers
  // must test whether there is a result, not whether it is zero.
  EXPECT_EQ(board.portal_exit_column(0), 0);
  cps[2] = {9, 0};  // no column has exit 9
  EXPECT_FALSE(board.portal_exit_column(2));
  // Column 1 leads into the loop without being part of it, so watching for a return to the
  // starting column would not be enough to stop.
  cps[8] = {5, 6};  // 8 -> 4 -> 8 ...
  EXPECT_FALSE(board.portal_exit_column(1));
  // The longest chain, through every column once.
  Board chain;
  // Columns 0 to 9 each lead to the next one, which makes ten hops through eleven columns. A limit
  // on hops that guards against loops has to allow this many.
  for (int16_t c = 0; c < 10; ++c) chain.pld.cps[c].enter_id = static_cast<int16_t>(c + 1);
  for (int16_t c = 1; c < 11; ++c) chain.pld.cps[c].exit_id = c;
  EXPECT_EQ(chain.portal_exit_column(0), 10);
  EXPECT_FALSE(chain.portal_exit_column(11));
}

}  // namespace
}  // namespace Tovu
