#pragma once
// MainScreenPuzzleTap: a player's tap on a board cell. Finds the group of touching
// same-coloured basic chips by flood fill, decides whether the tap is a move (a
// group of two or more, a power-up or an element: one move; a lone basic chip:
// none), spends the move, hits every chip of the group and schedules the power-up a
// group of five or more leaves, and places that power-up when the element-processing
// stage reaches its task. Also keeps every basic chip's group hint up to date.
//
// Called by the puzzle screen's tap routing, the board construction, the fall stage
// and the element kinds. Main thread only.

#include <cstdint>
#include <span>

#include "puzzle/board/board.h"
#include "puzzle/board/puzzle_task.h"

namespace Tovu {

class Main;

class MainScreenPuzzleTap {
 public:
  using SelectorPredicate = bool (MainScreenPuzzleTap::*)(Board::Cell& cur_cell, const Board::Cell& initial_cell,
                                                          const Board::ChipData& initial_cell_cd);

  void on_chip_tapped(Board::Cell& cell);
  void on_chip_tapped(int32_t cell_index);

  // Appends every cell reachable from cur_cell through cells the predicate accepts.
  void screen_puzzle_flood_select_chips(Board::Cell& cur_cell, const Board::Cell& initial_cell,
                                        const Board::ChipData& initial_cell_cd, std::span<int16_t> chip_indexes,
                                        int32_t& num_chips, SelectorPredicate selector_predicate);
  bool flood_to_same_coloured(Board::Cell& cur_cell, const Board::Cell& initial_cell,
                              const Board::ChipData& initial_cell_cd);
  bool screen_puzzle_flood_to_same_coloured_not_busy(Board::Cell& cur_cell, const Board::Cell& initial_cell,
                                                     const Board::ChipData& initial_cell_cd);
  bool screen_puzzle_flood_to_same_coloured_busy(Board::Cell& cur_cell, const Board::Cell& initial_cell,
                                                 const Board::ChipData& initial_cell_cd);
  bool flood_to_powerups(Board::Cell& cur_cell, const Board::Cell& initial_cell,
                         const Board::ChipData& initial_cell_cd);
  bool screen_puzzle_flood_to_powerups_for_cell_processing(Board::Cell& cur_cell, const Board::Cell& initial_cell,
                                                           const Board::ChipData& initial_cell_cd);

  // Footprint in cells (width, height).
  Board::Int2 get_size(int16_t cid, const ChipDefinition::ChipCustomData& custom);
  Board::Int2 get_size(const Board::ChipData& cd);
  bool is_1x1(int16_t cid, const ChipDefinition::ChipCustomData& custom);
  bool is_1x1(const Board::ChipData& cd);

  void screen_puzzle_process_cell_groups();

 private:
  Main& main();
  // The overlay of the cell lets group searches through.
  bool overlay_allows(const Board::Cell& cell);
};

}  // namespace Tovu
