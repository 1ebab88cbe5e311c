/*
 * Plays the three in-level boosters on a headless 7 by 7 board and checks which cells are hit,
 * what is spent and what a refusal leaves alone. The tests load a board, set the item counts and
 * call use(), which gathers the hits through chip_damaged_hook while the booster runs. A refusal
 * shows as an empty hit set, an unchanged count and no Booster_Use message; the headless call
 * itself still returns true.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "tests/puzzle/board/headless_puzzle.h"

namespace Tovu {
namespace {

using Test::HeadlessPuzzle;

class Inbooster : public HeadlessPuzzle {
 protected:
  std::vector<std::string> board7() {
    std::vector<std::string> rows;
    for (int y = 0; y < 7; ++y) {
      std::string row;
      for (int x = 0; x < 7; ++x) row += std::to_string(2 + (x + 2 * y) % 4) + " ";
      rows.push_back(row);
    }
    // The formula gives no two equal neighbours, so this row adds one tappable pair, the twos at
    // (0,6) and (1,6). A board without a move would be shuffled on load.
    rows[6] = "2 2 5 2 3 4 5 ";
    return rows;
  }
  // Uses a booster; the cells whose chips took a hit.
  std::set<int32_t> use(int32_t selection, int32_t x, int32_t y) {
    std::set<int32_t> hits;
    m().spv_ns.chip_damaged_hook = [&hits](const Board::Cell& cell, int16_t) { hits.insert(cell.x + 11 * cell.y); };
    EXPECT_TRUE(m().screen_puzzle_headless_booster(selection, x, y, m().hv_ns.frames + FRAME_LIMIT));
    // The hook holds a reference to the local set, so it has to be gone before this returns.
    m().spv_ns.chip_damaged_hook = nullptr;
    return hits;
  }
};

TEST_F(Inbooster, EachBoosterActsWithoutSpendingAMove) {
  load(board7());
  m().ib_ns.amounts = {1, 1, 2};
  const int32_t moves = m().spv_ns.remaining_moves;
  EXPECT_EQ(use(0, 3, 3), (std::set<int32_t>{3 + 11 * 3}));
  EXPECT_EQ(m().spv_ns.remaining_moves, moves);

  std::set<int32_t> cross;
  for (int32_t i = 0; i < 7; ++i) {
    cross.insert(i + 11 * 2);
    cross.insert(4 + 11 * i);
  }
  // Row 2 and column 4 share (4,2), so the set holds 7 + 7 - 1 = 13 cells.
  EXPECT_EQ(use(1, 4, 2), cross);
  EXPECT_EQ(m().spv_ns.remaining_moves, moves);

  const auto before = uids();
  EXPECT_TRUE(use(2, 0, 0).empty());
  EXPECT_NE(uids(), before);
  EXPECT_EQ(m().spv_ns.remaining_moves, moves);
  EXPECT_TRUE(m().input_is_enabled(Main::InputStateFor::Puzzle));
  EXPECT_EQ(m().ib_ns.amounts, (std::array<int32_t, 3>{0, 0, 1}));
}

TEST_F(Inbooster, ABoosterWithNoItemLeftIsRefused) {
  load(board7());
  m().ib_ns.amounts = {0, 1, 0};
  const auto before = uids();
  std::vector<Main::MHubMessage> sent;
  m().mhub_sub({Main::MHubMessageType::Puzzle, {}, {}, {}},
               {&sent, "record", [&sent](const auto& msg) { sent.push_back(msg); }});
  engine::LogCapture log;
  EXPECT_TRUE(use(0, 3, 3).empty());
  EXPECT_TRUE(use(2, 0, 0).empty());
  EXPECT_EQ(uids(), before);
  EXPECT_EQ(m().ib_ns.amounts, (std::array<int32_t, 3>{0, 1, 0}));
  // No call here passes selection 1: the logged number is one above the selection, so this line
  // belongs to use(0, 3, 3).
  EXPECT_TRUE(log.contains("[puzzle] booster 1 has no item left; not used"));
  for (const auto& message : sent) EXPECT_NE(message.category, "Booster_Use");
  EXPECT_EQ(m().spv_ns.selected_inbooster, -1);
  EXPECT_TRUE(m().input_is_enabled(Main::InputStateFor::Puzzle));
}

TEST_F(Inbooster, ARefusedBoosterSpendsNothing) {
  load({"2 2 3", "3 4 5"});
  // An empty cell: nothing there for the maracas to hit.
  m().screen_puzzle_remove_chip(cell(2, 0), cell(2, 0).cd, true, true, true);
  m().ib_ns.amounts[0] = 1;
  std::vector<Main::MHubMessage> sent;
  m().mhub_sub({Main::MHubMessageType::Puzzle, {}, {}, {}},
               {&sent, "record", [&sent](const auto& msg) { sent.push_back(msg); }});
  EXPECT_TRUE(use(0, 2, 0).empty());
  EXPECT_EQ(m().ib_ns.amounts[0], 1);
  for (const auto& message : sent) EXPECT_NE(message.category, "Booster_Use");
}

}  // namespace
}  // namespace Tovu
