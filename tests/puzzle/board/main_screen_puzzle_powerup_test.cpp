/*
 * Checks power-ups at two levels: the pure rules that turn a group size into a chip id and a set
 * of touching power-ups into a combo, and whole turns played on a headless board. The played tests
 * write power-ups into a board that has no equal neighbours, tap one, and compare the cells
 * reported by chip_damaged_hook with a drawn picture. Cells are keyed as x + 11 * y throughout,
 * whatever the size of the loaded board, so hits, pictures and recorded disco targets can be
 * compared directly.
 */
#include "puzzle/board/main_screen_puzzle_powerup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "engine/core/game_object.h"
#include "puzzle/elements/accessor_chip_powerup_kinds.h"
#include "tests/puzzle/board/headless_puzzle.h"

namespace Tovu {
namespace {

using Test::HeadlessPuzzle;
using Color = ChipDefinition::Color;
using P = MainScreenPuzzlePowerup;

// The sizes sit on both sides of each step: up to 4 gives nothing, 5 and 6 a rocket, 7 and 8 a
// bomb, 9 and more a disco. The vertical flag matters for rockets alone (8 or 9), the colour for
// discos alone: blue gives 11, green 12, pink 13, yellow 16.
TEST(PowerupKinds, GroupSizeGivesThePowerUp) {
  struct Case {
    int32_t n;
    Color colour;
    bool vertical;
    int16_t expected;
  };
  const Case cases[] = {
      {2, Color::Red, false, 0},      {4, Color::Red, true, 0},      {5, Color::Red, false, 8},
      {6, Color::Red, true, 9},       {7, Color::Blue, false, 10},   {8, Color::Blue, true, 10},
      {9, Color::Blue, false, 11},    {9, Color::Yellow, false, 16}, {40, Color::Pink, true, 13},
      {121, Color::Green, false, 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(P::powerup_for_group_size(c.n, c.colour, c.vertical), c.expected) << "n " << c.n;
  }
}

TEST(PowerupCombos, BestComboOfATouchingSetIgnoresTheListOrder) {
  struct Case {
    std::vector<int16_t> cids;
    int16_t expected;
  };
  // A code nearer to zero is the stronger combo. In {8, 10, 12} the pairs give -5 (8 and 10), -3
  // (8 and 12) and -2 (10 and 12), so -2 wins; a single power-up has no partner and gives -7.
  const Case cases[] = {
      {{8, 10, 12}, -2},  // disco+bomb beats disco+rocket and bomb+rocket
      {{8, 9}, -6},      {{10, 8}, -5},         {{10, 10}, -4},
      {{9, 14}, -3},     {{8, 10, 11, 16}, -1},  // two discos anywhere
      {{8}, -7},         {{10, 9, 8, 8}, -5},
  };
  for (const auto& c : cases) {
    std::vector<int16_t> order = c.cids;
    // next_permutation stops after the last order in sorting sequence, so it visits them all only
    // when it starts from the sorted one.
    std::sort(order.begin(), order.end());
    do {
      int32_t a = -1;
      int32_t b = -1;
      const int16_t best = P::best_combo(order, static_cast<int32_t>(order.size()), a, b);
      EXPECT_EQ(best, c.expected);
      // Without a pair there are no indexes to look up, and a and b started at -1. With one, a and
      // b must point at the two chips that form the reported combo in this very order.
      if (best != P::NO_COMBO) {
        EXPECT_EQ(P::combo_for_pair(order[a], order[b]), best);
      }
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// A 7 by 7 board without any tappable group.
std::vector<std::string> quiet_board() {
  std::vector<std::string> rows;
  for (int y = 0; y < 7; ++y) {
    std::string row;
    // One step right adds 1 and one step down adds 2, both modulo 4, so no two neighbours are
    // equal: row 0 reads 2 3 4 5 2 3 4 and row 1 reads 4 5 2 3 4 5 2.
    for (int x = 0; x < 7; ++x) row += std::to_string(2 + (x + 2 * y) % 4) + " ";
    rows.push_back(row);
  }
  return rows;
}

// Replaces one chip of a row by splitting it at spaces and joining it again, because ids may have
// two digits and a fixed offset would miss: putting 10 at x = 1 turns "2 3 4 5 " into "2 10 4 5 ".
// Both x and y must lie inside the board; neither is checked.
void put(std::vector<std::string>& rows, int x, int y, int cid) {
  std::vector<std::string> tokens;
  size_t pos = 0;
  const std::string& row = rows[y];
  while (pos < row.size()) {
    size_t end = row.find(' ', pos);
    if (end == std::string::npos) end = row.size();
    if (end > pos) tokens.push_back(row.substr(pos, end - pos));
    pos = end + 1;
  }
  tokens[x] = std::to_string(cid);
  std::string out;
  for (const auto& t : tokens) out += t + " ";
  rows[y] = out;
}

class PowerupPlay : public HeadlessPuzzle {
 protected:
  // A tap, with the cells whose chips took a hit during its turn.
  std::set<int32_t> tap_and_record_hits(int32_t x, int32_t y) {
    std::set<int32_t> hits;
    m().spv_ns.chip_damaged_hook = [&hits](const Board::Cell& cell, int16_t) { hits.insert(cell.x + 11 * cell.y); };
    EXPECT_TRUE(tap(x, y));
    // The hook refers to the local set and must not outlive it.
    m().spv_ns.chip_damaged_hook = nullptr;
    return hits;
  }
};

// The cells marked X in rows of a picture ("." elsewhere), as cell indexes.
std::set<int32_t> marked(const std::vector<std::string>& picture) {
  std::set<int32_t> cells;
  for (size_t y = 0; y < picture.size(); ++y) {
    int32_t x = 0;
    for (char c : picture[y]) {
      // Spaces only part the columns and do not advance x. In ". X X" the marks are at x = 1 and
      // 2; on the second row they would give 12 and 13.
      if (c == ' ') continue;
      if (c == 'X') cells.insert(x + 11 * static_cast<int32_t>(y));
      ++x;
    }
  }
  return cells;
}

// A 9 by 9 board without any tappable group.
std::vector<std::string> quiet_board_9() {
  std::vector<std::string> rows;
  for (int y = 0; y < 9; ++y) {
    std::string row;
    for (int x = 0; x < 9; ++x) row += std::to_string(2 + (x + 2 * y) % 4) + " ";
    rows.push_back(row);
  }
  return rows;
}

TEST_F(PowerupPlay, BlastsHitExactlyTheirArea) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    // Taps before the one whose hits count (making the power-up).
    std::vector<Board::Int2> before;
    Board::Int2 tap;
    std::vector<std::string> hit;
  };
  auto row_of_seven = quiet_board();
  // The quiet pattern uses ids 2 to 5, so these sixes form a group of exactly seven. The tap in
  // "before" merges them into a bomb at (3,6), and the second tap on that cell fires it.
  for (int x = 0; x < 7; ++x) put(row_of_seven, x, 6, 6);
  auto bombs = quiet_board_9();
  put(bombs, 4, 4, 10);
  put(bombs, 5, 4, 10);
  auto bomb_rocket = quiet_board();
  put(bomb_rocket, 3, 3, 8);
  put(bomb_rocket, 4, 3, 10);
  const std::vector<Case> cases = {
      {"a bomb from a group of seven, on the bottom row",
       row_of_seven,
       {{3, 6}},
       {3, 6},
       {". . . . . . .",  //
        ". . . . . . .",  //
        ". . . . . . .",  //
        ". . . . . . .",  //
        ". . X X X . .",  //
        ". X X X X X .",  //
        ". X X X X X ."}},
      // The tapped bomb takes the hit; its partner is merged without one.
      {"bomb+bomb: the seven by seven square without its corners",
       bombs,
       {},
       {4, 4},
       {". . . . . . . . .",  //
        ". . X X X X X . .",  //
        ". X X X X X X X .",  //
        ". X X X X X X X .",  //
        ". X X X X . X X .",  //
        ". X X X X X X X .",  //
        ". X X X X X X X .",  //
        ". . X X X X X . .",  //
        ". . . . . . . . ."}},
      {"bomb+rocket: three rows and three columns",
       bomb_rocket,
       {},
       {3, 3},
       {". . X X X . .",  //
        ". . X X X . .",  //
        "X X X X X X X",  //
        "X X X X . X X",  //
        "X X X X X X X",  //
        ". . X X X . .",  //
        ". . X X X . ."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new game, so nothing of the previous blast reaches the next board.
    restart();
    load(c.board);
    for (const auto& t : c.before) ASSERT_TRUE(tap(t.x, t.y));
    EXPECT_EQ(tap_and_record_hits(c.tap.x, c.tap.y), marked(c.hit));
  }
}

TEST_F(PowerupPlay, BombAreasLieOnTheBoard) {
  load(quiet_board());
  // The centre is not part of the area. The small square has 25 - 4 corners - 1 = 20 cells, the
  // large one 49 - 4 - 1 = 44.
  EXPECT_EQ(m().screen_puzzle_bomb_area_cells({3, 3}, false).size(), 20u);
  EXPECT_EQ(m().screen_puzzle_bomb_area_cells({3, 3}, true).size(), 44u);
  // At (0,0) the area is cut at the edges: of the 3 by 3 part that is left, the centre (0,0) and
  // the square's corner (2,2) drop out, which leaves seven cells.
  const auto corner = m().screen_puzzle_bomb_area_cells({0, 0}, false);
  EXPECT_EQ(std::set<int32_t>(corner.begin(), corner.end()), marked({". X X", "X X X", "X X ."}));
}

TEST_F(PowerupPlay, ARocketSweepHitsEachCellOnceAcrossFrames) {
  auto rows = quiet_board();
  put(rows, 3, 2, 8);
  load(rows);
  // Counts instead of a set, since a set would hide a cell that is hit twice.
  std::map<int32_t, int32_t> hits;
  m().spv_ns.chip_damaged_hook = [&hits](const Board::Cell& cell, int16_t) { ++hits[cell.x + 11 * cell.y]; };
  ASSERT_TRUE(tap(3, 2));
  m().spv_ns.chip_damaged_hook = nullptr;
  // Each marker walks its half of the row over several frames; every cell once.
  std::map<int32_t, int32_t> once;
  for (int32_t i : marked({". . . . . . .", ". . . . . . .", "X X X X X X X"})) once[i] = 1;
  EXPECT_EQ(hits, once);
}

TEST_F(PowerupPlay, TheDamagedCellRecordCountsEachMarkerOnce) {
  load(quiet_board());
  PuzzleTask& task = m().screen_puzzle_add_pt_element_processing();
  // The question also writes the answer down: the first call for a marker returns false and
  // records the cell, so asking again returns true.
  EXPECT_FALSE(m().screen_puzzle_rocket_helper_did_rocket_already_damaged_cell(task, {2, 2}, 0));
  EXPECT_TRUE(m().screen_puzzle_rocket_helper_did_rocket_already_damaged_cell(task, {2, 2}, 0));
  EXPECT_FALSE(m().screen_puzzle_rocket_helper_did_rocket_already_damaged_cell(task, {2, 2}, 1));
  EXPECT_TRUE(m().screen_puzzle_rocket_helper_did_rocket_already_damaged_cell(task, {2, 2}, 1));
  // Both markers share one entry for the cell, so the second marker's visit does not add another
  // coordinate.
  EXPECT_EQ(task.num_coords, 1);
  m().screen_puzzle_remove_pt_element_processing(task);
}

TEST_F(PowerupPlay, AHiddenMarkerStopsTheSweepForThatFrame) {
  auto rows = quiet_board();
  load(rows);
  PuzzleTask& task = m().screen_puzzle_add_pt_element_processing();
  auto* a = engine::GameObject::create("Marker0");
  auto* b = engine::GameObject::create("Marker1");
  // One hidden marker of the two is enough to hold back the sweep: no cell is recorded and the
  // board stays as it was.
  a->set_active(false);
  // Read after the load, because loading may rearrange a board that has no move.
  const int32_t cid_before = cell(0, 0).cd.cid;
  EXPECT_FALSE(m().screen_puzzle_rocket_helper(task, 8, 1, 0, 1, {a, b}));
  EXPECT_EQ(task.num_coords, 0);
  EXPECT_EQ(cell(0, 0).cd.cid, cid_before);
  m().screen_puzzle_remove_pt_element_processing(task);
  engine::GameObject::destroy_now(a);
  engine::GameObject::destroy_now(b);
}

TEST_F(PowerupPlay, DiscoPlusBombConvertsItsColourAndItsPlaceholders) {
  std::vector<std::string> rows;
  for (int y = 0; y < 9; ++y) {
    std::string row;
    for (int x = 0; x < 9; ++x) row += std::to_string(2 + (x + 2 * y) % 4) + " ";
    rows.push_back(row);
  }
  put(rows, 4, 4, 11);  // blue disco
  put(rows, 5, 4, 10);
  load(rows, 3);
  // Taken before the tap and indexed like the target cells; after the turn the board no longer
  // shows which colour a target had.
  std::vector<int16_t> before;
  for (const auto& c : board().cells) before.push_back(c.cd.cid);
  const auto hits = tap_and_record_hits(4, 4);
  const auto& cells = m().pu_ns.last_disco_target_cells;
  // The two cells the merged power-ups stood on are aimed at as placeholders.
  ASSERT_GE(cells.size(), 3u);
  EXPECT_NE(std::find(cells.begin(), cells.end(), 4 + 11 * 4), cells.end());
  EXPECT_NE(std::find(cells.begin(), cells.end(), 5 + 11 * 4), cells.end());
  // Zero means no coloured target has been seen yet. The first one sets the colour, the others
  // must match it, and the count below proves that no chip of that colour was left out.
  int16_t colour = 0;
  int32_t aimed = 0;
  for (int32_t i : cells) {
    if (i == 4 + 11 * 4 || i == 5 + 11 * 4) continue;
    if (colour == 0) colour = before[i];
    EXPECT_EQ(before[i], colour) << "cell " << i;
    EXPECT_TRUE(hits.contains(i)) << "cell " << i;
    ++aimed;
  }
  EXPECT_EQ(aimed, std::count(before.begin(), before.end(), colour));
  // Every target became a bomb, fired by the cascade.
  EXPECT_EQ(m().spv_ns.num_cascading_blasts, static_cast<int32_t>(cells.size()));
  EXPECT_EQ(m().spv_ns.num_processed_cascading_blasts, m().spv_ns.num_cascading_blasts);
  for (int32_t i = 0; i < m().spv_ns.num_cascading_blasts; ++i) {
    EXPECT_EQ(m().spv_ns.cascading_blasts[i].damager_cid, 11);
  }
  for (const auto& c : board().cells) EXPECT_NE(c.cd.cid, Board::dummy_chip_id);
}

TEST_F(PowerupPlay, APlainDiscoInAReusedSlotHasNoPlaceholders) {
  std::vector<std::string> rows;
  for (int y = 0; y < 9; ++y) {
    std::string row;
    for (int x = 0; x < 9; ++x) row += std::to_string(2 + (x + 2 * y) % 4) + " ";
    rows.push_back(row);
  }
  put(rows, 4, 4, 11);
  put(rows, 5, 4, 10);
  load(rows, 5);
  ASSERT_TRUE(tap(4, 4));
  // A lone disco placed now: its task takes the slot the combo used.
  Board::Cell& lone = cell(0, 8);
  // The old chip goes first, then the id is written, then the cell gets its new chip prepared from
  // that id.
  m().screen_puzzle_remove_chip(lone, lone.cd, true, true, true);
  lone.cd.cid = 12;
  m().screen_puzzle_prepare_chip_for_cell(0 + 11 * 8);
  // Taken after the disco is in place, so that it describes the board the second tap acts on.
  std::vector<int16_t> before;
  for (const auto& c : board().cells) before.push_back(c.cd.cid);
  ASSERT_TRUE(tap(0, 8));
  // The combo's turn had queued blasts, so a zero here shows that the plain disco's turn does not
  // inherit them.
  EXPECT_EQ(m().spv_ns.num_cascading_blasts, 0);
  // Only chips of one colour: no placeholder of the combo's cells.
  ASSERT_FALSE(m().pu_ns.last_disco_target_cells.empty());
  const int16_t colour = before[m().pu_ns.last_disco_target_cells.front()];
  EXPECT_TRUE(Board::is_basic_chip(colour));
  for (int32_t i : m().pu_ns.last_disco_target_cells) EXPECT_EQ(before[i], colour) << "cell " << i;
  for (const auto& c : board().cells) EXPECT_NE(c.cd.cid, Board::dummy_chip_id);
  EXPECT_FALSE(m().pu_ns.last_disco_targets.empty());
}

TEST_F(PowerupPlay, AMergedPowerUpIsTheOneTheTutorialFinds) {
  // Five reds along the bottom row merge into a rocket on the tapped cell.
  auto rows = quiet_board();
  for (int x = 0; x < 5; ++x) put(rows, x, 6, 7);
  load(rows);
  // Cleared so that a non-zero uid afterwards can only come from this tap.
  m().mtv_ns.last_created_chip_uid = 0;
  ASSERT_TRUE(tap(2, 6));
  const int32_t uid = m().mtv_ns.last_created_chip_uid;
  ASSERT_NE(uid, 0);
  const Board::Cell& cell = m().spv_ns.board.find_chip_by_uid(uid);
  EXPECT_EQ(cell.x, 2);
  EXPECT_EQ(cell.y, 6);
  // Five chips may give either rocket, 8 or 9, so the test accepts both directions.
  EXPECT_TRUE(Board::is_power_up_rocket(cell.cd.cid)) << cell.cd.cid;
}

}  // namespace
}  // namespace Tovu
