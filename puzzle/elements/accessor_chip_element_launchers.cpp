/*
 * Turns a destroyed windmill or dynamite box into delayed hits on other cells. destroyed or
 * collected queues a PuzzleTask; process_destroyed runs it once, has the board scanned into a
 * LaunchCandidates and hands that to the subclass's launch. launch draws cells, marks them, starts
 * the tweens and books timed calls that release and damage the cells, end the task and return the
 * view to its pool. The tweens are looks only, so tween and timed call must share one flight time.
 * The board's busy flags and two counters are the shared state; each launch raises the counters
 * once and lowers them once.
 */
#include "puzzle/elements/accessor_chip_element_launchers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/accessor_animation_config.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/path_tween.h"
#include "engine/anim/tweens.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip_element_simple.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

// Cell indexes run row by row: index = y * SIDE + x. A step of SIDE therefore stays in the same
// column.
constexpr int32_t SIDE = Board::MAX_SIZE;
// Weight factor of a cell a target needs, over blockers at the same distance.
constexpr int32_t TARGET_FACTOR = 100000;
// Rest positions of the flying parts inside their views.
constexpr engine::Vec3 PROPELLER_AT{0, 8, 0};
constexpr std::array<engine::Vec3, 3> ROCKETS_AT = {{{0, 10, 0}, {-14, 6, 0}, {14, 6, 0}}};

// Falls back to a default-constructed config while main_vars_s.ac is null, so callers need no
// check.
const Accessor_AnimationConfig& tuning() {
  static const Accessor_AnimationConfig defaults;
  const Accessor_AnimationConfig* ac = main_object().main_vars_s.ac.get();
  return ac ? *ac : defaults;
}

// A child already in the view keeps its own place; the position applies only to one created here.
engine::Transform* child_transform(engine::GameObject& view, const std::string& name, engine::Vec3 at) {
  engine::GameObject* c = view.find_child(name);
  if (!c) {
    c = engine::GameObject::create(name, &view.transform());
    c->transform().set_local_position(at);
  }
  return &c->transform();
}

// Entries without a kind, with nothing left to collect or with an unknown definition do not count
// as pending.
bool pending_collect_target(bool bottom) {
  Main& m = main_object();
  for (const auto& target : m.spv_ns.remaining_targets) {
    if (target.cid == 0 || target.amount <= 0) continue;
    const ChipDefinition* def = m.spv_ns.cdefs.find(target.cid);
    if (def && (bottom ? def->auto_collect_at_bottom_row : def->auto_collect_at_top_row)) return true;
  }
  return false;
}

// M(W, definition): cells a target needs weigh far more, except launchers of the own kind.
int32_t target_weight(int32_t w, const ChipDefinition* def, bool is_windmill) {
  // A missing definition counts as id 0 and so gets the factor. At distance 3, w is 9: a needed
  // cell weighs 900000, a launcher of the own kind stays at 9. The product fits int32_t up to
  // distance 146 (21316 * 100000).
  const int16_t id = def ? def->id : 0;
  const bool own_kind = is_windmill ? id == Board::collectible_windmill_id : Board::is_dynamitebox(id);
  return own_kind ? w : w * TARGET_FACTOR;
}

bool targetted_or_busy(const Board::ChipData& cd) { return cd.is_busy || (cd.acc && cd.acc->is_targetted); }

// The walk's delegates, made on first use and kept: a scan allocates only its lists.
struct ColumnWalk {
  Accessor_ChipLauncher::end_condition_delegate end;
  Accessor_ChipLauncher::chip_collect_condition_delegate collect;
};

const ColumnWalk& bottom_walk() {
  static const ColumnWalk walk{[](int32_t cur, int32_t end) { return cur >= end; },
                               [](const ChipDefinition& d) { return d.auto_collect_at_bottom_row; }};
  return walk;
}

const ColumnWalk& top_walk() {
  // The comparison is turned round because this walk moves toward higher indexes, the bottom walk
  // toward lower ones.
  static const ColumnWalk walk{[](int32_t cur, int32_t end) { return end >= cur; },
                               [](const ChipDefinition& d) { return d.auto_collect_at_top_row; }};
  return walk;
}

// The cells of a candidate's column that a pending collectible needs cleared. The
// walk steps by index: it does not follow portals.
void column_walk(int32_t candidate, int32_t w, bool candidate_is_power_up, bool is_windmill, bool bottom_pending,
                 bool top_pending, LaunchCandidates& out) {
  // Bottom wins when both are pending; the top walk then does not run. Lower indexes lie toward
  // +y, so the bottom walk checks every cell above the candidate up to row 0, while the top walk
  // checks just the next cell below. If SIDE were 10, candidate 34 would check 24, 14 and 4 for
  // the bottom, but only 44 for the top.
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  const ColumnWalk* walk = nullptr;
  int32_t cur = 0, end = 0, step = 0;
  if (bottom_pending) {
    walk = &bottom_walk();
    cur = candidate - SIDE;
    end = 0;
    step = -SIDE;
  } else if (top_pending) {
    walk = &top_walk();
    cur = candidate + SIDE;
    end = candidate + SIDE;
    step = SIDE;
  } else {
    return;
  }
  for (; walk->end(cur, end) && cur >= 0 && cur < Board::NUM_CELLS; cur += step) {
    const Board::Cell& walked = board.get_cell_at_index(cur);
    // Disabled cells are passed over. If the disabled cell was the last to check, the end moves
    // along: with 44 disabled, the top walk goes on to 54. The index bounds in the loop condition
    // stop a walk whose end has left the board.
    if (!board.get_cell_at_index_no_link(cur).is_enabled) {
      if (cur == end) end += step;
      continue;
    }
    if (walked.cd.cid == 0) continue;
    const ChipDefinition* def = m.spv_ns.cdefs.find(walked.cd.cid);
    // Only a collectible that is still needed counts; other chips are passed over and do not end
    // the walk.
    if (!def || !walk->collect(*def) || m.puzzle_is_target_complete_extended(walked.cd.cid)) continue;
    const ChipDefinition* overlay = walked.ocd.cid > 0 ? m.spv_ns.cdefs.find(walked.ocd.cid) : nullptr;
    // Clearing the candidate does not free a collectible whose own overlay keeps it from falling,
    // so the windmill puts such a cell, and any power-up, in its last-choice list. The box makes
    // no such split.
    if (is_windmill && (candidate_is_power_up || (overlay && overlay->prevents_underlay_fall))) {
      out.indirect.add_if_missing(candidate, w);
    } else {
      out.target.add_if_missing(candidate, target_weight(w, def, is_windmill));
    }
  }
}

// Target views and busy flags of a chosen cell (dynamite box: no definition check).
Accessor_Chip* mark_chosen(int32_t t, bool is_windmill) {
  auto& board = main_object().spv_ns.board;
  Board::Cell& cell = board.get_cell_at_index(t);
  // On a cell without a chip the overlay's view is marked instead. A definition with
  // do_not_lock_for_windmill leaves the cell unbusied, and the landing repeats the same test
  // before it clears the flag.
  if (is_windmill) {
    Accessor_Chip* view = cell.cd.cid != 0 ? cell.cd.acc.get() : cell.ocd.acc.get();
    if (!view) view = cell.cd.acc.get();
    if (view) view->is_targetted = true;
    const bool lock = !(view && view->cdef && view->cdef->do_not_lock_for_windmill);
    if (lock) board.set_cd_busy(cell.cd, true, false);
    return view;
  }
  // The box busies the cell in every case. An empty cell has no view to mark, so the busy flag
  // alone keeps the scan from listing it again.
  board.set_cd_busy(cell.cd, true, false);
  Accessor_Chip* view = cell.cd.cid != 0 ? cell.cd.acc.get() : nullptr;
  if (view) view->is_targetted = true;
  return view;
}

engine::Vec3 to_world(engine::Vec3 local) {
  // Without a holder, local and world points are taken as equal, here and in to_board.
  engine::GameObject* holder = main_object().spv_ns.go_chips_holder.get();
  return holder ? holder->transform().transform_point(local) : local;
}

// Flights are shaped in board-local units (cells of piece_wh), the units of the tuning's
// distances and speeds, and flown in the world.
engine::Vec3 to_board(engine::Vec3 world) {
  engine::GameObject* holder = main_object().spv_ns.go_chips_holder.get();
  return holder ? holder->transform().inverse_transform_point(world) : world;
}

// The curve's deflection and the path's perpendicular, shared by both flights.
float deflection(float d, float min_d, float max_d) {
  // Grows linearly with distance and is capped. With min 1 and max 3, half a board width gives 2;
  // 1.4 board widths would give 3.8 and is cut to 3.
  const float board_w = static_cast<float>(main_object().spv_ns.piece_wh * SIDE);
  return std::min(max_d, min_d + d * (max_d - min_d) / board_w);
}

engine::Vec3 perpendicular(engine::Vec3 dir) {
  // dir × (0, 0, 1)
  engine::Vec3 perp{dir.y, -dir.x, 0};
  // One draw of the shared rnd_puzzle picks the side of the bend. Adding, dropping or moving a
  // draw shifts what later draws return; a flight of distance 0 skips this one.
  if (main_object().rnd_puzzle.next(1, 10) >= 6) perp = perp * -1.0f;
  return perp;
}

float path_length(engine::Vec3 start, const std::vector<engine::Vec3>& waypoints) {
  // The waypoints do not contain the start, so it is put in front or the first leg would be
  // missing from the length.
  std::vector<engine::Vec3> points{start};
  points.insert(points.end(), waypoints.begin(), waypoints.end());
  const auto lengths = engine::PathTween::measure(points);
  return lengths.empty() ? 0.0f : lengths.back();
}

void lower_counters() {
  auto& board = main_object().spv_ns.board;
  // The floor of 0 keeps a late landing from driving the counters negative if they were reset
  // during the flight.
  board.num_busy = std::max(0, board.num_busy - 1);
  board.num_busy_for_level_complete = std::max(0, board.num_busy_for_level_complete - 1);
}

void raise_counters() {
  auto& board = main_object().spv_ns.board;
  ++board.num_busy;
  ++board.num_busy_for_level_complete;
}

}  // namespace

bool launcher_bottom_row_collect_target_available() { return pending_collect_target(true); }
bool launcher_top_row_collect_target_available() { return pending_collect_target(false); }

void scan_launch_candidates(int32_t own_index, bool is_windmill, bool bottom_pending, bool top_pending,
                            LaunchCandidates& out) {
  // A cell may enter more than one list: a needed, damageable chip that is neither basic nor a
  // power-up is both blocker and target. A cell found to be a target itself leaves the loop early,
  // so the column walk is left to cells that can only help by being cleared.
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  const int32_t own_x = own_index % SIDE;
  const int32_t own_y = own_index / SIDE;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    if (i == own_index || !board.get_cell_at_index_no_link(i).is_enabled) continue;
    Board::Cell& cell = board.get_cell_at_index(i);
    // A multi-cell chip is one candidate, under its anchor's index and distance.
    const int32_t index = Board::get_cell_index(cell);
    if (index != i || index == own_index) continue;
    // Steps along columns plus steps along rows, then squared: 2 columns and 1 row away is
    // distance 3 and weight 9, a direct neighbour weighs 1. Far cells thus get the larger weights.
    const int32_t dist = std::abs(cell.x - own_x) + std::abs(cell.y - own_y);
    const int32_t w = dist * dist;
    const bool has_chip = cell.cd.cid != 0;
    const bool has_overlay = cell.ocd.cid != 0;
    if (has_chip) {
      if (targetted_or_busy(cell.cd)) continue;
      if (has_overlay && targetted_or_busy(cell.ocd)) continue;
    } else {
      if (!has_overlay) {
        // Empty cells serve as blockers for the rockets only; the windmill passes over them.
        if (!is_windmill && !cell.cd.is_busy) out.blocker.add_if_missing(index, w);
        continue;
      }
      if (targetted_or_busy(cell.ocd)) continue;
    }
    const ChipDefinition* chip_def = has_chip ? m.spv_ns.cdefs.find(cell.cd.cid) : nullptr;
    const ChipDefinition* overlay_def = has_overlay ? m.spv_ns.cdefs.find(cell.ocd.cid) : nullptr;

    bool walk_candidate = false;
    // The chip itself can be hit here. Basic chips and power-ups are not listed as blockers, yet
    // stay walk candidates, because clearing one may free a collectible in its column.
    if (chip_def && cell.cd.acc && cell.cd.acc->is_damageable(cell.cd) && chip_def->power_up_can_damage &&
        !chip_def->auto_collect_at_bottom_row && !chip_def->auto_collect_at_top_row &&
        !(overlay_def && overlay_def->prevents_underlay_targeting)) {
      if (!Board::is_basic_chip(cell.cd.cid) && !Board::is_power_up(cell.cd.cid)) {
        out.blocker.add_if_missing(index, w);
      }
      walk_candidate = true;
      if (!m.puzzle_is_target_complete_extended(cell.cd.cid)) {
        out.target.add_if_missing(index, target_weight(w, chip_def, is_windmill));
        continue;
      }
    }

    bool overlay_ok = false;
    if (overlay_def) {
      // The windmill asks the overlay's view whether it can be damaged, the box looks only at the
      // definition's life. An overlay closed to power-ups still qualifies if the chip under it is
      // among the kinds that may damage it.
      const bool open = is_windmill ? (cell.ocd.acc && cell.ocd.acc->is_damageable(cell.ocd)) : overlay_def->life != 0;
      const auto& underlays = overlay_def->underlay_cids_can_damage_overlay;
      const bool can = overlay_def->power_up_can_damage ||
                       std::find(underlays.begin(), underlays.end(), cell.cd.cid) != underlays.end();
      overlay_ok = open && can;
    }
    if (overlay_ok) {
      out.blocker.add_if_missing(index, w);
      if (!m.puzzle_is_target_complete_extended(cell.ocd.cid)) {
        // The factor applies only to a windmill's overlay with a chip under it, judged by that
        // chip's kind. Other needed overlays weigh the same as a blocker at that distance.
        const int32_t weight = is_windmill && chip_def ? target_weight(w, chip_def, true) : w;
        out.target.add_if_missing(index, weight);
        continue;
      }
      // The overlay is not needed, but it covers a chip that is and that could not be listed
      // directly above.
      if (chip_def && !m.puzzle_is_target_complete_extended(cell.cd.cid) && !overlay_def->prevents_underlay_targeting) {
        out.target.add_if_missing(index, target_weight(w, chip_def, is_windmill));
        continue;
      }
    } else if (!walk_candidate) {
      // Neither chip nor overlay can be hit, so the cell is no candidate at all.
      continue;
    }
    // What remains can be hit but is not needed itself. Cells without a chip, or whose chip has a
    // definition life of 0, skip the walk.
    if (!chip_def || chip_def->life == 0) continue;
    column_walk(index, w, Board::is_power_up(cell.cd.cid), is_windmill, bottom_pending, top_pending, out);
  }
}

engine::Vec3 launch_landing_point(int32_t target_index) {
  Main& m = main_object();
  if (target_index >= 0) return m.screen_puzzle_calculate_chip_pos(target_index % SIDE, target_index / SIDE, false);
  auto& board = m.spv_ns.board;
  auto& rnd = m.rnd_puzzle;
  const float h = static_cast<float>(m.spv_ns.piece_wh / 2);
  // The first draw picks row or column, the second which one, the third the end. The clamp keeps
  // the result a valid array index. Using that row's or column's own first and last cell puts the
  // point just outside it even where the board's outline is uneven.
  const int32_t d1 = rnd.next(1, 10);
  if (d1 >= 6) {
    const int32_t row = std::clamp(rnd.next(board.min.y, board.max.y), 0, SIDE - 1);
    const int32_t d2 = rnd.next(1, 10);
    const auto [first, last] = board.row_min_max[static_cast<size_t>(row)];
    if (d2 >= 6) return m.screen_puzzle_calculate_chip_pos(first, row, false) + engine::Vec3{-h, 0, 0};
    return m.screen_puzzle_calculate_chip_pos(last, row, false) + engine::Vec3{h, 0, 0};
  }
  const int32_t column = std::clamp(rnd.next(board.min.x, board.max.x), 0, SIDE - 1);
  const int32_t d2 = rnd.next(1, 10);
  const auto [first, last] = board.column_min_max[static_cast<size_t>(column)];
  if (d2 >= 6) return m.screen_puzzle_calculate_chip_pos(column, first, false) + engine::Vec3{0, h, 0};
  return m.screen_puzzle_calculate_chip_pos(column, last, false) + engine::Vec3{0, -h, 0};
}

// ---- shared flow ----

void Accessor_ChipLauncher::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  // Views are pooled, so an index left from an earlier use must not point finish_task at another
  // task.
  pt_index = -1;
}

void Accessor_ChipLauncher::destroyed(int32_t cell_index, bool) {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  // The cell stays busy until process_destroyed clears it, right before the scan.
  board.set_cd_busy(cell_index, true, false);
  PuzzleTask& task = m.screen_puzzle_add_pt_element_processing();
  if (task.index < 0) {
    // No task slot (logged): the launcher goes without launching rather than hold its cell.
    board.set_cd_busy(cell_index, false, false);
    is_targetted = false;
    return_to_pool();
    return;
  }
  task.acc = this;
  task.cid = cdef ? cdef->id : 0;
  task.cell_index = static_cast<int16_t>(cell_index);
  // -1 means not yet launched; process_destroyed tests for exactly this value.
  task.progressTime = -1;
}

void Accessor_ChipLauncher::collected(int32_t cell_index, engine::GameObject*, bool, int32_t, bool) {
  // Read before destroyed, which may already return this view to the pool.
  const int16_t id = cdef ? cdef->id : 0;
  // A virtual call, so the subclass's version runs and a collected launcher fires like a destroyed
  // one. Passing false keeps the windmill off its path without a launch.
  destroyed(cell_index, false);
  Main& m = main_object();
  int32_t index = -1;
  auto& entry = m.screen_puzzle_get_remaining_target_for_cid(id, index);
  if (index >= 0) m.screen_puzzle_decrease_target(entry);
  m.screen_puzzle_ui_update_target(id, true);
}

void Accessor_ChipLauncher::process_destroyed(PuzzleTask& task) {
  // Later calls for the same task stop here, so a task launches once.
  if (task.progressTime != -1) return;
  task.progressTime = 0;
  // The index is kept, not the reference, because finish_task looks the task up again after the
  // flight.
  pt_index = task.index;
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  const int32_t own = Board::get_cell_index(board.get_cell_at_index(task.cell_index));
  before_launch();
  board.set_cd_busy(own, false, false);
  // Asked once per launch rather than per cell, since each question loops over the remaining
  // targets.
  const bool bottom = launcher_bottom_row_collect_target_available();
  const bool top = launcher_top_row_collect_target_available();
  LaunchCandidates lists;
  scan_launch_candidates(own, is_windmill(), bottom, top, lists);
  launch(task, own, lists);
}

void Accessor_ChipLauncher::finish_task() {
  Main& m = main_object();
  auto& group = m.spv_ns.tasks_element_processing;
  if (pt_index >= 0 && pt_index < static_cast<int32_t>(group.actions.size())) {
    // By the time the flight ends the slot may be deleted or hold another launcher's task; only
    // this view's own task is removed.
    PuzzleTask& task = group.actions[static_cast<size_t>(pt_index)];
    if (!task.deleted && task.acc.get() == this) m.screen_puzzle_remove_pt_element_processing(task);
  }
  // Call this once per raise_counters: a second call would find no task but would still lower the
  // counters again.
  pt_index = -1;
  lower_counters();
}

// ---- windmill ----

void Accessor_ChipElementWindmill::init() {
  Accessor_ChipLauncher::init();
  go_propeller = &child_transform(game_object(), "Propeller", PROPELLER_AT)->game_object();
}

void Accessor_ChipElementWindmill::play_idle(bool) {
  Main& m = main_object();
  const Board::Cell& cell = m.spv_ns.board.find_chip_by_uid(uid());
  // An overlay can forbid animation under it; the windmill then starts no clip.
  if (cell.ocd.cid > 0) {
    const ChipDefinition* overlay = m.spv_ns.cdefs.find(cell.ocd.cid);
    if (overlay && overlay->prevents_underlay_anim) return;
  }
  // The life in the cell counts only if the cell really holds this view; otherwise the
  // definition's starting life is used.
  const int32_t life = cell.cd.acc.get() == this ? cell.cd.life : (cdef ? cdef->life : 0);
  // Life 2 is the unhurt windmill with its looping idle clip, life 1 one that has been hit and
  // keeps turning.
  if (life == 1) {
    anim.play_queued("Turn");
  } else if (life == 2 && cdef && !cdef->idle_animation_name.empty()) {
    if (ChipClips::State* idle = anim.state(cdef->idle_animation_name)) {
      // Windmills side by side do not turn in step.
      idle->set_enabled(false);
      idle->set_weight(1);
      idle->set_wrap_mode(engine::WrapMode::Loop);
      idle->set_normalized_time(m.rnd_puzzle.next_double());
      idle->set_enabled(true);
      anim.play_queued(cdef->idle_animation_name);
    }
  }
}

void Accessor_ChipElementWindmill::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                    int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  // Read after the base call, so 1 means that one life is left and the next hit launches.
  if (cd.life == 1) {
    main_object().main_sound_play_sfx(SoundID::Puzzle_Element_Windmill_Stage1, -1, 0.01f);
    anim.play("Turn");
  }
}

void Accessor_ChipElementWindmill::destroyed(int32_t cell_index, bool dont_play_destroy_anim) {
  is_targetted = true;
  // No launch on this path: the view goes straight to the pool, with no task queued and no counter
  // raised.
  if (dont_play_destroy_anim) {
    anim.stop();
    return_to_pool();
    return;
  }
  Accessor_ChipLauncher::destroyed(cell_index, false);
}

int32_t Accessor_ChipElementWindmill::choose_target(LaunchCandidates& lists) {
  Random& rnd = main_object().rnd_puzzle;
  if (lists.target.count() > 0) return lists.target.get_random_item(rnd);
  if (lists.blocker.count() > 0) return lists.blocker.get_random_item(rnd);
  if (lists.indirect.count() > 0) return lists.indirect.get_random_item(rnd);
  return -1;
}

void Accessor_ChipElementWindmill::launch(PuzzleTask&, int32_t, LaunchCandidates& lists) {
  Main& m = main_object();
  const int32_t t = choose_target(lists);
  Accessor_Chip* target_view = t >= 0 ? mark_chosen(t, true) : nullptr;
  engine::Vec3 landing = launch_landing_point(t);

  Main::screen_puzzle_set_zwindow(transform(), Board::ZWindow::LAYER4_ABOVECHIPS);
  // The layer is set before the position is read, so s.z carries the depth the propeller will fly
  // at.
  const engine::Vec3 s = to_board(transform().position());
  // z is the drawing depth here: the propeller flies at its own depth.
  landing.z = s.z;
  m.main_sound_play_sfx(SoundID::Puzzle_Element_Windmill_Stage2, -1, 0.01f);
  anim.play("Destroy");
  anim.set_layer("Fly", 1);
  anim.set_layer("Destroy2", 1);
  anim.play("Fly");

  engine::Vec3 delta = landing - s;
  delta.z = 0;
  const float d = delta.length();
  const auto& ac = tuning();
  float flight = 0;
  // Distance 0 has no direction and would divide by zero; flight then stays 0 and no tween is
  // made.
  if (d > 0) {
    const engine::Vec3 dir = delta * (1.0f / d);
    const engine::Vec3 mid = s + dir * (d * 0.5f);
    const engine::Vec3 perp = perpendicular(dir);
    const float deflect = deflection(d, ac.windmill_min_deflect_distance, ac.windmill_max_deflect_distance);
    const float board_w = static_cast<float>(m.spv_ns.piece_wh * SIDE);
    // The same linear rule as the deflection: with speeds from 400 to 800, half a board width
    // gives 600, and a full width or more gives 800.
    const float speed = std::min(ac.windmill_max_speed,
                                 ac.windmill_min_speed + d * (ac.windmill_max_speed - ac.windmill_min_speed) / board_w);
    const std::vector<engine::Vec3> path{mid + perp * deflect, landing};
    engine::Transform& propeller = go_propeller ? go_propeller->transform() : transform();
    // The time is measured from the propeller's own position, which lies off the view's origin,
    // while the bend is laid out from the view.
    engine::Vec3 from = to_board(propeller.position());
    from.z = s.z;
    flight = speed > 0 ? path_length(from, path) / speed : 0;
    auto tween = engine::tweens::path(propeller, {to_world(path[0]), to_world(path[1])}, flight);
    tween->set_ease(ac.windmill_speed_curve).set_id(Main::BOARD_TWEEN_ID);
    auto scale = engine::tweens::scale(propeller, ac.windmill_scale_curve_multiplier, flight);
    scale->set_ease(ac.windmill_scale_curve).set_id(Main::BOARD_TWEEN_ID);
  }
  // A flight whose start is its landing point (distance 0) lands at once.
  raise_counters();

  // Either view may be gone when the propeller lands, so the calls hold Refs and test them. The
  // uid is copied because damage_chip needs it even without the view.
  engine::Ref<Accessor_ChipElementWindmill> self(this);
  engine::Ref<Accessor_Chip> target_ref(target_view);
  const int32_t view_uid = uid();
  Main* mp = &m;
  m.screen_puzzle_delayed_call(flight, [mp, self, target_ref, view_uid, t] {
    Accessor_ChipElementWindmill* view = self.get();
    if (view) {
      view->anim.play("Destroy2");
      const float after = view->anim.length("Destroy2");
      // The view plays on after the hit and is pooled later, while the task and counters are
      // released at landing. Scale and position are put back because the tweens changed them and
      // the view will be reused.
      mp->screen_puzzle_delayed_call(after, [mp, self] {
        if (Accessor_ChipElementWindmill* v = self.get()) {
          v->anim.stop();
          if (v->go_propeller) {
            v->go_propeller->transform().set_local_scale({1, 1, 1});
            v->go_propeller->transform().set_local_position(PROPELLER_AT);
          }
          mp->screen_puzzle_return_chip_to_pool_of(Board::collectible_windmill_id, v);
        }
      });
    }
    if (t >= 0) {
      Accessor_Chip* target = target_ref.get();
      // The marks from mark_chosen are undone before the hit, so damage_chip meets a cell this
      // launch no longer holds.
      if (target) target->is_targetted = false;
      auto& board = mp->spv_ns.board;
      Board::Cell& cell = board.get_cell_at_index(t);
      const bool locked = !(target && target->cdef && target->cdef->do_not_lock_for_windmill);
      if (locked && cell.cd.is_busy) board.set_cd_busy(cell.cd, false, false);
      mp->damage_chip(t, Board::collectible_windmill_id, view_uid, false, false, false, false, -1);
    }
    // Both branches lower the counters once, matching raise_counters; without the view only the
    // task lookup is left out.
    if (view) {
      view->finish_task();
    } else {
      lower_counters();
    }
  });
}

// ---- dynamite box ----

void Accessor_ChipElementDynamiteBox::init() {
  Accessor_ChipLauncher::init();
  for (int32_t r = 0; r < NUM_ROCKETS; ++r) {
    rockets[static_cast<size_t>(r)] =
        child_transform(game_object(), "Rocket" + std::to_string(r), ROCKETS_AT[static_cast<size_t>(r)]);
  }
}

void Accessor_ChipElementDynamiteBox::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_ChipLauncher::cell_init(cell, cd);
  // Poses the box for its life at time 0 of the clip: life 3 samples "Reset3".
  anim.sample("Reset" + std::to_string(cd.life), 0);
}

void Accessor_ChipElementDynamiteBox::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                       int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  // Life is already lowered: going from 3 to 2 plays "Destroy3", from 2 to 1 "Destroy2". At 0
  // nothing plays here, because launch plays "Destroy1".
  if (cd.life > 0) {
    main_object().main_sound_play_sfx(SoundID::Puzzle_Element_Dynamite_Box_Open, -1, 0.01f);
    anim.play("Destroy" + std::to_string(cd.life + 1));
  }
  chip_id_follows_life(*this, cd, Board::collectible_dynamite_box_ids);
}

void Accessor_ChipElementDynamiteBox::destroyed(int32_t cell_index, bool) {
  // The second argument is ignored: unlike the windmill, the box has no path that skips the launch
  // request.
  is_targetted = true;
  engine::Log::info("destroyed");
  Accessor_ChipLauncher::destroyed(cell_index, false);
}

void Accessor_ChipElementDynamiteBox::before_launch() {
  main_object().main_sound_play_sfx(SoundID::Puzzle_Element_Dynamite_Activation, -1, 0.01f);
}

int32_t Accessor_ChipElementDynamiteBox::choose_target(LaunchCandidates& lists, int32_t rocket) {
  Random& rnd = main_object().rnd_puzzle;
  // The roll comes first in the test below, so a rocket uses that draw even with no target listed.
  // Rocket 0 passes on any roll; rocket 1 passes on 20 and fails on 21.
  const int32_t chance = TARGET_CHANCE[static_cast<size_t>(std::clamp(rocket, 0, NUM_ROCKETS - 1))];
  if (rnd.next(0, 100) <= chance && lists.target.count() > 0) {
    // A cell may be in both lists, so it is taken out of the other one too; otherwise a later
    // rocket of this box could draw it again.
    const int32_t t = lists.target.get_random_item_and_remove(rnd);
    lists.blocker.remove_item(t);
    return t;
  }
  // After a failed roll only blockers are considered; with none left the rocket gets -1 and flies
  // off the board.
  if (lists.blocker.count() > 0) {
    const int32_t t = lists.blocker.get_random_item_and_remove(rnd);
    lists.target.remove_item(t);
    return t;
  }
  return -1;
}

void Accessor_ChipElementDynamiteBox::launch(PuzzleTask&, int32_t, LaunchCandidates& lists) {
  Main& m = main_object();
  anim.play("Destroy1");
  // Entries start at 0, so without the clip the rockets land with no flight time. Entries 0 to 2
  // time the rockets, entry 3 the end of the task.
  std::array<float, 10> times{};
  if (const ChipClips::State* clip = anim.find("Destroy1")) times = Main::find_first_n_dummy_times(clip->clip(), 4);
  const auto& ac = tuning();
  engine::Ref<Accessor_ChipElementDynamiteBox> self(this);
  Main* mp = &m;
  for (int32_t r = 0; r < NUM_ROCKETS; ++r) {
    const int32_t t = choose_target(lists, r);
    Accessor_Chip* target_view = t >= 0 ? mark_chosen(t, false) : nullptr;
    engine::Vec3 landing = launch_landing_point(t);
    engine::Transform* rocket = rockets[static_cast<size_t>(r)];
    // The clip sets the duration, not the distance, so a rocket with a farther target flies
    // faster.
    const float flight = std::max(0.0f, times[static_cast<size_t>(r)]);
    if (rocket) {
      Main::screen_puzzle_set_zwindow(*rocket, Board::ZWindow::LAYER4_ABOVECHIPS);
      const engine::Vec3 s = to_board(rocket->position());
      landing.z = s.z;
      const auto& offsets = ac.dynamite_box_first_waypoint_distances_in_chip_units;
      const float chip = static_cast<float>(m.spv_ns.piece_wh);
      // Offsets are in cells: {0, 1.5, 0} with a piece_wh of 60 puts the first waypoint 90 units
      // along y. A rocket without an entry bends from where it stands.
      const engine::Vec3 p1 = s + (static_cast<size_t>(r) < offsets.size() ? offsets[static_cast<size_t>(r)] * chip
                                                                           : engine::Vec3{0, 0, 0});
      const engine::Vec3 delta = landing - p1;
      const float d = delta.length();
      // This straight path is kept when the first waypoint already is the landing point and no
      // direction exists.
      std::vector<engine::Vec3> path{p1, landing};
      if (d > 0) {
        const engine::Vec3 dir = delta * (1.0f / d);
        const engine::Vec3 mid = p1 + dir * (d * 0.5f);
        const engine::Vec3 perp = perpendicular(dir);
        const float deflect = deflection(d, ac.dynamite_box_min_deflect_distance, ac.dynamite_box_max_deflect_distance);
        path = {p1, mid + perp * deflect, landing};
      }
      for (auto& point : path) point = to_world(point);
      auto tween = engine::tweens::path(*rocket, path, flight);
      // The rocket looks along its way (top-down: a turn about z).
      auto last = std::make_shared<engine::Vec3>(rocket->position());
      tween->on_update([rocket, last] {
        const engine::Vec3 now = rocket->position();
        const engine::Vec3 step = now - *last;
        // Without movement the old angle stays; atan2(0, 0) would snap the rocket to -90. The 90
        // degrees taken off make a step along +y rotation 0 and one along +x rotation -90.
        if (step.x != 0 || step.y != 0) {
          rocket->set_euler_angles({0, 0, std::atan2(step.y, step.x) * 57.29578f - 90.0f});
        }
        *last = now;
      });
      tween->set_ease(ac.dynamite_box_curve).set_id(Main::BOARD_TWEEN_ID);
    }
    engine::Ref<Accessor_Chip> target_ref(target_view);
    // Each rocket passes its own object's id as the damager, so the box's hits can be told apart.
    const int32_t rocket_uid = rocket ? rocket->game_object().instance_id() : uid();
    // Captures only copies and the target's Ref, not the box, so a rocket still lands if the box's
    // view is gone.
    m.screen_puzzle_delayed_call(flight, [mp, target_ref, t, r, rocket_uid] {
      if (t >= 0) {
        if (Accessor_Chip* target = target_ref.get()) target->is_targetted = false;
        auto& board = mp->spv_ns.board;
        Board::Cell& cell = board.get_cell_at_index(t);
        if (cell.cd.is_busy) board.set_cd_busy(cell.cd, false, false);
        mp->damage_chip(t, Board::collectible_dynamite_box_id, rocket_uid, false, false, false, false, -1);
      }
      mp->main_sound_play_sfx(
          r == 1 ? SoundID::Puzzle_Element_Dynamite_Explosion2 : SoundID::Puzzle_Element_Dynamite_Explosion1, -1,
          0.01f);
    });
  }
  raise_counters();
  // The counters cover the whole box, not each rocket, so the fourth mark in the clip must not
  // come before the last landing or the board is released too early.
  m.screen_puzzle_delayed_call(std::max(0.0f, times[3]), [self] {
    if (Accessor_ChipElementDynamiteBox* view = self.get()) {
      view->finish_task();
    } else {
      lower_counters();
    }
  });
  const int16_t pool_id = cdef ? cdef->id : Board::collectible_dynamite_box_id;
  // The clip has to outlast the flights and the fourth mark, since this call puts the rockets back
  // and gives up the view.
  m.screen_puzzle_delayed_call(anim.length("Destroy1"), [mp, self, pool_id] {
    if (Accessor_ChipElementDynamiteBox* view = self.get()) {
      view->anim.stop();
      for (size_t r = 0; r < view->rockets.size(); ++r) {
        if (!view->rockets[r]) continue;
        // Back into the box for the view's next use.
        view->rockets[r]->set_local_rotation(engine::Quat::identity());
        view->rockets[r]->set_local_position(ROCKETS_AT[r]);
      }
      mp->screen_puzzle_return_chip_to_pool_of(pool_id, view);
    }
  });
}

}  // namespace Tovu
