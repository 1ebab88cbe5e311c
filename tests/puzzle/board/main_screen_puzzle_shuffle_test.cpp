/*
 * Drives the shuffle and cascade stages of a turn, partly through the load, which settles a board
 * without a move by itself, and partly by calling the stage functions directly. The shuffle tests
 * go from rearranging, through converting chips, to giving up with a popup. The cascade tests set
 * turn_state by hand before each call, because the call itself moves the state on.
 */
#include <gtest/gtest.h>

#include "tests/puzzle/board/headless_puzzle.h"

namespace Tovu {
namespace {

using Test::HeadlessPuzzle;
using TS = ScreenPuzzleTurnState;

class Shuffle : public HeadlessPuzzle {
 protected:
  bool has_move() { return m().screen_puzzle_are_there_possible_moves(); }
};

TEST_F(Shuffle, ABoardWithoutAMoveIsRearrangedIntoOne) {
  // Equal chips touch only at their corners, so there is no group to tap, yet each colour occurs
  // three times and moving chips is enough.
  load({"2 3 4 5", "3 4 5 2", "4 5 2 3"});
  EXPECT_TRUE(has_move());
  // Phase 3 is the finished shuffle.
  EXPECT_EQ(m().spv_ns.pt_for_shuffle.cid, 3);
  EXPECT_TRUE(m().pu_ns.popups_requested.empty());
}

TEST_F(Shuffle, OneChipOfEachOfTwoColoursIsConvertedIntoAPair) {
  engine::LogCapture log;
  // The minimum level is shared by the whole log, so it is lowered for the load alone and put back
  // for the tests that follow.
  engine::Log::set_min_level(engine::LogLevel::Info);
  load({"2 _ 3"}, 1, {7});
  engine::Log::set_min_level(engine::LogLevel::Warning);
  EXPECT_TRUE(log.contains("Convert "));
  EXPECT_TRUE(has_move());
}

TEST_F(Shuffle, AnImpossibleBoardStaysAndAsksForCompensationOnlyWithoutPowerUps) {
  engine::LogCapture log;
  load({"2 . 2"}, 1, {2});
  EXPECT_EQ(cell(0, 0).cd.cid, 2);
  EXPECT_EQ(cell(2, 0).cd.cid, 2);
  // Giving up still returns the turn to the player instead of shuffling again and again.
  EXPECT_EQ(m().spv_ns.turn_state, TS::Waiting_User_Tap);
  ASSERT_EQ(m().pu_ns.popups_requested.size(), 1u);
  EXPECT_EQ(m().pu_ns.popups_requested[0], static_cast<int32_t>(Main::PopupID::Shuffle_Compensation));
  EXPECT_TRUE(log.contains("[shuffle] "));

  restart();
  engine::LogCapture log2;
  // The bomb can be tapped alone, so this board has a move and no popup is due.
  load({"2 . 10"}, 1, {2});
  EXPECT_EQ(m().spv_ns.turn_state, TS::Waiting_User_Tap);
  EXPECT_TRUE(m().pu_ns.popups_requested.empty());
}

TEST_F(Shuffle, TheBoostersTestChangesNothing) {
  load({"2 3 4 5", "3 4 5 2", "2 2 3 4"});
  const auto before = uids();
  // With true the call answers whether a shuffle is possible; chips keep their places and the
  // phase stays at 3.
  EXPECT_TRUE(m().screen_puzzle_turn_operation_shuffle(true));
  EXPECT_EQ(uids(), before);
  EXPECT_EQ(m().spv_ns.pt_for_shuffle.cid, 3);
}

class Cascade : public HeadlessPuzzle {};

TEST_F(Cascade, PendingBlastsFireInBoardOrderWithGrowingDelays) {
  load({"3 4 3 4 3", "10 3 4 3 10", "3 4 10 4 3", "4 3 4 3 4"});
  auto& spv = m().spv_ns;
  auto& tuning = m().pu_ns.tuning;
  tuning.powerup_disco_combo_activation_delay_first_chip = 0.1f;
  tuning.powerup_disco_combo_activation_delay_second_chip = 0.2f;
  tuning.powerup_disco_combo_activation_delay_third_chip = 0.3f;
  // Appended out of board order: cells 12 (4,1), 24 (2,2), 11 (0,1).
  spv.cascading_blasts[0] = {false, cell(2, 2).cd.uid, 11};
  spv.cascading_blasts[1] = {false, cell(4, 1).cd.uid, 11};
  spv.cascading_blasts[2] = {false, cell(0, 1).cd.uid, 11};
  spv.num_cascading_blasts = 3;
  spv.num_processed_cascading_blasts = 0;
  // A hole in the group: the activations must not land on a stale slot.
  PuzzleTask& filler = m().screen_puzzle_add_pt_element_processing();
  // Two tasks are taken and the lower one is freed, leaving a free slot below one in use. The odd
  // id keeps this task out of the search below, and its time shows whether anything wrote over it.
  PuzzleTask& gap = m().screen_puzzle_add_pt_element_processing();
  m().screen_puzzle_remove_pt_element_processing(filler);
  gap.cid = 999;
  gap.time = 1e9f;
  spv.turn_state = TS::Cascade;
  const float now = m().screen_puzzle_now();
  m().screen_puzzle_turn_operation_cascade();
  EXPECT_EQ(spv.num_processed_cascading_blasts, 3);
  std::vector<std::pair<int16_t, float>> starts;
  // Slots are not in firing order, so the bomb tasks are collected with their start times and
  // sorted by time.
  for (auto& task : spv.tasks_element_processing.actions) {
    if (!task.deleted && task.cid == Board::power_up_bomb_id) starts.push_back({task.cell_index, task.time - now});
  }
  ASSERT_EQ(starts.size(), 3u);
  std::sort(starts.begin(), starts.end(), [](auto& a, auto& b) { return a.second < b.second; });
  EXPECT_EQ(starts[0].first, 11);
  EXPECT_EQ(starts[1].first, 15);
  EXPECT_EQ(starts[2].first, 24);
  // Each delay adds to the one before: 0.1, then 0.1 + 0.2 = 0.3, then 0.3 + 0.3 = 0.6.
  EXPECT_NEAR(starts[0].second, 0.1f, 1e-4);
  EXPECT_NEAR(starts[1].second, 0.3f, 1e-4);
  EXPECT_NEAR(starts[2].second, 0.6f, 1e-4);
  EXPECT_EQ(gap.time, 1e9f);
  m().screen_puzzle_remove_pt_element_processing(gap);
}

TEST_F(Cascade, AQuietTurnTakesTwoPasses) {
  load({"2 2 3", "3 4 5"});
  auto& spv = m().spv_ns;
  spv.turn_state = TS::Cascade;
  spv.final_test_before_stabilize = false;
  // A busy count left from the previous pass would make this pass count as busy.
  spv.num_busy_prev = 0;
  m().screen_puzzle_turn_operation_cascade();
  EXPECT_EQ(spv.turn_state, TS::Element_Processing);
  EXPECT_TRUE(spv.final_test_before_stabilize);
  spv.turn_state = TS::Cascade;
  m().screen_puzzle_turn_operation_cascade();
  EXPECT_EQ(spv.turn_state, TS::Post_Stabilize_Processing);
  EXPECT_FALSE(spv.final_test_before_stabilize);
}

}  // namespace
}  // namespace Tovu
