/*
 * Takes a power-up view through its creation and chooses its idle look. creation_anim_state moves
 * from 0 to 3 and filters out repeated events: step 1 takes a num_busy hold and removes the
 * creation task, step 2 releases the hold, step 3 settles the depth and refreshes the cell groups.
 * Clip events drive the steps, or direct calls when the clip has none or is stopped.
 */
#include "puzzle/elements/accessor_chip_powerup.h"

#include "engine/core/game_object.h"
#include "game/main.h"

namespace Tovu {

void Accessor_ComboCommonIdle::hide() { game_object().set_active(false); }

void Accessor_ChipPowerup::on_cloned(const engine::CloneMap& map) {
  Accessor_Chip::on_cloned(map);
  // Without the remap, a hit on the clone would hide the hint of the view it was copied from.
  go_combo_common_idle = map.remap(go_combo_common_idle);
}

void Accessor_ChipPowerup::init() {
  Accessor_Chip::init();
  activated = false;
  creation_anim_state = 0;
}

void Accessor_ChipPowerup::reset() {
  Accessor_Chip::reset();
  activated = false;
  creation_anim_in_progress = false;
  pt_index.reset();
}

void Accessor_ChipPowerup::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                            int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  if (go_combo_common_idle && go_combo_common_idle->active_self()) {
    anim.play("Combo_Common_Idle_Hide");
    go_combo_common_idle->set_active(false);
  }
}

void Accessor_ChipPowerup::play_creation(const char* clip) {
  const ChipClips::State* state = anim.find(clip);
  if (state) anim.play(clip);
  if (!state || state->clip().events().empty()) {
    // Nothing would end the creation: its steps run now, so the task cannot stall.
    creation_anim_powerup_shown();
    // Must precede creation_anim_ended: at state 3 this call does nothing, and the hold from the
    // first step would stay.
    allow_move();
    creation_anim_ended();
  }
}

void Accessor_ChipPowerup::creation_anim_powerup_shown() {
  if (creation_anim_state >= 1) return;
  creation_anim_state = 1;
  Main& m = *Main::instance;
  auto& spv = m.spv_ns;
  // Taken even when no creation task is found, since allow_move releases it either way.
  ++spv.board.num_busy;
  PuzzleTask* found = spv.tasks_element_processing.find(pt_index);
  // The reference may name the activation task by now, which must not be removed here.
  if (!found || found->cid != PuzzleTask::POWERUP_CREATION_CID) return;
  PuzzleTask& task = *found;
  Board::Cell& cell = spv.board.get_cell_at_index(task.cell_index);
  if (cell.cd.acc) m.screen_puzzle_set_zwindow(cell.cd.acc->transform(), Board::ZWindow::LAYER2_MERGETOPCHIP);
  m.screen_puzzle_remove_pt_element_processing(task);
}

void Accessor_ChipPowerup::allow_move() {
  if (creation_anim_state != 1) return;
  creation_anim_state = 2;
  --Main::instance->spv_ns.board.num_busy;
}

void Accessor_ChipPowerup::creation_anim_ended() {
  if (creation_anim_state == 3) return;
  creation_anim_state = 3;
  Main& m = *Main::instance;
  Board::Cell& cell = m.spv_ns.board.find_chip_by_uid(uid());
  if (cell.x >= 0 && cell.cd.acc) {
    const engine::Vec3 p = m.screen_puzzle_calculate_chip_pos(cell.x, cell.y, false);
    // A view that has since left the merge layer keeps its position and depth.
    if (m.screen_puzzle_is_in_zwindow(cell.cd.acc->transform().local_position().z,
                                      Board::ZWindow::LAYER2_MERGETOPCHIP)) {
      cell.cd.acc->transform().set_local_position(p);
    }
  }
  creation_anim_in_progress = false;
  m.screen_puzzle_process_cell_groups();
}

void Accessor_ChipPowerup::play_idle_with_underlay(bool force_no_overlay_check, const std::string& underlay_idle,
                                                   const std::string& reset_without_position) {
  Main& m = *Main::instance;
  Board::Cell& cell = m.spv_ns.board.find_chip_by_uid(uid());
  const ChipDefinition* overlay = cell.ocd.cid > 0 ? m.spv_ns.cdefs.find(cell.ocd.cid) : nullptr;
  // The force flag does not lift this test; it only skips the one for player damage.
  if (overlay && overlay->prevents_underlay_anim) return;
  if (cell.x == -1) return;
  if (force_no_overlay_check || !overlay || !overlay->prevents_underlay_player_can_damage) {
    anim.stop(underlay_idle);
    Accessor_Chip::play_idle(false);
    return;
  }
  // Stopping drops the creation clip's pending events: its steps end here.
  anim.stop();
  // From state 1 both steps run and leave 3, so the next test fails; from state 2 the hold is
  // already released and only the end remains.
  if (creation_anim_state == 1) {
    allow_move();
    creation_anim_ended();
  }
  if (creation_anim_state == 2) creation_anim_ended();
  anim.sample(reset_without_position, 0);
  anim.play_queued(underlay_idle);
}

}  // namespace Tovu
