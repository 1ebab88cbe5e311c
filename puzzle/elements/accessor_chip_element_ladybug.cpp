/*
 * Makes a chip climb one row per turn by swapping it with the falling chip above, unless it fell
 * during that turn. The fall hook sets a per-view flag, the turn-start hook clears it and rearms
 * the once-per-turn guard, and the post-stabilize hook reads both. Board records are swapped at
 * once while tweens bring the views to their new cells, so the busy marks set before the swap must
 * last until those tweens complete.
 */
#include "puzzle/elements/accessor_chip_element_ladybug.h"

#include <utility>

#include "core/accessor_animation_config.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

// Prefers the definition held by the live view and falls back to a lookup by kind when there is no
// view or it has none. Callers here check the result for null.
const ChipDefinition* definition_of(const Board::ChipData& cd) {
  if (Accessor_Chip* view = cd.acc.get()) {
    if (const ChipDefinition* def = view->cdef.get()) return def;
  }
  return main_object().spv_ns.cdefs.find(cd.cid);
}

// Takes the flag as a member pointer so one helper serves both overlay questions asked below. An
// empty overlay or an unknown definition answers false.
bool overlay_has(const Board::ChipData& ocd, bool ChipDefinition::*flag) {
  if (ocd.cid <= 0) return false;
  const ChipDefinition* def = definition_of(ocd);
  return def && def->*flag;
}

// Returns the tween so that callers can chain their callbacks. It runs on unscaled time under the
// shared board id.
engine::Tween& board_move(engine::Transform& t, engine::Vec3 to, double delay) {
  engine::Tween& tween = *engine::tweens::move(t, to, Accessor_ChipElementLadybug::CLIMB_SECONDS);
  tween.set_delay(delay).set_id(Main::BOARD_TWEEN_ID).set_unscaled(true);
  return tween;
}

}  // namespace

void Accessor_ChipElementLadybug::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  // Views can be reused, so a flag from an earlier life must not block the first climb.
  fell_this_turn = false;
}

void Accessor_ChipElementLadybug::started_falling() {
  Accessor_Chip::started_falling();
  fell_this_turn = true;
  main_object().main_sound_play_sfx(SoundID::Puzzle_Element_Cupcake_Fall, -1, 0.01f);
}

void Accessor_ChipElementLadybug::collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim,
                                            int32_t target_index, bool dont_decrease_target) {
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, dont_decrease_target);
  main_object().main_sound_play_sfx(SoundID::Puzzle_Element_Cupcake_Collect, -1, 0.01f);
}

void Accessor_ChipElementLadybug::on_turn_started() {
  // Without this reset the guard would stay set after the first climb and the later turns would do
  // nothing.
  post_stabilize_processing_done = false;
  auto& board = main_object().spv_ns.board;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = board.get_cell_at_index(i);
    if (!cell.is_enabled || cell.cd.cid != cid) continue;
    if (auto* view = dynamic_cast<Accessor_ChipElementLadybug*>(cell.cd.acc.get())) view->fell_this_turn = false;
  }
}

void Accessor_ChipElementLadybug::on_post_stabilize() {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  if (num_in_level == 0 || post_stabilize_processing_done) return;
  // Checked before the guard is set, so a call in a turn without a move does not use up that
  // turn's pass.
  if (!spv.move_made_in_turn) return;
  post_stabilize_processing_done = true;
  auto& board = spv.board;
  const float step = m.main_vars_s.ac ? m.main_vars_s.ac->ladybug_action_delay : 0.03f;
  int32_t n = 0;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = board.get_cell_at_index(i);
    // The lookup can return a cell other than the one at i, as with parts of a larger chip; the
    // index comparison handles a cell only at its own position.
    if (!cell.is_enabled || cell.cd.cid != cid || Board::get_cell_index(cell) != i) continue;
    auto* bug = dynamic_cast<Accessor_ChipElementLadybug*>(cell.cd.acc.get());
    if (!bug || bug->fell_this_turn) continue;
    const int32_t x = cell.x;
    const int32_t y = cell.y;
    // A ladybug at the top row of its column has nowhere to climb.
    if (y <= board.column_min_max[static_cast<size_t>(x)].first) continue;
    const int32_t above = x + Board::MAX_SIZE * (y - 1);
    // Only a 1x1 chip: swapping whole records with a part of a larger chip would
    // tear its footprint.
    const Board::Cell& raw = board.get_cell_at_index_no_link(above);
    if (raw.cd.cid <= 0 || !m.is_1x1(raw.cd)) continue;
    Board::Cell& a = board.get_cell_at_index(above);
    Accessor_Chip* chip = a.cd.acc.get();
    if (!a.is_enabled || !chip) continue;
    // An overlay that holds down what lies under it also keeps the chip from trading places.
    if (a.ocd.acc && overlay_has(a.ocd, &ChipDefinition::prevents_underlay_fall)) continue;
    const ChipDefinition* chip_def = definition_of(a.cd);
    if (!chip_def || !chip_def->should_fall) continue;

    engine::Log::info("[ladybug] start climbing");
    const engine::Vec3 pa = chip->transform().position();
    const engine::Vec3 pb = bug->transform().position();
    // Each view takes the depth of the row it is heading for before the movement starts.
    const float za = m.screen_puzzle_calculate_chip_z(x, y - 1, false);
    const float zb = m.screen_puzzle_calculate_chip_z(x, y, false);
    // The busy mark is part of the record that gets swapped, so both records need it for both
    // cells to stay closed afterwards.
    if (!a.cd.is_busy) board.set_cd_busy(a.cd, true, false);
    if (!cell.cd.is_busy) board.set_cd_busy(cell.cd, true, false);
    chip->transform().set_position({pa.x, pa.y, zb});
    bug->transform().set_position({pb.x, pb.y, za});

    // Counts started climbs, not ladybugs seen, so skipped ones leave no gap: with a step of 0.03
    // the third climb waits 0.06 seconds.
    const double delay = static_cast<double>(step) * n;
    const int32_t bug_cell = i;
    engine::Ref<Accessor_ChipElementLadybug> bug_ref(bug);
    Main* mp = &m;
    board_move(chip->transform(), pb, delay)
        .on_start([bug_ref] {
          if (Accessor_ChipElementLadybug* b = bug_ref.get()) b->anim.play("Action");
        })
        .on_complete([mp, bug_cell] {
          // Callbacks reopen cells by index, since the records have changed places by then: the
          // chip lands in the ladybug's old cell and the ladybug in the one above.
          mp->spv_ns.board.set_cd_busy(bug_cell, false, false);
          mp->screen_puzzle_process_cell_groups();
        });
    board_move(bug->transform(), pa, delay).on_complete([mp, above] {
      mp->spv_ns.board.set_cd_busy(above, false, false);
    });
    // The ladybug moves to a lower index that the scan has already passed, so it cannot climb
    // twice in one pass.
    std::swap(a.cd, cell.cd);
    ++n;

    // An overlay that does not fall stays in the upper cell and now covers the ladybug.
    if (Accessor_Chip* overlay = a.ocd.acc.get(); overlay && overlay_has(a.ocd, &ChipDefinition::should_fall)) {
      board_move(overlay->transform(), {pb.x, pb.y, m.screen_puzzle_calculate_chip_z(x, y, true)}, 0);
      // The ladybug's own overlay, if any, goes up in its place so views and data agree.
      if (Accessor_Chip* own = cell.ocd.acc.get()) {
        own->transform().set_position({pa.x, pa.y, m.screen_puzzle_calculate_chip_z(x, y - 1, true)});
      }
      std::swap(a.ocd, cell.ocd);
    }
  }
}

}  // namespace Tovu
