#pragma once
// MainScreen: the screen manager (state in MainPopup's pv_ns), the loading overlay,
// the blurred backdrop and the back key. A switch runs as one frame task through a
// fixed sequence: the old screen's exit clip, the loading overlay if asked, the new
// screen's "init_once" (first visit) and "init", one frame, the old screen's
// "pre_finit", tear-down and "finit", the overlay hidden, the new screen's focus,
// enter clip and "opened". Screens answer "screen_<id lower>_<step>" by name; a
// missing step is skipped, a step that is a frame task is awaited.
//
// Timing:
// - popup_switch_to_screen returns at once; the switch starts in the same call and
//   every wait in it lasts one frame at least. Switching to the active screen does
//   nothing and never calls the callback.
// - All input is off (one input_disable_all) from the start of a switch to its last
//   step; the leaving screen's input mask goes off at the start and the new one's
//   comes on at the end.
// - is_screen_switching is true from the start to just before "opened"; the frame
//   step, the back key and the popup processor's last close wait for it.
// - A second switch started while one runs is not refused; it logs a warning.

#include <functional>
#include <string>

#include "core/main_vars.h"
#include "core/screen_id.h"
#include "core/value.h"
#include "engine/core/task.h"

namespace engine {
class RenderTexture;
}

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainScreen {
 public:
  using Callback = std::function<void()>;
  using ShowLoadingReason = MainVars::MainVarsNonSerializable::ShowLoadingReason;

  static constexpr int BLUR_WIDTH = 1024;
  static constexpr int BLUR_HEIGHT = 512;
  static constexpr int BLUR_ITERATIONS = 5;

  void popup_switch_to_screen(ScreenID screen_id, bool no_enter_anim, bool no_exit_anim, bool show_loading,
                              Callback cb = {}, Value data = {});
  engine::Task popup_switch_to_screen_coroutine(ScreenID screen_id, bool no_enter_anim, bool no_exit_anim,
                                                bool show_loading, Callback cb, Value data);
  engine::Task popup_switch_to_screen_internal(ScreenID new_screen_id, bool no_enter_anim, bool no_exit_anim,
                                               bool show_loading, Callback cb, Value data);
  // To the previous screen when it is a meta screen (0, 1, 2), else Episode_Main.
  void popup_return_to_last_meta_screen(bool no_enter_anim, bool no_exit_anim, bool show_loading, Callback cb = {},
                                        Value data = {});
  // Calls screen_<id lower>_<method> with the argument array; a frame task is awaited.
  engine::Task popup_screen_call_func_for(ScreenID screen_id, std::string method, Value data);

  // Focus (see the header of the file for when each is called).
  void popup_screen_opened(bool special_treatment_for_popup_priority_screens, bool is_apply_hud_animated);
  void popup_screen_got_focus(bool special_treatment_for_popup_priority_screens);
  void popup_screen_lost_focus();
  void popup_screen_closed();
  // Re-applies the active screen's HUD group, calls its "on_focus" and sends
  // Screen_Opened; the flag has no effect.
  void popup_screen_activated(bool apply_overrides);
  const HudVisibleGroupData& popup_get_screen_hvgd(ScreenID screen_id) const;

  // The blurred backdrop of the puzzle screen: blur_cam drawn once into blur_rt.
  void popup_render_meta_to_rt(bool blur);
  engine::RenderTexture* Blur(engine::RenderTexture* source, int iterations);
  // Start-up check: the backdrop is blurred only where the renderer reads back.
  void main_blur_support_check();

  void main_loading_show(Callback cb, ScreenID to_screen, ShowLoadingReason slr);
  void main_loading_hide(float start_time, Callback cb);
  // The base name of the loading clip for a switch to to_screen (Part of show).
  std::string main_loading_choose_anim(ScreenID to_screen, ShowLoadingReason slr);

  // The back key: the frame step calls main_process_back_button when it goes down.
  void main_process_back_button();
  engine::Task main_process_back_button_co();

  engine::Task screen_none_finit();

  static std::string screen_lower_name(ScreenID screen_id);
  static bool screen_is_meta(ScreenID screen_id);

  void register_screen_calls(CallRegistry<Main>& calls);

 private:
  void popup_screen_gain_focus(bool is_opened, bool special_treatment, bool animated);
  void popup_screen_lose_focus(bool is_closing);
  engine::Task screen_play_clip(std::string clip);
  void screen_send_hub(bool opened, ScreenID screen_id);

  Main& main();
};

}  // namespace Tovu
