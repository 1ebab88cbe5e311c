/*
 * Handles three covers that lie over a cell's chip: their looks, their delayed removal, and the
 * hits that ices pass on to each other. A last hit runs destroyed or collected, and the
 * element-processing task that follows brings process_destroyed, which takes the overlay off the
 * cell and then gives the task back. Ice also puts a task of its own into that same list to keep
 * the stage open while its cascade coroutine runs; the bomb_size value tells the two sorts of task
 * apart. The covered chip is looked at again as soon as its cover breaks, because it may already
 * stand where the bottom row collects it.
 */
#include "puzzle/elements/accessor_chip_element_overlays.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip_element_simple.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

int64_t frame_now() { return engine::Engine::current().time().frame_count(); }

// The cage and ice looks on the covered chip ("Cage_Init" / "Cage_FInit", layer 10).
void play_cover_look(Accessor_Chip* covered, const char* clip) {
  if (!covered || !covered->anim.has(clip)) return;
  covered->anim.set_layer(clip, 10);
  covered->anim.play(clip);
}

// Removal a frame after the last hit: frees the covered chip and takes the overlay off.
void remove_overlay_from_task(PuzzleTask& task, bool grass) {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  Board::Cell& cell = board.get_cell_at_index(task.cell_index);
  // The covered chip was held busy while the task waited, so the hold ends here, before the
  // overlay goes. A chip that is already free is not touched.
  if (cell.cd.is_busy) board.set_cd_busy(cell.cd, false, false);
  if (grass) play_throttled(SoundID::Puzzle_Element_Grass_Destroy, Accessor_ChipElementGrass::last_destroy_sound_frame);
  m.destroy_overlay(cell, task.bomb_size, task.num_combo_powerups);
  // Only the grass asks for the cell groups here; the ice makes the same call at the end of its
  // cascade coroutine.
  if (grass) m.screen_puzzle_process_cell_groups();
  // The task goes last because the calls above still read its cell index, bomb size and combo
  // count.
  m.screen_puzzle_remove_pt_element_processing(task);
}

// Sounds of the ice start only when more than 30 frames passed since the last one.
void play_ice_sound(SoundID sound, int64_t& last_frame) {
  const int64_t now = frame_now();
  // A dropped request leaves last_frame as it was, so steady hits cannot silence the sound for
  // good: after a sound at frame 100, a request at 130 is dropped and one at 131 plays.
  if (now - last_frame <= Accessor_ChipElementIce::sfx_interval_in_frames) return;
  last_frame = now;
  main_object().main_sound_play_sfx(sound, -1, 0.01f);
}

// The whole spread is worked out before the first hit and without a wait in between, so an ice
// that breaks in an early ring still leads on to the ices behind it. The hold task is passed as
// index and generation, not as a reference, because its slot can change hands during the waits.
engine::Task ice_cascade_task(Board::Int2 origin, int16_t damager_cid, int32_t damager_uid, int32_t hold_index,
                              uint32_t hold_generation) {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  std::vector<std::vector<Board::Int2>> rings{{origin}};
  std::vector<Board::Int2> visited;
  auto seen = [&](Board::Int2 c) {
    return std::any_of(visited.begin(), visited.end(), [&](Board::Int2 v) { return v.x == c.x && v.y == c.y; });
  };
  for (;;) {
    std::vector<Board::Int2> next;
    // Breadth first: each new ring holds the ices next to the last ring that no earlier step has
    // found.
    for (const Board::Int2 c : rings.back()) {
      for (const auto& d : spv.neighbour_deltas) {
        Board::Cell& cell = spv.board.get_cell_at_safe(c.x + d.x, c.y + d.y);
        if (&cell == &spv.board.empty_cell || !cell.is_enabled) continue;
        if (!Accessor_ChipElementIce::is_ice_id(cell.ocd.cid)) continue;
        // The coordinates come from the cell that was returned, not from the position asked for,
        // so two positions that lead to the same cell count once.
        const Board::Int2 at{cell.x, cell.y};
        if (seen(at)) continue;
        visited.push_back(at);
        next.push_back(at);
      }
    }
    const bool grew = !next.empty();
    rings.push_back(std::move(next));
    // The ring that ends the search is empty but stays in the list, which adds one last wait after
    // the final hits.
    if (!grew) break;
  }
  for (const auto& ring : rings) {
    for (const Board::Int2 c : ring) {
      // The origin is not entered in visited at the start, so the search can come back to it from
      // a neighbour while its ice is still there. It began the cascade and is not hit by it.
      if (c.x == origin.x && c.y == origin.y) continue;
      m.damage_overlay(spv.board.get_cell_at(c.x, c.y), damager_cid, damager_uid, true);
    }
    // The origin's ring hits nothing but waits too. With ices A and B in a line behind the origin,
    // A is hit after 0.02 s and B after 0.04 s.
    co_await engine::wait_seconds(Accessor_ChipElementIce::ice_fall_delay);
  }
  m.screen_puzzle_process_cell_groups();
  PuzzleTask& hold = spv.tasks_element_processing.actions[static_cast<size_t>(hold_index)];
  // During the waits the slot may have been freed and given to another task; the generation shows
  // whether it is still this cascade's hold.
  if (!hold.deleted && hold.generation == hold_generation) m.screen_puzzle_remove_pt_element_processing(hold);
}

}  // namespace

void overlay_bottom_row_rule(int32_t cell_index) {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  Board::Cell& cell = spv.board.get_cell_at_index(cell_index);
  if (cell.cd.cid <= 0) return;
  if (m.screen_puzzle_return_exit_column_logical(cell.x) != cell.x) return;
  const ChipDefinition* def = spv.cdefs.find(cell.cd.cid);
  if (!def || !def->auto_collect_at_bottom_row) return;
  const Board::Int2 size = m.get_size(cell.cd);
  // The cell holds the chip's first row, so the last one is y + height - 1: a chip two rows high
  // at y 8 ends on row 9 and passes only if the column's last row is 9.
  if (cell.y + size.y - 1 != spv.board.column_min_max[static_cast<size_t>(cell.x)].second) return;
  m.screen_puzzle_remove_chip(cell, cell.cd, true, false, false);
}

// ---- cage ----

void Accessor_ChipElementCage::play_overlay_init(Accessor_Chip* covered) { play_cover_look(covered, "Cage_Init"); }

void Accessor_ChipElementCage::play_overlay_finit(Accessor_Chip* covered) {
  // Tested here as well as in play_cover_look, which does not report back: a chip without the clip
  // does not have its idle started either.
  if (!covered || !covered->anim.has("Cage_FInit")) return;
  play_cover_look(covered, "Cage_FInit");
  covered->play_idle(true);
}

void Accessor_ChipElementCage::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  // The frame of the last sound is static, so cages hit together share one throttle.
  play_throttled(SoundID::Puzzle_Element_Cage, last_sound_frame);
}

void Accessor_ChipElementCage::destroyed(int32_t cell_index, bool dont_play_destroy_anim) {
  Accessor_Chip::destroyed(cell_index, dont_play_destroy_anim);
  overlay_bottom_row_rule(cell_index);
}

void Accessor_ChipElementCage::process_destroyed(PuzzleTask& task) { remove_overlay_from_task(task, false); }

// ---- grass ----

void Accessor_ChipElementGrass::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  // A checkerboard: the row length 11 is odd, so the index parity alternates both ways.
  const bool odd = (cell.x + Board::MAX_SIZE * cell.y) % 2 == 1;
  // For example, cell (2, 1) gives 2 + 11 = 13 and takes A, while its neighbours (3, 1) with 14
  // and (2, 2) with 24 take B.
  anim.sample(odd ? "Reset_GrassA" : "Reset_GrassB", 0);
  tap_anim_name = odd ? "Tap_GrassA" : "Tap_GrassB";
  anim.set_layer(tap_anim_name, 100);
}

void Accessor_ChipElementGrass::play_overlay_finit(Accessor_Chip* covered) {
  if (covered) covered->play_idle(true);
}

void Accessor_ChipElementGrass::play_tap() {
  if (anim.has(tap_anim_name)) anim.play(tap_anim_name);
  play_throttled(SoundID::Puzzle_Element_Grass_Tap, last_sound_frame);
}

void Accessor_ChipElementGrass::process_destroyed(PuzzleTask& task) { remove_overlay_from_task(task, true); }

// Sways the grass without the tap sound, and only when no tap or destroy clip is running, so a
// grass that is breaking is not pulled back into its sway.
void Accessor_ChipElementGrass::play_underlay_pass_anim() {
  if (anim.is_playing(tap_anim_name)) return;
  for (const char* name : {"Tap_GrassA", "Tap_GrassB", "Destroy"}) {
    if (anim.is_playing(name)) return;
  }
  anim.play(tap_anim_name);
}

// ---- ice ----

bool Accessor_ChipElementIce::is_ice_id(int16_t id) {
  return std::find(Board::collectible_ice_ids.begin(), Board::collectible_ice_ids.end(), id) !=
         Board::collectible_ice_ids.end();
}

void Accessor_ChipElementIce::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  // A reused view may still carry uids from its last cell, and a leftover would turn away the
  // first cascade hit here.
  ice_damager_uid_list.clear();
  txt_life = std::to_string(cd.life);
  if (cd.life >= 3) {
    anim.sample("Reset", 1);
  } else {
    // Life 2 takes "3-2" and life 1 takes "2-1", the clips damaged_internal plays on reaching
    // those lives, so a view set up at a lower life gets its look from the same clip.
    anim.sample(std::to_string(cd.life + 1) + "-" + std::to_string(cd.life), 1);
  }
}

void Accessor_ChipElementIce::play_overlay_init(Accessor_Chip* covered) { play_cover_look(covered, "Cage_Init"); }

void Accessor_ChipElementIce::play_overlay_finit(Accessor_Chip* covered) {
  if (!covered || !covered->anim.has("Cage_FInit")) return;
  play_cover_look(covered, "Cage_FInit");
  covered->play_idle(true);
}

void Accessor_ChipElementIce::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                               int32_t damager_uid, int32_t match_id) {
  const bool cascade_hit = is_ice_id(damager_cid);
  const bool seen =
      std::find(ice_damager_uid_list.begin(), ice_damager_uid_list.end(), damager_uid) != ice_damager_uid_list.end();
  // One cascade hit is taken until the list is emptied. After cascade 500 the list is {500}, so a
  // cascade with uid 501 is refused in the same turn, while a match or power-up still counts
  // unless its uid is 500.
  if (seen || (cascade_hit && !ice_damager_uid_list.empty())) return;
  if (cascade_hit) ice_damager_uid_list.push_back(damager_uid);
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  txt_life = std::to_string(cd.life);
  if (cd.life != 0) {
    play_ice_sound(SoundID::Puzzle_Element_Ice_Crack, last_crack_sfx_play_frame);
    anim.play(std::to_string(cd.life + 1) + "-" + std::to_string(cd.life));
  }
  chip_id_follows_life(*this, cd, Board::collectible_ice_ids);
  // A cascade hit is passed on under the same uid even if the ice survives. This comes to an end
  // because ices that already took a cascade hit return early above.
  if (damager_cid == cid) begin_cascade(cell, damager_uid);
}

void Accessor_ChipElementIce::begin_cascade(const Board::Cell& cell, int32_t damager_uid) {
  Main& m = main_object();
  PuzzleTask& hold = m.screen_puzzle_add_pt_element_processing();
  // Without a task slot there is no hold, and then no cascade is started either.
  if (hold.index < 0) return;
  hold.acc = this;
  hold.cid = cid;
  hold.progressTime = -1;
  hold.bomb_size = CASCADE_HOLD;
  hold.cell_index = static_cast<int16_t>(cell.x + Board::MAX_SIZE * cell.y);
  auto& spv = m.spv_ns;
  std::erase_if(spv.coroutines, [](const engine::TaskHandle& h) { return h.done(); });
  engine::Task routine = ice_cascade_task({cell.x, cell.y}, cid, damager_uid, hold.index, hold.generation);
  spv.coroutines.push_back(engine::Engine::current().scheduler().start(std::move(routine), &m, Main::BOARD_TWEEN_ID));
}

void Accessor_ChipElementIce::destroyed(int32_t cell_index, bool) {
  play_ice_sound(SoundID::Puzzle_Element_Ice_Break, last_break_sfx_play_frame);
  Accessor_Chip::destroyed(cell_index, false);
  overlay_bottom_row_rule(cell_index);
  begin_cascade(main_object().spv_ns.board.get_cell_at_index(cell_index), uid());
}

void Accessor_ChipElementIce::collected(int32_t cell_index, engine::GameObject* target, bool, int32_t target_index,
                                        bool dont_decrease_target) {
  play_ice_sound(SoundID::Puzzle_Element_Ice_Break, last_break_sfx_play_frame);
  // The cascade's uid is this view's, taken before the view may go back to its pool.
  const int32_t own_uid = uid();
  Accessor_Chip::collected(cell_index, target, false, target_index, dont_decrease_target);
  overlay_bottom_row_rule(cell_index);
  begin_cascade(main_object().spv_ns.board.get_cell_at_index(cell_index), own_uid);
}

void Accessor_ChipElementIce::process_destroyed(PuzzleTask& task) {
  // A hold is removed by its coroutine. Going on would take the overlay off a cell whose ice may
  // only be cracked.
  if (task.bomb_size == CASCADE_HOLD) return;
  remove_overlay_from_task(task, false);
}

void Accessor_ChipElementIce::on_post_stabilize() {
  auto& spv = main_object().spv_ns;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = spv.board.get_cell_at_index(i);
    if (!cell.is_enabled || !is_ice_id(cell.ocd.cid)) continue;
    if (auto* ice = dynamic_cast<Accessor_ChipElementIce*>(cell.ocd.acc.get())) ice->ice_damager_uid_list.clear();
  }
}

}  // namespace Tovu
