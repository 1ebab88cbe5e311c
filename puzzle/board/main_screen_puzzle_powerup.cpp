/*
 * Creates power-ups and combos on the puzzle board, sets up the tasks that run them and deals
 * their rocket and bomb damage. blast_powerup picks a combo or a plain power-up, and the activate
 * methods then move the views from their cells into a PuzzleTask. The merge methods fly the views
 * held by a task to one cell and start the clip there, and the damage helpers hit the cells. The
 * task carries the state between these steps, and its bomb_size changes meaning with the kind of
 * task. Combo ids run from -1 (best) to -6 and are pool keys too, so tables, constants and pools
 * must agree.
 */
#include "puzzle/board/main_screen_puzzle_powerup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/anim/tweens.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/accessor_chip_powerup_kinds.h"
#include "puzzle/elements/accessor_combo.h"
#include "puzzle/elements/chip_view_templates.h"

namespace Tovu {

// The cast is unchecked, so an object of this class must be the base part of a Main; on a
// standalone instance it would be undefined behaviour.
Main& MainScreenPuzzlePowerup::main() { return static_cast<Main&>(*this); }
const Main& MainScreenPuzzlePowerup::main() const { return static_cast<const Main&>(*this); }

namespace {

constexpr int32_t COMBO_POOL_SIZE = 11;
constexpr int32_t FX_POOL_SIZE = 50;

// The view template of each combo and disco-effect id.
struct EffectPool {
  // The key in chip_go_pools, which callers pass as pool_cid.
  int16_t id;
  const char* template_name;
  int32_t size;
};
// The ids -6 to -1 repeat the COMBO_ constants of the class and must change together with them,
// because blast_powerup uses the chosen combo id directly as the pool id for most combos.
constexpr std::array<EffectPool, 8> EFFECT_POOLS = {{
    {-6, "Combo_RocketRocket", COMBO_POOL_SIZE},
    {-5, "Combo_RocketBomb", COMBO_POOL_SIZE},
    {-4, "Combo_BombBomb", COMBO_POOL_SIZE},
    {-3, "Combo_DiscoRocket", COMBO_POOL_SIZE},
    {-2, "Combo_DiscoBomb", COMBO_POOL_SIZE},
    {-1, "Combo_DiscoDisco", COMBO_POOL_SIZE},
    {Board::powerup_fx_disco_ray_id, "Fx_DiscoRay", FX_POOL_SIZE},
    {Board::powerup_fx_disco_chip_id, "Fx_DiscoChip", FX_POOL_SIZE},
}};

// Rows of the combo table, in order: the two id ranges and the combo id.
struct ComboRow {
  // Both ranges include their ends; a single id such as the bomb is written as a range with equal
  // ends.
  int16_t a_first, a_last, b_first, b_last, combo;
};
// Only the first and last id of each kind are kept, so the id arrays have to be ascending and
// without gaps for the range tests to hold.
constexpr int16_t DISCO_FIRST = Board::power_up_disco_ids.front();
constexpr int16_t DISCO_LAST = Board::power_up_disco_ids.back();
constexpr int16_t ROCKET_FIRST = Board::power_up_rocket_ids.front();
constexpr int16_t ROCKET_LAST = Board::power_up_rocket_ids.back();
constexpr int16_t BOMB = Board::power_up_bomb_id;
// The rows must stay sorted from the best combo (-1) down to the weakest (-6): best_combo stops
// reading at the first row that can't beat what it already has.
constexpr std::array<ComboRow, 6> COMBO_ROWS = {{
    {DISCO_FIRST, DISCO_LAST, DISCO_FIRST, DISCO_LAST, -1},
    {DISCO_FIRST, DISCO_LAST, BOMB, BOMB, -2},
    {DISCO_FIRST, DISCO_LAST, ROCKET_FIRST, ROCKET_LAST, -3},
    {BOMB, BOMB, BOMB, BOMB, -4},
    {BOMB, BOMB, ROCKET_FIRST, ROCKET_LAST, -5},
    {ROCKET_FIRST, ROCKET_LAST, ROCKET_FIRST, ROCKET_LAST, -6},
}};

// Tries the pair both ways round, so a row written as disco + bomb also matches a bomb listed
// before a disco.
bool row_matches(const ComboRow& row, int16_t a, int16_t b) {
  auto in = [](int16_t v, int16_t lo, int16_t hi) { return v >= lo && v <= hi; };
  return (in(a, row.a_first, row.a_last) && in(b, row.b_first, row.b_last)) ||
         (in(b, row.a_first, row.a_last) && in(a, row.b_first, row.b_last));
}

// The default covers -6 but would also take NO_COMBO, so callers check for a combo first.
Main::SoundID combo_sound(int16_t combo) {
  switch (combo) {
    case -1: return Main::SoundID::Puzzle_Powerup_Combo_DiscoDisco;
    case -2: return Main::SoundID::Puzzle_Powerup_Combo_DiscoBomb;
    case -3: return Main::SoundID::Puzzle_Powerup_Combo_DiscoRocket;
    case -4: return Main::SoundID::Puzzle_Powerup_Combo_BombBomb;
    case -5: return Main::SoundID::Puzzle_Powerup_Combo_BombRocket;
    default: return Main::SoundID::Puzzle_Powerup_Combo_RocketRocket;
  }
}

// Shipped values of the power-up configuration numbers.
const std::map<std::string, float, std::less<>>& powerup_numbers() {
  // Built once on the first call. The transparent std::less<> lets a string_view be looked up
  // without making a std::string.
  static const std::map<std::string, float, std::less<>> numbers = {
      {"board.disco.allow_falling_time_in_secs", 0.9f},
      {"board.disco.ray_shoot_min_start_time_in_secs", 0.05f},
      {"board.disco.ray_shoot_max_start_time_in_secs", 0.35f},
      {"board.disco.ray_start_reach_to_target_duration_in_secs", 0.25f},
      {"board.disco.ray_end_reach_to_target_duration_in_secs", 0.2f},
      {"board.disco.chip_destroy_time_in_secs", 0.5f},
      {"board.disco.ray_destroy_time_in_secs", 0.45f},
      {"board.disco.chip_destroy_and_powerup_creation_secs_after_ray_end_reach_to_target", 0.1f},
      {"board.disco.step2_start_time_in_secs", 0.35f},
  };
  return numbers;
}

}  // namespace

// ---- the kinds ----

int16_t MainScreenPuzzlePowerup::powerup_for_group_size(int32_t n, ChipDefinition::Color colour, bool vertical_rocket) {
  // Disco ids follow the colour order, with colour value 2 as the first: colour 4 gives
  // DISCO_FIRST + 2. The colour must therefore be a real chip colour, as nothing here checks its
  // range. Sizes are tested from the largest down, so a group of 9 doesn't stop at the bomb.
  if (n >= 9) return static_cast<int16_t>(DISCO_FIRST + static_cast<int32_t>(colour) - 2);
  if (n >= 7) return BOMB;
  // The first rocket id is the horizontal one and the last the vertical one; the clip choices and
  // the rocket sweep rely on the same convention.
  if (n >= 5) return vertical_rocket ? ROCKET_LAST : ROCKET_FIRST;
  return 0;
}

int16_t MainScreenPuzzlePowerup::combo_for_pair(int16_t a, int16_t b) {
  for (const auto& row : COMBO_ROWS) {
    if (row_matches(row, a, b)) return row.combo;
  }
  return NO_COMBO;
}

// Compares each pair and keeps the highest combo id; NO_COMBO (-7) lies below the rest. For
// {rocket, bomb, disco}, the pair (0,1) gives -5, (0,2) raises it to -3 and (1,2) to -2, so the
// result is -2 with first = 1 and second = 2. These are positions in cids, not cell indices, and
// both stay -1 when nothing matches.
int16_t MainScreenPuzzlePowerup::best_combo(std::span<const int16_t> cids, int32_t n, int32_t& first, int32_t& second) {
  int16_t best = NO_COMBO;
  first = -1;
  second = -1;
  // Nothing ranks above disco + disco, so both loops end as soon as it is found.
  for (int32_t i = 0; i < n && best != COMBO_DISCO_DISCO; ++i) {
    for (int32_t j = i + 1; j < n && best != COMBO_DISCO_DISCO; ++j) {
      for (const auto& row : COMBO_ROWS) {
        // The rows below are weaker still. Stopping on an equal combo as well keeps the earliest
        // pair that made it.
        if (row.combo <= best) break;
        if (row_matches(row, cids[i], cids[j])) {
          best = row.combo;
          first = i;
          second = j;
          break;
        }
      }
    }
  }
  return best;
}

// The second delta table is appended after the first without removing duplicates, so the order of
// the tables is the hit order. Cells are filtered by the board's bounds only: a disabled cell
// inside them is still listed.
std::vector<int32_t> MainScreenPuzzlePowerup::screen_puzzle_bomb_area_cells(Board::Int2 centre, bool bomb_bomb) const {
  const auto& board = main().spv_ns.board;
  std::vector<int32_t> out;
  auto add = [&](std::span<const Board::Delta> deltas) {
    for (const auto& d : deltas) {
      const int32_t x = centre.x + d.dx;
      const int32_t y = centre.y + d.dy;
      if (x < board.min.x || x > board.max.x || y < board.min.y || y > board.max.y) continue;
      // With rows of 11 cells, the cell (3, 2) becomes 3 + 11 * 2 = 25.
      out.push_back(x + Board::MAX_SIZE * y);
    }
  };
  add(Board::bomb_neighbour_deltas);
  if (bomb_bomb) add(Board::combo_bomb_bomb_neighbour_deltas1);
  return out;
}

void MainScreenPuzzlePowerup::screen_puzzle_reset_powerups() {
  // The tuning is set aside because the assignment below puts the whole struct back to its
  // defaults, including last_activated_task at -1 and the music volume at 1.
  PowerupTuning tuning = pu_ns.tuning;
  pu_ns = PowerupVarsNonSerializable{};
  pu_ns.tuning = tuning;
  main().spv_ns.initial_fall_delay_prefix.clear();
}

// ---- pools ----

void MainScreenPuzzlePowerup::screen_puzzle_init_powerup_pools_once() {
  auto& spv = main().spv_ns;
  // Without templates no pool is registered, and later requests for a view end in the error path
  // of screen_puzzle_get_view_from_pool_of.
  if (!spv.view_templates) return;
  for (const auto& entry : EFFECT_POOLS) {
    engine::GameObject* object = spv.view_templates->find(entry.template_name);
    if (!object) {
      engine::Log::error(std::string("[puzzle] the view template ") + entry.template_name + " is missing");
      // One missing template costs only its own id; the remaining pools are still set up.
      continue;
    }
    // This map owns the pools, keyed by template instance, while chip_go_pools holds plain
    // pointers into it. The owner must therefore outlive those pointers. A repeated call finds the
    // slot filled and keeps the existing pool.
    auto& pool = spv.chip_go_pools_internal[object->instance_id()];
    if (!pool) pool = std::make_unique<ObjectPool<Accessor_Chip>>(*object, entry.size, false);
    spv.chip_go_pools[entry.id] = pool.get();
  }
}

// Returns null when the id has no pool, when there is no chip holder yet or when the pool yields
// no view, so callers have to test the result.
Accessor_Chip* MainScreenPuzzlePowerup::screen_puzzle_get_view_from_pool_of(int16_t pool_cid) {
  auto& spv = main().spv_ns;
  const auto it = spv.chip_go_pools.find(pool_cid);
  if (it == spv.chip_go_pools.end()) {
    engine::Log::error("[puzzle] no view pool for id " + std::to_string(pool_cid));
    return nullptr;
  }
  if (!spv.go_chips_holder) return nullptr;
  Accessor_Chip* view = it->second->get(&spv.go_chips_holder->transform());
  if (!view) return nullptr;
  // The definition and the pool id are assigned before init(), so that both are already in place
  // while it runs.
  view->cdef = spv.cdefs.ref(pool_cid);
  if (auto* combo = dynamic_cast<Accessor_Combo*>(view)) combo->pool_cid = pool_cid;
  view->init();
  return view;
}

// ---- merges ----

namespace {

// The first view nearest to the target in the board plane (strict comparison).
int32_t nearest_view(const PuzzleTask& pt, engine::Vec3 target, bool discos_only) {
  int32_t best = -1;
  float best_d = std::numeric_limits<float>::max();
  for (int32_t k = 0; k < pt.num_combo_powerups; ++k) {
    const Accessor_Chip* view = pt.combo_powerups[k];
    // Activation stores null for a listed cell that had no view, so gaps in the array are normal.
    if (!view) continue;
    if (discos_only && !(view->cdef && Board::is_power_up_disco(view->cdef->id))) continue;
    const engine::Vec3 p = view->transform().local_position();
    const float d = (p.x - target.x) * (p.x - target.x) + (p.y - target.y) * (p.y - target.y);
    if (d < best_d) {
      best_d = d;
      best = k;
    }
  }
  return best;
}

void fly_to(Accessor_Chip& view, engine::Vec3 target, const std::string& curve, float seconds,
            std::function<void()> done) {
  engine::Vec3 to = target;
  // The view keeps its own depth during the flight. Callers set its z window first; taking the
  // target's z would undo that layering.
  to.z = view.transform().local_position().z;
  auto tween = engine::tweens::move_local(view.transform(), to, seconds);
  tween->set_ease(curve).set_id(MainScreenPuzzleBoard::BOARD_TWEEN_ID);
  if (done) tween->on_complete(std::move(done));
}

}  // namespace

// Here pt.bomb_size is the id of the power-up to create, not an area size. The id is written to
// the cell first, so that the view prepared from the cell's data is the power-up's, and then the
// group's views fly to it and go back to their pools.
void MainScreenPuzzlePowerup::screen_puzzle_merge_chips_into_powerup(PuzzleTask& pt, const std::string& curve,
                                                                     float anim_start_time) {
  Main& m = main();
  auto& spv = m.spv_ns;
  spv.initial_fall_delay_prefix = "powerupcreation.";
  Board::Cell& cell = spv.board.get_cell_at_index(pt.cell_index);
  cell.cd.cid = pt.bomb_size;
  cell.cd.custom = {};
  spv.board.set_cd_busy(pt.cell_index, false, false);
  m.analytics_message_puzzle_powerup_generated(pt.bomb_size, false, false);
  m.screen_puzzle_prepare_chip_for_cd(cell, cell.cd);
  auto* view = dynamic_cast<Accessor_ChipPowerup*>(cell.cd.acc.get());
  const engine::Vec3 target = m.screen_puzzle_calculate_chip_pos(cell.x, cell.y, false);
  if (view) {
    // Lets the new view reach the task from its creation clip, whose events carry out the
    // remaining steps and free the task.
    view->pt_index = PuzzleTaskRef(pt);
    view->creation_anim_in_progress = true;
    // The tutorial step that centres on the new power-up reads it.
    m.mtv_ns.last_created_chip_uid = view->uid();
    if (Board::is_power_up_rocket(pt.bomb_size)) {
      // Reports pt.cid rather than the id of the new rocket, which is in pt.bomb_size.
      const Main::EventsPuzzleCollectData rocket{pt.cid, cell.x, cell.y};
      m.events_puzzle_collect_tween(Main::EventID::E9_Rocket_Rush, &rocket, 1);
    }
  }
  // Has to be found before the loop, which clears the entries it searches.
  const int32_t nearest = nearest_view(pt, target, false);
  for (int32_t k = 0; k < pt.num_combo_powerups; ++k) {
    Accessor_Chip* merging = pt.combo_powerups[k];
    pt.combo_powerups[k] = nullptr;
    if (!merging) continue;
    m.screen_puzzle_set_zwindow(merging->transform(),
                                k == nearest ? Board::ZWindow::LAYER2_MERGETOPCHIP : Board::ZWindow::LAYER3_MERGEMOVE);
    // The tween ends later, when the view may no longer exist, so the callback holds a checked
    // reference and does nothing if it has become null.
    engine::Ref<Accessor_Chip> ref(merging);
    Main* mp = &m;
    fly_to(*merging, target, curve, anim_start_time, [ref, mp] {
      if (Accessor_Chip* v = ref.get()) mp->screen_puzzle_return_chip_to_pool(v);
    });
  }
  if (!view) {
    // Not a power-up view: nothing would free the task.
    m.screen_puzzle_remove_pt_element_processing(pt);
    return;
  }
  const char* clip = pt.bomb_size == ROCKET_LAST ? "V_Create" : pt.bomb_size == ROCKET_FIRST ? "H_Create" : "Create";
  // The clip's events may run the creation steps at once (a clip without events),
  // which frees this task: play it last.
  view->play_creation(clip);
  // Only the view is used here, since pt may already have been freed by the call above.
  view->play_idle(false);
}

// Turns an activated task with several power-ups into one combo view. pt.cid holds the combo id,
// and for disco combos pt.bomb_size holds the id of the disco. The combo starts at the nearest
// merging power-up and flies to the tapped cell together with the others.
void MainScreenPuzzlePowerup::screen_puzzle_merge_powerups_into_combo(PuzzleTask& pt, const std::string& curve,
                                                                      float anim_start_time) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto* combo = dynamic_cast<Accessor_Combo*>(screen_puzzle_get_view_from_pool_of(pt.pool_cid));
  // The task already took the views from their cells, so they are handed back to their pools here
  // and the task is removed; otherwise both would be left on the board with nothing to finish
  // them.
  if (!combo) {
    engine::Log::error("[puzzle] no combo view for combo " + std::to_string(pt.cid));
    for (int32_t k = 0; k < pt.num_combo_powerups; ++k) {
      if (pt.combo_powerups[k]) m.screen_puzzle_return_chip_to_pool(pt.combo_powerups[k]);
    }
    m.screen_puzzle_remove_pt_element_processing(pt);
    return;
  }
  pt.acc = combo;
  combo->pt_index = PuzzleTaskRef(pt);
  m.analytics_message_puzzle_powerupcombo(pt.cid);
  // A range test is enough because the three disco combos are neighbours: -3, -2 and -1.
  const bool disco_combo = pt.cid >= COMBO_DISCO_ROCKET && pt.cid <= COMBO_DISCO_DISCO;
  if (disco_combo) {
    if (auto* disco = dynamic_cast<Accessor_ComboDisco*>(combo)) {
      const ChipDefinition* def = spv.cdefs.find(pt.bomb_size);
      disco->color = def ? def->color : ChipDefinition::Color::No_Color;
    }
  }
  const Board::Cell& cell = spv.board.get_cell_at_index(pt.cell_index);
  const engine::Vec3 target = m.screen_puzzle_calculate_chip_pos(cell.x, cell.y, false);
  const Main::EventsPuzzleCollectData merged{pt.cid, cell.x, cell.y};
  m.events_puzzle_collect_tween(Main::EventID::E1_Powerup_Merge, &merged, 1);
  // A disco combo starts from a disco even if another power-up is closer to the target. With no
  // qualifying view the index is -1, and the combo starts at the target itself.
  const int32_t nearest = nearest_view(pt, target, disco_combo);
  // The id of the power-up the combo starts from, which selects the matching clip below; 0 leads
  // to the neutral one.
  const int16_t t = nearest >= 0 && pt.combo_powerups[nearest]->cdef ? pt.combo_powerups[nearest]->cdef->id : 0;

  engine::Vec3 start = nearest >= 0 ? pt.combo_powerups[nearest]->transform().local_position() : target;
  // Changes only this position value; it reaches the combo's transform further down, after the
  // markers have been recorded.
  m.screen_puzzle_set_zwindow(start, Board::ZWindow::LAYER1_MERGECOMBO);
  for (int32_t k = 0; k < pt.num_combo_powerups; ++k) {
    Accessor_Chip* merging = pt.combo_powerups[k];
    if (!merging) continue;
    m.screen_puzzle_set_zwindow(merging->transform(),
                                k == nearest ? Board::ZWindow::LAYER2_MERGETOPCHIP : Board::ZWindow::LAYER3_MERGEMOVE);
    engine::Ref<Accessor_Chip> ref(merging);
    Main* mp = &m;
    fly_to(*merging, target, curve, anim_start_time, [ref, mp] {
      if (Accessor_Chip* v = ref.get()) mp->screen_puzzle_return_chip_to_pool(v);
    });
  }
  // Activation left this at -1; from 0 on the merge has begun.
  pt.progressTime = 0;
  // The flight callbacks now look after the merging views, so later loops over the task must not
  // touch them. num_combo_powerups_persistent still has the original count.
  pt.num_combo_powerups = 0;
  pt.timeAtLastFrame = m.screen_puzzle_now();
  pt.anim = CheckedRef<ChipClips>(&combo->anim, combo->life_token());
  // Drops old damage records, so that the new sweep doesn't take cells for already hit.
  pt.num_coords = 0;

  const char* clip = "";
  switch (pt.cid) {
    case COMBO_DISCO_ROCKET:
    case COMBO_DISCO_BOMB: clip = "Combo_DiscoPowerUp"; break;
    case COMBO_DISCO_DISCO: clip = "Combo_DiscoDisco"; break;
    case COMBO_BOMB_BOMB:
      // A rocket can lead even here: with two bombs and a rocket touching, bomb + bomb (-4) beats
      // bomb + rocket (-5), yet the rocket may be the nearest view.
      clip = t == ROCKET_FIRST  ? "Combo_BombBomb_HRocket"
             : t == ROCKET_LAST ? "Combo_BombBomb_VRocket"
                                : "Combo_BombBomb";
      break;
    case COMBO_ROCKET_ROCKET: clip = t == ROCKET_LAST ? "Combo_VRocketRocket" : "Combo_HRocketRocket"; break;
    case COMBO_BOMB_ROCKET:
      clip = t == ROCKET_FIRST ? "Combo_HRocketBomb" : t == ROCKET_LAST ? "Combo_VRocketBomb" : "Combo_BombRocket";
      break;
    default: break;
  }
  pt.ast = clip;
  combo->reset();
  const bool has_clip = combo->anim.has(clip);
  // The clip's first frame places the markers.
  if (has_clip) combo->anim.sample(clip, 0);
  // Marker start positions as at the tapped cell, so that the sweeps run along its
  // row and column whichever power-up the combo flies in from.
  combo->transform().set_local_position(target);
  // screen_puzzle_rocket_helper later reads these positions as the start of each marker's path.
  combo->initialize_marker_positions();
  combo->transform().set_local_position(start);
  fly_to(*combo, target, curve, anim_start_time, {});
  if (has_clip) combo->anim.play(clip);
}

// Stores the chip id of the most frequent free colour in pt.state. With counts {4, 7, 7, 0, 2, 1}
// the maximum is 7, the candidates are indices 1 and 2, and the draw gives state 3 or 4. If no
// chip qualifies, the state stays as it was, which is 0 after activation.
void MainScreenPuzzlePowerup::puzzle_select_disco_target_chip_id(PuzzleTask& pt) {
  Main& m = main();
  auto& spv = m.spv_ns;
  // One counter for each basic chip id from 2 to 7, at index id - 2. A further basic chip would
  // need a larger array and a longer loop below.
  std::array<int32_t, 6> counts{};
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& cell = spv.board.get_cell_at_index(i);
    if (!cell.is_enabled || cell.cd.is_busy || !Board::is_basic_chip(cell.cd.cid)) continue;
    if (disco_cell_blocked(cell)) continue;
    ++counts[static_cast<size_t>(cell.cd.cid - 2)];
  }
  const int32_t max = *std::max_element(counts.begin(), counts.end());
  if (max == 0) return;
  std::array<int32_t, 6> best{};
  int32_t num_best = 0;
  for (int32_t c = 0; c < 6; ++c) {
    if (counts[c] == max) best[num_best++] = c;
  }
  pt.state = 2 + best[m.rnd_puzzle.next(num_best)];
}

// Either overlay flag is enough to rule a cell out as a target; an overlay without a definition
// doesn't block.
bool MainScreenPuzzlePowerup::disco_cell_blocked(const Board::Cell& cell) const {
  if (cell.ocd.cid <= 0) return false;
  const ChipDefinition* overlay = main().spv_ns.cdefs.find(cell.ocd.cid);
  return overlay && (overlay->prevents_underlay_fall || overlay->prevents_underlay_match_damage);
}

// ---- activation ----

int16_t MainScreenPuzzlePowerup::blast_powerup(Board::Cell& cell, bool is_damager_player) {
  Main& m = main();
  auto& spv = m.spv_ns;
  std::array<int16_t, Board::NUM_CELLS> list{};
  int32_t n = 0;
  // Only a player's tap gathers neighbours. For other damage the list stays empty and the cell's
  // own power-up goes off alone.
  if (is_damager_player) {
    m.screen_puzzle_flood_select_chips(cell, cell, cell.cd, list, n, &Main::flood_to_powerups);
  }
  int16_t best = NO_COMBO;
  int32_t first = -1;
  int32_t second = -1;
  if (n >= 2) {
    std::array<int16_t, Board::NUM_CELLS> cids{};
    // Filled in the same order as list, so that first and second can index both arrays.
    for (int32_t k = 0; k < n; ++k) cids[k] = spv.board.get_cell_at_index(list[k]).cd.cid;
    best = best_combo(cids, n, first, second);
  }
  const std::span<const int16_t> listed(list.data(), static_cast<size_t>(n));
  PuzzleTask* task = nullptr;
  if (best != NO_COMBO) {
    m.main_sound_play_sfx(combo_sound(best), -1, 0.01f);
    if (best == COMBO_DISCO_DISCO) screen_puzzle_music_fade(false);
  }
  switch (best) {
    case COMBO_ROCKET_ROCKET:
    case COMBO_BOMB_ROCKET: task = &screen_puzzle_powerup_activate(cell, best, best, n, listed); break;
    case COMBO_BOMB_BOMB: task = &screen_puzzle_powerup_bomb_activate(7, cell, best, n, listed); break;
    case COMBO_DISCO_ROCKET:
    case COMBO_DISCO_BOMB:
    case COMBO_DISCO_DISCO: {
      const int16_t a = spv.board.get_cell_at_index(list[first]).cd.cid;
      const int16_t b = spv.board.get_cell_at_index(list[second]).cd.cid;
      // The pair comes in list order, so the disco may be either one. For disco + disco the first
      // is taken as the disco and the second as its partner.
      const int16_t disco = Board::is_power_up_disco(a) ? a : b;
      const int16_t partner = Board::is_power_up_disco(a) ? b : a;
      task = &screen_puzzle_powerup_disco_activate(cell, disco, partner, best, n, listed);
      break;
    }
    default: {
      // A count of 0 makes the activation take this cell's own view. For an id that is no power-up
      // the task stays null and last_activated_task becomes -1.
      const int16_t own = cell.cd.cid;
      if (own == BOMB) {
        task = &screen_puzzle_powerup_bomb_activate(3, cell, BOMB, 0, {});
      } else if (Board::is_power_up_rocket(own)) {
        task = &screen_puzzle_powerup_activate(cell, own, own, 0, {});
      } else if (Board::is_power_up_disco(own)) {
        task = &screen_puzzle_powerup_disco_activate(cell, own, 0, best, 0, {});
      }
      break;
    }
  }
  pu_ns.last_activated_task = task && task->index >= 0 ? task->index : -1;
  // Removal must come last: the ids above are read from these cells, and activation has by then
  // moved their views to the task, so they aren't removed along with the chips.
  for (int32_t k = 0; k < n; ++k) {
    Board::Cell& listed_cell = spv.board.get_cell_at_index(list[k]);
    m.screen_puzzle_remove_chip(listed_cell, listed_cell.cd, false, false, false);
  }
  return best;
}

// Fills a new task in one of two ways: with no list it takes the tapped cell's view as pt.acc,
// otherwise it collects the listed cells' views in combo_powerups for the merge. cid says what the
// task does and pool_cid where its combo view comes from.
PuzzleTask& MainScreenPuzzlePowerup::screen_puzzle_powerup_activate(Board::Cell& cell, int16_t cid, int16_t pool_cid,
                                                                    int32_t num_combo_powerups,
                                                                    std::span<const int16_t> combo_powerups) {
  Main& m = main();
  auto& spv = m.spv_ns;
  PuzzleTask& pt = m.screen_puzzle_add_pt_element_processing();
  // A negative index means no usable slot. Nothing has been taken from the cells yet, and callers
  // must make the same test before writing to the task.
  if (pt.index < 0) return pt;
  if (num_combo_powerups == 0) {
    pt.acc = cell.cd.acc;
    if (auto* view = dynamic_cast<Accessor_ChipPowerup*>(cell.cd.acc.get())) view->pt_index = PuzzleTaskRef(pt);
    // The view now belongs to the task; clearing the cell's pointer keeps a later removal of the
    // chip from taking it away.
    cell.cd.acc = nullptr;
    if (pt.acc) m.screen_puzzle_prepare_chip(pt.acc, cell.x, cell.y);
  } else {
    // Limited to the task's fixed array; views past the limit stay with their cells.
    const int32_t count = std::min<int32_t>(num_combo_powerups, static_cast<int32_t>(pt.combo_powerups.size()));
    for (int32_t k = 0; k < count; ++k) {
      Board::Cell& listed = spv.board.get_cell_at_index(combo_powerups[k]);
      Accessor_Chip* view = listed.cd.acc;
      pt.combo_powerups[k] = view;
      if (view) {
        // The view is about to lose its cell, so it remembers where it came from.
        view->cell_index_for_powerup = Board::get_cell_index(listed);
        if (auto* powerup = dynamic_cast<Accessor_ChipPowerup*>(view); powerup && powerup->go_combo_common_idle) {
          powerup->go_combo_common_idle->set_active(false);
        }
      }
      listed.cd.acc = nullptr;
    }
    pt.num_combo_powerups = count;
    pt.num_combo_powerups_persistent = count;
  }
  pt.pool_cid = pool_cid;
  pt.cid = cid;
  pt.cell_index = static_cast<int16_t>(Board::get_cell_index(cell));
  pt.time = m.screen_puzzle_now();
  pt.progressTime = -1;
  pt.state = 0;
  return pt;
}

PuzzleTask& MainScreenPuzzlePowerup::screen_puzzle_powerup_bomb_activate(int16_t size, Board::Cell& cell, int16_t cid,
                                                                         int32_t num_combo_powerups,
                                                                         std::span<const int16_t> combo_powerups) {
  PuzzleTask& pt = screen_puzzle_powerup_activate(cell, cid, cid, num_combo_powerups, combo_powerups);
  if (pt.index < 0) return pt;
  // An area size here, whereas the disco activation stores a chip id in the same field.
  pt.bomb_size = size;
  pt.disco_neighbour_cid = 1;
  return pt;
}

PuzzleTask& MainScreenPuzzlePowerup::screen_puzzle_powerup_disco_activate(Board::Cell& cell, int16_t disco_cid,
                                                                          int16_t neighbour_cid, int16_t combo_cid,
                                                                          int32_t num_combo_powerups,
                                                                          std::span<const int16_t> combo_powerups) {
  PuzzleTask* pt = nullptr;
  if (num_combo_powerups == 0) {
    // A plain disco has no pool entry of its own: it keeps its disco id as cid and borrows the
    // view pool of the disco + rocket combo.
    pt = &screen_puzzle_powerup_activate(cell, disco_cid, COMBO_DISCO_ROCKET, 0, {});
  } else {
    pt = &screen_puzzle_powerup_activate(cell, combo_cid, combo_cid, num_combo_powerups, combo_powerups);
    // screen_puzzle_merge_powerups_into_combo looks up the combo's colour from this id.
    if (pt->index >= 0) pt->bomb_size = disco_cid;
  }
  if (pt->index >= 0) pt->disco_neighbour_cid = neighbour_cid;
  return *pt;
}

// ---- damage routines ----

bool MainScreenPuzzlePowerup::screen_puzzle_rocket_helper(PuzzleTask& pt, int16_t cid, int32_t uid,
                                                          int32_t marker_start_index, int32_t marker_end_index,
                                                          const std::vector<engine::GameObject*>& go_markers) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  const Accessor_Chip* view = pt.acc;
  const float step = static_cast<float>(spv.piece_wh) / 4.0f;
  bool all_left = true;
  for (int32_t idx = marker_start_index; idx <= marker_end_index; ++idx) {
    if (idx < 0 || idx >= static_cast<int32_t>(go_markers.size())) return false;
    engine::GameObject* marker = go_markers[idx];
    if (!marker || !marker->active_in_hierarchy()) return false;
    const engine::Vec3 now = marker->transform().position();
    // Without a recorded start the path has no length, and only the marker's present cell is
    // examined.
    engine::Vec3 from = now;
    if (view && idx < static_cast<int32_t>(view->initial_marker_positions.size())) {
      from.x = view->initial_marker_positions[idx].x;
      from.y = view->initial_marker_positions[idx].y;
    }
    const float dx = now.x - from.x;
    const float dy = now.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Walk in quarter cells from the start, the current position included.
    const int32_t steps = static_cast<int32_t>(std::floor(length / step));
    // Overwritten at each sample, so what counts in the end is the marker's current position. A
    // horizontal rocket is judged by its column and a vertical one by its row.
    bool left = false;
    for (int32_t s = 0; s <= steps + 1; ++s) {
      const float f = s > steps || length <= 0 ? 1.0f : (static_cast<float>(s) * step) / length;
      const engine::Vec3 p{from.x + dx * f, from.y + dy * f, now.z};
      const Board::Int2 c = m.calculate_cell_coord_from_world_pos(p);
      if (cid == ROCKET_FIRST) {
        left = c.x < board.min.x || c.x > board.max.x;
      } else if (cid == ROCKET_LAST) {
        left = c.y < board.min.y || c.y > board.max.y;
      } else {
        // Other ids have no direction to test, so their markers don't hold back the result.
        left = true;
      }
      Board::Cell& cell = board.get_cell_at_safe(c.x, c.y);
      if (&cell != &board.empty_cell && cell.is_enabled && (cell.cd.cid != 0 || cell.ocd.cid != 0) &&
          !screen_puzzle_rocket_helper_did_rocket_already_damaged_cell(pt, c, idx)) {
        m.damage_chip(cell, cid, uid, false, false, false, false, false, -1);
        m.screen_puzzle_process_cell_groups();
      }
      if (f >= 1.0f) break;
    }
    all_left = all_left && left;
  }
  return all_left;
}

// Not a pure query: when the pair of cell and uid is new, it is noted and false is returned, so
// the next call with the same pair gives true. The rocket sweep passes the marker index as uid,
// which lets two markers each hit the same cell once.
bool MainScreenPuzzlePowerup::screen_puzzle_rocket_helper_did_rocket_already_damaged_cell(PuzzleTask& pt,
                                                                                          Board::Int2 coord,
                                                                                          int32_t uid) {
  for (int32_t i = 0; i < pt.num_coords; ++i) {
    auto& record = pt.coords[i];
    if (record.coord[0] != coord.x || record.coord[1] != coord.y) continue;
    for (int32_t k = 0; k < record.num_uids; ++k) {
      if (record.uids[k] == uid) return true;
    }
    if (record.num_uids < ElementProcessingRocketHelperRecord::MAX_UIDS) record.uids[record.num_uids++] = uid;
    return false;
  }
  if (pt.num_coords < static_cast<int32_t>(pt.coords.size())) {
    auto& record = pt.coords[pt.num_coords++];
    record.coord = {coord.x, coord.y};
    record.uids[0] = uid;
    record.num_uids = 1;
  }
  return false;
}

// Makes one damage_chip call per delta, in table order and without the rocket's hit records, so a
// cell is hit as often as the deltas name it.
void MainScreenPuzzlePowerup::screen_puzzle_bomb_helper(int16_t cid, int32_t uid, std::span<const Board::Delta> deltas,
                                                        Board::Int2 coord) {
  Main& m = main();
  auto& board = m.spv_ns.board;
  for (const auto& d : deltas) {
    Board::Cell& cell = board.get_cell_at_safe(coord.x + d.dx, coord.y + d.dy);
    m.damage_chip(cell, cid, uid, false, false, false, false, false, -1);
  }
}

void MainScreenPuzzlePowerup::screen_puzzle_shake(const std::string& clip) { pu_ns.shakes.push_back(clip); }

// Fading out means half volume, not silence. Only the wanted level is stored here.
void MainScreenPuzzlePowerup::screen_puzzle_music_fade(bool in) { pu_ns.music_volume = in ? 1.0f : 0.5f; }

float MainScreenPuzzlePowerup::screen_puzzle_powerup_cf(std::string_view path) {
  auto& overrides = main().spv_ns.config_overrides;
  // An override that isn't a number is ignored, and the search goes on.
  if (const auto it = overrides.find(path); it != overrides.end() && it->second.is_number()) {
    return it->second.get<float>();
  }
  // The configuration document first; the values below stand in where it lacks one.
  try {
    return main().cf(path);
  } catch (const ConfigError&) {
    const auto& numbers = powerup_numbers();
    if (const auto it = numbers.find(path); it != numbers.end()) return it->second;
    // Paths outside the power-up table go to the general puzzle lookup as the last resort.
    return main().screen_puzzle_cf(path);
  }
}

}  // namespace Tovu
