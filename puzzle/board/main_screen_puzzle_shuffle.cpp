// The shuffle stage of the turn machine (MainScreenPuzzleTurn): a board without a
// move is rearranged so that a pair of one colour stands side by side; the chips
// fly to their new cells and the board changes all at once when they land. Where
// no pair can be made the board stays as it is and, with no power-up on it either,
// the compensation popup is asked for. The shuffle booster runs it with power-ups
// moving too, and tests it first with check_only.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/weighted_probability_list.h"
#include "engine/anim/tweens.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/board/main_screen_puzzle_turn.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

using TS = ScreenPuzzleTurnState;

namespace {

// These values live in spv.pt_for_shuffle.cid, and the turn machine compares that field with the
// plain numbers 3 and 0: it holds the Shuffle state until it reads 3 and writes 0 to arm a new
// run. Renumbering the phases would break that link.
constexpr int32_t PHASE_NONE = 0;
constexpr int32_t PHASE_STARTING = 1;
constexpr int32_t PHASE_ANIMATING = 2;
constexpr int32_t PHASE_DONE = 3;

// Shuffles in a row without a turn of the player's in between before the board is
// left as it is (a board whose pair the fall breaks up again would loop forever).
constexpr int32_t MAX_SHUFFLES_WITHOUT_A_TURN = 5;

using Cells = WeightedProbabilityList<int32_t>;

}  // namespace

// Called on each update while the turn state is Shuffle, so the phase decides whether there is
// work left. False means the board was not shuffled, or a check found no way to do it; true means
// a shuffle is possible, has begun or needs nothing more from this call. A check returns before
// any cell changes, though its seed search still draws from rnd_puzzle.
bool MainScreenPuzzleTurn::screen_puzzle_turn_operation_shuffle(bool check_only) {
  Main& m = main();
  auto& spv = spv_ns;
  auto& board = spv.board;
  auto& rnd = m.rnd_puzzle;
  auto set_phase = [&](int32_t p) { spv.pt_for_shuffle.cid = static_cast<int16_t>(p); };
  const int32_t current = spv.pt_for_shuffle.cid;

  if (check_only) set_phase(PHASE_NONE);
  if (spv.puzzle_complete_result_state != ScreenPuzzleCompleteResultState::Not_Complete) {
    if (!check_only) screen_puzzle_set_turn_state(TS::Waiting_User_Tap, false);
    set_phase(PHASE_DONE);
    return false;
  }
  // Later updates must not start a second set of tweens; the delayed call at the end of this
  // method finishes the run.
  if (!check_only && (current == PHASE_ANIMATING || current == PHASE_DONE)) return true;
  if (check_only || current == PHASE_NONE) {
    spv.pt_for_shuffle.cell_index = 1;
    spv.pt_for_shuffle.index = 0;
    set_phase(PHASE_STARTING);
    if (!check_only) ++m.av_ns.ppa.num_shuffles;
  }
  set_phase(PHASE_ANIMATING);

  const bool with_booster = spv.selected_inbooster == 2;
  // An overlay pins the chip under it if it stops the fall or match damage. An overlay id without
  // a definition does not pin, so that chip still moves.
  auto blocked = [&](const Board::Cell& cell) {
    if (cell.ocd.cid <= 0) return false;
    const ChipDefinition* overlay = spv.cdefs.find(cell.ocd.cid);
    return overlay && (overlay->prevents_underlay_fall || overlay->prevents_underlay_match_damage);
  };
  auto give_up = [&](const char* why) {
    // PHASE_DONE has to come before the state change, as screen_puzzle_set_turn_state does not
    // leave Shuffle until it reads 3. The true passed there skips the move search, which could
    // send the board straight back to Shuffle.
    set_phase(PHASE_DONE);
    if (check_only) return false;
    engine::Log::warning(std::string("[shuffle] ") + why + "; the board stays as it is");
    screen_puzzle_set_turn_state(TS::Waiting_User_Tap, true);
    return false;
  };

  // A loop of shuffles that never gives the player a move ends here.
  if (!check_only) {
    // turn_index grows in screen_puzzle_turn_started, so an unchanged value means the board is
    // shuffled again with no turn in between. Runs counted 1 to 5 go ahead; the sixth is refused
    // below.
    if (m.pu_ns.shuffle_turn_index == spv.turn_index) {
      ++m.pu_ns.shuffles_without_a_turn;
    } else {
      m.pu_ns.shuffle_turn_index = spv.turn_index;
      m.pu_ns.shuffles_without_a_turn = 1;
    }
  }

  Cells candidates;
  std::array<Cells, 6> colours;
  Cells powerups;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = board.get_cell_at_index(i);
    if (!cell.is_enabled || cell.cd.cid == 0) continue;
    // The cell returned for i can have a different index of its own, so the index is taken from
    // the cell, and add_if_missing keeps a cell met twice from being listed twice.
    const int32_t index = Board::get_cell_index(cell);
    if (Board::is_basic_chip(cell.cd.cid) && !blocked(cell)) {
      candidates.add_if_missing(index, 1);
      // Ids 2 to 7 map to colours 0 to 5, so a chip with cid 4 lands in colours[2]; a basic id
      // outside that span would index past the array.
      colours[static_cast<size_t>(cell.cd.cid - 2)].add_if_missing(index, 1);
    } else if (Board::is_power_up(cell.cd.cid)) {
      if (with_booster) {
        if (!blocked(cell)) {
          candidates.add_if_missing(index, 1);
          powerups.add_if_missing(index, 1);
        }
      } else {
        // These power-ups stay put but are still counted, blocked or not, since finish_give_up
        // asks whether the board has one.
        powerups.add_if_missing(index, 1);
      }
    }
  }
  auto finish_give_up = [&](const char* why) {
    const bool no_powerups = powerups.count() == 0;
    const bool result = give_up(why);
    if (!check_only) {
      if (no_powerups) m.pu_ns.popups_requested.push_back(static_cast<int32_t>(Main::PopupID::Shuffle_Compensation));
      spv.selected_inbooster = -1;
    }
    return result;
  };
  if (!check_only && m.pu_ns.shuffles_without_a_turn > MAX_SHUFFLES_WITHOUT_A_TURN) {
    return finish_give_up("shuffles keep leaving the board without a move");
  }

  // Seed search: a candidate with a usable neighbour.
  std::vector<int32_t> seeds;
  Cells neighbours;
  int32_t v = -1;
  bool refilled = false;
  // Draws cells at random until one has a neighbour that is empty or holds a basic chip. If the
  // movable cells run out, empty cells get one chance as seeds; refilled limits that to a single
  // pass, so the loop ends. v is -1 when nothing fits, otherwise v and a are the two touching
  // cells the pair will fill.
  while (candidates.count() > 0) {
    v = candidates.get_random_item_and_remove(rnd);
    seeds.push_back(v);
    neighbours.clear();
    const int32_t vx = v % Board::MAX_SIZE;
    const int32_t vy = v / Board::MAX_SIZE;
    for (const auto& d : spv.neighbour_deltas) {
      Board::Cell& n = board.get_cell_at_safe(vx + d.x, vy + d.y);
      if (&n == &board.empty_cell || blocked(n) || !n.is_enabled) continue;
      if (n.cd.cid == 0 || Board::is_basic_chip(n.cd.cid)) neighbours.add_if_missing(Board::get_cell_index(n), 1);
    }
    if (neighbours.count() > 0) break;
    v = -1;
    if (refilled || candidates.count() > 0) continue;
    refilled = true;
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
      Board::Cell& cell = board.get_cell_at_index_no_link(i);
      if (cell.is_enabled && cell.cd.cid == 0 && !blocked(cell)) candidates.add_if_missing(i, 1);
    }
  }
  if (v < 0) return finish_give_up("no cell has a free neighbour");
  const int32_t a = neighbours.get_random_item(rnd);

  Cells pairs;
  for (int32_t c = 0; c < 6; ++c) {
    if (colours[c].count() >= 2) pairs.add(c, 1);
  }
  // No colour has two chips, so each colour present has exactly one, and one chip is recoloured to
  // match another. With single chips of cid 2 and 5 and a draw of h = 0, o = 3, the cid 5 chip
  // becomes cid 2, colours[0] holds two cells and colour 0 is the pair. That takes at least two
  // colours.
  if (pairs.count() == 0) {
    Cells present;
    for (int32_t c = 0; c < 6; ++c) {
      if (colours[c].count() >= 1) present.add(c, 1);
    }
    if (present.count() < 2) return finish_give_up("fewer than two colours on the board");
    if (check_only) {
      set_phase(PHASE_DONE);
      return true;
    }
    const int32_t h = present.get_random_item_and_remove(rnd);
    const int32_t o = present.get_random_item_and_remove(rnd);
    const int32_t i = colours[o].get_random_item_and_remove(rnd);
    Board::Cell& cell = board.get_cell_at_index(i);
    const ChipDefinition* def = spv.cdefs.find(2 + h);
    Accessor_Chip* view = def ? m.screen_puzzle_get_chip_from_pool(*def) : nullptr;
    // The old chip is removed while cell.cd still describes it; the new id, view and uid are
    // written after that.
    m.screen_puzzle_remove_chip(cell, cell.cd, true, true, true);
    cell.cd.cid = static_cast<int16_t>(2 + h);
    engine::Log::info("Convert " + std::to_string(cell.cd.cid));
    cell.cd.acc = view;
    cell.cd.uid = view ? view->uid() : 0;
    cell.cd.life = def ? def->life : 1;
    if (view) m.screen_puzzle_prepare_chip(view, cell.x, cell.y);
    colours[h].add_if_missing(i, 1);
    pairs.add_if_missing(h, 1);
  } else if (check_only) {
    set_phase(PHASE_DONE);
    return true;
  }

  engine::Log::info("[shuffle-bug] Shuffle started");
  const int32_t c = pairs.get_random_item(rnd);
  const int32_t g = colours[c].get_random_item_and_remove(rnd);
  const int32_t k = colours[c].get_random_item_and_remove(rnd);
  for (int32_t s : seeds) candidates.add_if_missing(s, 1);
  int32_t g_target = v;
  int32_t k_target = a;
  // By default g goes to v and k to a. If one of them already sits on its goal the goals are
  // swapped, so both move: with v = 10, a = 11, k = 11 and g = 40, g flies to 11 and k to 10.
  if (a == k || v == g) {
    g_target = a;
    k_target = v;
  }

  struct Relocation {
    int32_t source_index;
    int32_t target_index;
    Board::ChipData cd;
  };
  auto relocations = std::make_shared<std::vector<Relocation>>();
  auto seq = engine::tweens::sequence();
  seq->set_id(MainScreenPuzzleBoard::BOARD_TWEEN_ID);
  const float start_d = m.screen_puzzle_cf("board.shuffle.starting_stretch_distance");
  const float land_d = m.screen_puzzle_cf("board.shuffle.landing_stretch_distance");
  const float start_t = m.screen_puzzle_cf("board.shuffle.starting_stretch_duration_in_secs");
  const float travel_t = m.screen_puzzle_cf("board.shuffle.travel_duration_in_secs");
  const float land_t = m.screen_puzzle_cf("board.shuffle.landing_stretch_duration_in_secs");
  auto stretch_pos2 = std::make_shared<engine::Vec3>();
  for (int32_t j = 0; j < Board::NUM_CELLS; ++j) {
    Board::Cell& cell = board.get_cell_at_index(j);
    if (Board::get_cell_index(cell) != j || !cell.is_enabled || cell.cd.cid == 0 || blocked(cell)) continue;
    const bool moves = Board::is_basic_chip(cell.cd.cid) || (with_booster && Board::is_power_up(cell.cd.cid));
    if (!moves) continue;
    int32_t t = -1;
    if (j == g) {
      t = g_target;
    } else if (j == k) {
      t = k_target;
    } else {
      // The two pair cells are reserved, so drawing one just drops it from the list. A chip that
      // draws its own cell puts it back for others and draws again, unless it was the last one
      // left: then t stays -1 and the chip keeps its place.
      while (candidates.count() > 0) {
        const int32_t drawn = candidates.get_random_item_and_remove(rnd);
        if (drawn != g_target && drawn != k_target && drawn != j) {
          t = drawn;
          break;
        }
        if (candidates.count() == 0) break;
        if (drawn == j) candidates.add(drawn, 1);
      }
    }
    if (t < 0) continue;
    relocations->push_back({j, t, cell.cd});
    Accessor_Chip* view = cell.cd.acc;
    if (!view) continue;
    const Board::Cell& target_cell = board.get_cell_at_index_no_link(t);
    engine::Vec3 target = m.screen_puzzle_calculate_chip_pos(target_cell.x, target_cell.y, false);
    engine::Vec3 now = view->transform().local_position();
    m.screen_puzzle_set_zwindow(target, Board::ZWindow::LAYER4_ABOVECHIPS);
    m.screen_puzzle_set_zwindow(now, Board::ZWindow::LAYER4_ABOVECHIPS);
    // n points from the goal back to the chip. With the chip at x = 5, the goal at x = 1 and both
    // distances 0.5, it backs off to 5.5, flies past the goal to 0.5 and settles at 1. A zero
    // length leaves n at zero and avoids dividing by it.
    engine::Vec3 n{now.x - target.x, now.y - target.y, 0};
    const float len = std::sqrt(n.x * n.x + n.y * n.y);
    if (len > 0) n = {n.x / len, n.y / len, 0};
    const engine::Vec3 start{now.x + n.x * start_d, now.y + n.y * start_d, now.z};
    const engine::Vec3 landing{target.x - n.x * land_d, target.y - n.y * land_d, target.z};
    *stretch_pos2 = landing;
    view->transform().set_local_position(now);
    auto own = engine::tweens::sequence();
    own->append(engine::tweens::move_local(view->transform(), start, start_t))
        .set_id(MainScreenPuzzleBoard::BOARD_TWEEN_ID);
    engine::Ref<Accessor_Chip> ref(view);
    own->append_callback([ref, stretch_pos2] {
      if (Accessor_Chip* v2 = ref.get()) {
        engine::Vec3 p = v2->transform().local_position();
        p.z = stretch_pos2->z;
        v2->transform().set_local_position(p);
      }
    });
    own->append(engine::tweens::move_local(view->transform(), landing, travel_t));
    own->append(engine::tweens::move_local(view->transform(), target, land_t));
    seq->join(own);
  }
  spv.selected_inbooster = -1;
  m.main_sound_play_sfx(Main::SoundID::Puzzle_Shuffle, -1, 0.01f);
  Main* mp = &m;
  // The board changes when every chip has landed (one timed call for all).
  m.screen_puzzle_delayed_call(start_t + travel_t + land_t, [mp, relocations] {
    auto& sp = mp->spv_ns;
    auto& b = sp.board;
    // Sources are cleared in a pass of their own before targets are written. With moves 3 to 7 and
    // 7 to 12 in a single pass, the chip just placed in 7 would be wiped when 7 was cleared as a
    // source.
    for (const auto& r : *relocations) {
      Board::Cell& src = b.get_cell_at_index(r.source_index);
      src.cd.cid = 0;
      src.cd.life = 0;
      src.cd.acc = nullptr;
      src.cd.frame_index = 0;
      src.cd.uid = 0;
    }
    for (const auto& r : *relocations) {
      Board::Cell& dst = b.get_cell_at_index(r.target_index);
      dst.cd = r.cd;
      if (dst.cd.acc) {
        dst.cd.acc->transform().set_local_position(mp->screen_puzzle_calculate_chip_pos(dst.x, dst.y, false));
      }
    }
    mp->screen_puzzle_process_cell_groups();
    sp.pt_for_shuffle.cid = PHASE_DONE;
    mp->screen_puzzle_set_turn_state(TS::Fall, false);
  });
  return true;
}

}  // namespace Tovu
