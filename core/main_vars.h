#pragma once
// MainVars: the family of Main that keeps the scene-set record main_vars_s, the
// references the main scene gives the central object: the animation tuning, the
// canvas resource-flight icons are made under, the message banner, the purchase
// blocker, the loading overlay and the canvas raycasters the input gate switches
// (set by the main scene). main_vars_init_scene_objects makes these objects
// (and the Util component) in the scene being built; Util's helpers reach them
// through Main::instance.

#include <map>
#include <string>
#include <vector>

#include "core/accessor_animation_config.h"
#include "core/economy_definition.h"
#include "core/game_currency.h"
#include "core/game_virtual_item.h"
#include "core/hud_visible_group_data.h"
#include "core/screen_id.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/text.h"

namespace Tovu {

class Main;

class MainVars {
 public:
  // The heads-up items a screen shows and may touch.
  struct MainPopupScreenHvgd {
    ScreenID screen_id = ScreenID::None;
    HudVisibleGroupData hvgd;
  };

  struct MainVarsSerializable {
    engine::Ref<Accessor_AnimationConfig> ac;
    // Resource-flight icons are made under it.
    engine::Ref<engine::GameObject> anim_canvas;
    // The banner's player, with a clip "Message" that shows and hides it.
    engine::Ref<engine::ClipPlayer> anim_message;
    engine::Ref<engine::Text> txt_message;
    // Full-screen object that swallows input while a store purchase runs.
    engine::Ref<engine::GameObject> go_purchase_in_progress_blocker;
    // Shown while a screen loads; the autosave reads whether it is active.
    engine::Ref<engine::CanvasGroup> cg_loading;
    // The input gate switches every raycaster on and under these (inactive ones
    // included) with its canvas areas; the main scene sets them.
    engine::Ref<engine::GraphicRaycaster> popup_raycaster;
    engine::Ref<engine::GraphicRaycaster> episode_raycaster;
    engine::Ref<engine::GraphicRaycaster> showroom_raycaster;
    engine::Ref<engine::GraphicRaycaster> applaunch_raycaster;
    // One visible group per screen, from the HUD template.
    std::vector<MainPopupScreenHvgd> screen_hvgds;
  };

  MainVars() { current_ = &main_vars_s; }
  ~MainVars() {
    if (current_ == &main_vars_s) current_ = nullptr;
  }
  MainVars(const MainVars&) = delete;
  MainVars& operator=(const MainVars&) = delete;

  MainVarsSerializable main_vars_s;

  struct MainVarsNonSerializable {
    // The configuration names of the economy, built once by spend_init_once.
    std::map<std::string, EconomyDefinition::SourceType, std::less<>> config_showroom_source_to_game_source_mapping;
    std::map<GameCurrency, std::string> game_currency_to_config_currency_mapping;
    std::map<GameVirtualItem, std::string> game_virtual_item_to_config_virtual_item_mapping;
    std::map<std::string, GameCurrency, std::less<>> config_currency_to_game_currency_mapping;
    std::map<std::string, GameVirtualItem, std::less<>> config_virtual_item_to_game_virtual_item_mapping;
  };
  MainVarsNonSerializable main_vars_ns;

  // The record of the live central object, or null; Util's helpers read it here so
  // that the core library needs no link to the shell.
  static MainVarsSerializable* current_vars() { return current_; }

  static constexpr const char* MESSAGE_CLIP = "Message";

  // Makes the Util object (Util component and animation tuning read from its file)
  // and the main canvas with the animation canvas, the message banner, the purchase
  // blocker and the loading overlay in the scene being built, and fills main_vars_s.
  void main_vars_init_scene_objects();

 private:
  Main& main();

  static inline MainVarsSerializable* current_ = nullptr;
};

}  // namespace Tovu
