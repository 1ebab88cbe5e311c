#pragma once
// MainScreenPuzzleFall: the Fly and Fall stages of a turn. A chip's move has two
// sides: its data goes at once to the lowest free cell it can reach in its column
// (past holes, through column portals), and the cell is busy; its view then travels
// there cell by cell over the following frames under a speed curve, each chip of a
// column starting a little later than the one below it. New chips spawn above each
// column from the level's column lists and weights; target chips that reach the
// bottom (or, flying, the top) row are collected.
//
// Cell arithmetic below the top row uses floor division: chips spawned above the
// board have negative indexes. Called by the turn machine (MainScreenPuzzleTurn),
// the board construction and the element kinds. Main thread only.

#include <cstdint>
#include <string>

#include "core/enum_names.h"
#include "puzzle/board/board.h"
#include "puzzle/board/puzzle_task.h"

namespace Tovu {

class Main;

class MainScreenPuzzleFall {
 public:
#define QB_TRY_TO_FALL_RESULTS(X) X(CANT_FALL, 0) X(CAN_FALL, 1) X(CAN_FALL_VIA_PORTAL, 2)
  QB_MEMBER_ENUM(ScreenPuzzleTryToFallChipResult, int32_t, QB_TRY_TO_FALL_RESULTS)
#undef QB_TRY_TO_FALL_RESULTS

  void screen_puzzle_turn_operation_fly();
  void screen_puzzle_turn_operation_fall();

  // 1 free, 0 blocked, -1 not part of the board; tx, ty may move through a portal.
  int32_t screen_puzzle_check_if_cells_are_eligible_for_chip_placement(int16_t own_cid, int16_t own_overlay_cid,
                                                                       int32_t own_x, int32_t own_y, int32_t& tx,
                                                                       int32_t& ty, Board::Int2 size);
  ScreenPuzzleTryToFallChipResult screen_puzzle_try_to_fall_chip(Board::Cell& cell, PuzzleTask& task,
                                                                 float fall_start_delay, bool test_only);
  ScreenPuzzleTryToFallChipResult screen_puzzle_try_to_fly_chip(Board::Cell& cell, PuzzleTask& task,
                                                                float fall_start_delay);
  void screen_puzzle_relocate_chip_to_cell(Board::Cell& src_cell, Board::Cell& dst_cell);
  void screen_puzzle_relocate_chip_to_cell_with_fall(Board::Cell& src_cell, Board::Cell& dst_cell, PuzzleTask& task,
                                                     float fall_start_delay);
  void screen_puzzle_relocate_chip_to_cell_with_fly(Board::Cell& src_cell, Board::Cell& dst_cell, PuzzleTask& task,
                                                    float fall_start_delay);
  void screen_puzzle_big_cid_post_update(Board::Cell& cell, bool is_busy);
  void screen_puzzle_big_cid_post_update(int32_t anchor_index, bool is_busy);
  void screen_puzzle_big_cid_post_update_unchecked(int32_t anchor_index, bool is_busy, Board::Int2 size);

  int32_t screen_puzzle_return_exit_column_logical(int32_t column);
  int32_t screen_puzzle_return_column_logical_bottom(int32_t column);
  int16_t screen_puzzle_select_new_chip_type(int32_t column);
  int16_t screen_puzzle_select_new_chip_type_internal(int32_t column);
  Board::PuzzleLevelData::Target& screen_puzzle_get_remaining_target_for_cid(int16_t cid, int32_t& index);

  // Cell coordinates of an index, rows above the board included (floor division).
  static Board::Int2 cell_coord_of_index(int32_t index);

 private:
  Main& main();
  // The fall (or lantern) speed at `t` seconds of movement, position units per second.
  float move_speed(bool lantern, float t);
  struct Delays {
    float delay;
    float step;
    float decrement;
    float cap;
    void advance() {
      step = std::max(step - decrement, cap);
      delay += step;
    }
  };
  Delays movement_delays();
  // Board cell at an index, or the shared empty cell for rows outside the board.
  Board::Cell& cell_at_index_safe(int32_t index);
};

}  // namespace Tovu
