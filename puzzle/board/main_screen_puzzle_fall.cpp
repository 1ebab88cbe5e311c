/*
 * Moves chips up or down into free cells and refills the columns from above, in two stages of the
 * turn: the fly stage hands over to the fall stage, and that one to the cascade. The board's data
 * moves to the final cell at once, while the view travels there over the following frames on a
 * task. Until it lands, the destination's busy flag keeps that cell out of further moves. Each
 * stage first advances the running tasks, then starts new moves, and it ends on a frame that
 * leaves no task.
 */
#include "puzzle/board/main_screen_puzzle_fall.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/easing.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/accessor_chip_element_simple.h"

namespace Tovu {

using TS = ScreenPuzzleTurnState;
using Result = MainScreenPuzzleFall::ScreenPuzzleTryToFallChipResult;

Main& MainScreenPuzzleFall::main() { return static_cast<Main&>(*this); }

// Undoes x + MAX_SIZE * y for negative indices too. A cell above the board at column 2, row -1 has
// index 2 - MAX_SIZE; the floor gives row -1 and column 2, where integer division would round to
// row 0 and give a negative column.
Board::Int2 MainScreenPuzzleFall::cell_coord_of_index(int32_t index) {
  const auto y = static_cast<int32_t>(std::floor(static_cast<double>(index) / Board::MAX_SIZE));
  return {index - Board::MAX_SIZE * y, y};
}

// An index off the board, such as that of a spawn row, gives the board's shared empty_cell, so
// what is written to it would show up for the next caller.
Board::Cell& MainScreenPuzzleFall::cell_at_index_safe(int32_t index) {
  auto& board = main().spv_ns.board;
  if (index < 0 || index >= Board::NUM_CELLS) return board.empty_cell;
  return board.get_cell_at_index(index);
}

float MainScreenPuzzleFall::move_speed(bool lantern, float t) {
  const ScreenPuzzleTuning& tuning = main().screen_puzzle_tuning();
  const ScreenPuzzleTuning::FallSpeed& speed = lantern ? tuning.lantern_fall : tuning.fall;
  const float start = speed.start_px_per_secs;
  const float max = speed.max_px_per_secs;
  const float apply = speed.curve_apply_time_in_secs;
  if (t >= apply) return max;
  if (!speed.curve) return start + (max - start) * (t / apply);
  return engine::ease_value(*speed.curve, start, max, t / apply);
}

// Picks the delay set named by initial_fall_delay_prefix. The fall stage clears the prefix at its
// end, so a special set serves only the moves started up to then.
MainScreenPuzzleFall::Delays MainScreenPuzzleFall::movement_delays() {
  Main& m = main();
  const ScreenPuzzleTuning& tuning = m.screen_puzzle_tuning();
  const std::string& prefix = m.spv_ns.initial_fall_delay_prefix;
  const ScreenPuzzleTuning::FallStartDelay* set = &tuning.delay;
  if (prefix == "bomb.") {
    set = &tuning.bomb_delay;
  } else if (prefix == "powerupcreation.") {
    set = &tuning.powerupcreation_delay;
  } else if (!prefix.empty()) {
    engine::Log::error("[puzzle] unknown fall delay set \"" + prefix + "\", using the plain one");
  }
  return {set->initial, set->initial, set->decrement, set->cap};
}

// Judges one step of a chip to (tx, ty): 1 means it can rest there, 0 that it is blocked, and -1
// that the place is disabled but may be passed through. For a step out of a portal entry, tx and
// ty are changed to the portal's exit, and the caller has to go on from there.
int32_t MainScreenPuzzleFall::screen_puzzle_check_if_cells_are_eligible_for_chip_placement(
    int16_t, int16_t own_overlay_cid, int32_t own_x, int32_t own_y, int32_t& tx, int32_t& ty, Board::Int2 size) {
  auto& spv = main().spv_ns;
  auto& board = spv.board;
  // A falling overlay travels with its chip and therefore needs a free overlay slot in the target;
  // an overlay that stays behind does not matter here.
  const ChipDefinition* own_overlay = own_overlay_cid != 0 ? spv.cdefs.find(own_overlay_cid) : nullptr;
  const bool overlay_falls = own_overlay && own_overlay->should_fall;
  if (size.x == 1 && size.y == 1) {
    Board::Cell& own = board.get_cell_at_safe(own_x, own_y);
    Board::Cell* target = &board.get_cell_at_safe_no_link(tx, ty);
    bool through_portal = false;
    if (own.portal_id != 0 && !own.portal_is_exit) {
      const Board::Int2 exit = cell_coord_of_index(own.portal_exit_index);
      tx = exit.x;
      ty = exit.y;
      target = &cell_at_index_safe(own.portal_exit_index);
      through_portal = true;
    }
    if (!target->is_enabled) return -1;
    // A portal's exit can be entered only through a portal; from the neighbouring cell it blocks
    // like a taken one.
    if (target->portal_id != 0 && target->portal_is_exit && !through_portal) return 0;
    if (overlay_falls && target->ocd.cid != 0) return 0;
    if (target->cd.cid != 0 || target->cd.is_busy) return 0;
    return 1;
  }
  for (int32_t j = 0; j < size.y; ++j) {
    for (int32_t i = 0; i < size.x; ++i) {
      Board::Cell& c = board.get_cell_at_safe(tx + i, ty + j);
      if (!c.is_enabled) return -1;
      if (overlay_falls && c.ocd.cid != 0) return 0;
      // The lookup can lead back to the chip itself, which must not block its own step: a 2x2 chip
      // at (3,4) stepping down needs (3,5), (4,5), (3,6) and (4,6), and it covers the first two
      // already.
      const bool own_anchor = c.x == own_x && c.y == own_y;
      if (!own_anchor && (c.cd.cid != 0 || c.cd.is_busy)) return 0;
    }
  }
  return 1;
}

// Searches downward step by step and moves the chip to the last cell where it can rest. With
// test_only it skips the checks on the chip and moves nothing, which lets the spawning code probe
// a column before a chip exists.
Result MainScreenPuzzleFall::screen_puzzle_try_to_fall_chip(Board::Cell& cell, PuzzleTask& task, float fall_start_delay,
                                                            bool test_only) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  if (!test_only) {
    const ChipDefinition* def = spv.cdefs.find(cell.cd.cid);
    if (cell.cd.is_busy || !def || !def->should_fall) return Result::CANT_FALL;
    const ChipDefinition* overlay = cell.ocd.cid > 0 ? spv.cdefs.find(cell.ocd.cid) : nullptr;
    if (overlay && overlay->prevents_underlay_fall) return Result::CANT_FALL;
  }
  const Board::Int2 size = m.get_size(cell.cd);
  int32_t x = cell.x;
  int32_t y = cell.y;
  Board::Cell* destination = nullptr;
  for (;;) {
    int32_t ty = y + 1;
    if (ty > board.max.y + 1) break;
    int32_t tx = x;
    const int32_t r =
        screen_puzzle_check_if_cells_are_eligible_for_chip_placement(cell.cd.cid, cell.ocd.cid, x, y, tx, ty, size);
    if (r == 0) break;
    // The walk goes on from a disabled place, but only a result of 1 moves the destination. With
    // row 3 free, row 4 disabled and row 5 taken, the chip ends in row 3; with row 5 free as well,
    // it goes on to row 5 or beyond.
    x = tx;
    y = ty;
    if (r == 1) destination = &board.get_cell_at_no_link(x, y);
  }
  if (!destination) return Result::CANT_FALL;
  if (!test_only) {
    // Called before the relocation, which sets the source's view pointer to null.
    if (cell.cd.acc) cell.cd.acc->started_falling();
    screen_puzzle_relocate_chip_to_cell_with_fall(cell, *destination, task, fall_start_delay);
  }
  return Result::CAN_FALL;
}

// The upward counterpart, for chips whose definition has should_fly. Rows are counted downward, so
// each step lowers y. A success is reported as CAN_FALL here too.
Result MainScreenPuzzleFall::screen_puzzle_try_to_fly_chip(Board::Cell& cell, PuzzleTask& task,
                                                           float fall_start_delay) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  const ChipDefinition* def = spv.cdefs.find(cell.cd.cid);
  if (cell.cd.is_busy || !def || !def->should_fly) return Result::CANT_FALL;
  const ChipDefinition* overlay = cell.ocd.cid > 0 ? spv.cdefs.find(cell.ocd.cid) : nullptr;
  if (overlay && overlay->prevents_underlay_fall) return Result::CANT_FALL;
  const Board::Int2 size = m.get_size(cell.cd);
  int32_t x = cell.x;
  int32_t y = cell.y;
  Board::Cell* destination = nullptr;
  for (;;) {
    int32_t ty = y - 1;
    if (ty < board.min.y - 1) break;
    int32_t tx = x;
    const int32_t r =
        screen_puzzle_check_if_cells_are_eligible_for_chip_placement(cell.cd.cid, cell.ocd.cid, x, y, tx, ty, size);
    if (r == 0) break;
    // Flying views move straight up their column: a portal never redirects a flight.
    if (tx != x) break;
    x = tx;
    y = ty;
    if (r == 1) destination = &board.get_cell_at_no_link(x, y);
  }
  if (!destination) return Result::CANT_FALL;
  if (cell.cd.acc) cell.cd.acc->started_flying();
  screen_puzzle_relocate_chip_to_cell_with_fly(cell, *destination, task, fall_start_delay);
  return Result::CAN_FALL;
}

// Moves the chip's data, and an overlay that falls with it, to the destination in one go, leaving
// the source without a chip. The destination is marked busy, and the stage that lands the view
// clears that flag.
void MainScreenPuzzleFall::screen_puzzle_relocate_chip_to_cell(Board::Cell& src, Board::Cell& dst) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  if (src.cd.is_busy) board.set_cd_busy(src.cd, false, false);
  // The covered cells of a large chip are freed while src still holds its cid, from which the size
  // is found. It must also happen before the destination is marked: the areas can overlap, and
  // freeing later would erase the new marks.
  screen_puzzle_big_cid_post_update(src, false);
  dst.cd = src.cd;
  src.cd.uid = 0;
  src.cd.acc = nullptr;
  src.cd.cid = 0;
  if (!dst.cd.is_busy) board.set_cd_busy(dst.cd, true, false);
  if (dst.cd.acc) dst.cd.acc->transform().set_local_position(m.screen_puzzle_calculate_chip_pos(dst.x, dst.y, false));
  const ChipDefinition* overlay = src.ocd.cid > 0 ? spv.cdefs.find(src.ocd.cid) : nullptr;
  if (overlay && overlay->should_fall && dst.ocd.cid == 0) {
    if (!src.ocd.is_busy) board.set_cd_busy(src.ocd, true, false);
    dst.ocd = src.ocd;
    src.ocd.uid = 0;
    src.ocd.cid = 0;
    src.ocd.acc = nullptr;
    if (dst.ocd.is_busy) board.set_cd_busy(dst.ocd, false, false);
    if (dst.ocd.acc) {
      dst.ocd.acc->transform().set_local_position(m.screen_puzzle_calculate_chip_pos(dst.x, dst.y, true));
    }
  }
  screen_puzzle_big_cid_post_update(dst, true);
}

namespace {

// The look of a portal a view passes through, by its acc_portals key.
void play_portal_burst(Main& m, const std::string& key) {
  const auto it = m.spv_ns.acc_portals.find(key);
  if (it == m.spv_ns.acc_portals.end() || !it->second) return;
  ChipClips& anim = it->second->anim;
  if (anim.is_playing("Portal_Burst")) anim.stop("Portal_Burst");
  anim.play("Portal_Burst");
}

// Points a moving view's task at its destination; a view without a task yet (the
// shared empty task) gets a new one from add_task, starting after the delay.
void aim_move_task(Main& m, PuzzleTask& task, const Board::Cell& dst, int32_t src_index, float start_delay,
                   PuzzleTask& (Main::*add_task)()) {
  PuzzleTask* t = &task;
  if (t->index == -1) {
    t = &(m.*add_task)();
    t->state = 0;
    t->cid = dst.cd.cid;
    t->acc = dst.cd.acc;
    t->time = m.screen_puzzle_now() + start_delay;
  }
  t->cell_index = Board::get_cell_index(dst);
  // The next cell starts out as the source itself, and the stage then moves it one row at a time:
  // for a fall from row 2 to row 5 without a portal it goes through rows 2, 3, 4 and 5 of the
  // column.
  t->fall_next_cell_index = static_cast<int16_t>(src_index);
  t->target_pos = m.screen_puzzle_calculate_chip_pos(dst.x, dst.y, false);
}

}  // namespace

void MainScreenPuzzleFall::screen_puzzle_relocate_chip_to_cell_with_fall(Board::Cell& src, Board::Cell& dst,
                                                                         PuzzleTask& task, float fall_start_delay) {
  Main& m = main();
  Accessor_Chip* view = src.cd.acc;
  // The relocation puts the views at the destination at once, so their old places are remembered.
  // Only x and y are restored below; the new z stays.
  const engine::Vec3 old_chip = view ? view->transform().local_position() : engine::Vec3{};
  const engine::Vec3 old_overlay = src.ocd.acc ? src.ocd.acc->transform().local_position() : engine::Vec3{};
  const int32_t src_index = src.x + Board::MAX_SIZE * src.y;
  screen_puzzle_relocate_chip_to_cell(src, dst);
  if (view) {
    const engine::Vec3 now = view->transform().local_position();
    view->transform().set_local_position({old_chip.x, old_chip.y, now.z});
  }
  if (dst.ocd.acc) {
    const ChipDefinition* overlay = m.spv_ns.cdefs.find(dst.ocd.cid);
    if (overlay && overlay->should_fall) {
      const engine::Vec3 now = dst.ocd.acc->transform().local_position();
      dst.ocd.acc->transform().set_local_position({old_overlay.x, old_overlay.y, now.z});
    }
  }
  aim_move_task(m, task, dst, src_index, fall_start_delay, &Main::screen_puzzle_add_pt_fall);
}

void MainScreenPuzzleFall::screen_puzzle_relocate_chip_to_cell_with_fly(Board::Cell& src, Board::Cell& dst,
                                                                        PuzzleTask& task, float fall_start_delay) {
  Main& m = main();
  Accessor_Chip* view = src.cd.acc;
  const engine::Vec3 old_chip = view ? view->transform().local_position() : engine::Vec3{};
  const int32_t src_index = src.x + Board::MAX_SIZE * src.y;
  screen_puzzle_relocate_chip_to_cell(src, dst);
  if (view) view->transform().set_local_position(old_chip);
  aim_move_task(m, task, dst, src_index, fall_start_delay, &Main::screen_puzzle_add_pt_fly);
}

void MainScreenPuzzleFall::screen_puzzle_big_cid_post_update(Board::Cell& cell, bool is_busy) {
  if (cell.cd.cid <= 0 || main().is_1x1(cell.cd)) return;
  screen_puzzle_big_cid_post_update_unchecked(cell.x + Board::MAX_SIZE * cell.y, is_busy, main().get_size(cell.cd));
}

void MainScreenPuzzleFall::screen_puzzle_big_cid_post_update(int32_t anchor_index, bool is_busy) {
  Board::Cell& anchor = main().spv_ns.board.get_cell_at_index(anchor_index);
  screen_puzzle_big_cid_post_update_unchecked(anchor_index, is_busy, main().get_size(anchor.cd));
}

// A covered cell stores the offset to its anchor as a cid: with the anchor at index 20, cell 21
// gets -1, and 21 - 1 leads back to 20. The anchor is the top left cell, so these cids are
// negative and fail the tests for a cid above 0.
void MainScreenPuzzleFall::screen_puzzle_big_cid_post_update_unchecked(int32_t anchor_index, bool is_busy,
                                                                       Board::Int2 size) {
  auto& board = main().spv_ns.board;
  for (int32_t j = 0; j < size.y; ++j) {
    for (int32_t i = 0; i < size.x; ++i) {
      const int32_t index = anchor_index + i + Board::MAX_SIZE * j;
      if (index == anchor_index || index < 0 || index >= Board::NUM_CELLS) continue;
      Board::ChipData& cd = board.get_cell_at_index_no_link(index).cd;
      cd.cid = is_busy ? static_cast<int16_t>(anchor_index - index) : 0;
      cd.is_busy = is_busy;
    }
  }
}

int32_t MainScreenPuzzleFall::screen_puzzle_return_exit_column_logical(int32_t column) {
  return main().spv_ns.board.portal_exit_column(column).value_or(column);
}

int32_t MainScreenPuzzleFall::screen_puzzle_return_column_logical_bottom(int32_t column) {
  return main().spv_ns.board.column_min_max[screen_puzzle_return_exit_column_logical(column)].second;
}

int16_t MainScreenPuzzleFall::screen_puzzle_select_new_chip_type_internal(int32_t column) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  auto weighted = [&] { return board.spawn_prob.get_random_item(m.rnd_puzzle); };
  if (column < 0 || column >= Board::MAX_SIZE) return weighted();
  const auto& s = board.pld.css[column];
  if (s.num_cids <= 0) return weighted();
  int16_t chosen = 0;
  if (s.is_random) {
    chosen = s.cids[m.rnd_puzzle.next() % s.num_cids];
  } else {
    int32_t& k = spv.column_spawn_counter[column];
    // A list without looping is used once: with three entries the counter goes from 0 to 3, and at
    // 3 the weighted draw takes over. With looping the counter keeps growing and the remainder
    // wraps it, so 3 gives entry 0 again.
    if (k != s.num_cids || s.should_loop) {
      chosen = s.cids[k % s.num_cids];
      ++k;
    } else {
      return weighted();
    }
  }
  return chosen == Board::random_basic_chip_id ? weighted() : chosen;
}

// Basic chip ids are renamed through the board's table, which is indexed from id 2: if entry 2 of
// the table holds 0, chip 4 comes out as 2. Other ids pass unchanged.
int16_t MainScreenPuzzleFall::screen_puzzle_select_new_chip_type(int32_t column) {
  int16_t cid = screen_puzzle_select_new_chip_type_internal(column);
  if (Board::is_basic_chip(cid)) {
    cid = static_cast<int16_t>(2 + main().spv_ns.board.file_chip_cid_2_visual_chip_cid[cid - 2]);
  }
  return cid;
}

Board::PuzzleLevelData::Target& MainScreenPuzzleFall::screen_puzzle_get_remaining_target_for_cid(int16_t cid,
                                                                                                 int32_t& index) {
  return main().screen_puzzle_get_target_for_cid(cid, index);
}

void MainScreenPuzzleFall::screen_puzzle_turn_operation_fly() {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  auto& group = spv.tasks_fly;
  const float now = m.screen_puzzle_now();
  const auto dt = static_cast<float>(engine::Engine::current().time().delta_time());
  for (int32_t i = 0; i < group.insert_index; ++i) {
    PuzzleTask& task = group.actions[i];
    if (task.deleted || task.time > now) continue;
    // State 0 marks a move whose delay has just run out; its clock starts at 0 here, so the
    // waiting time adds no speed.
    if (task.state == 0) {
      task.progressTime = 0;
      task.state = 1;
    } else {
      task.progressTime += dt;
    }
    Accessor_Chip* view = task.acc;
    if (!view) {
      m.screen_puzzle_remove_pt_fly(task);
      continue;
    }
    engine::Transform& tr = view->transform();
    const engine::Vec3 p = tr.local_position();
    const float y = p.y + move_speed(true, task.progressTime) * dt;
    const Board::Int2 next = cell_coord_of_index(task.fall_next_cell_index);
    const engine::Vec3 next_pos = m.screen_puzzle_calculate_chip_pos(next.x, next.y, false);
    if (y < next_pos.y) {
      tr.set_local_position({p.x, y, p.z});
      continue;
    }
    if (task.fall_next_cell_index != task.cell_index) {
      task.fall_next_cell_index = static_cast<int16_t>(task.fall_next_cell_index - Board::MAX_SIZE);
      tr.set_local_position({p.x, y, p.z});
      continue;
    }
    Board::Cell& dst = cell_at_index_safe(task.cell_index);
    if (dst.cd.is_busy) board.set_cd_busy(dst.cd, false, false);
    m.screen_puzzle_remove_pt_fly(task);
    int32_t target_index = -1;
    const auto& target = screen_puzzle_get_remaining_target_for_cid(dst.cd.cid, target_index);
    const ChipDefinition* def = spv.cdefs.find(dst.cd.cid);
    if (target_index >= 0 && target.amount >= 1 && dst.y == board.column_min_max[dst.x].first && def &&
        def->auto_collect_at_top_row) {
      m.screen_puzzle_remove_chip(dst, dst.cd, true, false, false);
      continue;
    }
    view->anim.stop("Fly");
    if (ChipClips::State* land = view->anim.state("Land")) {
      land->set_time(0);
      land->set_weight(1);
      land->set_layer(101);
      land->set_enabled(true);
    }
    tr.set_local_position(task.target_pos);
  }
  for (int32_t x = board.min.x; x <= board.max.x; ++x) {
    Delays delays = movement_delays();
    const auto& column = board.column_min_max[x];
    if (column.second < 0) continue;
    // From the top down, so that a chip moving up makes room for the one below it in the same
    // pass.
    for (int32_t y = column.first; y <= column.second; ++y) {
      Board::Cell& cell = board.get_cell_at_safe(x, y);
      if (cell.cd.cid == 0 || cell.cd.is_busy) continue;
      if (screen_puzzle_try_to_fly_chip(cell, spv.empty_task, delays.delay) == Result::CAN_FALL) delays.advance();
    }
  }
  if (group.num_actions == 0) m.screen_puzzle_set_turn_state(TS::Fall, false);
}

void MainScreenPuzzleFall::screen_puzzle_turn_operation_fall() {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  auto& group = spv.tasks_fall;
  const float now = m.screen_puzzle_now();
  const auto dt = static_cast<float>(engine::Engine::current().time().delta_time());
  bool moved = false;
  // States of a fall: 0 waiting for its start, 1 moving, 2 at a portal entry with the jump due, 3
  // just out of the exit. The change from 3 to 1 keeps progressTime, so a chip leaves a portal as
  // fast as it entered.
  for (int32_t i = 0; i < group.insert_index; ++i) {
    PuzzleTask& task = group.actions[i];
    if (task.deleted || task.time > now) continue;
    Accessor_Chip* view = task.acc;
    if (!view) {
      m.screen_puzzle_remove_pt_fall(task);
      continue;
    }
    engine::Transform& tr = view->transform();
    if (task.state == 2) {
      // Portal transfer: the view jumps from the entry to the exit cell.
      Board::Cell& entry = cell_at_index_safe(task.fall_next_cell_index);
      const Board::Int2 exit = cell_coord_of_index(entry.portal_exit_index);
      play_portal_burst(m, std::to_string(entry.portal_id) + "Entry");
      play_portal_burst(m, std::to_string(cell_at_index_safe(entry.portal_exit_index).portal_id) + "Exit");
      tr.set_local_position(m.screen_puzzle_calculate_chip_pos(exit.x, exit.y, false));
      task.fall_next_cell_index = entry.portal_exit_index;
      task.state = 3;
      continue;
    }
    if (task.state == 0) {
      task.progressTime = 0;
      task.state = 1;
    } else if (task.state == 3) {
      view->play_idle(false);
      task.state = 1;
    } else {
      task.progressTime += dt;
    }
    Board::Cell& dst = cell_at_index_safe(task.cell_index);
    const ChipDefinition* dst_overlay = dst.ocd.cid > 0 ? spv.cdefs.find(dst.ocd.cid) : nullptr;
    Board::Cell& next_cell = cell_at_index_safe(task.fall_next_cell_index);
    const bool next_is_dst = task.fall_next_cell_index == task.cell_index;
    const bool overlay_follows = dst_overlay && dst_overlay->should_fall && dst.ocd.acc &&
                                 ((task.fall_next_cell_index >= 0 && !next_is_dst && next_cell.ocd.cid == 0) ||
                                  (next_is_dst && next_cell.ocd.cid != 0));
    const engine::Vec3 p = tr.local_position();
    float y = p.y - move_speed(false, task.progressTime) * dt;
    const Board::Int2 next = cell_coord_of_index(task.fall_next_cell_index);
    const engine::Vec3 next_pos = m.screen_puzzle_calculate_chip_pos(next.x, next.y, false);
    engine::Vec3 new_pos{p.x, y, p.z};
    if (y <= next_pos.y) {
      // The portal flags are read from the cell itself, and rows above the board have no cell, so
      // they use empty_cell.
      Board::Cell& next_raw = task.fall_next_cell_index >= 0 && task.fall_next_cell_index < Board::NUM_CELLS
                                  ? board.get_cell_at_index_no_link(task.fall_next_cell_index)
                                  : board.empty_cell;
      // A portal entry that is itself the destination is no transfer: the chip comes to rest in
      // it.
      if (!next_is_dst && next_raw.portal_id != 0 && !next_raw.portal_is_exit) {
        engine::Log::info("State 2 Started, Play Enter animation...");
        task.state = 2;
        continue;
      }
      if (!next_is_dst) {
        task.fall_next_cell_index = static_cast<int16_t>(task.fall_next_cell_index + Board::MAX_SIZE);
      } else {
        if (dst.cd.is_busy) board.set_cd_busy(dst.cd, false, false);
        m.screen_puzzle_remove_pt_fall(task);
        int32_t target_index = -1;
        const auto& target = screen_puzzle_get_remaining_target_for_cid(dst.cd.cid, target_index);
        const ChipDefinition* def = spv.cdefs.find(dst.cd.cid);
        const Board::Int2 size = m.get_size(dst.cd);
        const bool overlay_free = !dst_overlay || !dst_overlay->should_fall;
        // Collected only at the true end of the way: a column that leads on to another through a
        // portal does not count, and the chip's lowest row must be the column's last. A chip two
        // rows high at row 7 reaches row 8. An overlay that falls along also prevents it.
        if (target_index >= 0 && target.amount >= 1 && def && def->auto_collect_at_bottom_row &&
            screen_puzzle_return_exit_column_logical(dst.x) == dst.x &&
            dst.y + size.y - 1 == board.column_min_max[dst.x].second && overlay_free) {
          m.screen_puzzle_remove_chip(dst, dst.cd, true, false, false);
          moved = true;
          continue;
        }
        const bool hidden = dst.ocd.acc && dst_overlay && dst_overlay->prevents_underlay_player_can_damage;
        auto land = [](Accessor_Chip& v) {
          if (ChipClips::State* l = v.anim.state("Land")) {
            l->set_time(0);
            l->set_weight(1);
            l->set_enabled(true);
          }
          v.play_idle(false);
        };
        if (!hidden) land(*view);
        moved = true;
        if (overlay_follows) land(*dst.ocd.acc);
        // The last step can overshoot, so the view is set exactly on the target. It keeps its own
        // depth if that lies below zwindows[1].
        const float depth = p.z < static_cast<float>(Board::zwindows[1]) ? p.z : task.target_pos.z;
        new_pos = {task.target_pos.x, task.target_pos.y, depth};
      }
    }
    tr.set_local_position(new_pos);
    const Board::Int2 under = m.calculate_cell_coord_from_world_pos(tr.position());
    if (under.x >= 0 && under.x < Board::MAX_SIZE && under.y >= 0 && under.y < Board::MAX_ROWS) {
      Board::Cell& passed = board.get_cell_at_no_link(under.x, under.y);
      if (passed.ocd.cid != 0 && passed.ocd.acc && passed.ocd.acc != view) {
        if (task.cid == Board::power_up_bomb_id) view->play_idle(false);
        passed.ocd.acc->play_underlay_pass_anim();
      }
    }
    if (overlay_follows) {
      const engine::Vec3 o = dst.ocd.acc->transform().local_position();
      dst.ocd.acc->transform().set_local_position({new_pos.x, new_pos.y, o.z});
    }
  }

  for (int32_t x = board.min.x; x <= board.max.x; ++x) {
    Delays delays = movement_delays();
    const auto& column = board.column_min_max[x];
    if (column.second < 0) continue;
    // From the bottom up, so that a chip that leaves makes room for the one above it in the same
    // pass. The delay advances only when a chip has started, so resting chips do not use up a
    // step.
    for (int32_t y = column.second; y >= column.first; --y) {
      Board::Cell& cell = board.get_cell_at_safe(x, y);
      if (cell.cd.cid == 0 || cell.cd.is_busy) continue;
      if (screen_puzzle_try_to_fall_chip(cell, spv.empty_task, delays.delay, false) == Result::CAN_FALL) {
        moved = true;
        delays.advance();
      }
    }
    if (moved) m.screen_puzzle_process_cell_groups();
    if (spv.column_spawn_stopped[x]) continue;
    Board::Cell& spawn = spv.spawn_cell;
    spawn = Board::Cell{};
    spawn.is_enabled = true;
    spawn.x = static_cast<int8_t>(x);
    const int32_t n = m.screen_puzzle_tuning().spawn_n_cells_above;
    // With rows 0 to 10 and n = 0 the formula gives ceil(0.5) = 1, and the limit below brings it
    // to -1; with rows 0 to 8 and n = 3 it gives -3, which stays.
    const auto formula = static_cast<int32_t>(
        std::ceil(static_cast<double>(board.min.y + board.max.y) / 2.0 - 4.5 - static_cast<double>(n)));
    // Always above the board, so a spawn never lands on (and blocks) a board row.
    spawn.y = static_cast<int8_t>(std::min(formula, board.min.y - 1));
    // Each spawned chip takes its final cell at once, so the probe fails and the loop ends as soon
    // as the column has no free place left that can be reached from above.
    while (screen_puzzle_try_to_fall_chip(spawn, spv.empty_task, delays.delay, true) == Result::CAN_FALL) {
      spawn.cd = Board::ChipData{};
      spawn.cd.cid = screen_puzzle_select_new_chip_type(x);
      m.screen_puzzle_prepare_chip_for_cd(spawn, spawn.cd);
      if (screen_puzzle_try_to_fall_chip(spawn, spv.empty_task, delays.delay, false) != Result::CAN_FALL) {
        engine::Log::error("[chip-spawn-rate] chip " + std::to_string(spawn.cd.cid) + " spawned in column " +
                           std::to_string(x) + " cannot fall; spawning stops in this column");
        if (spawn.cd.acc) m.screen_puzzle_return_chip_to_pool(spawn.cd.acc);
        spawn.cd = Board::ChipData{};
        // Without this stop the probe would succeed again on the next frame and the same failure
        // could repeat.
        spv.column_spawn_stopped[x] = true;
        break;
      }
      // The next chip starts one row higher. The delay is the same for the whole batch, so this is
      // what keeps the views apart.
      spawn.y = static_cast<int8_t>(spawn.y - 1);
    }
  }
  spv.initial_fall_delay_prefix.clear();
  if (group.num_actions == 0) m.screen_puzzle_set_turn_state(TS::Cascade, false);
}

}  // namespace Tovu
