#pragma once
// The three power-up view kinds. The rocket sweeps its two markers (0, 1 for the
// horizontal rocket, 2, 3 for the vertical one) once per frame while its blast
// clip moves them out of the board, hitting each cell a marker passes once. The
// bomb hits the 5 by 5 area without corners and centre on its clip's "blast"
// event. The disco has no events of its own: its activation is run by the
// element-processing stage with a disco combo view.
//
// Activated through their element-processing tasks (Main::blast_powerup). Main thread only.

#include <vector>

#include "puzzle/elements/accessor_chip_powerup.h"

namespace Tovu {

class Accessor_ChipPowerupRocket : public Accessor_ChipPowerup {
  ENGINE_COMPONENT(Accessor_ChipPowerupRocket)

  static constexpr int32_t NUM_MARKERS = 4;
  std::vector<engine::GameObject*> go_markers;

  Accessor_ChipPowerupRocket();
  void init() override;
  void play_idle(bool force_no_overlay_check) override;
  std::vector<engine::GameObject*>* get_markers() override { return &go_markers; }
  void get_marker_indexes(int32_t& start, int32_t& end) override;

  // The per-frame step of an activated rocket (its blast clip moves the markers):
  // sweeps, and frees the task once every marker of its range has left the board.
  void sweep_step();
  void blast_anim_ended();
};

class Accessor_ChipPowerupBomb : public Accessor_ChipPowerup {
  ENGINE_COMPONENT(Accessor_ChipPowerupBomb)

  void play_idle(bool force_no_overlay_check) override;

  void blast();
  void blast_anim_ended();
};

class Accessor_ChipPowerupDisco : public Accessor_ChipPowerup {
  ENGINE_COMPONENT(Accessor_ChipPowerupDisco)
};

}  // namespace Tovu
