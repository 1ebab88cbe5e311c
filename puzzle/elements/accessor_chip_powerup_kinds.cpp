/*
 * Runs the board effects of the rocket and bomb power-up views. pt_index ties a view to its
 * element-processing task, whose cell and cid decide where and as what the view deals damage. A
 * rocket's work is spread over repeated sweep_step calls until the helper reports the end, while a
 * bomb's happens in one blast call. The rocket gives up its task in sweep_step or, failing that,
 * in blast_anim_ended; the bomb does so in blast, which therefore has to come before its
 * blast_anim_ended.
 */
#include "puzzle/elements/accessor_chip_powerup_kinds.h"

#include "engine/core/game_object.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

}  // namespace

// ---- rocket ----

Accessor_ChipPowerupRocket::Accessor_ChipPowerupRocket() { initial_marker_positions.resize(NUM_MARKERS); }

void Accessor_ChipPowerupRocket::init() {
  Accessor_ChipPowerup::init();
  go_markers = find_marker_children(game_object(), NUM_MARKERS);
  for (auto* marker : go_markers) {
    if (marker) marker->transform().set_local_position({});
  }
}

void Accessor_ChipPowerupRocket::play_idle(bool force_no_overlay_check) {
  const std::string idle = cdef ? cdef->idle_animation_name : std::string();
  const std::string reset = cdef ? cdef->reset_animation_name : std::string();
  play_idle_with_underlay(force_no_overlay_check, idle + "Underlay", reset + "_Without_Position");
}

// The range is inclusive. A cid other than the first rocket id, and also a task that is unset or
// gone, gives the vertical pair 2 and 3.
void Accessor_ChipPowerupRocket::get_marker_indexes(int32_t& start, int32_t& end) {
  Main& m = main_object();
  const PuzzleTask* task = pt_index.is_set() ? m.spv_ns.tasks_element_processing.find(pt_index) : nullptr;
  const bool horizontal = task && task->cid == Board::power_up_rocket_ids[0];
  start = horizontal ? 0 : 2;
  end = horizontal ? 1 : 3;
}

void Accessor_ChipPowerupRocket::sweep_step() {
  if (!pt_index.is_set() || !activated) return;
  Main& m = main_object();
  PuzzleTask* found = m.spv_ns.tasks_element_processing.find(pt_index);
  // A set reference can outlive its task; clearing it makes later steps stop at the first test.
  if (!found) {
    pt_index.reset();
    return;
  }
  PuzzleTask& task = *found;
  int32_t start = 0;
  int32_t end = 0;
  get_marker_indexes(start, end);
  if (m.screen_puzzle_rocket_helper(task, task.cid, uid(), start, end, go_markers)) {
    m.screen_puzzle_remove_pt_element_processing(task);
    pt_index.reset();
  }
}

void Accessor_ChipPowerupRocket::blast_anim_ended() {
  anim.stop();
  if (pt_index.is_set()) {
    // The clip ended with a marker still on the board: the sweep is over all the same.
    Main& m = main_object();
    if (PuzzleTask* task = m.spv_ns.tasks_element_processing.find(pt_index)) {
      m.screen_puzzle_remove_pt_element_processing(*task);
    }
    pt_index.reset();
  }
  return_to_pool();
}

// ---- bomb ----

void Accessor_ChipPowerupBomb::play_idle(bool force_no_overlay_check) {
  play_idle_with_underlay(force_no_overlay_check, "IdleUnderlay", "Reset_Without_Position");
}

void Accessor_ChipPowerupBomb::blast() {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  m.screen_puzzle_shake("Shake_Bomb");
  spv.initial_fall_delay_prefix = "bomb.";
  PuzzleTask* found = spv.tasks_element_processing.find(pt_index);
  // The reference is cleared before the lookup result is tested, so a missing task leaves nothing
  // stale behind.
  pt_index.reset();
  if (!found) return;
  PuzzleTask& task = *found;
  const Board::Int2 centre{task.cell_index % Board::MAX_SIZE, task.cell_index / Board::MAX_SIZE};
  std::array<Main::EventsPuzzleCollectData, Board::NUM_CELLS> hit{};
  int32_t count = 0;
  for (const auto& d : Board::bomb_neighbour_deltas) {
    Board::Cell& cell = spv.board.get_cell_at_safe(centre.x + d.dx, centre.y + d.dy);
    // Recorded before the damage, so that the collect event carries the cid from before the hit.
    hit[count++] = {cell.cd.cid, cell.x, cell.y};
    m.damage_chip(cell, task.cid, uid(), false, false, false, false, true, -1);
  }
  m.events_puzzle_collect_tween(Main::EventID::E2_Neon, hit.data(), count);
  // Comes last, because the loop still reads task.cid through the reference.
  m.screen_puzzle_remove_pt_element_processing(task);
}

void Accessor_ChipPowerupBomb::blast_anim_ended() {
  anim.stop();
  return_to_pool();
}

}  // namespace Tovu
