#pragma once
// MainPopup: the popup manager, and the state record pv_ns it shares with the
// screen manager (MainScreen). Any code queues an open or close request; one
// session-long frame task, the popup processor, takes the requests one at a time
// and runs each popup's lifecycle (steps "popup_<id lower>_<step>" called by name),
// keeping the open popups in a stack of which only the top one is shown.
//
// Timing:
// - popup_open and popup_close_top only queue; the processor looks at the queue
//   once per frame and works a request through without interruption. A request
//   queued while one runs waits its turn.
// - All input is off (one input_disable_all) from the first request of a sequence
//   until the queue is empty and no step of it is left; the shown popup then takes
//   Hud and Popup_Canvas input and every other area is off, once per open popup.
// - Handler steps that are frame tasks are awaited and recorded as popup tasks;
//   covering or closing a popup stops the recorded tasks that still run. Tasks a
//   popup starts itself, unrecorded, are not stopped.
// - Canvases are made with the scene and only moved between the two holders.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/hud_visible_group_data.h"
#include "core/popup_id.h"
#include "core/screen_id.h"
#include "core/value.h"
#include "engine/core/task.h"

namespace Tovu {

class Accessor_PopupBase;
class Main;
template <class Target>
class CallRegistry;

class MainPopup {
 public:
  using Callback = std::function<void()>;

  static constexpr int32_t POPUP_BUTTON_ID_CLOSE = 0;
  static constexpr int32_t POPUP_BUTTON_ID_ACTION = 1;
  // Popup ids index 0 to 900.
  static constexpr size_t NUM_POPUP_IDS = static_cast<size_t>(PopupID::Max);
  static constexpr size_t NUM_SCREENS = static_cast<size_t>(ScreenID::Max);

  struct OpenPopupInfo {
    PopupID popup_id = PopupID::None;
    PopupSubID popup_sub_id = PopupSubID::None;
  };

  // One request of the queue.
  struct MainPopupOpenCloseQueueElement {
    PopupID popup_id = PopupID::None;
    PopupSubID popup_sub_id = PopupSubID::None;
    // Analytics referrer; absent differs from empty.
    std::optional<std::string> referrer;
    Value data;
    bool should_open = false;
    // Open: after the opening clip, before "opened". Close: after "closed".
    Callback cb;
    int32_t button_id = POPUP_BUTTON_ID_CLOSE;
    bool dont_bring_prev_popup_to_front = false;
  };

  struct PopupVarsNonSerializable {
    // ---- screens (the screen manager, MainScreen) ----
    ScreenID active_screen_id = ScreenID::None;
    ScreenID prev_screen_id = ScreenID::None;
    ScreenID next_screen_id = ScreenID::None;
    bool is_screen_switching = false;
    bool is_hvgd_applied = false;
    std::array<bool, NUM_SCREENS> screen_init_once_flags{};
    std::array<std::string, NUM_SCREENS> screen_categories{};

    // ---- popups ----
    std::deque<MainPopupOpenCloseQueueElement> popup_open_close_queue;
    // Bottom first; the last entry is the shown popup.
    std::vector<OpenPopupInfo> open_popups;
    bool input_disabled_for_popup_open_close_sequence = false;
    std::vector<bool> popup_init_once_flags;
    // The popup most recently sent to the back or closed.
    PopupID prev_popup_id = PopupID::None;
    std::vector<engine::TaskHandle> active_popup_coroutines;
    HudVisibleGroupData hvgd_all_hidden;
    HudVisibleGroupData hvgd_all_hidden_except_tint;
    engine::TaskHandle processor;
    // Requests the processor has taken (for the state dump and tests).
    int64_t requests_processed = 0;
  };
  PopupVarsNonSerializable pv_ns;

  MainPopup() = default;
  // The HUD stops asking this object about screens.
  ~MainPopup();
  MainPopup(const MainPopup&) = delete;
  MainPopup& operator=(const MainPopup&) = delete;

  // Start-up: the shared HUD groups, the flags, the input gate's start state and
  // screen masks, every screen and popup canvas off, the category table, and the
  // processor started.
  void popup_init_once();

  // Queues an open request.
  void popup_open(PopupID popup_id, Value data = {}, Callback cb = {}, std::optional<std::string> referrer = {},
                  PopupSubID popup_sub_id = PopupSubID::None);
  // Queues a close request for whatever popup is on top when it is processed.
  void popup_close_top(Callback cb, int32_t button_id, bool dont_bring_prev_popup_to_front);
  void popup_close_top(int32_t button_id);
  void popup_close_top();
  // Drops every open popup below the top one at once, without the processor.
  void popup_kill_all_but_top();
  // The shown popup; none (logged) when nothing is open.
  std::optional<OpenPopupInfo> popup_get_top_info();
  // Starts a task and records it as a popup task.
  engine::TaskHandle popup_start_coroutine(engine::Task task, std::string name = {});
  // Stops every recorded popup task and forgets the ended ones.
  void popup_stop_all_coroutines();
  // Calls popup_<id lower>_<method>(data) by name; a frame task is recorded and awaited.
  engine::Task popup_call_func_for(PopupID popup_id, std::string method, Value data);
  // The processor; started once by popup_init_once, never ends.
  engine::Task popup_processor();

  static std::string popup_get_player_name_or_default(const std::optional<std::string>& player_name);

  // True when the scene gave the id a canvas (None, Max and the analytics-only ids
  // have none).
  bool popup_has_canvas(PopupID popup_id) const;
  // The lower-case name used in handler names ("settings" for Settings).
  static std::string popup_lower_name(PopupID popup_id);

  void register_popup_calls(CallRegistry<Main>& calls);

 private:
  engine::Task popup_open_sequence(MainPopupOpenCloseQueueElement r);
  engine::Task popup_close_sequence(MainPopupOpenCloseQueueElement r);
  engine::Task popup_sequence_end();
  // Plays a clip on the popup player, adding it for the time of the play when the
  // player lacks it, and waits until it stops.
  engine::Task popup_play_clip(std::string clip);
  void popup_sample_clip_zero(const std::string& clip);
  Accessor_PopupBase* popup_top_accessor() const;
  void popup_park(PopupID popup_id);
  void popup_show_canvas(PopupID popup_id);
  void popup_input_for_shown();
  void popup_input_for_none();
  void popup_send_hub(bool opened, PopupID popup_id);

  Main& main();
};

}  // namespace Tovu
