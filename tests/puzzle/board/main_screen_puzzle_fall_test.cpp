/*
 * Runs whole falls and spawns on small boards and compares where the chips end up. A test loads
 * rows with weights, column lists or portals, usually in one predictable colour, then either
 * settles the board or steps a single frame to look at the pending fall tasks. Uids recorded
 * before settling show that a chip moved and was not replaced by another of its kind. In the rows
 * "." is a hole, "_" an enabled cell without a chip, and a number a chip id.
 */
#include "puzzle/board/main_screen_puzzle_fall.h"

#include <gtest/gtest.h>

#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using TS = ScreenPuzzleTurnState;
using Test::PuzzleWorld;

// Spawn weights with one colour only, so weighted spawns are predictable.
Value only_colour(int cid) {
  // All six basic colours are listed, with weight 0 for those that must not be drawn.
  Value weights = Value::array();
  for (int c = 2; c <= 7; ++c) weights.push_back({{"cid", c}, {"weight", c == cid ? 100 : 0}});
  return weights;
}

// The setting holds one entry for each of the 11 columns. Just the chosen column gets a list, and
// num_cids is taken from its length so that the two agree.
Value column_spawns(int column, std::vector<int> cids, bool is_random, bool should_loop) {
  Value list = Value::array();
  for (int i = 0; i < 11; ++i) {
    Value entry = {{"is_random", false}, {"should_loop", false}, {"num_cids", 0}, {"cids", Value::array()}};
    if (i == column) {
      entry = {{"is_random", is_random},
               {"should_loop", should_loop},
               {"num_cids", static_cast<int>(cids.size())},
               {"cids", cids}};
    }
    list.push_back(entry);
  }
  return list;
}

// The two ends are paired by the shared id 1, and 0 means no portal. portals(0, 2) sets enter_id
// in entry 0 and exit_id in entry 2.
Value portals(int entry_column, int exit_column) {
  Value list = Value::array();
  for (int i = 0; i < 11; ++i) {
    list.push_back({{"enter_id", i == entry_column ? 1 : 0}, {"exit_id", i == exit_column ? 1 : 0}});
  }
  return list;
}

TEST(Fall, AChipFallsPastAHoleAndTheColumnRefills) {
  PuzzleWorld w;
  // The third column keeps a move on the board, so no shuffle follows the fall.
  w.load({"2 3 6", ". 4 6", "_ 5 6"}, {{"spawn_weights", only_colour(6)}});
  // Taken before the fall: chip 2 passes the hole at (0, 1) and lands at (0, 2) with the same uid,
  // while a new 6 fills (0, 0).
  const int32_t uid = w.cell(0, 0).cd.uid;
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.cid(0, 2), 2);
  EXPECT_EQ(w.cell(0, 2).cd.uid, uid);
  EXPECT_EQ(w.cid(0, 0), 6);
  EXPECT_EQ(w.cid(0, 1), 0);
  EXPECT_EQ(w.board().num_busy, 0);
  EXPECT_EQ(w.cell(0, 2).cd.acc->transform().local_position(), w.main.screen_puzzle_calculate_chip_pos(0, 2, false));
}

TEST(Fall, ChipsPassThroughAColumnPortal) {
  PuzzleWorld w;
  w.load({"2 . _", "3 . _"}, {{"spawn_weights", only_colour(6)}, {"column_portal_settings", portals(0, 2)}});
  const int32_t uid2 = w.cell(0, 0).cd.uid;
  const int32_t uid3 = w.cell(0, 1).cd.uid;
  // The entrance is marked on the lowest cell of its column and the exit on the top cell of the
  // other.
  EXPECT_EQ(w.cell(0, 1).portal_id, 1);
  EXPECT_FALSE(w.cell(0, 1).portal_is_exit);
  EXPECT_EQ(w.cell(0, 1).portal_exit_index, 2);
  EXPECT_TRUE(w.cell(2, 0).portal_is_exit);
  engine::LogCapture log;
  ASSERT_TRUE(w.settle());
  // The lower chip goes through first and so ends up at the bottom of the exit column, with the
  // upper one above it.
  EXPECT_EQ(w.cell(2, 1).cd.uid, uid3);
  EXPECT_EQ(w.cell(2, 0).cd.uid, uid2);
  // The portal's exit column is fed only through the portal: no spawn tops it up.
  EXPECT_EQ(w.cid(0, 0), 6);
  EXPECT_EQ(w.cid(0, 1), 6);
  EXPECT_TRUE(log.contains("State 2 Started, Play Enter animation..."));
  EXPECT_EQ(w.main.screen_puzzle_return_exit_column_logical(0), 2);
}

TEST(Fall, ATwoByTwoChipFallsOnlyWhenBothCellsBelowAreFree) {
  PuzzleWorld w;
  w.load({"203 _ 3", "_ _ 4", "_ _ 5", "_ _ 6"}, {{"spawn_weights", only_colour(7)}});
  ASSERT_TRUE(w.settle());
  // Anchor at (0, 2): its footprint cells hold the link and are busy; the old ones are refilled.
  EXPECT_EQ(w.cid(0, 2), Tovu::Test::BIG_ID);
  // Link ids are the negative index distance to the anchor, dy * 11 + dx: -1 for the cell to the
  // right, -11 for the one below and -12 for the diagonal.
  EXPECT_EQ(w.cid(1, 2), -1);
  EXPECT_EQ(w.cid(0, 3), -11);
  EXPECT_EQ(w.cid(1, 3), -12);
  // A footprint cell stays marked busy after the board has settled, yet num_busy is 0 below. The
  // flags of link cells are thus not part of that count.
  EXPECT_TRUE(w.cell(1, 3).cd.is_busy);
  EXPECT_FALSE(w.cell(0, 2).cd.is_busy);
  EXPECT_EQ(w.cid(0, 0), 7);
  EXPECT_EQ(w.cid(1, 1), 7);
  EXPECT_EQ(w.board().num_busy, 0);

  PuzzleWorld blocked;
  // The 5 at (1, 2) stands under the right half, so the big chip cannot move even though (0, 2)
  // under its left half is free.
  blocked.load({"203 _ 3", "_ _ 4", "_ 5 6"}, {{"spawn_weights", only_colour(7)}});
  ASSERT_TRUE(blocked.settle());
  EXPECT_EQ(blocked.cid(0, 0), Tovu::Test::BIG_ID);
  EXPECT_EQ(blocked.cid(0, 2), 0);  // the free cell under only one half stays empty
}

TEST(Spawn, ColumnListsWithAndWithoutLooping) {
  struct Case {
    bool loop;
    std::vector<int16_t> bottom_up;
  };
  // Entry 1 in the list {3, 1, 5} stands for a weighted draw, which can only give 4 here. Without
  // looping the list is used once and weighted draws fill the rest: 3, 4, 5, 4, 4, 4. With looping
  // it starts again after the 5.
  for (const Case& c : {Case{false, {3, 4, 5, 4, 4, 4}}, Case{true, {3, 4, 5, 3, 4, 5}}}) {
    PuzzleWorld w;
    // The second column keeps a move on the board, so no shuffle follows the spawns.
    w.load({"_ 2", "_ 2", "_ 3", "_ 5", "_ 6", "_ 7"},
           {{"spawn_weights", only_colour(4)}, {"column_spawn_settings", column_spawns(0, {3, 1, 5}, false, c.loop)}});
    ASSERT_TRUE(w.settle());
    std::vector<int16_t> got;
    // Read from the bottom up, because the first chip spawned falls the furthest.
    for (int y = 5; y >= 0; --y) got.push_back(w.cid(0, y));
    EXPECT_EQ(got, c.bottom_up) << "loop " << c.loop;
    // The counter advances for chips taken from the list, not for weighted draws after its end:
    // three without looping, six with it.
    EXPECT_EQ(w.main.spv_ns.column_spawn_counter[0], c.loop ? 6 : 3);
  }
}

TEST(Spawn, ARandomListDrawsAnEntryEachTime) {
  PuzzleWorld w;
  w.load({"_", "_", "_", "_"},
         {{"spawn_weights", only_colour(7)}, {"column_spawn_settings", column_spawns(0, {2, 3}, true, false)}});
  ASSERT_TRUE(w.settle());
  // Four chips come from a list of two without looping, so a random list does not run out. A 7
  // would mean that the weights had been used instead.
  for (int y = 0; y < 4; ++y) EXPECT_TRUE(w.cid(0, y) == 2 || w.cid(0, y) == 3) << y;
  // Random draws keep no position in the list, so the counter does not move.
  EXPECT_EQ(w.main.spv_ns.column_spawn_counter[0], 0);
}

TEST(Spawn, AChipThatCannotFallStopsTheColumnInsteadOfLoopingForever) {
  PuzzleWorld w;
  engine::LogCapture log;
  // The looping list offers nothing but a chip that cannot fall, so the column would stay open for
  // ever if it were not stopped.
  w.load({"_ 2", "_ 3"}, {{"column_spawn_settings", column_spawns(0, {Tovu::Test::HEAVY_ID}, false, true)}});
  ASSERT_TRUE(w.settle());
  EXPECT_TRUE(log.contains("[chip-spawn-rate] chip 206 spawned in column 0 cannot fall"));
  EXPECT_TRUE(w.main.spv_ns.column_spawn_stopped[0]);
  EXPECT_EQ(w.cid(0, 1), 0);

  // Weights all below 1: nothing to draw, the same stop.
  PuzzleWorld none;
  engine::LogCapture none_log;
  Value weights = Value::array();
  for (int c = 2; c <= 7; ++c) weights.push_back({{"cid", c}, {"weight", 0}});
  // Stopping the spawns does not stop falling: the 2 still drops to (0, 1), and (0, 0) stays empty
  // above it.
  none.load({"2 3", "_ 4"}, {{"spawn_weights", weights}});
  ASSERT_TRUE(none.settle());
  EXPECT_TRUE(none_log.contains("[chip-spawn-rate] chip 0 spawned in column 0 cannot fall"));
  EXPECT_EQ(none.cid(0, 0), 0);
  EXPECT_EQ(none.cid(0, 1), 2);
}

TEST(Spawn, ASmallSpawnDistanceStillSpawnsAboveTheBoard) {
  PuzzleWorld w;
  // Set before the load so that it applies from the first spawn. The column is empty over the full
  // 11 rows, which makes even the top cell depend on a spawn.
  w.main.spv_ns.config_overrides["board.fall_and_spawn.spawn_n_cells_above"] = 0;
  w.load({"_ 2", "_ 3", "_ 4", "_ 5", "_ 6", "_ 7", "_ 2", "_ 3", "_ 4", "_ 5", "_ 6"},
         {{"spawn_weights", only_colour(5)}});
  ASSERT_TRUE(w.settle());
  for (int y = 0; y < 11; ++y) EXPECT_EQ(w.cid(0, y), 5) << y;
}

TEST(Fall, ATargetChipIsCollectedAtTheBottomRowOfItsOwnColumnOnly) {
  const Value target = {{"targets", Value::array({Value{{"cid", Tovu::Test::COLLECT_ID}, {"amount", 2}}})},
                        {"spawn_weights", only_colour(6)}};
  PuzzleWorld w;
  w.load({"204 3", "_ 4", "_ 5"}, target);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 1);
  // The collected chip leaves its cell, and the column refills from above with a 6.
  EXPECT_EQ(w.cid(0, 2), 6);

  // A column that feeds a portal does not collect at its own bottom row.
  Value through = target;
  through["column_portal_settings"] = portals(0, 2);
  PuzzleWorld p;
  // Column 2 is full, so the target chip cannot go through the portal and waits at (0, 1), the
  // bottom of column 0. The amount must stay at 2 there.
  p.load({"204 . 3", "_ . 4"}, through);
  ASSERT_TRUE(p.settle());
  EXPECT_EQ(p.main.spv_ns.remaining_targets[0].amount, 2);
}

TEST(Fall, StartDelaysComeFromConfigurationWithTheirPrefix) {
  PuzzleWorld w;
  auto& overrides = w.main.spv_ns.config_overrides;
  // The values are sixtieths of a second. The first chip waits 10, and each step after that is 2
  // shorter than the last but not below the cap of 4. Steps of 8, 6, 4, 4 and 4 give 10, 18, 24,
  // 28, 32 and 36.
  overrides["board.fall_and_spawn.fall_start_initial_delay"] = 10;
  overrides["board.fall_and_spawn.fall_start_delay_decrement"] = 2;
  overrides["board.fall_and_spawn.fall_start_delay_cap"] = 4;
  overrides["board.bomb.fall_and_spawn.fall_start_initial_delay"] = 30;
  overrides["board.bomb.fall_and_spawn.fall_start_delay_decrement"] = 0;
  overrides["board.bomb.fall_and_spawn.fall_start_delay_cap"] = 1;
  w.load({"2", "3", "4", "5", "6", "_"}, {{"spawn_weights", only_colour(7)}});
  w.frame();  // the first fall pass starts all five
  auto& spv = w.main.spv_ns;
  const float now = static_cast<float>(w.engine.time().time());
  std::vector<int> sixtieths;
  // insert_index bounds the slots in use, and slots of removed tasks may lie among them, so the
  // deleted ones are skipped.
  for (int i = 0; i < spv.tasks_fall.insert_index; ++i) {
    const PuzzleTask& t = spv.tasks_fall.actions[i];
    if (!t.deleted) sixtieths.push_back(static_cast<int>(std::lround((t.time - now) * 60)));
  }
  // Five falling chips, then the spawned one with the delay reached after them.
  EXPECT_EQ(sixtieths, (std::vector<int>{10, 18, 24, 28, 32, 36}));

  ASSERT_TRUE(w.settle());
  // The prefix is put after "board." in the configuration keys, which selects the second set of
  // values with its first delay of 30.
  spv.initial_fall_delay_prefix = "bomb.";
  // Taking out the bottom chip gives the five above it room to fall. The turn state is then set by
  // hand so that the next frame starts a fall pass.
  w.main.screen_puzzle_remove_chip(w.cell(0, 5), w.cell(0, 5).cd, true, true, true);
  spv.turn_state = TS::Fall;
  w.frame();
  // The prefix serves one fall pass and is then cleared, so later falls go back to the plain keys.
  EXPECT_TRUE(spv.initial_fall_delay_prefix.empty());
  const float then = static_cast<float>(w.engine.time().time());
  EXPECT_EQ(static_cast<int>(std::lround((spv.tasks_fall.actions[0].time - then) * 60)), 30);
}

TEST(Fall, RelocationKeepsTheBusyCountRight) {
  PuzzleWorld w;
  w.load({"2 3", "_ 4", "_ 5"}, {{"spawn_weights", only_colour(6)}});
  w.frame();
  // Each moving chip is busy until its view arrives.
  EXPECT_GT(w.board().num_busy, 0);
  // Each pending fall task accounts for one busy chip, so the two counts must match in mid-fall. A
  // relocation that counted a chip twice or dropped it would show here, or as a remainder after
  // settling.
  EXPECT_EQ(w.board().num_busy, w.main.spv_ns.tasks_fall.num_actions);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.board().num_busy, 0);
}

}  // namespace
}  // namespace Tovu
