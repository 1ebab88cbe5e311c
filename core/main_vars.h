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
#include <memory>
#include <string>
#include <vector>

#include "core/accessor_animation_config.h"
#include "core/enum_names.h"
#include "core/hud_visible_group_data.h"
#include "core/screen_id.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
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

  struct MainVarsNonSerializable {
#define QB_SHOW_LOADING_REASONS(X) X(None, 0) X(Episode_2, 1)
    QB_MEMBER_ENUM(ShowLoadingReason, int32_t, QB_SHOW_LOADING_REASONS)
#undef QB_SHOW_LOADING_REASONS
    // The base name of the loading clip last chosen ("Loading_Generic" ...).
    std::string loading_anim_name;
    // Whether the renderer can read back, so the backdrop can be blurred.
    bool is_blur_enabled = false;
    // The anti-aliasing samples asked of the renderer (4 while the loading overlay
    // shows); the software renderer ignores it.
    int32_t anti_aliasing = 0;
  };

  MainVars() { current_ = &main_vars_s; }
  ~MainVars() {
    if (current_ == &main_vars_s) current_ = nullptr;
  }
  MainVars(const MainVars&) = delete;
  MainVars& operator=(const MainVars&) = delete;

  MainVarsSerializable main_vars_s;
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
