/*
 * Carries a booster from the lock on input to the unlock at its end. activate switches input off
 * and clears ended_; common_end sets ended_, deselects the booster, returns the turn to element
 * processing and switches input on again, at most once per activation. Where a view lacks its
 * clip, no clip events can arrive, so activate runs the follow-up steps itself. The party whistle
 * spans two views: the row view hands over to a column view, whose completed performs the shared
 * end.
 */
#include "puzzle/elements/accessor_inbooster.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }
using TS = ScreenPuzzleTurnState;

}  // namespace

// ---- base ----

void Accessor_Inbooster::activate() {
  ended_ = false;
  main_object().input_disable_all();
}

void Accessor_Inbooster::common_end() {
  if (ended_) return;
  ended_ = true;
  Main& m = main_object();
  m.spv_ns.selected_inbooster = -1;
  m.screen_puzzle_set_turn_state(TS::Element_Processing, false);
  m.input_enable_all();
}

void Accessor_Inbooster::completed() { common_end(); }

void Accessor_Inbooster::back_to_pool() {
  anim.stop();
  main_object().screen_puzzle_return_inbooster_view(this);
}

// ---- maracas ----

bool Accessor_InboosterMaracas::can_activate() {
  Main& m = main_object();
  const Board::Cell& cell = m.spv_ns.board.get_cell_at_index(cell_index);
  const auto& cdefs = m.spv_ns.cdefs;
  const ChipDefinition* overlay = cell.ocd.cid > 0 ? cdefs.find(cell.ocd.cid) : nullptr;
  // A life of exactly 0 counts as dead here, so a negative life passes.
  if (cell.cd.cid > 0 && cell.cd.life != 0) {
    const ChipDefinition* d = cdefs.find(cell.cd.cid);
    // A group that refuses damage ends the check at once, even if an overlay on the cell could be
    // hit.
    if (d && d->is_group && cell.cd.acc && !cell.cd.acc->is_damageable(const_cast<Board::ChipData&>(cell.cd))) {
      return false;
    }
    if (d && d->power_up_can_damage && (!overlay || !overlay->prevents_underlay_power_up_damage)) return true;
  }
  if (!overlay || cell.ocd.life == 0) return false;
  return overlay->power_up_can_damage;
}

void Accessor_InboosterMaracas::activate() {
  Accessor_Inbooster::activate();
  Main& m = main_object();
  m.main_sound_play_sfx(Main::SoundID::Puzzle_Inbooster_Maracas, -1, 0.01f);
  // Indexes run along rows of 11: cell 38 is column 38 % 11 = 5 and row 38 / 11 = 3.
  transform().set_local_position(m.screen_puzzle_calculate_chip_pos(cell_index % 11, cell_index / 11, false));
  if (!anim.play("Maracas")) {
    damage_chip();
    completed();
  }
}

void Accessor_InboosterMaracas::damage_chip() {
  Main& m = main_object();
  m.screen_puzzle_set_turn_state(TS::Element_Processing, false);
  m.screen_puzzle_turn_started();
  engine::Log::info("[recording] Test, maracas set to element processing");
  m.damage_chip(m.spv_ns.board.get_cell_at_index(cell_index), Board::inbooster_1, uid(), true, false, false, false,
                false, -1);
  m.screen_puzzle_shake("Shake_Bomb");
}

void Accessor_InboosterMaracas::completed() {
  back_to_pool();
  common_end();
}

// ---- party whistle ----

void Accessor_InboosterPartyWhistle::activate() {
  Accessor_Inbooster::activate();
  Main& m = main_object();
  const auto& board = m.spv_ns.board;
  is_v = false;
  damaged_coords.clear();
  markers = find_marker_children(game_object(), 1);
  transform().set_local_position(m.screen_puzzle_calculate_chip_pos(board.max.x, cell_index / 11, false));
  m.screen_puzzle_shake("Shake_PartyWhistle");
  m.main_sound_play_sfx(Main::SoundID::Puzzle_Inbooster_Party_Whistle, -1, 0.01f);
  m.screen_puzzle_add_sweeping_inbooster(this);
  // The clip is picked by board width, so a width of 9 asks for "PartyWhistleH9".
  if (!anim.play("PartyWhistleH" + std::to_string(board.size.x))) {
    activate_vertical();
    completed();
  }
}

void Accessor_InboosterPartyWhistle::activate_vertical() {
  Main& m = main_object();
  const auto& board = m.spv_ns.board;
  auto* column = dynamic_cast<Accessor_InboosterPartyWhistle*>(m.screen_puzzle_get_inbooster_view(2));
  if (!column) return;
  column->cell_index = cell_index;
  column->is_v = true;
  // The column view does not go through activate, so its state is reset by hand; with ended_ still
  // true from an earlier use, common_end would return early and leave input off.
  column->ended_ = false;
  column->damaged_coords.clear();
  column->markers = find_marker_children(column->game_object(), 1);
  column->transform().set_local_position(m.screen_puzzle_calculate_chip_pos(cell_index % 11, board.max.y, false));
  m.main_sound_play_sfx(Main::SoundID::Puzzle_Inbooster_Party_Whistle, -1, 0.01f);
  m.screen_puzzle_add_sweeping_inbooster(column);
  if (!column->anim.play("PartyWhistleV" + std::to_string(board.size.y))) column->completed();
}

void Accessor_InboosterPartyWhistle::sweep_step() {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  // The whistle's clip moves its marker.
  for (auto* marker : markers) {
    if (!marker || !marker->active_in_hierarchy()) continue;
    const Board::Int2 c = m.calculate_cell_coord_from_world_pos(marker->transform().position());
    Board::Cell& cell = board.get_cell_at_safe(c.x, c.y);
    // Cells rejected here are not remembered, so a chip that arrives while the marker is still
    // over the cell can be hit.
    if (&cell == &board.empty_cell || !cell.is_enabled || (cell.cd.cid == 0 && cell.ocd.cid == 0)) continue;
    // A marker can stay over one cell for several frames; the list limits that cell to one hit per
    // view. Row and column views have separate lists, so the cell where they cross can be hit by
    // both.
    if (std::find(damaged_coords.begin(), damaged_coords.end(), c) != damaged_coords.end()) continue;
    damaged_coords.push_back(c);
    m.damage_chip(cell, Board::inbooster_2, uid(), false, false, false, false, false, -1);
  }
}

void Accessor_InboosterPartyWhistle::completed() {
  engine::Log::info(std::string("completed ") + (is_v ? "True" : "False"));
  Main& m = main_object();
  m.screen_puzzle_remove_sweeping_inbooster(this);
  // Copied before the view goes back to its pool, so the choice below does not depend on what
  // pooling does to it. The row view stops after pooling, because the column still has to finish
  // the booster.
  const bool column = is_v;
  back_to_pool();
  if (!column) return;
  common_end();
  m.screen_puzzle_turn_started();
}

// ---- shuffle ----

bool Accessor_InboosterShuffle::can_activate() { return main_object().screen_puzzle_turn_operation_shuffle(true); }

void Accessor_InboosterShuffle::activate() {
  Accessor_Inbooster::activate();
  Main& m = main_object();
  m.screen_puzzle_turn_started();
  // The delayed call may fire late: when get gives null, dynamic_cast of null is null too, and the
  // call does nothing.
  engine::Ref<Accessor_Inbooster> self(this);
  // The animation's end stands in for its destruction: whatever the clip did, the
  // common end runs by then, so input is never left locked.
  m.screen_puzzle_delayed_call(5.0f, [self] {
    if (auto* view = dynamic_cast<Accessor_InboosterShuffle*>(self.get()); view && !view->ended_) view->completed();
  });
  if (!anim.play("Popup_WhirligigAnimation")) {
    m.screen_puzzle_set_turn_state(TS::Shuffle, true);
    completed();
  }
}

void Accessor_InboosterShuffle::completed() {
  back_to_pool();
  common_end();
}

// Changes the turn state and nothing else; no chip is moved here.
void Accessor_InboosterShuffle::trigger_shuffle() { main_object().screen_puzzle_set_turn_state(TS::Shuffle, true); }

}  // namespace Tovu
