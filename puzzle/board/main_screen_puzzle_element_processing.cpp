// The element-processing stage of the turn machine (MainScreenPuzzleTurn): each
// frame it advances every task of the element-processing group whose time has
// come: power-up creation merges, combo merges, the activations of bombs, rockets
// and discos, and the remaining work of destroyed elements.

#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/board/main_screen_puzzle_turn.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/accessor_chip_powerup_kinds.h"

namespace Tovu {

using TS = ScreenPuzzleTurnState;

void MainScreenPuzzleTurn::screen_puzzle_turn_operation_element_processing() {
  Main& m = main();
  auto& group = spv_ns.tasks_element_processing;
  const auto& tuning = m.pu_ns.tuning;
  const float now = screen_puzzle_now();
  m.screen_puzzle_step_inboosters();
  // Tasks added during the walk (activations by hits) wait for their own time.
  for (int32_t i = 0; i < group.insert_index; ++i) {
    PuzzleTask& task = group.actions[i];
    if (task.deleted || task.time > now) continue;
    const int16_t cid = task.cid;
    if (cid == PuzzleTask::POWERUP_CREATION_CID) {
      if (task.num_combo_powerups >= 1) {
        for (int32_t k = 0; k < task.num_combo_powerups; ++k) {
          Accessor_Chip* view = task.combo_powerups[k];
          if (view && view->go_chip_common_mergeidle) view->go_chip_common_mergeidle->set_active(true);
        }
        m.screen_puzzle_merge_chips_into_powerup(task, tuning.powerup_creation_merge_curve,
                                                 tuning.powerup_creation_animation_start_time);
        task.num_combo_powerups = 0;
      }
      continue;
    }
    if (Board::is_power_up_disco(cid)) {
      m.screen_puzzle_process_disco_task(task);
      continue;
    }
    if (cid >= MainScreenPuzzlePowerup::COMBO_ROCKET_ROCKET && cid <= MainScreenPuzzlePowerup::COMBO_DISCO_DISCO &&
        task.progressTime == -1) {
      m.screen_puzzle_merge_powerups_into_combo(task, tuning.powerup_combo_merge_curve,
                                                tuning.powerup_combo_animation_start_time);
      continue;
    }
    if (cid >= MainScreenPuzzlePowerup::COMBO_DISCO_ROCKET && cid <= MainScreenPuzzlePowerup::COMBO_DISCO_DISCO) {
      task.cid = task.bomb_size;
      continue;
    }
    if (cid == Board::power_up_bomb_id) {
      if (task.progressTime == -1) {
        screen_puzzle_start_anim(task, "Blast");
        m.main_sound_play_sfx(Main::SoundID::Puzzle_Powerup_Activation_Bomb, -1, 0.2f);
        if (auto* bomb = dynamic_cast<Accessor_ChipPowerupBomb*>(task.acc.get())) {
          bomb->activated = true;
          m.screen_puzzle_set_zwindow(bomb->transform(), Board::ZWindow::LAYER1_MERGECOMBO);
          if (!bomb->anim.is_playing("Blast")) {
            // Without its clip the bomb blasts and leaves at once.
            bomb->blast();
            bomb->blast_anim_ended();
          }
        } else {
          screen_puzzle_remove_pt_element_processing(task);
        }
      }
      continue;
    }
    if (Board::is_power_up_rocket(cid)) {
      auto* rocket = dynamic_cast<Accessor_ChipPowerupRocket*>(task.acc.get());
      if (task.progressTime == -1) {
        m.main_sound_play_sfx(Main::SoundID::Puzzle_Powerup_Activation_Rocket, -1, 0.2f);
        screen_puzzle_start_anim(task, cid == Board::power_up_rocket_ids[0] ? "H_Blast" : "V_Blast");
        task.num_coords = 0;
        if (!rocket) {
          screen_puzzle_remove_pt_element_processing(task);
          continue;
        }
        rocket->activated = true;
        if (!rocket->anim.is_playing(task.ast)) {
          // Nothing would move the markers: the rocket ends without a sweep.
          rocket->blast_anim_ended();
          continue;
        }
        // The sweep starts from the markers' places at the clip's start.
        rocket->anim.sample(task.ast, 0);
        rocket->initialize_marker_positions();
      }
      // The rocket's per-frame step: it sweeps while its task lives.
      if (rocket) rocket->sweep_step();
      continue;
    }
    if (task.acc) {
      task.acc->process_destroyed(task);
    } else {
      // Nothing can ever end a task without a view; drop it rather than stall the turn.
      engine::Log::error("[puzzle] element-processing task without a view dropped, cid " + std::to_string(task.cid));
      screen_puzzle_remove_pt_element_processing(task);
    }
  }
  if (group.num_actions == 0 && spv_ns.turn_state == TS::Element_Processing) {
    screen_puzzle_set_turn_state(TS::Fly, false);
  }
}

}  // namespace Tovu
