#pragma once
// The ladybug (88): a one-cell collectible that falls and climbs. At the end of every
// turn with a move each ladybug that did not fall in that turn swaps places with the
// 1x1 falling chip right above it (an overlay that falls comes down with that chip).
// Climbs of one turn start one tuned step apart; both cells of a climb stay busy
// until its movements end. Its post-stabilize hook runs after every other kind
// (order 2). Main thread only.

#include <cstdint>

#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

class Accessor_ChipElementLadybug : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementLadybug)

  static constexpr int16_t cid = 88;
  static constexpr float CLIMB_SECONDS = 0.5f;
  static inline int32_t num_in_level = 0;
  static inline bool post_stabilize_processing_done = false;

  // It started to fall in the current turn (it then does not climb at the end of it).
  bool fell_this_turn = false;

  Accessor_ChipElementLadybug() = default;
  Accessor_ChipElementLadybug(const Accessor_ChipElementLadybug& other) : Accessor_Chip(other) {}

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void started_falling() override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;

  static void pre_board_populate() { num_in_level = 0; }
  static void on_added_to_board(Board::Cell, Board::ChipData) { ++num_in_level; }
  static void on_turn_started();
  static void on_post_stabilize();
  static bool post_stabilize_is_complete() { return true; }
  static int16_t get_post_stabilize_order() { return 2; }
};

}  // namespace Tovu
