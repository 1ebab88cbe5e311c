#pragma once
// PuzzleElementProcessor: the static hooks of one board-element kind, gathered once
// into the turn rules' processor table (keyed by the kind's chip id) and called at
// fixed points of a level and a turn. An empty hook is a kind that does not need it.
//
// make_puzzle_element_processor<T>() binds whatever static operations of those names
// the class T has; the element kinds' list (puzzle/elements/element_kinds.h) calls it
// once per kind.

#include <cstdint>
#include <functional>

#include "puzzle/board/board.h"

namespace Tovu {

class Accessor_Chip;

struct PuzzleElementProcessor {
  std::function<void()> pre_board_populate;
  std::function<void(Board::Cell, Board::ChipData)> on_added_to_board;
  std::function<void()> on_turn_started;
  std::function<void()> on_post_stabilize;
  std::function<int16_t()> get_post_stabilize_order;
  std::function<bool()> post_stabilize_is_complete;
  std::function<bool(Board::Cell, Accessor_Chip*, const ChipDefinition&, bool, bool)> on_chip_being_removed;
  std::function<int16_t(int16_t)> is_a_valid_target;
};

template <class T>
PuzzleElementProcessor make_puzzle_element_processor() {
  PuzzleElementProcessor p;
  if constexpr (requires { T::pre_board_populate(); }) p.pre_board_populate = &T::pre_board_populate;
  if constexpr (requires(Board::Cell c, Board::ChipData d) { T::on_added_to_board(c, d); })
    p.on_added_to_board = &T::on_added_to_board;
  if constexpr (requires { T::on_turn_started(); }) p.on_turn_started = &T::on_turn_started;
  if constexpr (requires { T::on_post_stabilize(); }) p.on_post_stabilize = &T::on_post_stabilize;
  if constexpr (requires { T::get_post_stabilize_order(); }) p.get_post_stabilize_order = &T::get_post_stabilize_order;
  if constexpr (requires { T::post_stabilize_is_complete(); })
    p.post_stabilize_is_complete = &T::post_stabilize_is_complete;
  if constexpr (requires(Board::Cell c, Accessor_Chip * a, const ChipDefinition& d) {
                  T::on_chip_being_removed(c, a, d, false, false);
                })
    p.on_chip_being_removed = &T::on_chip_being_removed;
  if constexpr (requires(int16_t cid) { T::is_a_valid_target(cid); }) p.is_a_valid_target = &T::is_a_valid_target;
  return p;
}

}  // namespace Tovu
