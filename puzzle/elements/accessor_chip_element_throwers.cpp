/*
 * Turns the removal of a thrower chip into pieces that fly to other cells and settle there as new
 * chips. The removal holds the thrower's footprint busy and queues a task. Processing that task
 * picks one landing cell per piece and marks those cells busy, and the throw then runs from the
 * "Destroy" clip's event, or at once without that clip. Each piece lands in a delayed call that
 * hits the old chip, installs the piece and releases the cell. The steps share the task slot
 * index, the list of chosen cells and the board's busy counters, so a mark set in one step must be
 * lifted in a later one.
 */
#include "puzzle/elements/accessor_chip_element_throwers.h"

#include <algorithm>
#include <memory>

#include "engine/anim/clip_player.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

// Cell indexes are row-major here: index = x + SIDE * y, so x = index % SIDE and y = index / SIDE.
constexpr int32_t SIDE = Board::MAX_SIZE;
// A piece's flight when its "Fly" clip has no timing mark.
constexpr float DEFAULT_FLIGHT_SECS = 0.5f;

bool shielded(const Board::Cell& cell) {
  // An overlay id of zero or less means there is no overlay. An id without a definition also
  // counts as unshielded.
  if (cell.ocd.cid <= 0) return false;
  const ChipDefinition* overlay = main_object().spv_ns.cdefs.find(cell.ocd.cid);
  return overlay && overlay->prevents_underlay_match_damage;
}

// Free, untargetted, unshielded basic chip.
bool free_basic_chip(const Board::Cell& cell) {
  // The targetted flag lives on the view, so a chip without a view counts as not targetted.
  return Board::is_basic_chip(cell.cd.cid) && !cell.cd.is_busy && !(cell.cd.acc && cell.cd.acc->is_targetted) &&
         !shielded(cell);
}

// A negative row scans the whole board; otherwise only indexes row * SIDE up to (row + 1) * SIDE -
// 1 are visited, cut at the end of the board. Disabled cells never reach accept, and each accepted
// cell gets weight 1, so the cells of one list are equally likely.
template <class Accept>
void collect_cells(WeightedProbabilityList<int16_t>& out, int32_t row, Accept accept) {
  auto& board = main_object().spv_ns.board;
  const int32_t first = row < 0 ? 0 : row * SIDE;
  const int32_t last = row < 0 ? Board::NUM_CELLS : std::min(Board::NUM_CELLS, first + SIDE);
  for (int32_t i = first; i < last; ++i) {
    const Board::Cell& cell = board.get_cell_at_index(i);
    if (!cell.is_enabled) continue;
    if (accept(cell)) out.add(static_cast<int16_t>(i), 1);
  }
}

void log_line(const std::string& text) { engine::Log::info(text); }

std::string frame_text() { return std::to_string(main_object().spv_ns.frame_index); }

std::string busy_text() { return std::to_string(main_object().spv_ns.board.num_busy); }

// Draws one cell: from the non-target list while it has entries, else from the
// target list; -1 when both are empty.
int32_t draw(WeightedProbabilityList<int16_t>& non_target, WeightedProbabilityList<int16_t>& target) {
  // A drawn cell leaves its list, so a later draw from these lists cannot hand it to a second
  // piece. The draws use the puzzle's own random generator, so adding or reordering draws changes
  // the results that follow.
  Main& m = main_object();
  if (non_target.count() > 0) return non_target.get_random_item_and_remove(m.rnd_puzzle);
  if (target.count() > 0) return target.get_random_item_and_remove(m.rnd_puzzle);
  return -1;
}

// The tutorial step's target cells, when one runs and lists any.
const std::vector<Tutorial::Step::Puzzle::Cell>* tutorial_cells() {
  // The pointer refers to the current step's own list, so use it only while that step stays
  // current.
  const auto& mtv = main_object().mtv_ns;
  if (!mtv.is_executing || !mtv.cur_step) return nullptr;
  const auto& cells = mtv.cur_step->puzzle.target_cells;
  return cells.empty() ? nullptr : &cells;
}

}  // namespace

// Besides basic chips whose target is already complete, this takes empty cells that are not busy,
// without looking at their overlay. It appends to out and does not clear it.
void get_non_target_and_not_targetted_basic_chips(WeightedProbabilityList<int16_t>& out, int32_t row) {
  Main& m = main_object();
  collect_cells(out, row, [&m](const Board::Cell& cell) {
    if (cell.cd.cid == 0) return !cell.cd.is_busy;
    return free_basic_chip(cell) && m.puzzle_is_target_complete_extended(cell.cd.cid);
  });
}

// Takes the free basic chips that the previous function turns down, by the same target test
// reversed, so a basic chip enters one list or the other but not both.
void get_target_and_not_targetted_basic_chips(WeightedProbabilityList<int16_t>& out, int32_t row) {
  Main& m = main_object();
  collect_cells(out, row, [&m](const Board::Cell& cell) {
    return free_basic_chip(cell) && !m.puzzle_is_target_complete_extended(cell.cd.cid);
  });
}

// ---- throwers ----

void Accessor_ChipThrower::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  // The view may come from the pool with state of an earlier throw. An index of -1 means that no
  // throw is under way, and -1 in indexes means that a piece has no cell yet.
  Accessor_Chip::cell_init(cell, cd);
  pt_throw_slices_index = -1;
  indexes.assign(static_cast<size_t>(num_slices()), -1);
}

// The anchor is the corner with the lowest x and y. For side 2 the result is anchor, anchor + 1,
// anchor + SIDE, anchor + SIDE + 1. Nothing is clipped to the board here.
std::vector<int32_t> Accessor_ChipThrower::footprint(int32_t anchor) const {
  std::vector<int32_t> cells;
  for (int32_t dy = 0; dy < side(); ++dy) {
    for (int32_t dx = 0; dx < side(); ++dx) cells.push_back(anchor + dx + SIDE * dy);
  }
  return cells;
}

// Plays nothing and keeps the view: it holds the footprint and leaves the choice of cells to
// process_destroyed, which works from the task filled in below.
void Accessor_ChipThrower::destroyed(int32_t cell_index, bool) {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  // The removal unlinked a big footprint: each of its cells is a chip of its own now.
  for (int32_t c : footprint(cell_index)) {
    if (c >= 0 && c < Board::NUM_CELLS) board.set_cd_busy(c, true, false);
  }
  if (own_id() == Board::collectible_pineapple_id) {
    log_line(std::string("[pineapple] destroyed 1. [") + std::to_string(cell_index) + "] busy ++: " + busy_text() +
             " frame: " + frame_text());
  }
  PuzzleTask& task = m.screen_puzzle_add_pt_element_processing();
  if (task.index < 0) {
    // No task slot (logged): the thrower goes without throwing rather than hold its cells.
    for (int32_t c : footprint(cell_index)) {
      if (c >= 0 && c < Board::NUM_CELLS) board.set_cd_busy(c, false, false);
    }
    return_to_pool();
    return;
  }
  // throw_slices compares this reference with itself before it acts, so the task must name this
  // view.
  task.acc = this;
  task.cid = cdef ? cdef->id : own_id();
  task.cell_index = static_cast<int16_t>(cell_index);
}

// A collected thrower does not fly to a counter. It throws exactly as a destroyed one does, and
// the flight and target arguments are ignored.
void Accessor_ChipThrower::collected(int32_t cell_index, engine::GameObject*, bool, int32_t, bool) {
  destroyed(cell_index, false);
}

// Fills the leading entries of indexes and returns how many, so that process_destroyed draws only
// the rest. The position in the step's list is shared and moves on: with 5 listed cells and 3
// pieces per thrower, the first thrower takes entries 0 to 2, the next takes 3 and 4 and draws its
// third piece.
int32_t Accessor_ChipThrower::apply_tutorial(WeightedProbabilityList<int16_t>&, WeightedProbabilityList<int16_t>&) {
  const auto* cells = tutorial_cells();
  if (!cells) return 0;
  auto& mtv = main_object().mtv_ns;
  int32_t piece = 0;
  // Each piece checks the bound: an odd list leaves its last piece to chance.
  while (piece < num_slices() && mtv.target_cell_index >= 0 &&
         mtv.target_cell_index < static_cast<int32_t>(cells->size())) {
    const auto& cell = (*cells)[static_cast<size_t>(mtv.target_cell_index)];
    ++mtv.target_cell_index;
    if (own_id() == Board::collectible_pineapple_id) {
      log_line("[pineapple] using tutorial locations: (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) +
               ")");
    }
    indexes[static_cast<size_t>(piece++)] = cell.x + SIDE * cell.y;
  }
  return piece;
}

void Accessor_ChipThrower::process_destroyed(PuzzleTask& task) {
  // The index stays set from here until the pieces are thrown or the attempt is given up, so
  // another call during the clip does not choose cells again.
  if (pt_throw_slices_index != -1) return;
  pt_throw_slices_index = task.index;
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  const int32_t c = Board::get_cell_index(board.get_cell_at_index(task.cell_index));
  const std::string tag = log_tag();
  if (own_id() == Board::collectible_pineapple_id) {
    log_line("[pineapple] process_destroyed 1. [" + std::to_string(c) + "] frame: " + frame_text());
  } else if (own_id() == Board::collectible_popcorn_holder_id) {
    log_line("[popcorn] throw slices");
  }
  WeightedProbabilityList<int16_t> non_target;
  WeightedProbabilityList<int16_t> target;
  get_non_target_and_not_targetted_basic_chips(non_target);
  get_target_and_not_targetted_basic_chips(target);
  // The footprint is still busy from destroyed, so the scans above skipped it. It is added by hand
  // because a piece may land where the thrower stood.
  for (int32_t own : footprint(c)) non_target.add(static_cast<int16_t>(own), 1);
  indexes.assign(static_cast<size_t>(num_slices()), -1);

  const int32_t first_random = apply_tutorial(non_target, target);
  if (own_id() == Board::collectible_pineapple_id) {
    log_line("[pineapple] process_destroyed 2. using random locations. non_target count: " +
             std::to_string(non_target.count()) + " target_count: " + std::to_string(target.count()));
  } else if (own_id() == Board::collectible_popcorn_holder_id) {
    log_line("[popcorn] using random locations. non_target count: " + std::to_string(non_target.count()) +
             " target_count: " + std::to_string(target.count()));
  }
  for (int32_t piece = first_random; piece < num_slices(); ++piece) {
    indexes[static_cast<size_t>(piece)] = draw(non_target, target);
    if (own_id() == Board::collectible_pineapple_id) {
      log_line("[pineapple] process_destroyed 3. index: " + std::to_string(indexes[static_cast<size_t>(piece)]));
    } else if (own_id() == Board::collectible_popcorn_holder_id) {
      log_line("[popcorn] index: " + std::to_string(indexes[static_cast<size_t>(piece)]));
    }
  }

  Board::Cell& cell = board.get_cell_at_index(c);
  // No chosen cell has been marked busy yet, so only the footprint's marks have to be lifted when
  // the attempt is given up.
  if (std::find(indexes.begin(), indexes.end(), -1) != indexes.end()) {
    // Too few cells: the thrower stays with one life and tries again when it goes next.
    for (int32_t own : footprint(c)) board.set_cd_busy(own, false, false);
    cell.cd.cid = cdef ? cdef->id : own_id();
    cell.cd.life = 1;
    cell.cd.acc = this;
    cell.cd.uid = uid();
    // Back to -1, or the check at the top of this method would block the next attempt.
    pt_throw_slices_index = -1;
    m.screen_puzzle_remove_pt_element_processing(task);
    if (own_id() == Board::collectible_pineapple_id) {
      log_line("[pineapple] process_destroyed 4. [" + std::to_string(c) + "] busy --: " + busy_text());
    }
    return;
  }

  // The cell lets go of the view here, while the view itself lives on until its clip has ended or
  // it is returned below.
  cell.cd.acc = nullptr;
  m.main_sound_play_sfx(break_sound(), -1, 0.01f);
  // The removal that started this already counted the thrower and ran the removal
  // hooks; the cell is empty, so there is nothing more to remove here.
  for (int32_t index : indexes) {
    // Each chosen cell stays busy while its piece is in the air, so its chip cannot be chosen by
    // another thrower. The level-complete counter goes up once per piece and comes down once in
    // each landing.
    board.set_cd_busy(index, true, false);
    ++board.num_busy_for_level_complete;
    if (own_id() == Board::collectible_pineapple_id) {
      log_line("[pineapple] process_destroyed 5. [" + std::to_string(index) + "] busy ++: " + busy_text());
    }
  }
  // The base version is named explicitly: a plain destroyed call would come back to this class and
  // queue a second task.
  if (anim.has("Destroy")) {
    // The clip's "throw_slices" event sends the pieces; then the view goes back.
    Accessor_Chip::destroyed(c, false);
  } else {
    // The throw must come before the return to the pool, since it still reads this view's indexes
    // and task slot.
    throw_slices();
    return_to_pool();
  }
}

// Runs from the clip event or directly from process_destroyed. Once the pieces are sent the slot
// index is -1, so a repeated event finds nothing to do.
void Accessor_ChipThrower::throw_slices() {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  auto& group = spv.tasks_element_processing;
  if (pt_throw_slices_index < 0 || pt_throw_slices_index >= static_cast<int32_t>(group.actions.size())) return;
  PuzzleTask& task = group.actions[static_cast<size_t>(pt_throw_slices_index)];
  // A level reset freed the task meanwhile.
  if (task.deleted || task.acc.get() != this) {
    pt_throw_slices_index = -1;
    return;
  }
  const int32_t c = task.cell_index;
  auto is_target = [this](int32_t cell) { return std::find(indexes.begin(), indexes.end(), cell) != indexes.end(); };
  if (side() > 1) {
    log_line("[popcorn] throw slices num_busy before : " + busy_text());
    // A footprint cell that is also a landing cell keeps its mark until its piece lands. With side
    // 2 and one piece going to anchor + 1, the other three cells are freed here and anchor + 1
    // stays busy.
    for (int32_t own : footprint(c)) {
      if (!is_target(own)) spv.board.set_cd_busy(own, false, false);
    }
    log_line("[popcorn] throw slices num_busy after : " + busy_text());
  }
  for (int32_t piece = 0; piece < num_slices(); ++piece) {
    const int32_t index = indexes[static_cast<size_t>(piece)];
    if (own_id() == Board::collectible_pineapple_id) {
      log_line("[pineapple] throw_slices 1. [" + std::to_string(c) + "] throwing to: [" + std::to_string(index) +
               "] busy --: " + busy_text());
    } else if (own_id() == Board::collectible_popcorn_holder_id) {
      log_line("[popcorn] throw_slice_to_cell: " + std::to_string(index));
    }
    throw_slice_to_cell(c, index % SIDE, index / SIDE, piece);
  }
  // A single-cell thrower frees its cell only after the pieces are sent, and not at all when one
  // of them is coming back to it; that landing frees it.
  if (side() == 1 && !is_target(c)) spv.board.set_cd_busy(c, false, false);
  pt_throw_slices_index = -1;
  m.screen_puzzle_remove_pt_element_processing(task);
}

// Sends one view on its way and books its landing. If there is no definition or no pooled view,
// the landing still takes place after the default time, so the busy marks and the counter are
// settled and the cell ends up empty.
void Accessor_ChipThrower::throw_slice_to_cell(int32_t cell_index, int32_t x, int32_t y, int32_t piece) {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  const int16_t view_id = piece_view_id(piece);
  const int16_t cell_id = piece_cell_id();
  const int32_t target_index = x + SIDE * y;
  const ChipDefinition* def = spv.cdefs.find(view_id);
  Accessor_Chip* view = def ? m.screen_puzzle_get_chip_from_pool(*def) : nullptr;
  float flight = DEFAULT_FLIGHT_SECS;
  if (view) {
    m.screen_puzzle_prepare_chip(view, cell_index % SIDE, cell_index / SIDE);
    Main::screen_puzzle_set_zwindow(view->transform(), Board::ZWindow::LAYER1_MERGECOMBO);
    // The clip sets the flight time so that the tween and the picture arrive together: a pineapple
    // uses the time of the clip's first event, other kinds the first timing mark. A time of zero
    // or less keeps the default.
    if (const ChipClips::State* fly = view->anim.find("Fly")) {
      const int32_t marks = keeps_depth_in_flight() ? 2 : 1;
      const auto times = Main::find_first_n_dummy_times(fly->clip(), marks);
      const float first = own_id() == Board::collectible_pineapple_id && !fly->clip().events().empty()
                              ? fly->clip().events().front().time
                              : times[0];
      if (keeps_depth_in_flight()) {
        log_line("[diamond-ring] x y " + std::to_string(x) + " " + std::to_string(y));
        log_line("[diamond-ring] fly zset " + std::to_string(times[0]) + " " + std::to_string(times[1]));
      }
      if (first > 0) flight = first;
      view->anim.play("Fly");
    }
    engine::Vec3 to = m.screen_puzzle_calculate_chip_pos(x, y, false);
    // With the start depth copied into the goal, the tween moves the piece only in x and y; the
    // final depth is set on release.
    if (keeps_depth_in_flight()) to.z = view->transform().local_position().z;
    engine::tweens::move_local(view->transform(), to, flight)->set_id(Main::BOARD_TWEEN_ID);
  }
  const bool is_pineapple = own_id() == Board::collectible_pineapple_id;
  const bool keeps_depth = keeps_depth_in_flight();
  // All that the landing needs is copied into locals, and the thrower itself is not captured: it
  // can be back in the pool, or in use again, before the piece arrives.
  engine::Ref<Accessor_Chip> piece_ref(view);
  const int32_t piece_uid = view ? view->uid() : 0;
  const int8_t life = def ? def->life : 1;
  Main* mp = &m;
  // Landing and release come at the same moment, the landing first.
  m.screen_puzzle_delayed_call(
      flight, [mp, piece_ref, piece_uid, view_id, cell_id, target_index, x, y, life, is_pineapple, keeps_depth] {
        auto& spv = mp->spv_ns;
        auto& board = spv.board;
        Board::Cell& cell = board.get_cell_at_index(target_index);
        Accessor_Chip* piece = piece_ref.get();
        if (is_pineapple) {
          log_line("[pineapple] throw_slice_to_cell 1. [" + std::to_string(target_index) + "] busy --: " + busy_text());
        }
        // Busy is lifted only for the hit and set again straight after it, so the cell is held
        // while the piece is put in. An empty cell takes no hit.
        board.set_cd_busy(cell.cd, false, false);
        if (cell.cd.cid != 0) mp->damage_chip(cell, view_id, piece_uid, false, false, false, false, false, -1);
        board.set_cd_busy(cell.cd, true, false);
        if (is_pineapple) log_line("[pineapple] throw_slice_to_cell 2. num_busy ++: " + busy_text());
        // A chip that survived its hit (an overlay took it) gives its cell up to the piece.
        if (cell.cd.cid != 0 && cell.cd.acc) {
          Accessor_Chip* old = cell.cd.acc.get();
          // The cell drops its reference before the old view goes back, so it never points at a
          // pooled view.
          cell.cd.acc = nullptr;
          old->anim.stop();
          mp->screen_puzzle_return_chip_to_pool(old);
        }
        if (piece) {
          // The cell's data is complete before cell_init runs, because cell_init receives that
          // data. Clearing custom keeps the old chip's settings from passing to the piece.
          cell.cd.cid = cell_id;
          cell.cd.acc = piece;
          cell.cd.uid = piece_uid;
          cell.cd.life = life;
          cell.cd.custom = {};
          piece->cell_init(cell, cell.cd);
          engine::Vec3 at = mp->screen_puzzle_calculate_chip_pos(x, y, false);
          if (keeps_depth) at.z = piece->transform().local_position().z;
          piece->transform().set_local_position(at);
          if (!keeps_depth) Main::screen_puzzle_set_zwindow(piece->transform(), Board::ZWindow::LAYER7_STANDARD);
        } else {
          // Without a view the cell is left empty rather than keeping a chip id that has nothing
          // to show.
          cell.cd.cid = 0;
        }
        // Runs while the cell is still busy; the mark is lifted only in the release below.
        mp->screen_puzzle_process_cell_groups();

        // Release.
        if (piece && keeps_depth) {
          // Kinds that kept their depth in flight take the board's normal position, depth
          // included, only now.
          piece->transform().set_local_position(mp->screen_puzzle_calculate_chip_pos(x, y, false));
        }
        board.set_cd_busy(cell.cd, false, false);
        if (is_pineapple) log_line("[pineapple] throw_slice_to_cell 3. num_busy --: " + busy_text());
        if (keeps_depth) mp->main_sound_play_sfx(SoundID::Puzzle_Element_Diamond_Land, -1, 0.01f);
        // Settles the one count this piece added in process_destroyed, and does not let the
        // counter drop below zero.
        board.num_busy_for_level_complete = std::max(0, board.num_busy_for_level_complete - 1);
      });
}

// ---- popcorn holder ----

void Accessor_ChipElementPopcornHolder::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_ChipThrower::cell_init(cell, cd);
  const ChipDefinition* def = main_object().spv_ns.cdefs.find(cd.cid);
  // Shows the full life from the definition of the chip id, and the cell's own life only when the
  // id has no definition.
  txt_amount = std::to_string(def ? def->life : cd.life);
}

void Accessor_ChipElementPopcornHolder::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                         int32_t damager_uid, int32_t match_id) {
  // The base handles the hit first, so the life read below is what remains. With 2 left the text
  // becomes "2" and the clip is "Destroy3", named after the life just lost. At zero there is no
  // layer clip, text change or pop sound.
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  if (cd.life == 0) return;
  txt_amount = std::to_string(cd.life);
  anim.play("Destroy" + std::to_string(cd.life + 1));
  play_sfx_throttled();
}

void Accessor_ChipElementPopcornHolder::play_sfx_throttled() {
  if (sound_throttle_allows(last_pop_sfx_play_frame)) {
    main_object().main_sound_play_sfx(SoundID::Puzzle_Element_Popcorn_Pop, -1, 0.01f);
  }
}

// Reads only the row of the step's first cell: one piece goes to a random candidate in that row
// and a second to its mirror image. Returns 0, 1 or 2 filled entries, and process_destroyed draws
// the rest from the whole board. The step's list position is not moved.
int32_t Accessor_ChipElementPopcornHolder::apply_tutorial(WeightedProbabilityList<int16_t>& non_target,
                                                          WeightedProbabilityList<int16_t>& target) {
  const auto* cells = tutorial_cells();
  if (!cells) return 0;
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  const int32_t row = cells->front().y;
  if (row < 0 || row >= SIDE) return 0;
  WeightedProbabilityList<int16_t> row_non_target;
  WeightedProbabilityList<int16_t> row_target;
  get_non_target_and_not_targetted_basic_chips(row_non_target, row);
  get_target_and_not_targetted_basic_chips(row_target, row);
  // Same preference as draw: target chips of the row are used only when it has no other candidate.
  WeightedProbabilityList<int16_t>* from = row_non_target.count() > 0 ? &row_non_target
                                           : row_target.count() > 0   ? &row_target
                                                                      : nullptr;
  if (!from) return 0;
  const int32_t e = from->get_random_item(m.rnd_puzzle);
  if (e == -1) return 0;
  auto take = [&](int32_t cell) {
    if (non_target.count() > 0) {
      non_target.remove_item(static_cast<int16_t>(cell));
      row_non_target.remove_item(static_cast<int16_t>(cell));
    } else if (target.count() > 0) {
      target.remove_item(static_cast<int16_t>(cell));
      row_target.remove_item(static_cast<int16_t>(cell));
    }
  };
  take(e);
  indexes[0] = e;
  int32_t first = -1, last = -1;
  for (int32_t x = 0; x < SIDE; ++x) {
    if (!board.get_cell_at_no_link(x, row).is_enabled) continue;
    if (first < 0) first = x;
    last = x;
  }
  // Mirrors within the span of enabled cells, not the full row. With columns 1 to 5 enabled and
  // column 2 drawn, the mirror is 1 + 5 - 2 = column 4.
  const int32_t mirror = row * SIDE + first + last - e % SIDE;
  // The mirrored cell only when it is still a candidate of the row: a disabled cell
  // or an element there would be handed a piece.
  const bool usable =
      first >= 0 && mirror >= row * SIDE && mirror < (row + 1) * SIDE &&
      board.get_cell_at_index_no_link(mirror).is_enabled &&
      (row_non_target.contains(static_cast<int16_t>(mirror)) || row_target.contains(static_cast<int16_t>(mirror)));
  if (!usable) return 1;
  // The mirror may have come from either row list, so it is taken out of both board-wide lists, or
  // a later draw could pick it again.
  non_target.remove_item(static_cast<int16_t>(mirror));
  target.remove_item(static_cast<int16_t>(mirror));
  indexes[1] = mirror;
  return 2;
}

// ---- pieces ----

void Accessor_ChipThrownPiece::destroyed(int32_t, bool) {
  // No removal clip is played: the view stops and goes back to the pool at once, with only the
  // sound marking it.
  anim.stop();
  return_to_pool();
  main_object().main_sound_play_sfx(collect_sound(), -1, 0.01f);
}

void Accessor_ChipThrownPiece::collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim,
                                         int32_t target_index, bool dont_decrease_target) {
  const ChipDefinition* def = cdef.get();
  // A piece whose definition names another id as its target is collected with its own counting
  // switched off, and then that other id's target is lowered by one, unless the caller asked for
  // no decrease.
  if (def && def->target_id != 0 && def->target_id != def->id) {
    // The second slice counts toward the first one's target.
    Main& m = main_object();
    Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, true);
    if (!dont_decrease_target) {
      int32_t index = -1;
      auto& entry = m.screen_puzzle_get_remaining_target_for_cid(def->target_id, index);
      // A negative index means that the level has no such target, so nothing is lowered, though
      // the display is still refreshed.
      if (index >= 0) m.screen_puzzle_decrease_target(entry);
      m.screen_puzzle_ui_update_target(def->target_id, true);
    }
  } else {
    Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, dont_decrease_target);
  }
  main_object().main_sound_play_sfx(collect_sound(), -1, 0.01f);
}

void Accessor_ChipElementDiamondRing::destroyed(int32_t cell_index, bool dont_play_destroy_anim) {
  log_line("[diamond-ring] DiamondRing destroyed at : " + std::to_string(cell_index));
  Accessor_ChipThrownPiece::destroyed(cell_index, dont_play_destroy_anim);
}

void Accessor_ChipElementDiamondRing::collected(int32_t cell_index, engine::GameObject* target,
                                                bool dont_play_collect_anim, int32_t target_index,
                                                bool dont_decrease_target) {
  log_line("[diamond-ring] DiamondRing collected at : " + std::to_string(cell_index));
  Accessor_ChipThrownPiece::collected(cell_index, target, dont_play_collect_anim, target_index, dont_decrease_target);
}

}  // namespace Tovu
