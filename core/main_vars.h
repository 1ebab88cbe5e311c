#pragma once
// MainVars: the family of Main that keeps the scene-set record main_vars_s, the
// references the main scene gives the central object: the animation tuning, the
// canvas resource-flight icons are made under, the message banner, the purchase
// blocker, the loading overlay and the canvas raycasters the input gate switches
// (set by the main scene). main_vars_init_scene_objects makes these objects
// (and the Util component) in the scene being built; Util's helpers reach them
// through Main::instance.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/accessor_animation_config.h"
#include "core/economy_definition.h"
#include "core/enum_names.h"
#include "core/game_currency.h"
#include "core/game_virtual_item.h"
#include "core/hud_visible_group_data.h"
#include "core/remote_level_environment.h"
#include "core/screen_id.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Tovu {

class Main;

class MainVars {
 public:
  enum class AnalyticsAppLaunchStage : int32_t {
    LAUNCH = 1,
    MAIN_AWAKE_S = 100,
    MAIN_AWAKE_E = 200,
    MAIN_START = 300,
    SCREEN_APP_LAUNCH_S = 400,
    POPUP_GDPR_S = 500,
    POPUP_GDPR_E = 600,
    POPUP_ATT_S = 700,
    POPUP_ATT_E = 800,
    POPUP_MIGRATION_S = 900,
    POPUP_MIGRATION_E = 1000,
    MMP_STARTED = 1050,
    MMP_UA_RECEIVED_SUCCESS = 1051,
    MMP_UA_RECEIVED_FAIL = 1052,
    SCREEN_APP_LAUNCH_OPEN_ANIM_S = 1100,
    SCREEN_APP_LAUNCH_OPEN_ANIM_E = 1200,
    SCREEN_APP_LAUNCH_ASSET_BUNDLE_DOWNLOAD_S = 1300,
    SCREEN_APP_LAUNCH_ASSET_BUNDLE_DOWNLOAD_E = 1400,
    SCREEN_APP_LAUNCH_CLOSE_ANIM_S = 1500,
    SCREEN_APP_LAUNCH_CLOSE_ANIM_E = 1600,
    SCREEN_APP_LAUNCH_INTRO_S = 1700,
    SCREEN_APP_LAUNCH_INTRO_E = 1800,
    SCREEN_APP_LAUNCH_E = 1900,
  };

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
    // The version text, emptied and hidden at start-up.
    engine::Ref<engine::Text> txt_version;
    // The main scene's camera and launch screen: the boot scene hands the display over to them.
    engine::Ref<engine::GameObject> main_camera;
    engine::Ref<engine::GameObject> launch_screen;

    // The screen object and canvas of each ScreenID (several ids may share one).
    std::array<engine::Ref<engine::GameObject>, static_cast<size_t>(ScreenID::Max)> screens{};
    std::array<engine::Ref<engine::GameObject>, static_cast<size_t>(ScreenID::Max)> screen_canvases{};
    // Plays every screen's "screen_<id>_enter" and "_exit" clips (the puzzle
    // screen's record names it screen_puzzle_non_canvas_anim).
    engine::Ref<engine::ClipPlayer> screen_puzzle_non_canvas_anim;
    // The game camera, and the camera and texture of the blurred backdrop (the
    // texture is allocated on the renderer the first time it is drawn into).
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Camera> blur_cam;
    std::shared_ptr<engine::RenderTexture> blur_rt;

    // Hosts every popup; inactive while no popup is open.
    engine::Ref<engine::GameObject> go_popups_canvas;
    // One canvas per PopupID value (0 to 900); null where none can be opened.
    std::vector<engine::Ref<engine::GameObject>> popup_canvases;
    // The shown popup sits under the active holder; the others are parked under the
    // inactive one.
    engine::Ref<engine::RectTransform> active_popup_holder;
    engine::Ref<engine::GameObject> inactive_popup_holder;
    engine::Ref<engine::ClipPlayer> popup_animation;
    engine::Ref<engine::CanvasGroup> popup_canvas_group;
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
    int32_t main_on_application_pause_call_time = 0;
    bool main_on_application_pause_call_type = false;
    bool is_blur_enabled = false;
    RemoteLevelEnvironment remote_level_env = RemoteLevelEnvironment::PROD;
    // Milliseconds since launch when start-up began (step 1).
    int64_t created_msecs = 0;
    // Launch stages reported, in order, until the analytics subsystem takes them.
    std::vector<std::pair<AnalyticsAppLaunchStage, int64_t>> launch_stages;
    // Pause and resume calls that were acted on (not ignored as repeats).
    int32_t pause_calls_handled = 0;
    // The back key went down since the last frame step.
    bool back_key_down = false;
    engine::TaskHandle session_timer;
    // Set when a start-up step failed: "[main] start-up step <name> failed: <what>".
    std::optional<std::string> startup_failure;
    bool startup_done = false;
#define QB_SHOW_LOADING_REASONS(X) X(None, 0) X(Episode_2, 1)
    QB_MEMBER_ENUM(ShowLoadingReason, int32_t, QB_SHOW_LOADING_REASONS)
#undef QB_SHOW_LOADING_REASONS
    // The base name of the loading clip last chosen ("Loading_Generic" ...).
    std::string loading_anim_name;
    // The anti-aliasing samples asked of the renderer (4 while the loading overlay
    // shows); the software renderer ignores it.
    int32_t anti_aliasing = 0;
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
