/*
 * Keeps a static count of the chocolates and grows the blocker by one cell when a turn goes by
 * without a loss. Placement raises the count and destruction lowers it, and both copy it into the
 * remaining target. pre_board_populate has to come before the first placement and on_turn_started
 * before on_post_stabilize, because they reset the count and the flags that gate the spread. The
 * spread swaps the chosen cell's chip at once and leaves the release of the board's busy count to
 * a delayed call.
 */
#include "puzzle/elements/accessor_chip_element_chocolate.h"

#include <algorithm>

#include "core/weighted_probability_list.h"
#include "engine/anim/tweens.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

using Chocolate = Accessor_ChipElementChocolate;

// An overlay whose id has no definition does not block. The test applies to both ends of a spread:
// the cell grown into and the chocolate it grows from.
bool grow_blocked(const Board::Cell& cell) {
  if (cell.ocd.cid <= 0) return false;
  const ChipDefinition* overlay = main_object().spv_ns.cdefs.find(cell.ocd.cid);
  return overlay && overlay->prevents_underlay_grow;
}

bool spread_candidate(const Board::Cell& cell) {
  return cell.is_enabled && (Board::is_basic_chip(cell.cd.cid) || cell.cd.cid == 0) && !grow_blocked(cell);
}

bool chocolate_neighbour(const Board::Cell& cell) {
  return cell.is_enabled && cell.cd.cid == Chocolate::cid && !grow_blocked(cell);
}

// The level file's chocolate target (the one a restart starts from).
Board::PuzzleLevelData::Target* initial_target() {
  auto& pld = main_object().spv_ns.board.pld;
  const int32_t count = std::min<int32_t>(pld.num_targets, Board::MAX_TARGETS);
  for (int32_t i = 0; i < count; ++i) {
    if (pld.targets[static_cast<size_t>(i)].cid == Chocolate::cid) return &pld.targets[static_cast<size_t>(i)];
  }
  return nullptr;
}

}  // namespace

void Accessor_ChipElementChocolate::destroyed(int32_t cell_index, bool dont_play_destroy_anim) {
  Accessor_Chip::destroyed(cell_index, dont_play_destroy_anim);
  at_least_one_destroyed_this_turn = true;
  Main& m = main_object();
  m.main_sound_play_sfx(SoundID::Puzzle_Element_Chocolate_Destroy, -1, 0.01f);
  num_in_level = std::max(0, num_in_level - 1);
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_remaining_target_for_cid(cid, index);
  if (index >= 0) {
    target.amount = num_in_level;
    m.screen_puzzle_ui_update_target(cid, true);
  }
}

void Accessor_ChipElementChocolate::collected(int32_t cell_index, engine::GameObject*, bool, int32_t, bool) {
  Main& m = main_object();
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_remaining_target_for_cid(cid, index);
  if (index >= 0) m.screen_puzzle_decrease_target(target);
  m.screen_puzzle_ui_update_target(cid, false);
  // destroyed overwrites the amount with the live count, so the decrease above is not counted
  // twice, and it marks the turn as one with a loss.
  destroyed(cell_index, false);
}

void Accessor_ChipElementChocolate::pre_board_populate() {
  num_in_level = 0;
  // Starting as true keeps the chocolate from spreading before on_turn_started has run once.
  at_least_one_destroyed_this_turn = true;
  is_any_turn_started = false;
}

void Accessor_ChipElementChocolate::on_added_to_board(Board::Cell, Board::ChipData) {
  ++num_in_level;
  Main& m = main_object();
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_remaining_target_for_cid(cid, index);
  if (is_any_turn_started) {
    if (index >= 0) {
      target.amount = num_in_level;
      m.screen_puzzle_ui_update_target(cid, false);
    }
    return;
  }
  if (Board::PuzzleLevelData::Target* initial = initial_target()) initial->amount = num_in_level;
  // The remaining targets were copied before the board was built: they follow too.
  if (index >= 0) target.amount = num_in_level;
}

void Accessor_ChipElementChocolate::on_turn_started() {
  at_least_one_destroyed_this_turn = false;
  post_stabilize_processing_done = false;
  is_any_turn_started = true;
}

void Accessor_ChipElementChocolate::on_post_stabilize() {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  if (num_in_level == 0 || at_least_one_destroyed_this_turn || post_stabilize_processing_done) return;
  // This test precedes the done flag, so a pass without a move does not use up the turn's one
  // spread.
  if (!spv.move_made_in_turn) return;
  post_stabilize_processing_done = true;
  auto& board = spv.board;
  WeightedProbabilityList<int16_t> main_list;
  WeightedProbabilityList<int16_t> upward;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& cell = board.get_cell_at_index(i);
    if (!spread_candidate(cell)) continue;
    for (const auto& d : spv.neighbour_deltas) {
      // A cell is added once for each chocolate beside it, so touching two doubles its chance. A
      // chocolate at y + 1 lies below the cell, which makes that growth upward.
      if (!chocolate_neighbour(board.get_cell_at_safe(cell.x + d.x, cell.y + d.y))) continue;
      (d.y == 1 && d.x == 0 ? upward : main_list).add(static_cast<int16_t>(i), 100);
    }
  }
  int32_t chosen = -1;
  if (main_list.count() > 0) {
    chosen = main_list.get_random_item(m.rnd_puzzle);
  } else if (upward.count() > 0) {
    chosen = upward.get_random_item(m.rnd_puzzle);
  } else {
    return;
  }
  ++board.num_busy;
  Board::Cell& cell = board.get_cell_at_index(chosen);
  const int16_t old_cid = cell.cd.cid;
  // The view is detached before the removal, so the old chip can stay visible and shrink while the
  // new one plays its clip.
  Accessor_Chip* old_view = cell.cd.acc.get();
  cell.cd.acc = nullptr;
  m.screen_puzzle_remove_chip(cell, cell.cd, true, true, true);
  m.screen_puzzle_process_cell_groups();
  cell.cd.cid = cid;
  m.screen_puzzle_prepare_chip_for_cell(chosen);
  Accessor_Chip* view = cell.cd.acc.get();
  const float length = view ? view->anim.length("Spread") : 0.0f;
  if (old_view) {
    engine::tweens::scale(old_view->transform(), 0.0f, length)->set_id(Main::BOARD_TWEEN_ID);
  }
  if (view) view->anim.play("Spread");
  m.main_sound_play_sfx(SoundID::Puzzle_Element_Chocolate_Spread, -1, 0.01f);
  engine::Ref<Accessor_Chip> old_ref(old_view);
  Main* mp = &m;
  // The old id is captured because the cell already holds chocolate by now. The scale goes back to
  // one before pooling, or the next user of the view would get it shrunk to nothing.
  m.screen_puzzle_delayed_call(length, [mp, old_ref, old_cid] {
    auto& busy = mp->spv_ns.board.num_busy;
    busy = std::max(0, busy - 1);
    if (Accessor_Chip* old = old_ref.get()) {
      old->transform().set_local_scale(engine::Vec3::one());
      mp->screen_puzzle_return_chip_to_pool_of(old_cid, old);
    }
  });
}

}  // namespace Tovu
