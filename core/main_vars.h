#pragma once
// MainVars: the family of Main that keeps the scene-set record main_vars_s, the
// references the main scene gives the central object: the animation tuning, the
// canvas resource-flight icons are made under, the message banner, the purchase
// blocker and the loading overlay. main_vars_init_scene_objects makes these objects
// (and the Util component) in the scene being built; Util's helpers reach them
// through Main::instance.

#include "core/accessor_animation_config.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace Tovu {

class Main;

class MainVars {
 public:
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
    // The version text, emptied and hidden at start-up.
    engine::Ref<engine::Text> txt_version;
    // The main scene's camera and launch screen: the boot scene hands the display over to them.
    engine::Ref<engine::GameObject> main_camera;
    engine::Ref<engine::GameObject> launch_screen;
  };

  MainVars() { current_ = &main_vars_s; }
  ~MainVars() {
    if (current_ == &main_vars_s) current_ = nullptr;
  }
  MainVars(const MainVars&) = delete;
  MainVars& operator=(const MainVars&) = delete;

  MainVarsSerializable main_vars_s;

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
