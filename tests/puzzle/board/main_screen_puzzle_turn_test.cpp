/*
 * Tests the engine of a turn: the slots its tasks live in, the setter that decides which state may
 * follow, the stages that hand over to one another, the hooks of element kinds, and the
 * bookkeeping at the start and end of a turn. Most tests write turn_state directly and then call
 * one stage, which skips the setter's rules on purpose; those are tested apart. The last part
 * covers turns that cannot finish, where an error must end the turn and a watchdog must report it.
 */
#include "puzzle/board/main_screen_puzzle_turn.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using TS = ScreenPuzzleTurnState;
using Test::PuzzleWorld;

// ---- task slots ----

struct SlotCase {
  // Used as the trace label, so a failure names its row of the table.
  const char* name;
  std::vector<int> take;  // slots taken in order: 0, 1, 2 ...
  std::vector<int> free;  // slot indexes freed in order
  // One above the highest slot still taken, or 0 when none is. It may be larger than num_actions
  // when there are gaps.
  int insert_index;
  int num_actions;
};

// Freeing a slot lowers insert_index only when the top becomes free. With 0, 1 and 2 taken,
// freeing 0 leaves it at 3; freeing 2 then brings it to 2, as slot 1 is in use; freeing 1 drops it
// past 1 and 0 to 0.
TEST(PuzzleTaskSlots, FreeingMovesInsertIndexDownPastEveryFreeSlot) {
  const std::vector<SlotCase> cases = {
      {"free the last", {0, 1, 2}, {2}, 2, 2},
      {"free from the top down", {0, 1, 2}, {2, 1, 0}, 0, 0},
      {"free the bottom first", {0, 1, 2}, {0}, 3, 2},
      {"bottom first, then the rest", {0, 1, 2}, {0, 2}, 2, 1},
      {"bottom, then top, then middle", {0, 1, 2}, {0, 2, 1}, 0, 0},
      {"a middle gap stays below", {0, 1, 2, 3}, {1, 3}, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleWorld w;
    auto& group = w.main.spv_ns.tasks_fall;
    for (size_t i = 0; i < c.take.size(); ++i) EXPECT_EQ(w.main.screen_puzzle_add_pt_fall().index, c.take[i]);
    for (int index : c.free) w.main.screen_puzzle_remove_pt_fall(group.actions[index]);
    EXPECT_EQ(group.insert_index, c.insert_index);
    EXPECT_EQ(group.num_actions, c.num_actions);
    // num_tasks counts over the groups together; it equals this group's count here because no
    // other group has a task.
    EXPECT_EQ(w.main.spv_ns.num_tasks, c.num_actions);
  }
}

TEST(PuzzleTaskSlots, AFullGroupHandsOutTheEmptyTaskAndReusesFreedSlotsAfterTheEnd) {
  PuzzleWorld w;
  auto& spv = w.main.spv_ns;
  auto& group = spv.tasks_element_processing;
  for (int i = 0; i < ScheduledActionGroup::SIZE; ++i) w.main.screen_puzzle_add_pt_element_processing();
  EXPECT_EQ(spv.num_tasks, 500);
  engine::LogCapture log;
  // The call returns a reference, so a full group cannot answer with null. It hands out one shared
  // empty task, marked deleted and with index -1, which is not counted.
  PuzzleTask& extra = w.main.screen_puzzle_add_pt_element_processing();
  EXPECT_TRUE(log.contains("[puzzle] the element processing task group is full (500 slots)"));
  EXPECT_EQ(&extra, &spv.empty_task);
  EXPECT_TRUE(extra.deleted);
  EXPECT_EQ(extra.index, -1);
  EXPECT_EQ(spv.num_tasks, 500);

  // A slot freed in the middle is reused before insert_index comes down.
  w.main.screen_puzzle_remove_pt_element_processing(group.actions[137]);
  // Slot 499 is still taken, so the end stays at 500. The next task must therefore be found by
  // looking for a gap, or the group would seem full with a slot to spare.
  EXPECT_EQ(group.insert_index, 500);
  EXPECT_EQ(w.main.screen_puzzle_add_pt_element_processing().index, 137);
  EXPECT_EQ(group.num_actions, 500);
}

TEST(PuzzleTaskSlots, ATakenSlotCarriesNothingOfItsPreviousTask) {
  PuzzleWorld w;
  auto& group = w.main.spv_ns.tasks_element_processing;
  PuzzleTask& first = w.main.screen_puzzle_add_pt_element_processing();
  first.time = 99;
  first.cid = -500;
  first.bomb_size = 10;
  first.num_combo_powerups = 7;
  first.num_combo_powerups_persistent = 3;
  // Any non-null address serves here; it is compared with null later and not followed.
  first.combo_powerups[0] = reinterpret_cast<Accessor_Chip*>(&first);
  first.num_coords = 4;
  first.progressTime = 1.5f;
  first.state = 2;
  w.main.screen_puzzle_remove_pt_element_processing(first);
  PuzzleTask& again = w.main.screen_puzzle_add_pt_element_processing();
  // The same slot must come back, otherwise the checks below would look at one that was never
  // used.
  ASSERT_EQ(&again, &group.actions[0]);
  EXPECT_FALSE(again.deleted);
  EXPECT_EQ(again.time, 0);
  EXPECT_EQ(again.cid, 0);
  EXPECT_EQ(again.bomb_size, 0);
  EXPECT_EQ(again.num_combo_powerups, 0);
  EXPECT_EQ(again.num_combo_powerups_persistent, 0);
  EXPECT_EQ(again.combo_powerups[0], nullptr);
  EXPECT_EQ(again.num_coords, 0);
  EXPECT_EQ(again.progressTime, 0);
  EXPECT_EQ(again.state, 0);
  // The slot's buffers are the ones made at set-up.
  EXPECT_EQ(again.combo_powerups.size(), 121u);
  EXPECT_EQ(again.coords.size(), 121u);
  // The fall tasks have no such buffer, so code that handles a task has to know its group before
  // it indexes one.
  EXPECT_TRUE(w.main.spv_ns.tasks_fall.actions[0].combo_powerups.empty());
}

// ---- the state setter ----

TEST(TurnState, WaitingForATapOnABoardWithoutAMoveBecomesShuffle) {
  PuzzleWorld w;
  w.load({"2 3 2", "3 2 3"});
  auto& spv = w.main.spv_ns;
  // Written directly, so that the setter is tested from a known state and not from whatever the
  // load left.
  spv.turn_state = TS::Fall;
  w.main.screen_puzzle_set_turn_state(TS::Waiting_User_Tap, false);
  EXPECT_EQ(spv.turn_state, TS::Shuffle);
  // Phase 0 is the start of a shuffle; the stage itself has not run yet.
  EXPECT_EQ(spv.pt_for_shuffle.cid, 0);

  spv.turn_state = TS::Fall;
  spv.pt_for_shuffle.cid = 3;
  // With the shuffle finished and the second argument true, waiting is accepted although the board
  // still has no move. Otherwise a board that cannot be helped would go back to shuffling for
  // ever.
  w.main.screen_puzzle_set_turn_state(TS::Waiting_User_Tap, true);
  EXPECT_EQ(spv.turn_state, TS::Waiting_User_Tap);

  // A decided level waits for nothing more: no shuffle.
  spv.turn_state = TS::Fall;
  spv.puzzle_complete_result_state = ScreenPuzzleCompleteResultState::Success;
  w.main.screen_puzzle_set_turn_state(TS::Waiting_User_Tap, false);
  EXPECT_EQ(spv.turn_state, TS::Waiting_User_Tap);
}

TEST(TurnState, ARunningShuffleIgnoresRequestsButTheButtonsStillRefresh) {
  PuzzleWorld w;
  w.load({"2 2 3", "3 4 5"});
  auto& spv = w.main.spv_ns;
  // Phases 0 to 2 are a shuffle under way, during which a request for another state is dropped.
  // The booster buttons are refreshed all the same and stay locked.
  for (int phase : {0, 1, 2}) {
    spv.turn_state = TS::Shuffle;
    spv.pt_for_shuffle.cid = static_cast<int16_t>(phase);
    const int refreshes = w.main.tgv_ns.inbooster_refreshes;
    w.main.screen_puzzle_set_turn_state(TS::Fall, false);
    EXPECT_EQ(spv.turn_state, TS::Shuffle) << phase;
    EXPECT_EQ(w.main.tgv_ns.inbooster_refreshes, refreshes + 1);
    EXPECT_FALSE(w.main.tgv_ns.inboosters_interactive);
  }
  // Phase 3 ends the lock. The board has a pair of twos, so waiting is not turned back into a
  // shuffle.
  spv.pt_for_shuffle.cid = 3;
  w.main.screen_puzzle_set_turn_state(TS::Waiting_User_Tap, false);
  EXPECT_EQ(spv.turn_state, TS::Waiting_User_Tap);
  EXPECT_TRUE(w.main.tgv_ns.inboosters_interactive);
}

TEST(TurnState, ShuffleRequestedAfterAFinishedShuffleStartsANewOne) {
  PuzzleWorld w;
  w.load({"2 2 3"});
  auto& spv = w.main.spv_ns;
  spv.turn_state = TS::Waiting_User_Tap;
  spv.pt_for_shuffle.cid = 3;
  w.main.screen_puzzle_set_turn_state(TS::Shuffle, false);
  EXPECT_EQ(spv.turn_state, TS::Shuffle);
  // The phase must go back to 0: at 3 the new shuffle would count as finished before it began.
  EXPECT_EQ(spv.pt_for_shuffle.cid, 0);
}

// ---- the chain of stages ----

TEST(TurnStages, QuietStagesHandOverWithinOneFrame) {
  PuzzleWorld w;
  w.load({"2 2 3", "4 5 6"});
  ASSERT_TRUE(w.settle());
  auto& spv = w.main.spv_ns;
  std::vector<TS> seen;
  // A turn with nothing to do: element processing, fly, fall and cascade in one frame.
  spv.turn_state = TS::Element_Processing;
  spv.final_test_before_stabilize = false;
  w.main.screen_puzzle_update_coroutine();
  // The state is the same as before the call, so the flag is what shows that the stages ran
  // through to cascade and came back.
  EXPECT_EQ(spv.turn_state, TS::Element_Processing);
  EXPECT_TRUE(spv.final_test_before_stabilize);
  // The second quiet pass goes on to post-stabilize and, with no element kinds, back to waiting.
  w.main.screen_puzzle_update_coroutine();
  EXPECT_EQ(spv.turn_state, TS::Waiting_User_Tap);
  EXPECT_TRUE(spv.turn_ended);
  EXPECT_FALSE(spv.final_test_before_stabilize);
}

TEST(TurnStages, QuietPassesNeedNotFollowOneAnother) {
  PuzzleWorld w;
  w.load({"2 2 3", "4 5 6"});
  ASSERT_TRUE(w.settle());
  auto& spv = w.main.spv_ns;
  spv.turn_state = TS::Cascade;
  w.main.screen_puzzle_turn_operation_cascade();  // first quiet pass
  EXPECT_TRUE(spv.final_test_before_stabilize);
  // A busy pass in between leaves the flag as it is.
  w.board().num_busy = 1;
  spv.turn_state = TS::Cascade;
  w.main.screen_puzzle_turn_operation_cascade();
  EXPECT_EQ(spv.turn_state, TS::Element_Processing);
  EXPECT_TRUE(spv.final_test_before_stabilize);
  w.board().num_busy = 0;
  // Busy in the previous pass still counts as busy in this one.
  spv.turn_state = TS::Cascade;
  w.main.screen_puzzle_turn_operation_cascade();
  EXPECT_EQ(spv.turn_state, TS::Element_Processing);
  spv.turn_state = TS::Cascade;
  // Nothing is busy now or was in the pass before, and the flag from the first quiet pass is still
  // set, so this pass completes the pair.
  w.main.screen_puzzle_turn_operation_cascade();
  EXPECT_EQ(spv.turn_state, TS::Post_Stabilize_Processing);
}

// ---- element processors ----

struct HookLog {
  // Shared by the fake kinds and kept between tests, so a test that compares the list clears it
  // first.
  static inline std::vector<std::string> calls;
};

// A kind that logs its hooks and reports its post-stabilize work as complete after STEPS calls.
// Each set of arguments is a class of its own with its own steps_done, so kinds do not count for
// one another; the counter lives on between tests until on_turn_started resets it.
template <int16_t CID, int16_t ORDER, int STEPS>
struct FakeKind {
  static inline int steps_done = 0;
  static void pre_board_populate() { HookLog::calls.push_back("pre " + std::to_string(CID)); }
  static void on_added_to_board(Board::Cell, Board::ChipData) {
    HookLog::calls.push_back("added " + std::to_string(CID));
  }
  static void on_turn_started() {
    steps_done = 0;
    HookLog::calls.push_back("turn " + std::to_string(CID));
  }
  static void on_post_stabilize() {
    ++steps_done;
    HookLog::calls.push_back("post " + std::to_string(CID));
  }
  static int16_t get_post_stabilize_order() { return ORDER; }
  static bool post_stabilize_is_complete() { return steps_done >= STEPS; }
};

// Answers 77 for the one chip id in wants and 0 for others, where 0 means that this kind has no
// target to name.
struct Collector {
  static inline int16_t wants = 0;
  static void pre_board_populate() {}
  static void on_turn_started() {}
  static void on_post_stabilize() {}
  static int16_t get_post_stabilize_order() { return 0; }
  static bool post_stabilize_is_complete() { return true; }
  static int16_t is_a_valid_target(int16_t cid) { return cid == wants ? 77 : 0; }
};

// The ids rise while the orders are mixed: 31, 33 and 35 have order 0, 32 and 34 have 1, and 30
// has 2. Kind 31 is the slow one, with three steps. The id in each entry has to match the template
// argument, as the log is written from the latter.
std::vector<ElementKindEntry> fake_kinds() {
  return {
      {"A", 30, make_puzzle_element_processor<FakeKind<30, 2, 1>>()},
      {"B", 31, make_puzzle_element_processor<FakeKind<31, 0, 3>>()},
      {"C", 32, make_puzzle_element_processor<FakeKind<32, 1, 1>>()},
      {"D", 33, make_puzzle_element_processor<FakeKind<33, 0, 1>>()},
      {"E", 34, make_puzzle_element_processor<FakeKind<34, 1, 1>>()},
      {"F", 35, make_puzzle_element_processor<FakeKind<35, 0, 1>>()},
  };
}

TEST(ElementProcessors, SortedByOrderWithEqualKeysInRegistrationOrder) {
  PuzzleWorld w;
  w.main.screen_puzzle_build_element_processors(fake_kinds());
  // Equal orders keep their registration order, which a sort that is not stable would not promise.
  EXPECT_EQ(w.main.spv_ns.sorted_puzzle_element_proccessors, (std::vector<int16_t>{31, 33, 35, 32, 34, 30}));
  // The list in registration order is kept beside the sorted one; turn-start hooks follow it, as
  // the next test shows.
  EXPECT_EQ(w.main.spv_ns.puzzle_element_processors_order, (std::vector<int16_t>{30, 31, 32, 33, 34, 35}));
  // Optional hooks stay empty; the bound ones are the class's statics.
  const auto& a = w.main.spv_ns.puzzle_element_processors.at(30);
  EXPECT_FALSE(a.is_a_valid_target);
  EXPECT_FALSE(a.on_chip_being_removed);
  EXPECT_EQ(a.get_post_stabilize_order(), 2);
}

TEST(ElementProcessors, PostStabilizeRunsInSortedOrderAndWaitsForASlowKind) {
  PuzzleWorld w;
  w.main.screen_puzzle_build_element_processors(fake_kinds());
  w.load({"2 2 3", "4 5 6"});
  ASSERT_TRUE(w.settle());
  HookLog::calls.clear();
  // Needed for more than the log: it resets steps_done, which an earlier test may have left at its
  // limit.
  w.main.screen_puzzle_turn_started();
  auto& spv = w.main.spv_ns;
  spv.turn_state = TS::Post_Stabilize_Processing;
  // Kind 31 needs three steps, hence three calls. It holds back the rest until its third step; the
  // others need one step each and follow without a further call.
  w.main.screen_puzzle_turn_operation_post_stabilize_processing();
  w.main.screen_puzzle_turn_operation_post_stabilize_processing();
  w.main.screen_puzzle_turn_operation_post_stabilize_processing();
  EXPECT_EQ(HookLog::calls,
            (std::vector<std::string>{"turn 30", "turn 31", "turn 32", "turn 33", "turn 34", "turn 35", "post 31",
                                      "post 31", "post 31", "post 33", "post 35", "post 32", "post 34", "post 30"}));
  EXPECT_EQ(spv.turn_state, TS::Waiting_User_Tap);
  EXPECT_TRUE(spv.turn_ended);
  // Back at the first kind, so that the next turn does not start in the middle of the list.
  EXPECT_EQ(spv.post_stabilize_index, 0);
}

// Has none of the post-stabilize hooks, so the order and the completion both come from the
// defaults.
struct NoPostStabilizeKind {
  static void on_turn_started() { HookLog::calls.push_back("turn plain"); }
};

TEST(ElementProcessors, AKindWithoutPostStabilizeHooksSortsFirstAndNeverHoldsTheTurn) {
  PuzzleWorld w;
  auto kinds = fake_kinds();
  // Registered between 31 and 32. A missing order counts as 0, so it lands among the kinds of
  // order 0 in the place its registration gives it: after 31 and before 33.
  kinds.insert(kinds.begin() + 2, {"Plain", 40, make_puzzle_element_processor<NoPostStabilizeKind>()});
  w.main.screen_puzzle_build_element_processors(kinds);
  EXPECT_EQ(w.main.spv_ns.sorted_puzzle_element_proccessors, (std::vector<int16_t>{31, 40, 33, 35, 32, 34, 30}));
  w.load({"2 2 3", "4 5 6"});
  ASSERT_TRUE(w.settle());
  w.main.screen_puzzle_turn_started();
  auto& spv = w.main.spv_ns;
  spv.turn_state = TS::Post_Stabilize_Processing;
  for (int i = 0; i < 3; ++i) w.main.screen_puzzle_turn_operation_post_stabilize_processing();
  EXPECT_EQ(spv.turn_state, TS::Waiting_User_Tap);
}

TEST(ElementProcessors, NoHookIsCalledInTheEditor) {
  PuzzleWorld w;
  w.main.screen_puzzle_build_element_processors(fake_kinds());
  w.main.spv_ns.editor_mode = true;
  // Cleared before the load, so that hooks called while the board is filled would show up as well.
  HookLog::calls.clear();
  w.load({"2 2 3"});
  w.main.screen_puzzle_turn_started();
  // A copy: giving it another id leaves the chip on the board as it is.
  Board::Cell cell = w.cell(0, 0);
  cell.cd.cid = 30;
  w.main.screen_puzzle_call_on_added_to_board(cell, cell.cd);
  EXPECT_FALSE(
      w.main.screen_puzzle_call_on_chip_being_removed(cell, nullptr, *w.main.spv_ns.cdefs.find(2), false, false));
  EXPECT_TRUE(HookLog::calls.empty());

  w.main.spv_ns.editor_mode = false;
  w.main.screen_puzzle_call_on_added_to_board(cell, cell.cd);
  // An id without a processor is passed over quietly, so the log keeps its single entry from kind
  // 30.
  cell.cd.cid = 36;  // no kind of that id
  w.main.screen_puzzle_call_on_added_to_board(cell, cell.cd);
  EXPECT_EQ(HookLog::calls, (std::vector<std::string>{"added 30"}));
}

TEST(ElementProcessors, DesignatedTargetIsTheFirstNonZeroAnswer) {
  PuzzleWorld w;
  // With no kinds registered there is nobody to ask, and the answer is 0.
  EXPECT_EQ(w.main.puzzle_element_processor_get_designated_target_cid(2), 0);
  auto kinds = fake_kinds();
  // The six fake kinds have no is_a_valid_target, so the search must step over their empty hooks
  // to reach this one.
  kinds.push_back({"Collector", 40, make_puzzle_element_processor<Collector>()});
  w.main.screen_puzzle_build_element_processors(kinds);
  Collector::wants = 3;
  EXPECT_EQ(w.main.puzzle_element_processor_get_designated_target_cid(3), 77);
  EXPECT_EQ(w.main.puzzle_element_processor_get_designated_target_cid(4), 0);
}

// ---- turn start and completion ----

TEST(TurnCompletion, EmptyTurnsAreReportedOnlyAfterMoreThanThree) {
  struct Case {
    int empty_turns;
    // Runs of 4, 5, 6 and 7 or more.
    std::array<int32_t, 4> reported;
  };
  // A run is filed under its final length: three is too short to count, four goes to the first
  // counter, six to the third and nine to the last.
  for (const Case& c : {Case{3, {0, 0, 0, 0}}, Case{4, {1, 0, 0, 0}}, Case{6, {0, 0, 1, 0}}, Case{9, {0, 0, 0, 1}}}) {
    PuzzleWorld w;
    auto& spv = w.main.spv_ns;
    for (int i = 0; i < c.empty_turns; ++i) {
      w.main.screen_puzzle_turn_started();
      w.main.screen_puzzle_turn_completed();
    }
    EXPECT_EQ(spv.num_consecutive_empty_moves, c.empty_turns);
    w.main.screen_puzzle_turn_started();
    // Collecting a target makes this turn a useful one. That ends the run, and the completion
    // below reports its length and sets the count back to 0.
    spv.is_target_collected_this_turn = true;
    w.main.screen_puzzle_turn_completed();
    const auto& ppa = w.main.av_ns.ppa;
    const std::array<int32_t, 4> runs{ppa.num_empty_moves_4, ppa.num_empty_moves_5, ppa.num_empty_moves_6,
                                      ppa.num_empty_moves_6plus};
    EXPECT_EQ(runs, c.reported) << c.empty_turns;
    EXPECT_EQ(spv.num_consecutive_empty_moves, 0);
  }
}

TEST(TurnCompletion, InputIsLockedFromTheTurnsStartToItsCompletion) {
  PuzzleWorld w;
  auto& spv = w.main.spv_ns;
  spv.is_powerup_created_this_turn = true;
  // Sets up the last check: the time of running out of moves is recorded when the turn completes,
  // not when the count reaches 0.
  spv.remaining_moves = 0;
  std::vector<Main::MHubMessage> sent;
  w.main.mhub_sub({Main::MHubMessageType::Puzzle, {}, {}, {}},
                  {&sent, "record", [&sent](const auto& m) { sent.push_back(m); }});
  w.main.screen_puzzle_turn_started();
  EXPECT_FALSE(w.main.input_is_enabled(Main::InputStateFor::Puzzle));
  EXPECT_TRUE(spv.turn_started);
  EXPECT_FALSE(spv.turn_ended);
  // Set before the start, so false here shows that the new turn cleared what the previous one
  // left.
  EXPECT_FALSE(spv.is_powerup_created_this_turn);
  EXPECT_EQ(spv.turn_index, 1);
  w.main.screen_puzzle_turn_completed();
  EXPECT_TRUE(w.main.input_is_enabled(Main::InputStateFor::Puzzle));
  ASSERT_FALSE(sent.empty());
  // Looks at the last message only; others may come before it, but the completion message has to
  // close the turn.
  EXPECT_EQ(sent.back().category, "State_Updated");
  EXPECT_EQ(sent.back().id, "Turn_Complete");
  // The settled board reached the statistics: no moves left and none bought.
  EXPECT_GT(w.main.av_ns.ppa.time_level_played_until_out_of_moves_ut, 0);
}

TEST(AnimPlayTasks, AClipIsFreedAndItsViewReturnedWhenItsTimeIsUp) {
  PuzzleWorld w;
  w.load({"2 3 3"});
  ASSERT_TRUE(w.settle());
  auto& spv = w.main.spv_ns;
  Accessor_Chip* view = w.cell(0, 0).cd.acc;
  ASSERT_NE(view, nullptr);
  ObjectPool<Accessor_Chip>* pool = spv.chip_go_pools.at(2);
  // The pool's count of views lent out. It must drop by exactly one when the clip ends.
  const int32_t lent = pool->next();
  // Leaving the pointer in the cell would give the view two owners, and the cell would keep one
  // that has gone back to the pool.
  w.cell(0, 0).cd.acc = nullptr;  // the task owns the view now
  PuzzleTask& task = w.main.screen_puzzle_add_pt_animplay();
  task.acc = view;
  // The task has to carry the pool's key itself, because the cell no longer leads to the view. It
  // matches the pool looked up above.
  task.pool_cid = 2;
  w.main.screen_puzzle_start_anim(task, "Destroy");  // 0.25 s
  const float length = view->anim.length("Destroy");
  ASSERT_GT(length, 0);
  int frames = 0;
  // The limit of 100 frames ends the loop if the task is not freed, so the test fails instead of
  // hanging.
  while (spv.tasks_animplay.num_actions > 0 && frames < 100) {
    w.frame();
    ++frames;
  }
  // A clip of 0.25 s takes 0.25 * 60 = 15 frames. The small amount taken off keeps a rounding
  // error just above 15 from being rounded up to 16.
  EXPECT_EQ(frames, static_cast<int>(std::ceil(length * 60 - 1e-4)));
  EXPECT_EQ(pool->next(), lent - 1);
}

// A turn whose board work fails half-way (a busy chip that nothing will release):
// the turn still ends, with the error in the log and input given back.
TEST(TurnErrors, AFailedBoardStepEndsTheTurnAndGivesInputBack) {
  struct Case {
    const char* name;
    const char* logged;
    std::function<void(PuzzleWorld&)> fail;
  };
  const std::vector<Case> cases = {
      {"timed call", "[puzzle] error: a board timed call failed: view gone; the turn ends here",
       [](PuzzleWorld& w) { w.main.screen_puzzle_delayed_call(0.1f, [] { throw std::runtime_error("view gone"); }); }},
      {"turn step", "[puzzle] error: a turn step failed: hook broke; the turn ends here",
       [](PuzzleWorld& w) {
         auto& spv = w.main.spv_ns;
         // A kind whose post-stabilize work fails once.
         constexpr int16_t KIND = 250;
         spv.sorted_puzzle_element_proccessors.push_back(KIND);
         auto& processor = spv.puzzle_element_processors[KIND];
         // Shared so that copies of the callable see the same flag. exchange returns true the
         // first time and leaves false, so the hook throws once and the later turn runs through.
         auto once = std::make_shared<bool>(true);
         processor.on_post_stabilize = [once] {
           if (std::exchange(*once, false)) throw std::runtime_error("hook broke");
         };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleWorld w;
    w.load({"2 2 3", "4 5 6"});
    ASSERT_TRUE(w.settle());
    auto& spv = w.main.spv_ns;
    w.main.screen_puzzle_turn_started();
    // Nothing will release this chip, so the turn cannot settle unless the error handling clears
    // it.
    w.board().set_cd_busy(w.cell(2, 0).cd, true, false);
    spv.turn_state = TS::Element_Processing;
    engine::LogCapture log;
    c.fail(w);
    // The hook runs in the post-stabilize stage, which a busy board does not reach, so the chip is
    // released here. In the timed-call case it stays busy and the failed turn has to free it.
    if (std::string(c.name) == "turn step") w.board().set_cd_busy(w.cell(2, 0).cd, false, false);
    ASSERT_TRUE(w.settle(600));
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_TRUE(w.main.input_is_enabled(Main::InputStateFor::Puzzle));
    EXPECT_EQ(w.board().num_busy, 0);
    EXPECT_FALSE(w.cell(2, 0).cd.is_busy);
    // The next turn plays normally.
    ASSERT_TRUE(w.tap(0, 0));
    // The level starts with 20 moves. Starting the failed turn by hand took none, so the tap on
    // the pair of twos accounts for the one spent.
    EXPECT_EQ(spv.remaining_moves, 19);
  }
}

TEST(TurnErrors, TheWatchdogNamesWhatHoldsATurnAfterThirtySeconds) {
  PuzzleWorld w;
  w.load({"2 2 3", "4 5 6"});
  ASSERT_TRUE(w.settle());
  w.main.screen_puzzle_turn_started();
  w.board().set_cd_busy(w.cell(2, 0).cd, true, false);
  w.main.spv_ns.turn_state = TS::Element_Processing;
  engine::LogCapture log;
  // At 60 frames a second this is 29 s, one short of the limit.
  w.frame(29 * 60);
  EXPECT_FALSE(log.contains("watchdog"));
  // The total is now 1740 + 61 = 1801 frames, just past 30 s.
  w.frame(61);
  EXPECT_EQ(log.count("[puzzle] watchdog: the turn has not settled after 30 s"), 1u);
  EXPECT_TRUE(log.contains("busy count 1"));
  EXPECT_TRUE(log.contains("(2,0) chip 3"));
  w.frame(120);
  // Two more seconds with the same chip still busy add no second report: it is made once for a
  // turn, not on each frame.
  EXPECT_EQ(log.count("watchdog"), 1u);
}

}  // namespace
}  // namespace Tovu
