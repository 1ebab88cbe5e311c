/*
 * Plays the banner clip of a won level and then hands control to the level's completion sequence.
 * The opened handler starts a coroutine that awaits a second one for the clip, then counts the
 * banner, may show the skip button, closes the popup and reports completion. A press on the
 * blocker only raises plexbv_ns.is_clicked, which the clip coroutine polls. Without a popup
 * animation or clip, the sequence still runs to its end, so the level is not held up.
 */
#include "puzzle/screen/main_popup_level_exit_banner.h"

#include "core/call_registry.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/pointer_event_relay.h"
#include "game/main.h"

namespace Tovu {

Main& MainPopupLevelExitBanner::main() { return static_cast<Main&>(*this); }

void MainPopupLevelExitBanner::popup_level_exit_banner_init_once() {
  auto& canvases = main().main_vars_s.popup_canvases;
  const auto index = static_cast<size_t>(PopupID::Level_Exit_Banner);
  // An index beyond the canvases gives null, and go_banner then stays null, so the next prepare
  // looks again.
  engine::GameObject* banner = index < canvases.size() ? canvases[index].get() : nullptr;
  plexbv_ns.go_banner = banner;
  if (!banner) return;
  plexbv_ns.anim = banner->get_component<engine::ClipPlayer>();
  // A press anywhere on the banner speeds it up.
  if (engine::GameObject* blocker = banner->find_child("Root/Blocker")) {
    auto* relay = blocker->get_component<engine::PointerEventRelay>();
    if (!relay) relay = blocker->add_component<engine::PointerEventRelay>();
    relay->add(engine::PointerEventType::Down, [this](engine::PointerEventData&) { plexbv_ns.is_clicked = true; });
  }
}

void MainPopupLevelExitBanner::popup_level_exit_banner_prepare() {
  if (!plexbv_ns.go_banner) popup_level_exit_banner_init_once();
  main().popup_level_reset_difficulty(plexbv_ns.anim.get(), false);
}

void MainPopupLevelExitBanner::popup_level_exit_banner_opened() {
  Main& m = main();
  auto& coroutines = m.spv_ns.coroutines;
  std::erase_if(coroutines, [](const engine::TaskHandle& h) { return h.done(); });
  coroutines.push_back(
      engine::Engine::current().scheduler().start(popup_level_exit_banner_play(), &m, "popup_level_exit_banner_play"));
}

engine::Task MainPopupLevelExitBanner::popup_level_exit_banner_play() {
  Main& m = main();
  // Cleared before the clip starts; a press left from an earlier banner would otherwise speed up
  // this one from its first frame.
  plexbv_ns.is_clicked = false;
  m.main_sound_play_sfx(SoundID::Puzzle_Level_Complete, -1, 0.01f);
  engine::Task clip = popup_level_exit_banner_play_helper(plexbv_ns.clip);
  co_await clip;
  ++plexbv_ns.banners_played;
  if (m.spv_ns.board.pld.max_moves != Board::PuzzleLevelData::NO_MOVE_LIMIT) {
    if (engine::GameObject* button = m.sps_ns.go_tap_2_skip.get()) {
      button->set_active(true);
      if (auto* anim = button->get_component<engine::ClipPlayer>(); anim && anim->has("TapToSkip_Open")) {
        anim->play("TapToSkip_Open");
        if (anim->has("TapToSkip_Idle")) anim->play_queued("TapToSkip_Idle");
      }
    }
  }
  // Closed before completion is reported, so whatever the completion opens is not what this call
  // closes.
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  m.screen_puzzle_level_exit_banner_completed();
}

// The clip name is taken by value: the coroutine frame then owns its copy across the suspensions,
// even if plexbv_ns.clip changes.
engine::Task MainPopupLevelExitBanner::popup_level_exit_banner_play_helper(std::string clip) {
  Main& m = main();
  engine::ClipPlayer* player = m.main_vars_s.popup_animation.get();
  if (!player) co_return;
  engine::ClipState* state = player->add_clip(clip);
  if (!state) co_return;
  player->play(clip);
  if (plexbv_ns.is_clicked) state->set_speed(MainPopupLevelBanner::BANNER_SPEED_UP);
  while (player->is_playing(clip)) {
    co_await engine::next_frame();
    // The press handler sets a flag only, so the speed changes here, at the next frame; setting it
    // again on later frames has no further effect.
    if (plexbv_ns.is_clicked) state->set_speed(MainPopupLevelBanner::BANNER_SPEED_UP);
  }
  // The state is last touched before remove_clip, so the pointer is not used once its clip is
  // gone.
  state->set_speed(1);
  player->remove_clip(clip);
}

namespace {

template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupLevelExitBanner::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

void MainPopupLevelExitBanner::register_popup_level_exit_banner_calls(CallRegistry<Main>& calls) {
  add_call(calls, "popup_level_exit_banner_init_once", &MainPopupLevelExitBanner::popup_level_exit_banner_init_once);
  add_call(calls, "popup_level_exit_banner_prepare", &MainPopupLevelExitBanner::popup_level_exit_banner_prepare);
  add_call(calls, "popup_level_exit_banner_opened", &MainPopupLevelExitBanner::popup_level_exit_banner_opened);
}

}  // namespace Tovu
