#pragma once
// MainScreenPuzzleTurn: the turn state machine of the puzzle. A turn is a chain of
// per-frame stages (element processing, fly, fall with spawning, cascade,
// post-stabilize processing), each run from the puzzle screen's frame step until
// its task group is empty; a stage that finishes hands over within the same frame.
// Here: the state and its one setter, the four task groups and their slots, the
// hand-stepped clips of the anim-play group, the start and completion of a turn,
// the element processor table with its hooks, and the element-processing, cascade
// and post-stabilize stages. Falling, flying and spawning: MainScreenPuzzleFall.
//
// Holds the puzzle state record `spv_ns`. Called by the puzzle screen's frame step
// (MainScreenPuzzleBoard), the tap rules and the chip views. Main thread only.

#include <cstdint>
#include <string_view>
#include <vector>

#include "puzzle/board/screen_puzzle_vars.h"
#include "puzzle/elements/element_kinds.h"

namespace Tovu {

class Main;

class MainScreenPuzzleTurn {
 public:
  using ScreenPuzzleVarsNonSerializable = Tovu::ScreenPuzzleVarsNonSerializable;
  using ScreenPuzzleTurnState = Tovu::ScreenPuzzleTurnState;
  using ScreenPuzzleCompleteResultState = Tovu::ScreenPuzzleCompleteResultState;
  using PuzzleTask = Tovu::PuzzleTask;
  using ScheduledActionGroup = Tovu::ScheduledActionGroup;
  using CascadingBlast = Tovu::CascadingBlast;
  using ElementProcessingRocketHelperRecord = Tovu::ElementProcessingRocketHelperRecord;
  using PuzzleElementProcessor = Tovu::PuzzleElementProcessor;

  ScreenPuzzleVarsNonSerializable spv_ns;

  // One-time set-up of the turn state: the four groups of 500 slots with their
  // buffers, the empty task, the spawn cell, and the processor table from `kinds`.
  void screen_puzzle_init_turn_once(const std::vector<ElementKindEntry>& kinds);
  void screen_puzzle_build_element_processors(const std::vector<ElementKindEntry>& kinds);

  // One frame of the turn machine.
  void screen_puzzle_update_coroutine();
  void screen_puzzle_set_turn_state(ScreenPuzzleTurnState ts, bool no_shuffle_check);
  bool screen_puzzle_is_ready_for_move_or_completion() const;

  // Task slots.
  PuzzleTask& screen_puzzle_add_task(ScheduledActionGroup& group);
  void screen_puzzle_remove_task(PuzzleTask& task, ScheduledActionGroup& group);
  void screen_puzzle_reset_puzzle_task(PuzzleTask& task);
  PuzzleTask& screen_puzzle_add_pt_element_processing();
  PuzzleTask& screen_puzzle_add_pt_fall();
  PuzzleTask& screen_puzzle_add_pt_fly();
  PuzzleTask& screen_puzzle_add_pt_animplay();
  void screen_puzzle_remove_pt_element_processing(PuzzleTask& task);
  void screen_puzzle_remove_pt_fall(PuzzleTask& task);
  void screen_puzzle_remove_pt_fly(PuzzleTask& task);
  void screen_puzzle_remove_pt_animplay(PuzzleTask& task);
  // Empties the four groups (slots keep their contents but are free).
  void screen_puzzle_clear_task_groups();

  void screen_puzzle_process_tasks_animplay();
  // The hand-stepped clip of a task.
  void screen_puzzle_start_anim(PuzzleTask& pt, const char* anim_name);
  void screen_puzzle_progress_anim(PuzzleTask& pt);

  void screen_puzzle_turn_started();
  void screen_puzzle_turn_completed();
  // A board step failed mid-turn: logs it, frees every task and busy mark, puts the
  // views back on their cells and lets the board refill and settle, so the turn
  // ends and input comes back. A second failure in the turn stops at once.
  void screen_puzzle_end_turn_after_error(std::string_view what);
  // Logs the busy holders once when the turn has run past the watchdog's limit.
  void screen_puzzle_check_turn_watchdog();

  // Hooks of the processor table, at their fixed points (none in the editor).
  void screen_puzzle_call_pre_board_populate();
  void screen_puzzle_call_on_added_to_board(const Board::Cell& cell, const Board::ChipData& cd);
  void screen_puzzle_call_on_turn_started();
  // true when a collector kind took the removed chip's view.
  bool screen_puzzle_call_on_chip_being_removed(const Board::Cell& cell, Accessor_Chip* acc, const ChipDefinition& cdef,
                                                bool dont_collect, bool dont_play_collect_anim);
  int16_t puzzle_element_processor_get_designated_target_cid(int16_t cid);
  // Whether a target needs nothing more: its remaining amount is 0 (or it is not a
  // target of the level) and no chip on the board or due in a column spawns it.
  bool puzzle_is_target_complete(int16_t target_cid);
  // Whether chips of this kind no longer count for any target (their own, their
  // linked one, or the one a collector on the board designates for them).
  bool puzzle_is_target_complete_extended(int16_t cid);
  bool screen_puzzle_target_generator_exists(int16_t target_cid);

  // Stages.
  void screen_puzzle_turn_operation_element_processing();
  void screen_puzzle_turn_operation_cascade();
  // Board order of two pending blasts by their chips' current cells (a chip gone: row and column -1).
  int32_t screen_puzzle_cascading_blast_compare(const CascadingBlast& a, const CascadingBlast& b);
  void screen_puzzle_turn_operation_post_stabilize_processing();
  bool screen_puzzle_turn_operation_shuffle(bool check_only);
  bool screen_puzzle_are_there_possible_moves();

  // The frame time that task times are compared with (game time, seconds).
  float screen_puzzle_now() const;

 private:
  Main& main();
  void init_group(ScheduledActionGroup& group, const char* name, bool with_buffers);
};

}  // namespace Tovu
