/*
 * Drives combined power-up blasts, from damage on the board to the view's return to its pool. The
 * shared base resolves pt_index to a live task, and free_task clears the reference so that a later
 * end event finds nothing to free. Rocket combos sweep marker pairs on repeated process_destroyed
 * calls, bomb+bomb hits in two steps that share one task, and the disco blast also holds the board
 * busy through num_busy until allow_move. The end events clean up what earlier events left over.
 */
#include "puzzle/elements/accessor_combo.h"

#include "engine/core/game_object.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

}  // namespace

// ---- base ----

void Accessor_Combo::init() {
  Accessor_Chip::init();
  pt_index.reset();
}

// Callers get null both for an unset reference and for a task that no longer exists; the second
// case also clears the stale reference.
PuzzleTask* Accessor_Combo::task() {
  if (!pt_index.is_set()) return nullptr;
  PuzzleTask* found = main_object().spv_ns.tasks_element_processing.find(pt_index);
  if (!found) pt_index.reset();
  return found;
}

void Accessor_Combo::free_task() {
  if (PuzzleTask* t = task()) main_object().screen_puzzle_remove_pt_element_processing(*t);
  pt_index.reset();
}

void Accessor_Combo::blast_anim_ended() {
  anim.stop();
  // A clip shorter than its sweeps must not leave the task behind.
  if (pt_index.is_set()) free_task();
  main_object().screen_puzzle_return_chip_to_pool_of(pool_cid, this);
}

// ---- rocket combos ----

Accessor_ComboRockets::Accessor_ComboRockets() { initial_marker_positions.resize(MAX_MARKERS); }

void Accessor_ComboRockets::init() {
  Accessor_Combo::init();
  // A horizontal and a vertical pair per sweep make four markers: 4 for rocket+rocket, 12 for
  // bomb+rocket. The count is virtual, so it is asked in init and not in the base constructor,
  // where the derived override is not yet in force.
  go_markers = find_marker_children(game_object(), 4 * num_sweeps_per_direction());
}

void Accessor_ComboRockets::process_destroyed(PuzzleTask& t) {
  if (!pt_index.is_set()) return;
  Main& m = main_object();
  // The combo's clip moves the markers.
  const int32_t n = num_sweeps_per_direction();
  bool done = true;
  // Every sweep runs every frame, whatever the others report.
  for (int32_t k = 0; k < n; ++k) {
    // With three sweeps the pairs are 0-1, 2-3, 4-5 here and 6-7, 8-9, 10-11 in the vertical loop.
    // The call stands left of && so that a false done cannot skip it.
    done = m.screen_puzzle_rocket_helper(t, Board::power_up_rocket_ids[0], uid(), 2 * k, 2 * k + 1, go_markers) && done;
  }
  for (int32_t k = 0; k < n; ++k) {
    done = m.screen_puzzle_rocket_helper(t, Board::power_up_rocket_ids[1], uid() + 1, 2 * (n + k), 2 * (n + k) + 1,
                                         go_markers) &&
           done;
  }
  // One unfinished sweep in either direction keeps the task alive for another frame.
  if (done) free_task();
}

Accessor_ComboRocketRocket::Accessor_ComboRocketRocket() { go_markers.resize(4); }

void Accessor_ComboRocketRocket::reset() {
  Accessor_Chip::reset();
  anim.sample("Combo_HRocketRocket", 0);
  anim.sample("Combo_VRocketRocket", 0);
}

void Accessor_ComboRocketRocket::get_marker_indexes(int32_t& start, int32_t& end) {
  start = 0;
  end = 3;
}

Accessor_ComboRocketBomb::Accessor_ComboRocketBomb() { go_markers.resize(12); }

void Accessor_ComboRocketBomb::reset() {
  Accessor_Chip::reset();
  anim.sample("Combo_HRocketBomb", 0);
  anim.sample("Combo_VRocketBomb", 0);
}

void Accessor_ComboRocketBomb::get_marker_indexes(int32_t& start, int32_t& end) {
  start = 0;
  end = 11;
}

// ---- bomb+bomb ----

void Accessor_ComboBombBomb::blast1() {
  Main& m = main_object();
  m.screen_puzzle_shake("Shake_BombBomb");
  m.spv_ns.initial_fall_delay_prefix = "bomb.";
  PuzzleTask* t = task();
  if (!t) return;
  const Board::Int2 centre{t->cell_index % Board::MAX_SIZE, t->cell_index / Board::MAX_SIZE};
  m.screen_puzzle_bomb_helper(Board::power_up_bomb_id, uid(), Board::bomb_neighbour_deltas, centre);
}

void Accessor_ComboBombBomb::blast2() {
  Main& m = main_object();
  m.spv_ns.initial_fall_delay_prefix = "bomb.";
  PuzzleTask* t = task();
  if (!t) return;
  const Board::Int2 centre{t->cell_index % Board::MAX_SIZE, t->cell_index / Board::MAX_SIZE};
  m.screen_puzzle_bomb_helper(Board::power_up_bomb_id, uid(), Board::combo_bomb_bomb_neighbour_deltas1, centre);
  // The second ring is the last use of the task. blast1 leaves it live, since the centre of this
  // ring is read from it.
  free_task();
}

// ---- disco combos ----

void Accessor_ComboDisco::init() {
  Accessor_Combo::init();
  animator.clear();
}

bool Accessor_ComboDisco::flag(const std::string& name) const {
  // Using find instead of operator[] keeps the lookup const; a flag that was never set reads as
  // false.
  const auto it = animator.find(name);
  return it != animator.end() && it->second;
}

void Accessor_ComboDisco::transition_to_rainbow_material() { animator["transition_to_rainbow_blast"] = true; }

void Accessor_ComboDisco::blast() {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  PuzzleTask* t = task();
  const int16_t damager = t ? t->cid : Board::power_up_disco_ids[0];
  std::array<Main::EventsPuzzleCollectData, Board::NUM_CELLS> hit{};
  int32_t count = 0;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = spv.board.get_cell_at_index(i);
    // A cell with only an overlay counts as occupied, and its entry then carries the cid of the
    // chip layer.
    if (!cell.is_enabled || (cell.cd.cid <= 0 && cell.ocd.cid <= 0)) continue;
    hit[count++] = {cell.cd.cid, cell.x, cell.y};
    m.damage_chip(cell, damager, uid(), false, false, false, true, true, -1);
  }
  m.events_puzzle_collect_tween(Main::EventID::E2_Neon, hit.data(), count);
  ++spv.board.num_busy;
  busy_held = true;
}

void Accessor_ComboDisco::allow_move() {
  // clip_ended calls this again after the clip's own call, and busy_held stops that second call
  // from taking away a hold that belongs to something else.
  if (!busy_held) return;
  busy_held = false;
  --main_object().spv_ns.board.num_busy;
}

void Accessor_ComboDisco::allow_fall() {
  main_object().screen_puzzle_music_fade(true);
  free_task();
}

void Accessor_ComboDisco::clip_ended() {
  anim.stop();
  allow_move();
  if (pt_index.is_set()) free_task();
  main_object().screen_puzzle_return_chip_to_pool_of(pool_cid, this);
}

}  // namespace Tovu
