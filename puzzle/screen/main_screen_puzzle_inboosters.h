#pragma once
// MainScreenPuzzleInboosters: the puzzle HUD's three in-level booster buttons and
// the quit action. A press selects its booster (the turn then waits for a target
// cell), a second press of any button cancels the selection, and a button without
// boosters opens the booster-buy popup. The buttons unlock at fixed levels, show a
// free, selected, present or missing booster, and take presses only while the turn
// waits for a tap. The quit action (quit button or the settings drawer) opens
// Level_Quit.
//
// Holds `spib_ns`. Called by the turn-state setter (through the targets' refresh),
// the buttons of the HUD item Panel_Inboosters and the drawer. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/game_virtual_item.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Canvas;
}  // namespace engine

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainScreenPuzzleInboosters {
 public:
  static constexpr int32_t NUM_INBOOSTERS = 3;
  static constexpr std::array<int32_t, NUM_INBOOSTERS> INBOOSTER_UNLOCK_LEVELS{10, 13, 18};

  struct ScreenPuzzleInboostersVarsNonSerializable {
    // The look last set on each button, and whether it takes presses.
    std::array<std::string, NUM_INBOOSTERS> looks;
    std::array<bool, NUM_INBOOSTERS> interactable{};
    // The settings button's canvas sorting while a booster's information shows.
    struct CanvasStateBackup {
      engine::Ref<engine::Canvas> canvas;
      bool sorting_override = false;
      std::string sorting_layer;
      int32_t sorting_order = 0;
    };
    CanvasStateBackup puzzle_settings_canvas_state_backup;
  };
  ScreenPuzzleInboostersVarsNonSerializable spib_ns;

  static GameVirtualItem screen_puzzle_inbooster_item(int32_t index);
  // "Maracas", "PartyWhistle", "Whirligig"; empty outside 0..2.
  static std::string_view screen_puzzle_inbooster_suffix(int32_t index);
  bool screen_puzzle_inbooster_is_unlocked(int32_t index);

  void screen_puzzle_ui_prepare_inboosters();
  void screen_puzzle_ui_prepare_inbooster(int32_t index);
  // Off, then on while the turn waits for a tap or a booster target.
  void screen_puzzle_update_inbooster_state();
  void screen_puzzle_enable_inbooster1();
  void screen_puzzle_enable_inbooster2();
  void screen_puzzle_enable_inbooster3();
  void screen_puzzle_disable_inbooster1();
  void screen_puzzle_disable_inbooster2();
  void screen_puzzle_disable_inbooster3();
  void screen_puzzle_enable_inboosters();
  void screen_puzzle_disable_inboosters();

  void on_screen_puzzle_inbooster1_clicked();
  void on_screen_puzzle_inbooster2_clicked();
  void on_screen_puzzle_inbooster3_clicked();
  void on_screen_puzzle_inbooster_clicked_internal(int32_t index);
  void on_screen_puzzle_quit_clicked();
  // Puts the settings button's canvas back as it was before a booster was selected.
  void screen_puzzle_restore_settings_canvas();

  void register_screen_puzzle_inboosters_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  engine::Button* screen_puzzle_inbooster_button(int32_t index);
  void screen_puzzle_set_inbooster_interactable(int32_t index, bool on);
  void screen_puzzle_enable_inbooster(int32_t index);
};

}  // namespace Tovu
