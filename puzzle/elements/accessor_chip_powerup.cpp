#include "puzzle/elements/accessor_chip_powerup.h"

#include "shell/main.h"

namespace Tovu {

void Accessor_ChipPowerup::reset() {
  Accessor_Chip::reset();
  activated = false;
  creation_anim_in_progress = false;
  pt_index = -1;
}

void Accessor_ChipPowerup::creation_anim_ended() {
  creation_anim_in_progress = false;
  if (pt_index < 0) return;
  Main& m = *Main::instance;
  auto& actions = m.spv_ns.tasks_element_processing.actions;
  if (pt_index < static_cast<int32_t>(actions.size()) && !actions[pt_index].deleted &&
      actions[pt_index].cid == PuzzleTask::POWERUP_CREATION_CID) {
    m.screen_puzzle_remove_pt_element_processing(actions[pt_index]);
  }
  pt_index = -1;
}

}  // namespace Tovu
