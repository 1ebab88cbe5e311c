/*
 * Applies hits to the chip and overlay of a cell, removes what dies and passes the hit on to
 * neighbouring cells. A hit enters through damage_chip, which may divert it to damage_overlay, and
 * both end in screen_puzzle_remove_chip, where the cell data is cleared and the view is collected
 * or destroyed. Because a dead chip is cleared before its neighbours are hit, the recursion finds
 * nothing left to damage there. Overlays can also die later, through a queued element processing
 * task.
 */
#include "puzzle/board/main_screen_puzzle_damage.h"

#include <algorithm>

#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

Main& MainScreenPuzzleDamage::main() { return static_cast<Main&>(*this); }
const Main& MainScreenPuzzleDamage::main() const { return static_cast<const Main&>(*this); }

void MainScreenPuzzleDamage::damage_chip(int32_t cell_index, int16_t damager_cid, int32_t damager_uid,
                                         bool is_damager_player, bool dont_play_destroy_anim,
                                         bool dont_play_collect_anim,
                                         bool suppress_adjacent_disco_blasted_chip_can_damage, int32_t match_id) {
  damage_chip(main().spv_ns.board.get_cell_at_index(cell_index), damager_cid, damager_uid, is_damager_player,
              dont_play_destroy_anim, dont_play_collect_anim, suppress_adjacent_disco_blasted_chip_can_damage, false,
              match_id);
}

// A life of -1 means the chip takes hits without ever dying, and 0 means it is already spent, so a
// second hit is ignored. The steps after the life check run only for a chip that this hit has
// killed.
void MainScreenPuzzleDamage::damage_chip(Board::Cell& cell, int16_t damager_cid, int32_t damager_uid,
                                         bool is_damager_player, bool dont_play_destroy_anim,
                                         bool dont_play_collect_anim,
                                         bool suppress_adjacent_disco_blasted_chip_can_damage,
                                         bool dont_play_event_collect, int32_t match_id) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  const ChipDefinition* overlay = cell.ocd.cid > 0 ? spv.cdefs.find(cell.ocd.cid) : nullptr;
  // A shielding overlay takes the whole hit, and the chip below is left untouched.
  if (overlay && overlay->prevents_underlay_match_damage) {
    damage_overlay(cell, damager_cid, damager_uid, overlay->destroy_overlay_next_frame);
    return;
  }
  if (cell.cd.cid <= 0 || cell.cd.is_busy || cell.cd.life == 0) return;
  const ChipDefinition* def = spv.cdefs.find(cell.cd.cid);
  if (!def || def->life == 0) return;
  if (Board::is_power_up(damager_cid)) {
    if (!def->power_up_can_damage) return;
    if (overlay && overlay->prevents_underlay_power_up_damage) return;
  }
  // Copied now because removal zeroes both fields, while the neighbour hits further down still
  // need to name this chip as their damager.
  const int16_t own_cid = cell.cd.cid;
  const int32_t own_uid = cell.cd.uid;
  if (!Board::is_power_up(own_cid) && !Board::is_basic_chip(own_cid) && own_cid >= 2) {
    spv.is_interacted_with_element_this_turn = true;
  }
  // A chip with a view leaves the life change to the view's damaged(); the plain decrement serves
  // chips without one. Either way the result is read back from cd.life below.
  if (cell.cd.acc) {
    cell.cd.acc->damaged(cell, cell.cd, damager_cid, damager_uid, match_id);
  } else if (cell.cd.life != -1) {
    --cell.cd.life;
  }
  if (!dont_play_event_collect && Board::is_basic_chip(own_cid)) {
    const Main::EventsPuzzleCollectData one{own_cid, cell.x, cell.y};
    m.events_puzzle_collect_tween(Main::EventID::E2_Neon, &one, 1);
  }
  if (cell.cd.life > 0 || cell.cd.life == -1) return;
  // Must run before the chip is removed: damage_overlay compares the damager's uid with
  // cell.cd.uid, and that match lets a dying power-up hurt its own overlay even if the overlay
  // resists power-ups.
  if (overlay &&
      std::find(overlay->underlay_cids_can_damage_overlay.begin(), overlay->underlay_cids_can_damage_overlay.end(),
                own_cid) != overlay->underlay_cids_can_damage_overlay.end()) {
    damage_overlay(cell, own_cid, own_uid, overlay->destroy_overlay_next_frame);
  }
  const bool booster = damager_cid == Board::inbooster_1 || damager_cid == Board::inbooster_2;
  int16_t r = 0;
  // The blast runs while the power-up is still in its cell. A result of -1 stops a disco from
  // hitting its neighbours below.
  if (Board::is_power_up(own_cid)) r = m.blast_powerup(cell, is_damager_player && !booster);
  screen_puzzle_remove_chip(cell, cell.cd, dont_play_destroy_anim, dont_play_collect_anim, false);
  // A booster hit ends with this chip and never spreads to adjacent cells.
  if (booster) return;

  const int32_t x = cell.x;
  const int32_t y = cell.y;
  if (Board::is_power_up_disco(own_cid) && r != -1) {
    for (const auto& d : spv.neighbour_deltas) {
      Board::Cell& next = board.get_cell_at_safe(x + d.x, y + d.y);
      if (&next == &board.empty_cell) continue;
      if (next.cd.cid >= 1) {
        const ChipDefinition* nd = spv.cdefs.find(next.cd.cid);
        if (nd && nd->adjacent_disco_activation_can_damage) {
          next.cd.frame_index = spv.frame_index;
          damage_chip(next, own_cid, own_uid, false, false, false, false, false, match_id);
        }
      }
      if (next.ocd.cid >= 1) {
        const ChipDefinition* od = spv.cdefs.find(next.ocd.cid);
        if (od && od->adjacent_disco_activation_can_damage) damage_overlay(next, own_cid, own_uid, true);
      }
    }
    return;
  }
  if (!Board::is_basic_chip(own_cid)) return;
  const ChipDefinition::Color colour = def->color;
  const bool disco_damager = Board::is_power_up_disco(damager_cid);
  // Limits how far hits spread. A player's match passes from a basic chip to its neighbours, but
  // those calls carry is_damager_player false and a basic damager, so neither condition holds for
  // a basic chip dying there and the spread stops after one step.
  auto may_hit = [&](const ChipDefinition& nd) {
    return (nd.adjacent_match_can_damage && is_damager_player) ||
           (nd.adjacent_disco_blasted_chip_can_damage && disco_damager &&
            !suppress_adjacent_disco_blasted_chip_can_damage);
  };
  for (const auto& d : spv.neighbour_deltas) {
    Board::Cell& next = board.get_cell_at_safe(x + d.x, y + d.y);
    if (&next == &board.empty_cell) continue;
    const ChipDefinition* next_overlay = next.ocd.cid > 0 ? spv.cdefs.find(next.ocd.cid) : nullptr;
    if (next.cd.cid > 0) {
      const ChipDefinition* nd = spv.cdefs.find(next.cd.cid);
      if (nd && may_hit(*nd) && next.cd.acc && next.cd.acc->is_color_match(next, next.cd, colour) &&
          !(next_overlay && next_overlay->prevents_underlay_adjacent_match_damage)) {
        next.cd.frame_index = spv.frame_index;
        damage_chip(next, own_cid, own_uid, false, false, false, false, false, match_id);
      }
    }
    // The chip hit just above may already have removed this overlay, so its cid is read again
    // although next_overlay was looked up earlier.
    if (next.ocd.cid > 0 && next_overlay && may_hit(*next_overlay) && next.ocd.acc &&
        next.ocd.acc->is_color_match(next, next.ocd, colour)) {
      next.ocd.frame_index = spv.frame_index;
      damage_overlay(next, own_cid, own_uid, true);
    }
  }
}

// Takes one hit on the overlay layer. At life 0 the overlay is either removed at once or left in
// place with a task queued to finish it; further hits meanwhile return at the life check.
void MainScreenPuzzleDamage::damage_overlay(Board::Cell& cell, int16_t damager_cid, int32_t damager_uid,
                                            bool should_destroy_next_frame) {
  Main& m = main();
  auto& spv = m.spv_ns;
  if (cell.ocd.cid <= 0 || cell.ocd.life == 0) return;
  const ChipDefinition* def = spv.cdefs.find(cell.ocd.cid);
  if (!def || def->life == 0) return;
  if (!Board::is_power_up(cell.ocd.cid) && !Board::is_basic_chip(cell.ocd.cid) && cell.ocd.cid > 1) {
    spv.is_interacted_with_element_this_turn = true;
  }
  // Power-up resistance is waived when the damager is the chip lying under this very overlay.
  if (Board::is_power_up(damager_cid) && damager_uid != cell.cd.uid && !def->power_up_can_damage) return;
  if (cell.ocd.acc) {
    cell.ocd.acc->damaged(cell, cell.ocd, damager_cid, damager_uid, -1);
  } else {
    if (cell.ocd.life == -1) return;
    --cell.ocd.life;
  }
  if (cell.ocd.life != 0) return;
  if (!should_destroy_next_frame) {
    destroy_overlay(cell, damager_cid, damager_uid);
    // Removing the overlay can change which chips group together, so groups are rebuilt straight
    // away.
    m.screen_puzzle_process_cell_groups();
    return;
  }
  // Marking the chip below as busy makes damage_chip refuse it, and the cascade skip it, while the
  // overlay waits to be destroyed.
  spv.board.set_cd_busy(cell.cd, true, false);
  PuzzleTask& task = m.screen_puzzle_add_pt_element_processing();
  task.cid = cell.ocd.cid;
  // The task's general fields are reused here: bomb_size carries the damager's cid and
  // num_combo_powerups its uid.
  task.bomb_size = damager_cid;
  task.acc = cell.ocd.acc;
  task.num_combo_powerups = damager_uid;
  task.progressTime = 0;
  task.cell_index = Board::get_cell_index(cell);
}

void MainScreenPuzzleDamage::destroy_overlay(Board::Cell& cell, int16_t, int32_t) {
  // Played before removal, which detaches the overlay's view from the cell. The chip's view passed
  // along may be null.
  if (cell.ocd.acc) cell.ocd.acc->play_overlay_finit(cell.cd.acc);
  screen_puzzle_remove_chip(cell, cell.ocd, false, false, false);
}

// Works on either layer, since cd may be the cell's chip or its overlay; an already empty slot is
// left alone.
void MainScreenPuzzleDamage::screen_puzzle_remove_chip(Board::Cell& cell, Board::ChipData& cd,
                                                       bool dont_play_destroy_anim, bool dont_play_collect_anim,
                                                       bool dont_collect) {
  Main& m = main();
  auto& spv = m.spv_ns;
  if (cd.cid == 0) return;
  const int16_t cid = cd.cid;
  // Needs the uid, so it has to come before the fields are zeroed.
  m.analytics_message_puzzle_chip_removed(cid, cd.uid, screen_puzzle_is_disco_generated(cd.uid));
  m.mhub_send({Main::MHubMessageType::Puzzle, "Blast", std::to_string(cid), Value()});
  if (&cd == &cell.cd && !m.is_1x1(cd)) m.screen_puzzle_big_cid_post_update(cell, false);
  // Emptied before the removal callback and the view calls, so code they reach sees the slot as
  // vacant.
  cd.uid = 0;
  cd.cid = 0;
  const ChipDefinition* def = spv.cdefs.find(cid);
  if (!def) return;
  int32_t target_index = -1;
  auto& target = m.screen_puzzle_get_target_for_cid(def->target_id, target_index);
  const int32_t cell_index = Board::get_cell_index(cell);
  Accessor_Chip* view = cd.acc;
  // Called even when there is no view. A true result means the view needs no further handling here
  // and is only detached.
  const bool consumed =
      m.screen_puzzle_call_on_chip_being_removed(cell, view, *def, dont_collect, dont_play_collect_anim);
  if (!view) {
    // Without a view nothing can fly to the target, so the count is lowered and the display
    // updated directly.
    if (target_index != -1 && !dont_collect) {
      spv.is_target_collected_this_turn = true;
      m.screen_puzzle_decrease_target(target);
      m.screen_puzzle_ui_update_target(def->id, true);
    }
    return;
  }
  cd.acc = nullptr;
  if (consumed) return;
  // Collecting requires a target with an amount left and a chip that is its own target id;
  // otherwise the view is simply destroyed.
  if (!dont_collect && target_index != -1 && target.amount != 0 && def->target_id == def->id) {
    spv.is_target_collected_this_turn = true;
    view->collected(cell_index, m.screen_puzzle_get_target_holder(target_index), dont_play_collect_anim, target_index,
                    false);
  } else {
    view->destroyed(cell_index, dont_play_destroy_anim);
  }
}

// Ignores the processed flag, so a chip still counts while its own cascade blast is removing it.
bool MainScreenPuzzleDamage::screen_puzzle_is_disco_generated(int32_t uid) const {
  const auto& spv = main().spv_ns;
  for (int32_t i = 0; i < spv.num_cascading_blasts; ++i) {
    if (spv.cascading_blasts[i].uid == uid) return true;
  }
  return false;
}

}  // namespace Tovu
