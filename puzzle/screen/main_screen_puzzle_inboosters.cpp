/*
 * Runs the in-level booster buttons: which are unlocked, how they look, whether they take presses
 * and what a click does. Boosters are addressed by a zero-based index, from which the item, the
 * button path and the info clip are derived. A click either opens the purchase popup, cancels a
 * pending chip selection or starts one, and it passes that on through selected_inbooster and the
 * turn state in spv_ns. The look and interactable state are also recorded in spib_ns, apart from
 * the HUD objects, which may be absent. The handlers and switches are registered by name at the
 * end so that they can be called through the registry.
 */
#include "puzzle/screen/main_screen_puzzle_inboosters.h"

#include "core/call_registry.h"
#include "core/util_anim.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {

using TS = ScreenPuzzleTurnState;

// The downcast is valid only because this object is a base part of a Main; a standalone instance
// must not call it.
Main& MainScreenPuzzleInboosters::main() { return static_cast<Main&>(*this); }

GameVirtualItem MainScreenPuzzleInboosters::screen_puzzle_inbooster_item(int32_t index) {
  switch (index) {
    case 0: return GameVirtualItem::Inbooster_1;
    case 1: return GameVirtualItem::Inbooster_2;
    case 2: return GameVirtualItem::Inbooster_3;
    default: return GameVirtualItem::None;
  }
}

// The suffix completes an info clip name: index 0 gives "HudReset_InboosterInfo_Maracas". It has
// to match the clips on the panel, since a name that is not found is skipped silently.
std::string_view MainScreenPuzzleInboosters::screen_puzzle_inbooster_suffix(int32_t index) {
  switch (index) {
    case 0: return "Maracas";
    case 1: return "PartyWhistle";
    case 2: return "Whirligig";
    default: return "";
  }
}

// The unlock level itself counts: with an entry of 10, level_index 9 is locked and 10 is unlocked.
// An index out of range reads as locked.
bool MainScreenPuzzleInboosters::screen_puzzle_inbooster_is_unlocked(int32_t index) {
  if (index < 0 || index >= NUM_INBOOSTERS) return false;
  return main().spv_ns.board.pld.level_index >= INBOOSTER_UNLOCK_LEVELS[static_cast<size_t>(index)];
}

// Children are numbered from one, so index 0 looks up "Root/btn_inbooster1". The result is null
// when the panel, the child or its Button is missing, and callers must check for that.
engine::Button* MainScreenPuzzleInboosters::screen_puzzle_inbooster_button(int32_t index) {
  HudItem* item = HudItem::get(HudId::Panel_Inboosters);
  if (!item) return nullptr;
  engine::GameObject* go = item->game_object().find_child("Root/btn_inbooster" + std::to_string(index + 1));
  return go ? go->get_component<engine::Button>() : nullptr;
}

void MainScreenPuzzleInboosters::screen_puzzle_ui_prepare_inboosters() {
  for (int32_t i = 0; i < NUM_INBOOSTERS; ++i) screen_puzzle_ui_prepare_inbooster(i);
}

// Picks one look by priority: locked, free for a time, selected, owned, and otherwise not present.
// The order matters because several can hold at once; a booster that is both free and selected
// skips the free look so that the selected one can show.
void MainScreenPuzzleInboosters::screen_puzzle_ui_prepare_inbooster(int32_t index) {
  if (index < 0 || index >= NUM_INBOOSTERS) return;
  Main& m = main();
  auto& spv = m.spv_ns;
  const GameVirtualItem item = screen_puzzle_inbooster_item(index);
  const bool selected = spv.selected_inbooster == index;
  const char* look = "Button_Reset_PreBooster_NotPresent";
  if (!screen_puzzle_inbooster_is_unlocked(index)) {
    look = "Button_Reset_PreBooster_Locked";
  } else if (spv.board.get_timed_free_vi_available(static_cast<int32_t>(item)) && !selected) {
    look = "Button_Reset_PreBooster_FreePresent";
  } else if (spv.turn_state == TS::Waiting_Inbooster_Chip_Selection && selected) {
    look = "Button_Reset_PreBooster_Selected";
  } else if (m.ds.data && m.ds.data->get_vi_amount(item) != 0) {
    // A level whose tutorial starts on this booster shows it as free.
    const auto& td = m.mtv_ns.active_level_td;
    const std::string tag = "Inbooster" + std::to_string(index + 1);
    const bool tutorial = td && !td->steps.empty() && td->steps.front().id.find(tag) != std::string::npos;
    look = tutorial ? "Button_Reset_PreBooster_FreePresent" : "Button_Reset_PreBooster_Present";
  }
  // Recorded before the button is looked up, so the chosen look is known even when there is no HUD
  // to show it.
  spib_ns.looks[static_cast<size_t>(index)] = look;
  if (engine::Button* button = screen_puzzle_inbooster_button(index)) {
    if (auto* anim = button->game_object().get_component<engine::ClipPlayer>(); anim && anim->has(look)) {
      Util::anim_sample_zero(*anim, look);
    }
  }
}

// The index is used on the array unchecked, so callers must pass one within range. The flag is
// stored even if the button does not exist.
void MainScreenPuzzleInboosters::screen_puzzle_set_inbooster_interactable(int32_t index, bool on) {
  spib_ns.interactable[static_cast<size_t>(index)] = on;
  if (engine::Button* button = screen_puzzle_inbooster_button(index)) button->set_interactable(on);
}

void MainScreenPuzzleInboosters::screen_puzzle_enable_inbooster(int32_t index) {
  Main& m = main();
  // A locked booster never takes presses; a tutorial step may lock single ones.
  bool on = screen_puzzle_inbooster_is_unlocked(index);
  // The tutorial can only take presses away: a step that does not lock a booster still leaves an
  // unreached one disabled.
  if (m.mtv_ns.is_executing && m.mtv_ns.cur_step &&
      m.mtv_ns.cur_step->puzzle.locking.inboosters[static_cast<size_t>(index)]) {
    on = false;
  }
  screen_puzzle_set_inbooster_interactable(index, on);
}

// Everything is switched off first, so in any turn state other than these two no booster takes
// presses. Chip selection keeps them on because a second press cancels it.
void MainScreenPuzzleInboosters::screen_puzzle_update_inbooster_state() {
  screen_puzzle_disable_inboosters();
  const TS ts = main().spv_ns.turn_state;
  if (ts == TS::Waiting_User_Tap || ts == TS::Waiting_Inbooster_Chip_Selection) screen_puzzle_enable_inboosters();
}

// These wrappers take no argument and are numbered from one, while the index they pass on starts
// at zero.
void MainScreenPuzzleInboosters::screen_puzzle_enable_inbooster1() { screen_puzzle_enable_inbooster(0); }
void MainScreenPuzzleInboosters::screen_puzzle_enable_inbooster2() { screen_puzzle_enable_inbooster(1); }
void MainScreenPuzzleInboosters::screen_puzzle_enable_inbooster3() { screen_puzzle_enable_inbooster(2); }
void MainScreenPuzzleInboosters::screen_puzzle_disable_inbooster1() {
  screen_puzzle_set_inbooster_interactable(0, false);
}
void MainScreenPuzzleInboosters::screen_puzzle_disable_inbooster2() {
  screen_puzzle_set_inbooster_interactable(1, false);
}
void MainScreenPuzzleInboosters::screen_puzzle_disable_inbooster3() {
  screen_puzzle_set_inbooster_interactable(2, false);
}

void MainScreenPuzzleInboosters::screen_puzzle_enable_inboosters() {
  screen_puzzle_enable_inbooster1();
  screen_puzzle_enable_inbooster2();
  screen_puzzle_enable_inbooster3();
}

void MainScreenPuzzleInboosters::screen_puzzle_disable_inboosters() {
  screen_puzzle_disable_inbooster1();
  screen_puzzle_disable_inbooster2();
  screen_puzzle_disable_inbooster3();
}

void MainScreenPuzzleInboosters::on_screen_puzzle_inbooster1_clicked() {
  on_screen_puzzle_inbooster_clicked_internal(0);
}
void MainScreenPuzzleInboosters::on_screen_puzzle_inbooster2_clicked() {
  on_screen_puzzle_inbooster_clicked_internal(1);
}
void MainScreenPuzzleInboosters::on_screen_puzzle_inbooster3_clicked() {
  on_screen_puzzle_inbooster_clicked_internal(2);
}

// The checks run in order: HUD input, unlock, then stock. Stock is tested before the turn state,
// so pressing a booster that is neither held nor free opens the popup even during a chip
// selection.
void MainScreenPuzzleInboosters::on_screen_puzzle_inbooster_clicked_internal(int32_t index) {
  Main& m = main();
  if (!m.input_is_enabled(Main::InputStateFor::Hud)) return;
  if (!screen_puzzle_inbooster_is_unlocked(index)) return;
  auto& spv = m.spv_ns;
  const GameVirtualItem item = screen_puzzle_inbooster_item(index);
  const bool held = m.ds.data && m.ds.data->get_vi_amount(item) > 0;
  if (!held && !spv.board.get_timed_free_vi_available(static_cast<int32_t>(item))) {
    // The popup argument is the index shifted by three: 0 passes 3 and 2 passes 5.
    m.popup_open(PopupID::Level_Booster_Buy, Value(index + 3));
    return;
  }
  const bool tutorial = m.mtv_ns.is_executing;
  if (spv.turn_state == TS::Waiting_Inbooster_Chip_Selection) {
    // While a tutorial is executing, a started selection cannot be cancelled from these buttons.
    if (tutorial) return;
    // Whichever button: the selection is cancelled.
    m.screen_puzzle_hide_inbooster_info();
    // Cleared before the turn state changes, so code run by that change no longer sees a selected
    // booster.
    spv.selected_inbooster = -1;
    m.screen_puzzle_set_turn_state(TS::Waiting_User_Tap, false);
    return;
  }
  const std::string info = "HudReset_InboosterInfo_" + std::string(screen_puzzle_inbooster_suffix(index));
  if (HudItem* panel = HudItem::get(HudId::Panel_Inboosters)) {
    if (auto* anim = panel->game_object().get_component<engine::ClipPlayer>(); anim && anim->has(info)) {
      Util::anim_sample_zero(*anim, info);
    }
  }
  // The settings button's canvas is moved to the "Below" layer for the selection. Its three
  // sorting values must be saved before they are overwritten, as
  // screen_puzzle_restore_settings_canvas has no other source for them.
  if (HudItem* settings = HudItem::get(HudId::Button_Settings_Puzzle)) {
    if (auto* canvas = settings->game_object().get_component<engine::Canvas>()) {
      auto& backup = spib_ns.puzzle_settings_canvas_state_backup;
      backup.canvas = canvas;
      backup.sorting_override = canvas->override_sorting;
      backup.sorting_layer = canvas->sorting_layer;
      backup.sorting_order = canvas->order_in_layer;
      canvas->override_sorting = true;
      canvas->sorting_layer = "Below";
      canvas->order_in_layer = 0;
    }
  }
  // Set ahead of the turn state, because the selected look needs both the index and the waiting
  // state to match.
  spv.selected_inbooster = index;
  m.screen_puzzle_set_turn_state(TS::Waiting_Inbooster_Chip_Selection, false);
  // The message carries the zero-based index as text, so the first booster sends "0".
  m.mhub_send({MHubMessageType::Puzzle, "Booster_Select", std::to_string(index), Value()});
}

// Puts back the sorting saved by the booster click. Without a recorded canvas it does nothing, and
// clearing the backup at the end makes a repeated call harmless instead of writing old values over
// newer ones.
void MainScreenPuzzleInboosters::screen_puzzle_restore_settings_canvas() {
  auto& backup = spib_ns.puzzle_settings_canvas_state_backup;
  engine::Canvas* canvas = backup.canvas.get();
  if (!canvas) return;
  canvas->override_sorting = backup.sorting_override;
  canvas->sorting_layer = backup.sorting_layer;
  canvas->order_in_layer = backup.sorting_order;
  backup = {};
}

void MainScreenPuzzleInboosters::on_screen_puzzle_quit_clicked() { main().popup_open(PopupID::Level_Quit); }

namespace {

// Adapts a member function pointer to the registry's form, which takes a Main& first. The return
// and argument types are deduced from the pointer, and the call through m works because Main
// derives from this class.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainScreenPuzzleInboosters::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// The strings are the lookup keys and are not tied to the method names by the compiler, so
// renaming a method leaves its key unchanged. A new handler can be called by name only once it is
// added here.
void MainScreenPuzzleInboosters::register_screen_puzzle_inboosters_calls(CallRegistry<Main>& calls) {
  using P = MainScreenPuzzleInboosters;
  add_call(calls, "on_screen_puzzle_inbooster1_clicked", &P::on_screen_puzzle_inbooster1_clicked);
  add_call(calls, "on_screen_puzzle_inbooster2_clicked", &P::on_screen_puzzle_inbooster2_clicked);
  add_call(calls, "on_screen_puzzle_inbooster3_clicked", &P::on_screen_puzzle_inbooster3_clicked);
  add_call(calls, "on_screen_puzzle_quit_clicked", &P::on_screen_puzzle_quit_clicked);
  add_call(calls, "screen_puzzle_enable_inbooster1", &P::screen_puzzle_enable_inbooster1);
  add_call(calls, "screen_puzzle_enable_inbooster2", &P::screen_puzzle_enable_inbooster2);
  add_call(calls, "screen_puzzle_enable_inbooster3", &P::screen_puzzle_enable_inbooster3);
  add_call(calls, "screen_puzzle_disable_inbooster1", &P::screen_puzzle_disable_inbooster1);
  add_call(calls, "screen_puzzle_disable_inbooster2", &P::screen_puzzle_disable_inbooster2);
  add_call(calls, "screen_puzzle_disable_inbooster3", &P::screen_puzzle_disable_inbooster3);
  add_call(calls, "screen_puzzle_enable_inboosters", &P::screen_puzzle_enable_inboosters);
  add_call(calls, "screen_puzzle_disable_inboosters", &P::screen_puzzle_disable_inboosters);
}

}  // namespace Tovu
