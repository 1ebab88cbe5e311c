#pragma once
// MainScreenPuzzleDamage: every hit on the board and every removal. damage_chip
// decides whether the overlay or the chip takes the hit, applies the definition's
// damage permissions, lowers life through the chip view's `damaged`, activates a
// destroyed power-up, removes a destroyed chip and spreads the hit to the neighbours
// of a matched basic chip or an activated disco. screen_puzzle_remove_chip takes a
// chip or overlay off its cell: hub message, element hooks, target counting and the
// view's collect or destroy flow.
//
// Called by the tap rules, the cascade stage, power-ups, boosters and element kinds.

#include <cstdint>

#include "puzzle/board/board.h"

namespace Tovu {

class Main;

class MainScreenPuzzleDamage {
 public:
  void damage_chip(Board::Cell& cell, int16_t damager_cid, int32_t damager_uid, bool is_damager_player,
                   bool dont_play_destroy_anim, bool dont_play_collect_anim,
                   bool suppress_adjacent_disco_blasted_chip_can_damage, bool dont_play_event_collect,
                   int32_t match_id);
  void damage_chip(int32_t cell_index, int16_t damager_cid, int32_t damager_uid, bool is_damager_player,
                   bool dont_play_destroy_anim, bool dont_play_collect_anim,
                   bool suppress_adjacent_disco_blasted_chip_can_damage, int32_t match_id);
  void damage_overlay(Board::Cell& cell, int16_t damager_cid, int32_t damager_uid, bool should_destroy_next_frame);
  void destroy_overlay(Board::Cell& cell, int16_t damager_cid, int32_t damager_uid);
  void screen_puzzle_remove_chip(Board::Cell& cell, Board::ChipData& cd, bool dont_play_destroy_anim,
                                 bool dont_play_collect_anim, bool dont_collect);
  bool screen_puzzle_is_disco_generated(int32_t uid) const;

 private:
  Main& main();
  const Main& main() const;
};

}  // namespace Tovu
