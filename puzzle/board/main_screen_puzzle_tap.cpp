/*
 * Turns a tap into hits on the board and keeps the chips' group hints current. Both jobs rest on
 * one recursive flood fill that appends cell indexes to a caller's list, with a predicate deciding
 * which neighbours belong. A tap resets the shared counters, floods, spends the move, hits the
 * group and, from five chips up, leaves a task from which the element-processing stage places the
 * power-up. The list count has to be zero before a flood, and the size limits for hints and for
 * power-ups have to agree.
 */
#include "puzzle/board/main_screen_puzzle_tap.h"

#include <array>
#include <vector>

#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/accessor_chip_powerup.h"

namespace Tovu {

using TS = ScreenPuzzleTurnState;

Main& MainScreenPuzzleTap::main() { return static_cast<Main&>(*this); }

void MainScreenPuzzleTap::on_chip_tapped(int32_t cell_index) {
  on_chip_tapped(main().spv_ns.board.get_cell_at_index(cell_index));
}

void MainScreenPuzzleTap::on_chip_tapped(Board::Cell& cell) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  const int32_t tapped_index = Board::get_cell_index(cell);
  engine::Log::info("[recording] on_chip_tapped: " + std::to_string(cell.x) + " " + std::to_string(cell.y));
  m.analytics_puzzle_recording_move_tap(tapped_index);
  spv.num_will_be_blasted_cells = 0;
  spv.game_session_end_process_completed = false;
  spv.num_cascading_blasts = 0;
  spv.num_processed_cascading_blasts = 0;
  ++spv.frame_index;

  // screen_puzzle_turn_started clears move_made_in_turn, so the flags are set after it.
  auto spend_move = [&] {
    m.screen_puzzle_set_turn_state(TS::Element_Processing, false);
    m.screen_puzzle_turn_started();
    m.screen_puzzle_ui_update_remaining_moves(spv.remaining_moves - 1, false);
    spv.move_made_in_turn = true;
    spv.move_made_in_level = true;
  };

  if (!Board::is_basic_chip(cell.cd.cid)) {
    spend_move();
    m.damage_chip(cell, cell.cd.cid, -1, true, false, false, false, false, -1);
    return;
  }

  screen_puzzle_flood_select_chips(cell, cell, cell.cd, spv.will_be_blasted_cells, spv.num_will_be_blasted_cells,
                                   &MainScreenPuzzleTap::flood_to_same_coloured);
  const int32_t n = spv.num_will_be_blasted_cells;
  if (n < 2) {
    m.main_sound_play_sfx(Main::SoundID::Puzzle_Tap, -1, 0.01f);
    if (cell.cd.acc) cell.cd.acc->play_tap();
    return;
  }
  spend_move();
  const ChipDefinition* tapped_def = spv.cdefs.find(cell.cd.cid);
  const auto colour = tapped_def ? static_cast<int32_t>(tapped_def->color) : 2;
  PuzzleTask* task = nullptr;
  if (n >= 5) {
    // The pointer holds while the group is hit, because a task group's slots are allocated once
    // and adding a task does not grow them. If the group is full this is the shared empty task,
    // which has index -1 and was given no combo_powerups buffer, hence the index test in the loop.
    task = &m.screen_puzzle_add_pt_element_processing();
    task->cid = PuzzleTask::POWERUP_CREATION_CID;
    task->num_combo_powerups = 0;
  }
  std::vector<Main::EventsPuzzleCollectData> collected;
  collected.reserve(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    Board::Cell& member = board.get_cell_at_index(spv.will_be_blasted_cells[k]);
    if (n >= 5 && task->index >= 0 && task->num_combo_powerups < PuzzleTask::MAX_COMBO_POWERUPS) {
      // The view passes from the cell to the task before the hit, so damage_chip finds the cell
      // without one. Past MAX_COMBO_POWERUPS the views stay with their cells.
      task->combo_powerups[task->num_combo_powerups++] = member.cd.acc;
      member.cd.acc = nullptr;
    }
    collected.push_back({member.cd.cid, member.x, member.y});
    // The damager is the tapped cell's chip as it stands now: the tapped chip goes first, so
    // every later member is hit with damager id 0.
    m.damage_chip(member, board.get_cell_at_index(tapped_index).cd.cid, -1, true, n >= 5, n >= 5, false, true,
                  spv.match_index);
  }
  // Raised after the loop, so the whole group is hit under one match_index.
  ++spv.match_index;
  m.events_puzzle_collect_tween(Main::EventID::E2_Neon, collected.data(), static_cast<int32_t>(collected.size()));
  if (n >= 5) board.set_cd_busy(tapped_index, true, false);

  int16_t powerup = 0;
  // The largest size is tested first: a group of 8 fails the test for 9 and makes a bomb, 5 or 6
  // make a rocket, and 2 to 4 leave powerup at 0 with just the blast sound.
  if (n >= 9) {
    powerup = MainScreenPuzzlePowerup::powerup_for_group_size(n, static_cast<ChipDefinition::Color>(colour), false);
    m.main_sound_play_sfx(Main::SoundID::Puzzle_Powerup_Creation_Disco, -1, 0.01f);
  } else if (n >= 7) {
    powerup = Board::power_up_bomb_id;
    m.main_sound_play_sfx(Main::SoundID::Puzzle_Powerup_Creation, -1, 0.01f);
  } else if (n >= 5) {
    const int32_t made = m.av_ns.ppa.num_powerup_gen[0] + m.av_ns.ppa.num_powerup_gen[1];
    // On level index 2 the first two rockets come in a fixed order, ids[0] with made at 0 and
    // ids[1] with made at 1. After that, as on other levels, the low bit of a random number picks.
    if (board.pld.level_index == 2 && made == 0) {
      powerup = Board::power_up_rocket_ids[0];
    } else if (board.pld.level_index == 2 && made == 1) {
      powerup = Board::power_up_rocket_ids[1];
    } else {
      powerup = (m.rnd_puzzle.next() & 1) ? Board::power_up_rocket_ids[1] : Board::power_up_rocket_ids[0];
    }
    m.main_sound_play_sfx(Main::SoundID::Puzzle_Powerup_Creation, -1, 0.01f);
    spv.is_powerup_created_this_turn = true;
  } else {
    m.main_sound_play_sfx(Main::SoundID::Puzzle_Blast, -1, 0.01f);
  }
  if (task) {
    task->bomb_size = powerup;
    task->cell_index = static_cast<int16_t>(tapped_index);
  }
}

bool MainScreenPuzzleTap::overlay_allows(const Board::Cell& cell) {
  if (cell.ocd.cid <= 0) return true;
  // Match damage alone counts here; unlike in the shuffle, an overlay that merely stops the fall
  // lets the search through. So does an overlay id without a definition.
  const ChipDefinition* overlay = main().spv_ns.cdefs.find(cell.ocd.cid);
  return !overlay || !overlay->prevents_underlay_match_damage;
}

// Depth-first: the cell is added, then each accepted neighbour recurses. cur_cell itself is not
// put to the predicate, so a starting cell that must qualify has to be tested separately, and a
// lone chip gives a count of 1. The scan for a known index prevents duplicates and also stops the
// recursion from going round in circles. When chip_indexes is full, further cells are dropped and
// num_chips stays at its size.
void MainScreenPuzzleTap::screen_puzzle_flood_select_chips(Board::Cell& cur_cell, const Board::Cell& initial_cell,
                                                           const Board::ChipData& initial_cell_cd,
                                                           std::span<int16_t> chip_indexes, int32_t& num_chips,
                                                           SelectorPredicate selector_predicate) {
  const auto i = static_cast<int16_t>(cur_cell.x + Board::MAX_SIZE * cur_cell.y);
  for (int32_t k = 0; k < num_chips; ++k) {
    if (chip_indexes[k] == i) return;
  }
  if (num_chips >= static_cast<int32_t>(chip_indexes.size())) return;
  chip_indexes[num_chips++] = i;
  auto& board = main().spv_ns.board;
  for (const auto& d : main().spv_ns.neighbour_deltas) {
    Board::Cell& next = board.get_cell_at_safe(cur_cell.x + d.x, cur_cell.y + d.y);
    if (&next == &board.empty_cell) continue;
    // The starting chip is passed on unchanged, so neighbours are matched with it and not with the
    // cell they were reached from.
    if ((this->*selector_predicate)(next, initial_cell, initial_cell_cd)) {
      screen_puzzle_flood_select_chips(next, initial_cell, initial_cell_cd, chip_indexes, num_chips,
                                       selector_predicate);
    }
  }
}

bool MainScreenPuzzleTap::flood_to_same_coloured(Board::Cell& cur_cell, const Board::Cell&,
                                                 const Board::ChipData& initial_cell_cd) {
  if (cur_cell.cd.cid <= 0 || !Board::is_basic_chip(cur_cell.cd.cid)) return false;
  const auto& cdefs = main().spv_ns.cdefs;
  const ChipDefinition* own = cdefs.find(cur_cell.cd.cid);
  const ChipDefinition* initial = cdefs.find(initial_cell_cd.cid);
  // Colour is compared, not cid, so different ids of one colour would join; a missing definition
  // on either side keeps the cell out.
  if (!own || !initial || own->color != initial->color) return false;
  return overlay_allows(cur_cell);
}

bool MainScreenPuzzleTap::screen_puzzle_flood_to_same_coloured_not_busy(Board::Cell& cur_cell,
                                                                        const Board::Cell& initial_cell,
                                                                        const Board::ChipData& initial_cell_cd) {
  return flood_to_same_coloured(cur_cell, initial_cell, initial_cell_cd) && !cur_cell.cd.is_busy;
}

bool MainScreenPuzzleTap::screen_puzzle_flood_to_same_coloured_busy(Board::Cell& cur_cell,
                                                                    const Board::Cell& initial_cell,
                                                                    const Board::ChipData& initial_cell_cd) {
  return flood_to_same_coloured(cur_cell, initial_cell, initial_cell_cd) && cur_cell.cd.is_busy;
}

// The starting chip is ignored, so power-ups of different kinds join into one group.
bool MainScreenPuzzleTap::flood_to_powerups(Board::Cell& cur_cell, const Board::Cell&, const Board::ChipData&) {
  return Board::is_power_up(cur_cell.cd.cid) && !main().screen_puzzle_is_disco_generated(cur_cell.cd.uid) &&
         overlay_allows(cur_cell);
}

bool MainScreenPuzzleTap::screen_puzzle_flood_to_powerups_for_cell_processing(Board::Cell& cur_cell,
                                                                              const Board::Cell& initial_cell,
                                                                              const Board::ChipData& initial_cell_cd) {
  if (!flood_to_powerups(cur_cell, initial_cell, initial_cell_cd)) return false;
  const auto* view = dynamic_cast<Accessor_ChipPowerup*>(cur_cell.cd.acc.get());
  return view && !view->creation_anim_in_progress;
}

Board::Int2 MainScreenPuzzleTap::get_size(int16_t cid, const ChipDefinition::ChipCustomData& custom) {
  auto& spv = main().spv_ns;
  const ChipDefinition* def = spv.cdefs.find(cid);
  if (!def) return {1, 1};
  const auto size = spv.serializers.get_size(*def, custom);
  return {size.first, size.second};
}

Board::Int2 MainScreenPuzzleTap::get_size(const Board::ChipData& cd) { return get_size(cd.cid, cd.custom); }

bool MainScreenPuzzleTap::is_1x1(int16_t cid, const ChipDefinition::ChipCustomData& custom) {
  const Board::Int2 size = get_size(cid, custom);
  // A sum of 2 means 1 by 1 for sides of at least 1; a 2 by 1 piece gives 3. An id without a
  // definition counts as 1 by 1.
  return size.x + size.y == 2;
}

bool MainScreenPuzzleTap::is_1x1(const Board::ChipData& cd) { return is_1x1(cd.cid, cd.custom); }

// Floods anew from each free basic chip, so a group of six is found six times with the same
// result; the state test below keeps the clip from being sampled again. Busy chips are left out,
// so a hint can be based on fewer chips than a tap would take.
void MainScreenPuzzleTap::screen_puzzle_process_cell_groups() {
  Main& m = main();
  auto& spv = m.spv_ns;
  if (spv.editor_mode) return;
  auto& board = spv.board;
  ++spv.frame_index;
  std::array<int16_t, ScreenPuzzleVarsNonSerializable::MAX_GROUP_CELLS> group{};
  for (int32_t y = board.min.y; y <= board.max.y; ++y) {
    for (int32_t x = board.min.x; x <= board.max.x; ++x) {
      Board::Cell& cell = board.get_cell_at(x, y);
      if (!cell.is_enabled || cell.cd.is_busy || cell.cd.cid == 0) continue;
      const bool blocked = !overlay_allows(cell);
      if (!Board::is_power_up(cell.cd.cid) || blocked) {
        if (!Board::is_basic_chip(cell.cd.cid)) continue;
        int32_t g = 0;
        screen_puzzle_flood_select_chips(cell, cell, cell.cd, group, g,
                                         &MainScreenPuzzleTap::screen_puzzle_flood_to_same_coloured_not_busy);
        uint8_t state = Accessor_Chip::Basic;
        const char* clip = "Reset_State_Basic";
        // The flood adds its starting cell untested, so a blocked chip could gather its free
        // neighbours. Cutting g to 1 leaves just group[0], the chip itself, and sets it back to
        // Basic.
        if (blocked) {
          g = 1;
        } else if (g >= 9) {
          state = Accessor_Chip::Disco;
          clip = "Reset_State_Disco";
        } else if (g >= 7) {
          state = Accessor_Chip::Bomb;
          clip = "Reset_State_Bomb";
        } else if (g >= 5) {
          state = Accessor_Chip::Rocket;
          clip = "Reset_State_Rocket";
        }
        for (int32_t k = 0; k < g; ++k) {
          Accessor_Chip* view = board.get_cell_at_index(group[k]).cd.acc;
          if (!view) continue;
          if (state != (view->cell_group_flags & 7)) view->anim.sample(clip, 0);
          view->cell_group_flags = state;
        }
      } else {
        int32_t g = 0;
        screen_puzzle_flood_select_chips(cell, cell, cell.cd, group, g,
                                         &MainScreenPuzzleTap::screen_puzzle_flood_to_powerups_for_cell_processing);
        auto* view = dynamic_cast<Accessor_ChipPowerup*>(cell.cd.acc.get());
        if (!view) continue;
        engine::Vec3 p = m.screen_puzzle_calculate_chip_pos(x, y, false);
        // Touching power-ups are drawn in the fall layer; a single one goes back to its usual
        // depth unless its creation animation is still in progress.
        if (g >= 2) {
          m.screen_puzzle_set_zwindow(p, Board::ZWindow::LAYER6_FALL);
          view->transform().set_local_position(p);
        } else if (!view->creation_anim_in_progress) {
          view->transform().set_local_position(p);
        }
      }
    }
  }
}

}  // namespace Tovu
