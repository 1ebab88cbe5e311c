#pragma once
// Chocolate (49): a one-life blocker that spreads. At the end of a turn with a move
// in which no chocolate was destroyed, one chocolate grows into a neighbouring cell
// that holds a basic chip or nothing (eating that chip), sideways or downward when
// it can, upward only when nothing else can grow. The level's chocolate target
// always equals the number of chocolates on the board. Main thread only.

#include <cstdint>

#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

class Accessor_ChipElementChocolate : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementChocolate)

  static constexpr int16_t cid = 49;
  static inline int32_t num_in_level = 0;
  static inline bool at_least_one_destroyed_this_turn = true;
  static inline bool post_stabilize_processing_done = false;
  static inline bool is_any_turn_started = false;

  Accessor_ChipElementChocolate() = default;
  Accessor_ChipElementChocolate(const Accessor_ChipElementChocolate& other) : Accessor_Chip(other) {}

  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;

  // Element hooks (key 49).
  static void pre_board_populate();
  static void on_added_to_board(Board::Cell cell, Board::ChipData cd);
  static void on_turn_started();
  static void on_post_stabilize();
  static bool post_stabilize_is_complete() { return true; }
  static int16_t get_post_stabilize_order() { return 0; }
};

}  // namespace Tovu
