#include "puzzle/screen/main_screen_puzzle_targets.h"

#include <cmath>

#include "core/accessor_animation_config.h"
#include "core/util_anim.h"
#include "core/util_scene.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

Main& MainScreenPuzzleTargets::main() { return static_cast<Main&>(*this); }

MainScreenPuzzleTargets::Target& MainScreenPuzzleTargets::screen_puzzle_get_target_for_cid(int16_t cid,
                                                                                           int32_t& index) {
  auto& spv = main().spv_ns;
  const int32_t count = std::min<int32_t>(spv.board.pld.num_targets, Board::MAX_TARGETS);
  for (int32_t i = 0; i < count; ++i) {
    if (spv.remaining_targets[i].cid == cid) {
      index = i;
      return spv.remaining_targets[i];
    }
  }
  // Every miss shares one slot, reset here so nothing written through an earlier miss remains;
  // callers tell a miss by the index of -1.
  index = -1;
  spv.invalid_target = {-1, -1};
  return spv.invalid_target;
}

bool MainScreenPuzzleTargets::screen_puzzle_decrease_target(Target& target) {
  if (target.amount <= 0) return false;
  --target.amount;
  return true;
}

void MainScreenPuzzleTargets::screen_puzzle_ui_update_target(int16_t cid, bool animate) {
  ++tgv_ns.target_refreshes;
  Main& m = main();
  const ChipDefinition* def = m.spv_ns.cdefs.find(cid);
  int32_t index = -1;
  // A chip's definition may name another id as its target; an id without a definition is looked up
  // as it is.
  Target& entry = screen_puzzle_get_target_for_cid(def ? def->target_id : cid, index);
  // An id without a target has no holder: nothing to show.
  if (index < 0) return;
  engine::GameObject* holder = m.sps_ns.hud_target_holders[static_cast<size_t>(index)].get();
  if (!holder) return;
  // A count of 0 still leaves the target open while a generator for it exists, which holds back
  // the complete look and its sound.
  const bool open = entry.amount > 0 || m.screen_puzzle_target_generator_exists(entry.cid);
  if (engine::GameObject* count = holder->find_child("Count")) {
    if (auto* text = count->get_component<engine::Text>()) text->set_text(std::to_string(entry.amount));
  }
  if (open) {
    MainScreenPuzzle::screen_puzzle_pose_holder_look(*holder, "TargetChipHolder_Reset_Target", true);
  } else {
    m.main_sound_play_sfx(SoundID::Puzzle_Target_Complete, -1, 0.01f);
    MainScreenPuzzle::screen_puzzle_pose_holder_look(*holder, "TargetChipHolder_Reset_CompleteHud", false);
  }
  if (animate) {
    if (auto* anim = holder->get_component<engine::ClipPlayer>(); anim && anim->has("TargetCollect")) {
      anim->rewind("TargetCollect");
      anim->play("TargetCollect");
    }
  }
}

void MainScreenPuzzleTargets::screen_puzzle_ui_update_remaining_moves(int32_t remaining_moves, bool initial_set) {
  Main& m = main();
  const bool unlimited = m.spv_ns.board.pld.max_moves == Board::PuzzleLevelData::NO_MOVE_LIMIT;
  engine::ClipPlayer* anim = m.sps_ns.animation_remaining_moves.get();
  if (initial_set && anim) {
    anim->stop();
    // The reset is sampled before the unlimited pose, so where both set the same property the
    // unlimited one wins.
    if (anim->has("RemainingMoves_Reset")) Util::anim_sample_zero(*anim, "RemainingMoves_Reset");
    if (unlimited && anim->has("RemainingMoves_UnlimitedMoves")) {
      Util::anim_sample_zero(*anim, "RemainingMoves_UnlimitedMoves");
    }
  }
  m.spv_ns.remaining_moves = std::max(0, remaining_moves);
  ++tgv_ns.moves_refreshes;
  // Without the unlimited look the label itself says so.
  const bool unlimited_label = unlimited && !(anim && anim->has("RemainingMoves_UnlimitedMoves"));
  for (auto& ref : m.sps_ns.txt_remaining_moves) {
    if (auto* text = ref ? ref->get_component<engine::Text>() : nullptr) {
      text->set_text(unlimited_label ? std::string("\u221e") : std::to_string(m.spv_ns.remaining_moves));
    }
  }
  // The last-moves clip plays from 5 down to 0, while 6 leaves it alone; a running clip is stopped
  // first so that each update plays it anew.
  if (!unlimited && m.spv_ns.remaining_moves <= 5 && anim && anim->has("RemainingMoves_LastMoves")) {
    if (anim->is_playing("RemainingMoves_LastMoves")) anim->stop("RemainingMoves_LastMoves");
    anim->play("RemainingMoves_LastMoves");
  }
}

engine::GameObject* MainScreenPuzzleTargets::screen_puzzle_get_target_holder(int32_t target_index) {
  if (target_index < 0 || target_index >= Board::MAX_TARGETS) return nullptr;
  // The puzzle HUD's holders, when the screen shows them.
  if (engine::GameObject* proxy = main().sps_ns.flight_targets[static_cast<size_t>(target_index)].get()) return proxy;
  auto& ref = tgv_ns.target_holders[static_cast<size_t>(target_index)];
  if (!ref) {
    auto& spv = main().spv_ns;
    if (!spv.go_chips_holder) spv.go_chips_holder = engine::GameObject::create("ChipsHolder");
    ref = engine::GameObject::create("TargetChipHolder" + std::to_string(target_index),
                                     &spv.go_chips_holder->transform());
    // Two rows above the board, spread over its width like the HUD's target slots.
    engine::Vec3 pos = main().screen_puzzle_calculate_chip_pos(2 + 2 * target_index, -3, false);
    pos.z = 0;
    ref->transform().set_local_position(pos);
  }
  return ref.get();
}

namespace {

// A curve without keys eases linearly.
float ease(const engine::AnimationCurve& curve, float multiplier, float t) {
  // With a curve the result at t = 1 is evaluate(1) * multiplier, so the flight ends on its target
  // only when that product is 1; the multiplier has no effect on an empty curve.
  return curve.empty() ? t : curve.evaluate(t) * multiplier;
}

// Parameters come by value because the coroutine runs on after its caller returns; a reference to
// the config or the callback could dangle after the first wait.
engine::Task collect_flight_task(engine::Ref<engine::GameObject> flying, engine::Ref<engine::GameObject> target,
                                 Accessor_AnimationConfig::CollectConfigData config, float piece_wh,
                                 std::function<void()> landed) {
  const engine::Vec3 start = flying->transform().position();
  const engine::Vec3 start_scale = flying->transform().local_scale();
  engine::Vec3 end = target ? target->transform().position() : start;
  engine::Vec3 deflect = config.manual_deflect_dir;
  if (config.auto_deflect_dir) {
    const float dx = end.x - start.x, dy = end.y - start.y;
    // A flight along (3, 4) has length 5 and deflects along (-0.8, 0.6). The length check avoids
    // dividing by zero when the piece already sits on its target or has none.
    const float len = std::sqrt(dx * dx + dy * dy);
    // The flight direction turned by a right angle in the screen plane.
    deflect = len > 0 ? engine::Vec3{-dy / len, dx / len, 0} : engine::Vec3{};
  }
  // The sideways swing and the growth go on the first child, leaving the root on the straight
  // path; a view without children just flies straight.
  engine::Transform* child = flying->transform().child_count() > 0 ? flying->transform().child(0) : nullptr;
  if (child) child->set_local_scale(engine::Vec3::one());
  const double begin = engine::Engine::current().time().time();
  for (;;) {
    co_await engine::next_frame();
    if (!flying) {
      // The piece went with its scene: it still counts, and the level's end must not wait for it.
      landed();
      co_return;
    }
    // Read every frame so the flight follows a moving holder; if the holder is destroyed, its last
    // known position stays the goal.
    if (target) end = target->transform().position();
    const double elapsed = engine::Engine::current().time().time() - begin;
    // With a duration of 0.5 s, an elapsed 0.2 s gives t = 0.4; a duration of 0 or less gives 1,
    // so the piece lands on the first frame.
    const float t =
        config.duration_in_secs > 0 ? std::min(1.0f, static_cast<float>(elapsed / config.duration_in_secs)) : 1.0f;
    const float px = ease(config.curve_x, config.curve_x_multiplier, t);
    flying->transform().set_position(start + (end - start) * px);
    flying->transform().set_local_scale(start_scale + (start_scale * 0.8f - start_scale) * t);
    if (child) {
      const float grow = ease(config.curve_z, config.curve_z_multiplier, t);
      child->set_local_scale(engine::Vec3::one() * (1 + grow));
      child->set_local_position(deflect * (piece_wh * ease(config.curve_y, config.curve_y_multiplier, t)));
    }
    if (t >= 1) break;
  }
  flying->transform().set_local_scale(start_scale);
  if (child) {
    child->set_local_scale(engine::Vec3::one());
    child->set_local_position({});
  }
  landed();
}

}  // namespace

void MainScreenPuzzleTargets::screen_puzzle_collect_animation(int16_t cid, engine::GameObject* view,
                                                              engine::GameObject* target,
                                                              const std::function<void()>& on_complete,
                                                              std::string_view clip_name) {
  ++tgv_ns.collect_flights;
  auto& spv = main().spv_ns;
  static const Accessor_AnimationConfig::CollectConfigData no_config{};
  const Accessor_AnimationConfig* ac = main().main_vars_s.ac.get();
  const auto& config = ac ? ac->collect_config(cid) : no_config;
  // Without a view the completion runs at once, inside this call, and the busy count is not
  // touched.
  if (!view) {
    if (on_complete) on_complete();
    return;
  }
  ++spv.board.num_busy_for_level_complete;
  if (auto* acc = view->get_component<Accessor_Chip>()) {
    const std::string_view clip = clip_name.empty() ? std::string_view("Collect") : clip_name;
    if (acc->anim.has(clip)) acc->anim.play(clip);
  }
  Util::update_sorting_layers(*view, "Default", "Above2.1");
  Main* m = &main();
  // A level reset stops the flight (it never lands) and zeroes the count.
  auto landed = [m, on_complete] {
    auto& board = m->spv_ns.board;
    // Lowered before on_complete, so the completion no longer sees its own flight as busy; the
    // check keeps the count from going below 0.
    if (board.num_busy_for_level_complete > 0) --board.num_busy_for_level_complete;
    if (on_complete) on_complete();
  };
  auto& coroutines = spv.coroutines;
  std::erase_if(coroutines, [](const engine::TaskHandle& h) { return h.done(); });
  coroutines.push_back(engine::Engine::current().scheduler().start(
      collect_flight_task(engine::Ref<engine::GameObject>(view), engine::Ref<engine::GameObject>(target), config,
                          static_cast<float>(spv.piece_wh), std::move(landed)),
      m, Main::BOARD_TWEEN_ID));
}

void MainScreenPuzzleTargets::screen_puzzle_ui_refresh_inboosters(bool interactive) {
  ++tgv_ns.inbooster_refreshes;
  tgv_ns.inboosters_interactive = interactive;
  Main& m = main();
  // Looks are prepared first, then the press state is set. Passing true does not force the buttons
  // on: the state update still leaves them off unless the turn waits for a tap or a booster
  // target.
  m.screen_puzzle_ui_prepare_inboosters();
  if (interactive) {
    m.screen_puzzle_update_inbooster_state();
  } else {
    m.screen_puzzle_disable_inboosters();
  }
}

void MainScreenPuzzleTargets::screen_puzzle_set_inbooster_tint(bool shown) { tgv_ns.inbooster_tint_shown = shown; }

}  // namespace Tovu
