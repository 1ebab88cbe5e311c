#pragma once
// Accessor_ChipPowerup: the view of the rockets, the bomb and the discos, and
// Accessor_ComboCommonIdle, the combo-hint look on it. The view runs the three
// steps of its creation clip (shown: the board is held and the merge task freed;
// may move: the board is released; ended: back to the standard depth), hides the
// combo hint when hit, and for the rocket and the bomb the blast that follows
// their activation (Accessor_ChipPowerupRocket, Accessor_ChipPowerupBomb).
//
// Created by the merge of a tapped group of five or more, by the disco combos'
// conversions and by the board construction. Main thread only.

#include <cstdint>

#include "puzzle/elements/accessor_chip.h"

namespace engine {
class GameObject;
}

namespace Tovu {

class Accessor_ComboCommonIdle : public engine::Component {
  ENGINE_COMPONENT(Accessor_ComboCommonIdle)

  // Animation event at the end of "Combo_Common_Idle_Hide".
  void hide();
};

class Accessor_ChipPowerup : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipPowerup)

  // Slot of the power-up's current element-processing task (its creation task,
  // then its activation task); -1 for none.
  // The view's own element-processing task while it runs.
  PuzzleTaskRef pt_index;
  engine::GameObject* go_combo_common_idle = nullptr;
  bool creation_anim_in_progress = false;
  bool activated = false;
  // 0 not started, 1 shown, 2 may move, 3 ended.
  int32_t creation_anim_state = 0;

  void init() override;
  void reset() override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;

  // Starts the creation clip; a clip without events completes its steps at once.
  void play_creation(const char* clip);
  // Events of the creation clip (through the view's clip-event table).
  void creation_anim_powerup_shown();
  void allow_move();
  void creation_anim_ended();

 protected:
  void on_cloned(const engine::CloneMap& map) override;
  // The idle of a rocket or bomb under an overlay that keeps the player off it.
  void play_idle_with_underlay(bool force_no_overlay_check, const std::string& underlay_idle,
                               const std::string& reset_without_position);
};

}  // namespace Tovu
