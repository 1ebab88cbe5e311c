#include "puzzle/board/main_screen_puzzle_tap.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using TS = ScreenPuzzleTurnState;
using Test::PuzzleWorld;

const Value BLUE_TARGET = {{"targets", Value::array({Value{{"cid", 2}, {"amount", 20}}})}};

TEST(Tap, ARowOfFiveBlueChipsSpendsOneMoveAndMergesIntoOneTask) {
  PuzzleWorld w;
  w.load({"2 2 2 2 2", "3 4 5 6 7", "4 5 6 7 3"}, BLUE_TARGET);
  ASSERT_TRUE(w.settle());
  auto& spv = w.main.spv_ns;
  Random copy = w.main.rnd_puzzle;
  const int16_t expected_rocket = (copy.next() & 1) ? 9 : 8;
  const int32_t before = w.main.rnd_puzzle.draws();

  w.main.on_chip_tapped(w.cell(2, 0));
  EXPECT_EQ(spv.remaining_moves, 19);
  EXPECT_EQ(spv.turn_state, TS::Element_Processing);
  EXPECT_TRUE(spv.move_made_in_turn);
  EXPECT_EQ(spv.num_will_be_blasted_cells, 5);
  EXPECT_EQ(spv.will_be_blasted_cells[0], 2);  // the tapped cell comes first
  ASSERT_EQ(spv.tasks_element_processing.num_actions, 1);
  const PuzzleTask& task = spv.tasks_element_processing.actions[0];
  EXPECT_EQ(task.cid, PuzzleTask::POWERUP_CREATION_CID);
  EXPECT_EQ(task.num_combo_powerups, 5);
  EXPECT_EQ(task.bomb_size, expected_rocket);
  EXPECT_EQ(task.cell_index, 2);
  EXPECT_EQ(w.main.rnd_puzzle.draws(), before + 1);
  EXPECT_TRUE(w.cell(2, 0).cd.is_busy);
  EXPECT_TRUE(spv.is_powerup_created_this_turn);
  // The merging chips count for the target at once (they have left their cells).
  EXPECT_EQ(spv.remaining_targets[0].amount, 15);

  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.cid(2, 0), expected_rocket);
  EXPECT_EQ(spv.remaining_moves, 19);
  EXPECT_EQ(w.board().num_busy, 0);
  EXPECT_EQ(spv.num_tasks, 0);
  EXPECT_TRUE(w.main.input_is_enabled(Main::InputStateFor::Puzzle));
}

TEST(Tap, ALoneChipSpendsNoMove) {
  PuzzleWorld w;
  w.load({"2 3 2 2", "4 5 6 7"});
  ASSERT_TRUE(w.settle());
  auto& spv = w.main.spv_ns;
  const uint64_t frame_index = spv.frame_index;
  Accessor_Chip* view = w.cell(1, 0).cd.acc;
  view->anim.clear_history();
  ASSERT_TRUE(w.tap(1, 0));
  EXPECT_EQ(spv.remaining_moves, 20);
  EXPECT_EQ(spv.turn_index, 0);
  EXPECT_EQ(w.cid(1, 0), 3);
  EXPECT_GT(spv.frame_index, frame_index);
  ASSERT_FALSE(w.main.msv_ns.started.empty());
  EXPECT_EQ(w.main.msv_ns.started.back().sound_id, SoundID::Puzzle_Tap);
  EXPECT_EQ(view->anim.history().front(), "play Tap");
}

TEST(Tap, GroupSizeChoosesThePowerUp) {
  struct Case {
    std::vector<std::string> rows;
    int16_t made;  // 0: no power-up task
  };
  const std::vector<Case> cases = {
      {{"5 5 5 5 3", "3 4 6 7 4"}, 0},
      {{"5 5 5 5 5", "5 5 3 4 6"}, Board::power_up_bomb_id},
      {{"5 5 5 5 5", "5 5 5 5 6"}, 14},  // disco of purple: 11 + 5 - 2
  };
  for (const auto& c : cases) {
    PuzzleWorld w;
    w.load(c.rows);
    ASSERT_TRUE(w.settle());
    w.main.on_chip_tapped(w.cell(0, 0));
    auto& group = w.main.spv_ns.tasks_element_processing;
    if (c.made == 0) {
      EXPECT_EQ(group.num_actions, 0);
      ASSERT_FALSE(w.main.msv_ns.started.empty());
      EXPECT_EQ(w.main.msv_ns.started.back().sound_id, SoundID::Puzzle_Blast);
    } else {
      ASSERT_EQ(group.num_actions, 1);
      EXPECT_EQ(group.actions[0].bomb_size, c.made);
    }
    ASSERT_TRUE(w.settle());
    int power_ups = 0;
    for (const auto& cell : w.board().cells) power_ups += Board::is_power_up(cell.cd.cid) ? 1 : 0;
    EXPECT_EQ(power_ups, c.made == 0 ? 0 : 1);
  }
}

TEST(Tap, LevelTwoMakesAHorizontalRocketFirstThenAVerticalOne) {
  PuzzleWorld w;
  w.load({"2 2 2 2 2", "3 3 3 3 3", "4 5 6 7 4", "5 6 7 4 5"}, {{"level_index", 2}});
  ASSERT_TRUE(w.settle());
  const int64_t draws = w.main.rnd_puzzle.draws();
  w.main.on_chip_tapped(w.cell(0, 0));
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.actions[0].bomb_size, 8);
  EXPECT_EQ(w.main.rnd_puzzle.draws(), draws);  // no random bit in level 2
  ASSERT_TRUE(w.settle());
  ASSERT_EQ(w.main.av_ns.ppa.num_powerup_gen[0], 1);
  // The row of threes fell to the bottom row or stayed; find and tap it.
  int row = -1;
  for (int y = 0; y < 4; ++y) row = w.cid(0, y) == 3 && w.cid(4, y) == 3 ? y : row;
  ASSERT_GE(row, 0);
  w.main.on_chip_tapped(w.cell(0, row));
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.actions[0].bomb_size, 9);
}

TEST(Tap, APowerUpIsAMoveEvenAlone) {
  PuzzleWorld w;
  w.load({"8 3 4", "4 5 6"});
  ASSERT_TRUE(w.settle());
  ASSERT_TRUE(w.tap(0, 0));
  EXPECT_EQ(w.main.spv_ns.remaining_moves, 19);
  EXPECT_EQ(w.main.spv_ns.turn_index, 1);
}

TEST(Damage, AnOverlayThatShieldsItsChipTakesTheHitInstead) {
  PuzzleWorld w;
  w.load({"2 2 3", "4 2/202 5"});
  ASSERT_TRUE(w.settle());
  // The shielded blue chip is not part of the group and the fill does not pass it.
  w.main.on_chip_tapped(w.cell(0, 0));
  EXPECT_EQ(w.main.spv_ns.num_will_be_blasted_cells, 2);
  ASSERT_TRUE(w.settle());
  // Its neighbour's match hit the overlay, which went a frame later; the chip is untouched.
  EXPECT_EQ(w.cell(1, 1).ocd.cid, 0);
  EXPECT_EQ(w.cid(1, 1), 2);
  EXPECT_TRUE(w.main.spv_ns.is_interacted_with_element_this_turn);

  // A rocket's hit on the cell goes to the overlay as well, which goes at once.
  PuzzleWorld v;
  v.load({"3 4 5", "4 2/202 6"});
  ASSERT_TRUE(v.settle());
  const int32_t uid = v.cell(1, 1).cd.uid;
  v.main.damage_chip(v.cell(1, 1), 8, 99, false, false, false, false, false, -1);
  EXPECT_EQ(v.cell(1, 1).ocd.cid, 0);
  EXPECT_EQ(v.cell(1, 1).cd.uid, uid);
  EXPECT_EQ(v.cell(1, 1).cd.life, 1);
  EXPECT_FALSE(v.cell(1, 1).cd.is_busy);
}

TEST(Damage, AnOverlayThatLocksItsChipMakesATapOnlyAReaction) {
  PuzzleWorld w;
  w.load({"2/205 2 3", "4 5 6"});
  ASSERT_TRUE(w.settle());
  Accessor_Chip* chip = w.cell(0, 0).cd.acc;
  chip->anim.clear_history();
  ASSERT_TRUE(w.tap(0, 0));
  EXPECT_EQ(w.main.spv_ns.remaining_moves, 20);
  EXPECT_EQ(chip->anim.history().front(), "play Tap");
  EXPECT_EQ(w.cell(0, 0).ocd.cid, Tovu::Test::LOCK_OVERLAY_ID);
  // The lock does not keep the chip out of its neighbour's group: that tap is a move,
  // and the match next to the lock breaks it a frame later.
  w.main.on_chip_tapped(w.cell(1, 0));
  EXPECT_EQ(w.main.spv_ns.num_will_be_blasted_cells, 2);
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 1);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.main.spv_ns.remaining_moves, 19);
  EXPECT_EQ(w.cell(0, 0).ocd.cid, 0);
}

TEST(Damage, ABlockerNextToAGroupTakesHitsByItsRules) {
  struct Case {
    int16_t blocker;
    int16_t life_after;
  };
  // Two blue members touch the blocker: one hit a turn without a list, two with blue listed.
  for (const Case& c : {Case{Tovu::Test::BLOCKER_ID, 2}, Case{Tovu::Test::MULTI_HIT_ID, 1}}) {
    PuzzleWorld w;
    w.load({"2 2 3", "2 " + std::to_string(c.blocker) + " 3", "4 5 6"});
    ASSERT_TRUE(w.settle());
    w.main.on_chip_tapped(w.cell(0, 0));
    EXPECT_EQ(w.main.spv_ns.num_will_be_blasted_cells, 3);
    const Board::Cell& blocker = w.board().find_chip_by_uid(w.cell(1, 1).cd.uid);
    EXPECT_EQ(blocker.cd.life, c.life_after) << c.blocker;
    EXPECT_TRUE(w.main.spv_ns.is_interacted_with_element_this_turn);
    ASSERT_TRUE(w.settle());
    // The next turn the blocker takes hits again.
    EXPECT_EQ(w.cid(1, 1), c.blocker);
  }
}

TEST(Damage, RemovingAChipSendsTheHubMessageAndCountsItsTarget) {
  PuzzleWorld w;
  w.load({"2 3 4 4"}, BLUE_TARGET);
  ASSERT_TRUE(w.settle());
  std::vector<Main::MHubMessage> sent;
  w.main.mhub_sub({Main::MHubMessageType::Puzzle, {}, {}, {}},
                  {&sent, "record", [&sent](const auto& m) { sent.push_back(m); }});
  w.main.screen_puzzle_remove_chip(w.cell(0, 0), w.cell(0, 0).cd, false, false, false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].category, "Blast");
  EXPECT_EQ(sent[0].id, "2");
  // Counted when its collect flight lands.
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 20);
  EXPECT_EQ(w.board().num_busy_for_level_complete, 1);
  w.frame(60);
  EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 19);
  EXPECT_TRUE(w.main.spv_ns.is_target_collected_this_turn);
  // A second removal of the now empty cell changes nothing.
  w.main.screen_puzzle_remove_chip(w.cell(0, 0), w.cell(0, 0).cd, false, false, false);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 19);
}

}  // namespace
}  // namespace Tovu
