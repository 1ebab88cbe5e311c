// The disco's activation inside the element-processing stage
// (MainScreenPuzzlePowerup): the disco look taken from its pool, the target colour,
// one ray per target on its own timeline, and the hit or, paired with a bomb or a
// rocket, the conversion of each target into a power-up queued for the cascade.

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/board/main_screen_puzzle_powerup.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/accessor_combo.h"

namespace Tovu {

namespace {

// One ray of a disco, alive until its target is hit or converted.
struct DiscoRay {
  engine::Vec3 origin;
  engine::Vec3 target_pos;
  // One of the rocket ids if the partner is a rocket, 0 for a bomb or no partner, -1 for another
  // partner.
  int16_t rocket_id = 0;
  int16_t partner = 0;
  int16_t disco_cid = 0;
  int32_t disco_uid = 0;
  // Uid of the view that stood in the cell at the shot, 0 if there was none. The delayed steps
  // compare it with the cell's present view instead of keeping a pointer to the chip.
  int32_t target_view_id = 0;
  int32_t cell_index = 0;
  engine::Ref<Accessor_Chip> ray_view;
  engine::Ref<Accessor_Chip> hit_view;
};

// Tells whether the cell still shows the view the ray was aimed at. The steps run from delayed
// calls, and the cell can change in between. A cell without a view gives false, so after a true
// result the callers can use cell.cd.acc without a null test.
bool same_view(Main& m, const DiscoRay& ray) {
  const Board::Cell& cell = m.spv_ns.board.get_cell_at_index(ray.cell_index);
  return cell.cd.acc && cell.cd.acc->uid() == ray.target_view_id;
}

}  // namespace

// Runs on each frame in which the element-processing stage finds the task's time come. The first
// run, marked by progressTime -1, swaps the views and starts the clip; the ray pass follows while
// progressTime is 0; later runs advance the clip until the time limit moves the task out of the
// group.
void MainScreenPuzzlePowerup::screen_puzzle_process_disco_task(PuzzleTask& task) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  const int16_t partner = task.disco_neighbour_cid;
  const bool disco_partner = Board::is_power_up_disco(partner);
  if (task.progressTime == -1) {
    Accessor_Chip* old_view = task.acc;
    auto* disco = dynamic_cast<Accessor_ComboDisco*>(screen_puzzle_get_view_from_pool_of(task.pool_cid));
    if (disco) {
      const Board::Cell& cell = board.get_cell_at_index(task.cell_index);
      engine::Vec3 p = m.screen_puzzle_calculate_chip_pos(cell.x, cell.y, false);
      m.screen_puzzle_set_zwindow(p, Board::ZWindow::LAYER1_MERGECOMBO);
      disco->transform().set_local_position(p);
      disco->color = old_view && old_view->cdef ? old_view->cdef->color : ChipDefinition::Color::No_Color;
      disco->reset();
    }
    task.acc = disco;
    if (old_view) m.screen_puzzle_return_chip_to_pool_of(task.cid, old_view);
    puzzle_select_disco_target_chip_id(task);
    // This scan only picks the clip and the sound; the ray pass makes its own. With a second disco
    // as partner, a chip or overlay that power-ups can damage counts as a target; otherwise a
    // basic chip of the target's colour is needed.
    bool any = false;
    const ChipDefinition* target_def = spv.cdefs.find(task.state);
    for (int32_t i = 0; i < Board::NUM_CELLS && !any; ++i) {
      const Board::Cell& cell = board.get_cell_at_index(i);
      if (!cell.is_enabled || cell.cd.cid <= 0 || cell.cd.is_busy || disco_cell_blocked(cell)) continue;
      if (disco_partner) {
        const ChipDefinition* def = spv.cdefs.find(cell.cd.cid);
        const ChipDefinition* odef = cell.ocd.acc && cell.ocd.acc->cdef ? cell.ocd.acc->cdef : nullptr;
        any = (def && def->power_up_can_damage) || (odef && odef->power_up_can_damage);
      } else {
        const ChipDefinition* def = spv.cdefs.find(cell.cd.cid);
        any = Board::is_basic_chip(cell.cd.cid) && def && target_def && def->color == target_def->color;
      }
    }
    m.screen_puzzle_start_anim(task, any ? "DiscoPowerUp" : "DiscoPowerUp_NoTarget");
    m.main_sound_play_sfx(
        any ? Main::SoundID::Puzzle_Powerup_Activation_Disco : Main::SoundID::Puzzle_Powerup_Activation_Disco_No_Target,
        -1, 0.01f);
  }
  // A pair of discos shoots no rays and does not reach the time limit below: for it this function
  // does the start and nothing more.
  if (disco_partner) return;
  // The ray pass has to come before the limit is chosen, because it sets the transition that the
  // choice asks for by name.
  if (task.progressTime == 0) disco_ray_pass(task);
  m.screen_puzzle_progress_anim(task);
  auto* disco = dynamic_cast<Accessor_ComboDisco*>(task.acc.get());
  const float limit = disco && disco->flag("transition_to_blast")
                          ? screen_puzzle_powerup_cf("board.disco.allow_falling_time_in_secs")
                          : DISCO_NO_TARGET_LIMIT;
  // Past the limit the disco's remaining animation continues in the anim-play group. Leaving the
  // element-processing group matters, since that stage hands the turn on only when its group is
  // empty.
  if (task.progressTime >= limit) {
    PuzzleTask& moved = m.screen_puzzle_add_pt_animplay();
    if (moved.index >= 0) {
      // These three belong to the slot and not to the work in it. The assignment below overwrites
      // them with the values of the old slot, so they are saved here and put back after it.
      const int16_t index = moved.index;
      const bool deleted = moved.deleted;
      const uint32_t generation = moved.generation;
      // Each slot keeps its own buffers (the anim-play ones are empty); the copy
      // below takes none of them, so it allocates nothing.
      std::vector<CheckedRef<Accessor_Chip>> combo = std::move(moved.combo_powerups);
      std::vector<ElementProcessingRocketHelperRecord> coords = std::move(moved.coords);
      std::vector<CheckedRef<Accessor_Chip>> task_combo = std::move(task.combo_powerups);
      std::vector<ElementProcessingRocketHelperRecord> task_coords = std::move(task.coords);
      moved = task;
      task.combo_powerups = std::move(task_combo);
      task.coords = std::move(task_coords);
      moved.index = index;
      moved.deleted = deleted;
      moved.generation = generation;
      moved.combo_powerups = std::move(combo);
      moved.coords = std::move(coords);
      // The counts came over with the copy but describe lists that stayed in the old slot.
      moved.num_combo_powerups = 0;
      moved.num_coords = 0;
    } else if (task.acc) {
      m.screen_puzzle_return_chip_to_pool_of(task.pool_cid, task.acc);
    }
    m.screen_puzzle_remove_pt_element_processing(task);
  }
}

// Shoots one ray at each target in a single walk over the board. Targets are the cells named by
// the task's persistent combo views, whatever their colour, and the basic chips that share the
// target's colour. Disabled, busy and blocked cells are passed over in both cases.
void MainScreenPuzzlePowerup::disco_ray_pass(PuzzleTask& task) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  const int16_t partner = task.disco_neighbour_cid;
  // Both lists are refilled by disco_shoot_ray, one entry per ray in each, so equal positions
  // describe the same target.
  pu_ns.last_disco_targets.clear();
  pu_ns.last_disco_target_cells.clear();
  engine::Vec3 origin{};
  {
    const Board::Cell& cell = board.get_cell_at_index(task.cell_index);
    const engine::Vec3 local = m.screen_puzzle_calculate_chip_pos(cell.x, cell.y, false);
    origin = spv.go_chips_holder ? spv.go_chips_holder->transform().transform_point(local) : local;
  }
  const int32_t r = m.rnd_puzzle.next();
  // The draw sets which rocket direction comes first, and the directions then alternate from
  // target to target: starting at 1, three targets get entries 1, 0 and 1 of power_up_rocket_ids.
  // The number is drawn for every partner, so each pass moves the puzzle's random sequence on by
  // it.
  int32_t alternation = r % 2;
  std::array<bool, Board::NUM_CELLS> placeholder{};
  for (int32_t k = 0; k < task.num_combo_powerups_persistent && k < static_cast<int32_t>(task.combo_powerups.size());
       ++k) {
    const Accessor_Chip* view = task.combo_powerups[k];
    if (view && view->cell_index_for_powerup >= 0 && view->cell_index_for_powerup < Board::NUM_CELLS) {
      placeholder[view->cell_index_for_powerup] = true;
    }
  }
  if (task.state == 0) puzzle_select_disco_target_chip_id(task);
  const ChipDefinition* target_def = spv.cdefs.find(task.state);
  int32_t shot = 0;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = board.get_cell_at_index(i);
    const int32_t index = Board::get_cell_index(cell);
    const bool is_placeholder = placeholder[index];
    // An emptied placeholder cell gets a dummy chip, as the check below would pass over a cell
    // with cid 0 and the cell would get no ray.
    if (is_placeholder && cell.cd.cid == 0) {
      cell.cd.cid = Board::dummy_chip_id;
      m.screen_puzzle_prepare_chip_for_cell(index);
    }
    if (!cell.is_enabled || cell.cd.cid <= 0 || cell.cd.is_busy || disco_cell_blocked(cell)) continue;
    if (!is_placeholder) {
      const ChipDefinition* def = spv.cdefs.find(cell.cd.cid);
      if (!Board::is_basic_chip(cell.cd.cid) || !def || !target_def || def->color != target_def->color) continue;
    }
    int16_t rocket_id = 0;
    if (Board::is_power_up_rocket(partner)) {
      rocket_id = Board::power_up_rocket_ids[alternation];
      alternation = 1 - alternation;
    } else if (partner != 0 && partner != Board::power_up_bomb_id) {
      rocket_id = -1;
    }
    disco_shoot_ray(task, index, rocket_id, origin);
    ++shot;
  }
  if (auto* disco = dynamic_cast<Accessor_ComboDisco*>(task.acc.get())) {
    disco->animator[shot > 0 ? "transition_to_blast" : "transition_to_no_target_blast"] = true;
  }
}

// Holds the target with the busy flag and lays out the ray's timeline as delayed calls. The calls
// share the DiscoRay and never touch the task, which may have moved to another slot by the time
// they run.
void MainScreenPuzzlePowerup::disco_shoot_ray(PuzzleTask& task, int32_t cell_index, int16_t rocket_id,
                                              engine::Vec3 origin) {
  Main& m = main();
  auto& spv = m.spv_ns;
  Board::Cell& cell = spv.board.get_cell_at_index(cell_index);
  // Busy keeps the chip from falling or flying away before the ray lands. The step that hits or
  // converts it has to release the flag.
  spv.board.set_cd_busy(cell_index, true, false);
  auto ray = std::make_shared<DiscoRay>();
  ray->origin = origin;
  ray->target_pos = cell.cd.acc ? cell.cd.acc->transform().position() : origin;
  ray->rocket_id = rocket_id;
  ray->partner = task.disco_neighbour_cid;
  ray->disco_cid = task.cid;
  ray->disco_uid = task.acc ? task.acc->uid() : 0;
  ray->target_view_id = cell.cd.acc ? cell.cd.acc->uid() : 0;
  ray->cell_index = cell_index;
  pu_ns.last_disco_targets.push_back(cell.cd.uid);
  pu_ns.last_disco_target_cells.push_back(cell_index);

  // The random draw works on whole milliseconds: bounds of 0.25 and 0.5 seconds become 250 and
  // 500. If the maximum is not above the minimum, the minimum is used and nothing is drawn.
  const auto ms = [&](const char* key) { return static_cast<int32_t>(screen_puzzle_powerup_cf(key) * 1000.0f); };
  const int32_t min_ms = ms("board.disco.ray_shoot_min_start_time_in_secs");
  const int32_t max_ms = ms("board.disco.ray_shoot_max_start_time_in_secs");
  const int32_t t_ms = max_ms > min_ms ? m.rnd_puzzle.next(min_ms, max_ms) : min_ms;
  const float t = static_cast<float>(t_ms) / 1000.0f;
  const float tip = screen_puzzle_powerup_cf("board.disco.ray_end_reach_to_target_duration_in_secs");
  const float retract_at = screen_puzzle_powerup_cf("board.disco.ray_destroy_time_in_secs");
  const float tail = screen_puzzle_powerup_cf("board.disco.ray_start_reach_to_target_duration_in_secs");

  const float disco_clip = task.acc ? task.acc->anim.length(task.ast ? task.ast : "DiscoPowerUp") : 0.0f;
  if (Accessor_Chip* hit = screen_puzzle_get_view_from_pool_of(Board::powerup_fx_disco_chip_id)) {
    if (cell.cd.acc) hit->transform().set_local_position(cell.cd.acc->transform().local_position());
    hit->anim.stop();
    hit->anim.sample("Powerup_Disco_Chip_Reset", 0);
    ray->hit_view = engine::Ref<Accessor_Chip>(hit);
    engine::Ref<Accessor_Chip> hit_ref(hit);
    m.screen_puzzle_delayed_call(disco_clip, [hit_ref] {
      if (Accessor_Chip* v = hit_ref.get())
        Main::instance->screen_puzzle_return_chip_to_pool_of(Board::powerup_fx_disco_chip_id, v);
    });
  }
  if (Accessor_Chip* line = screen_puzzle_get_view_from_pool_of(Board::powerup_fx_disco_ray_id)) {
    line->game_object().set_active(false);
    ray->ray_view = engine::Ref<Accessor_Chip>(line);
  }

  const bool plain = ray->partner == 0;
  const bool converts = ray->partner == Board::power_up_bomb_id || Board::is_power_up_rocket(ray->partner);
  // Shot: the tip travels to the target.
  m.screen_puzzle_delayed_call(t, [ray, tip, converts] {
    Main& mm = *Main::instance;
    if (Accessor_Chip* line = ray->ray_view.get()) {
      line->game_object().set_active(true);
      engine::Vec3 a = ray->origin;
      engine::Vec3 b = ray->target_pos;
      mm.screen_puzzle_set_zwindow(a, Board::ZWindow::LAYER3_MERGEMOVE);
      mm.screen_puzzle_set_zwindow(b, Board::ZWindow::LAYER3_MERGEMOVE);
      line->initial_marker_positions = {a, b};
    }
    // The calls nest, so their delays add up: a shot at 0.25 seconds with a tip time of 0.1 lands
    // at 0.35, and the conversion counts from there.
    mm.screen_puzzle_delayed_call(tip, [ray, converts] {
      Main& m2 = *Main::instance;
      if (Accessor_Chip* hit = ray->hit_view.get()) hit->anim.play("Powerup_Disco_Chip_Step1a");
      if (same_view(m2, *ray)) {
        Accessor_Chip* target = m2.spv_ns.board.get_cell_at_index(ray->cell_index).cd.acc;
        if (target->anim.has("Powerup_Disco_Chip_Step1b")) target->anim.play("Powerup_Disco_Chip_Step1b");
        if (converts) {
          if (Accessor_Chip* hit = ray->hit_view.get()) hit->anim.play("Powerup_Disco_Chip_Powerup_Create");
        }
      }
      if (!converts) return;
      const float after = m2.screen_puzzle_powerup_cf(
          "board.disco.chip_destroy_and_powerup_creation_secs_after_ray_end_reach_to_target");
      m2.screen_puzzle_delayed_call(after, [ray] {
        Main& m3 = *Main::instance;
        auto& spv = m3.spv_ns;
        auto& board = spv.board;
        // The flag is released before the view is compared: if the chip has been replaced
        // meanwhile, the early return would otherwise leave the cell busy and its chip unable to
        // fall.
        board.set_cd_busy(ray->cell_index, false, false);
        if (!same_view(m3, *ray)) return;
        Board::Cell& cell = board.get_cell_at_index(ray->cell_index);
        cell.cd.acc->anim.stop("Powerup_Disco_Chip_Step1b");
        if (cell.cd.is_busy) return;
        const Main::EventsPuzzleCollectData one{cell.cd.cid, cell.x, cell.y};
        m3.events_puzzle_collect_tween(Main::EventID::E2_Neon, &one, 1);
        // The event's neon progress has just been reported: the hit does not report it again.
        m3.damage_chip(cell, ray->disco_cid, ray->disco_uid, false, false, false, true, true, -1);
        // Only a cell emptied by the hit receives the power-up; a chip that survives it stays as
        // it is.
        if (cell.cd.cid != 0) return;
        const bool bomb = ray->partner == Board::power_up_bomb_id;
        cell.cd.cid = bomb ? Board::power_up_bomb_id : ray->rocket_id;
        cell.cd.custom = {};
        m3.screen_puzzle_prepare_chip_for_cd(cell, cell.cd);
        if (Accessor_Chip* view = cell.cd.acc) {
          const char* clip = bomb                                           ? "Powerup_Disco_Bomb_Create"
                             : cell.cd.cid == Board::power_up_rocket_ids[0] ? "Powerup_Disco_RocketH_Create"
                                                                            : "Powerup_Disco_RocketV_Create";
          view->anim.play(clip);
          if (bomb) view->play_idle(false);
          view->transform().set_local_position(m3.screen_puzzle_calculate_chip_pos(cell.x, cell.y, false));
        }
        if (!bomb) {
          const Main::EventsPuzzleCollectData rocket{cell.cd.cid, cell.x, cell.y};
          m3.events_puzzle_collect_tween(Main::EventID::E9_Rocket_Rush, &rocket, 1);
        }
        m3.analytics_message_puzzle_powerup_generated(cell.cd.cid, true, false);
        // num_cascading_blasts is the fill count of a list that does not grow here, so a write
        // past its size would be out of bounds.
        if (spv.num_cascading_blasts < static_cast<int32_t>(spv.cascading_blasts.size())) {
          spv.cascading_blasts[spv.num_cascading_blasts++] = {false, cell.cd.uid, ray->disco_cid};
        } else {
          engine::Log::error("[puzzle] cascading blast list full; power-up left on the board");
        }
      });
    });
  });
  // Retract: the tail follows, then the ray goes back.
  m.screen_puzzle_delayed_call(retract_at, [ray, tail] {
    // The retract time counts from the creation of the ray and not from its random shot time, and
    // the ray goes back whether or not its target still stands.
    Main::instance->screen_puzzle_delayed_call(tail, [ray] {
      Main& mm = *Main::instance;
      if (Accessor_Chip* line = ray->ray_view.get()) {
        mm.screen_puzzle_return_chip_to_pool_of(Board::powerup_fx_disco_ray_id, line);
      }
      if (Accessor_Chip* hit = ray->hit_view.get()) {
        hit->anim.stop("Powerup_Disco_Chip_Step1");
        hit->anim.sample("Powerup_Disco_Chip_Hide_Step1", 0);
      }
    });
  });
  if (!plain) return;
  m.screen_puzzle_delayed_call(screen_puzzle_powerup_cf("board.disco.step2_start_time_in_secs"), [ray] {
    if (Accessor_Chip* hit = ray->hit_view.get()) hit->anim.play("Powerup_Disco_Chip_Step2");
  });
  m.screen_puzzle_delayed_call(screen_puzzle_powerup_cf("board.disco.chip_destroy_time_in_secs"), [ray] {
    Main& mm = *Main::instance;
    auto& board = mm.spv_ns.board;
    // As in the conversion, the release comes before the comparison. The hit then goes through
    // damage_chip with none of its suppressions set.
    board.set_cd_busy(ray->cell_index, false, false);
    if (!same_view(mm, *ray)) return;
    Board::Cell& cell = board.get_cell_at_index(ray->cell_index);
    cell.cd.acc->anim.stop("Powerup_Disco_Chip_Step1b");
    mm.damage_chip(cell, ray->disco_cid, ray->disco_uid, false, false, false, false, false, -1);
  });
}

}  // namespace Tovu
