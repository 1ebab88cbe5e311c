/*
 * Prepare fills the banner from the level already loaded in `spv_ns.board`, poses its look and
 * starts a coroutine, so it returns while the banner is still showing. The coroutine waits for the
 * clip, closes the popup and then tells the puzzle screen to go on. The pointer handler and the
 * clip loop share only `is_clicked`: the handler sets it and the loop polls it once a frame. The
 * difficulty helpers read nothing but the board, the clip player and the double-rewards timer, so
 * they need no banner.
 */
#include "puzzle/screen/main_popup_level_banner.h"

#include "core/call_registry.h"
#include "core/util_anim.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/pointer_event_relay.h"
#include "engine/ui/text.h"
#include "game/main.h"

namespace Tovu {

// The downcast is valid only because this object is always a base part of a Main; an instance
// created on its own would make it undefined.
Main& MainPopupLevelBanner::main() { return static_cast<Main&>(*this); }

namespace {

constexpr const char* SKIN_PREFIX = "PopupReset_LevelSkin_";

}  // namespace

void MainPopupLevelBanner::popup_level_enter_banner_init_once() {
  Main& m = main();
  auto& canvases = m.main_vars_s.popup_canvases;
  const auto index = static_cast<size_t>(PopupID::Level_Enter_Banner);
  engine::GameObject* banner = index < canvases.size() ? canvases[index].get() : nullptr;
  plebv_ns.go_banner = banner;
  if (!banner) return;
  plebv_ns.anim = banner->get_component<engine::ClipPlayer>();
  plebv_ns.go_target_chip_holders = banner->find_child("Root/Panel/Targets");
  // A press anywhere on the banner speeds it up.
  if (engine::GameObject* blocker = banner->find_child("Root/Blocker")) {
    auto* relay = blocker->get_component<engine::PointerEventRelay>();
    if (!relay) relay = blocker->add_component<engine::PointerEventRelay>();
    relay->add(engine::PointerEventType::Down, [this](engine::PointerEventData&) { plebv_ns.is_clicked = true; });
  }
}

void MainPopupLevelBanner::popup_level_enter_banner_prepare() {
  Main& m = main();
  // Covers a prepare that comes before init, and retries the lookup when an earlier init found no
  // canvas.
  if (!plebv_ns.go_banner) popup_level_enter_banner_init_once();
  std::vector<engine::GameObject*> holders;
  if (engine::GameObject* parent = plebv_ns.go_target_chip_holders.get()) {
    // Each result is pushed whether or not the child was found, so position i in the list stays
    // matched to target i.
    for (int32_t i = 0; i < Board::MAX_TARGETS; ++i)
      holders.push_back(parent->find_child("Target" + std::to_string(i)));
  }
  m.screen_puzzle_ui_prepare_targets(holders, static_cast<int32_t>(PuzzlePrepareTargetType::Level_Enter_Banner));
  m.screen_puzzle_set_turn_state(ScreenPuzzleTurnState::Entering_Level, false);
  if (engine::GameObject* banner = plebv_ns.go_banner.get()) {
    if (engine::GameObject* title = banner->find_child("Root/Panel/Title")) {
      if (auto* text = title->get_component<engine::Text>()) {
        text->set_text("Level " + std::to_string(m.spv_ns.board.pld.level_index));
      }
    }
    if (engine::GameObject* label = banner->find_child("Root/Panel/Difficulty")) {
      // The endless-loop range is folded first, so a stored 5 becomes 2 and shows "Hard Level",
      // while a stored 4 becomes 1 and hides the label.
      const int32_t difficulty = popup_level_get_difficulty(m.spv_ns.board);
      label->set_active(difficulty >= 2);
      if (auto* text = label->get_component<engine::Text>()) {
        text->set_text(difficulty >= 3 ? "Super Hard Level" : "Hard Level");
      }
    }
  }
  popup_level_reset_difficulty(plebv_ns.anim.get(), false);
  if (engine::ClipPlayer* anim = plebv_ns.anim.get()) {
    const bool mystery = m.ds.data && m.ds.data->mystery_chest.last_shown_chest_rarity_id != 0;
    const char* base = mystery ? "BannerReset_LevelEnter_MysteryBox" : "BannerReset_LevelEnter";
    if (anim->has(base)) Util::anim_sample_zero(*anim, base);
  }
  m.main_sound_play_music(true);
  m.spv_ns.coroutines.push_back(engine::Engine::current().scheduler().start(popup_level_enter_banner_play(), &m,
                                                                            "popup_level_enter_banner_play"));
}

engine::Task MainPopupLevelBanner::popup_level_enter_banner_play() {
  Main& m = main();
  // Cleared for each run, or a press left over from the previous banner would speed this one up
  // from its start.
  plebv_ns.is_clicked = false;
  m.main_sound_play_sfx(SoundID::Puzzle_Level_Enter, -1, 0.01f);
  engine::Task clip = popup_level_enter_banner_play_helper(plebv_ns.clip);
  co_await clip;
  ++plebv_ns.banners_played;
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  m.screen_puzzle_level_enter_banner_completed();
}

// The name is taken by value so that the coroutine frame keeps its own copy across suspensions.
// With no player or no such clip it finishes at once, and the caller still closes the banner and
// starts the level.
engine::Task MainPopupLevelBanner::popup_level_enter_banner_play_helper(std::string clip) {
  Main& m = main();
  engine::ClipPlayer* player = m.main_vars_s.popup_animation.get();
  if (!player) co_return;
  engine::ClipState* state = player->add_clip(clip);
  if (!state) co_return;
  player->play(clip);
  if (plebv_ns.is_clicked) state->set_speed(BANNER_SPEED_UP);
  while (player->is_playing(clip)) {
    co_await engine::next_frame();
    // Sets a fixed speed instead of multiplying, so repeated presses do not add up.
    if (plebv_ns.is_clicked) state->set_speed(BANNER_SPEED_UP);
  }
  // The speed is restored while the clip is still on the player, because `state` must not be used
  // after the removal.
  state->set_speed(1);
  player->remove_clip(clip);
}

void MainPopupLevelBanner::popup_level_reset_difficulty(engine::ClipPlayer* player, bool is_animated) {
  if (!player) return;
  const Board& board = main().spv_ns.board;
  const bool double_rewards =
      main().ds.data && main().timed_vi_is_unlimited_active(GameVirtualItem::DoubleRewards_Analytics);
  // With double rewards and difficulty 5 this looks for
  // "PopupReset_LevelSkin_NeonCraze_EndlessLoopHard", then falls back to the name without
  // "NeonCraze_". If neither clip exists, the look stays as it was.
  std::string name = SKIN_PREFIX + popup_level_get_difficulty_suffix(board, double_rewards);
  if (!player->has(name)) name = SKIN_PREFIX + popup_level_get_difficulty_suffix(board, false);
  if (!player->has(name)) return;
  Util::anim_sample_zero(*player, name);
  if (is_animated) {
    player->play(name);
  } else {
    Util::anim_sample_one(*player, name);
  }
}

// Builds the tail of a skin clip name, so the order of the parts must match the clips.
// Difficulties 1 to 3 give Easy, Hard and SuperHard; 4 to 6 give the same three after
// "EndlessLoop", so 6 becomes "EndlessLoopSuperHard".
std::string MainPopupLevelBanner::popup_level_get_difficulty_suffix(const Board& board, bool is_double_rewards_active) {
  std::string suffix;
  if (is_double_rewards_active) suffix += "NeonCraze_";
  int32_t difficulty = board.pld.difficulty;
  if (difficulty > 3) {
    suffix += "EndlessLoop";
    difficulty -= 3;
  }
  suffix += difficulty == 3 ? "SuperHard" : difficulty == 2 ? "Hard" : "Easy";
  return suffix;
}

int32_t MainPopupLevelBanner::popup_level_get_difficulty(const Board& board) {
  const int32_t difficulty = board.pld.difficulty;
  return difficulty > 3 ? difficulty - 3 : difficulty;
}

namespace {

// Deduces the signature from the member pointer and wraps it in a function taking Main, which can
// call it because Main derives from this class.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupLevelBanner::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

void MainPopupLevelBanner::register_popup_level_banner_calls(CallRegistry<Main>& calls) {
  add_call(calls, "popup_level_enter_banner_init_once", &MainPopupLevelBanner::popup_level_enter_banner_init_once);
  add_call(calls, "popup_level_enter_banner_prepare", &MainPopupLevelBanner::popup_level_enter_banner_prepare);
}

}  // namespace Tovu
