#pragma once
// MainShell: the life of the central object around its start-up: the start
// sequence when the engine starts it, the frame step, pause and resume, the
// one-second session timer, the crash-report metadata and the reload of the whole
// game. The start-up sequence itself is Main's table (game/main_startup.cpp).
//
// Called by the main scene's component (start, frame step, pause, back key), by the
// start-up table and by a server answer that asks for a reload.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/task.h"

namespace Tovu {

class Main;

class MainShell {
 public:
  enum class RemoteLevelEnvironment : int32_t { PROD = 0, DEV = 1, STAGING = 2 };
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

  // A repeated pause or resume within this many seconds of the last handled one does nothing.
  static constexpr int32_t PAUSE_REPEAT_WINDOW_SECS = 4;

  struct MainVarsNonSerializable {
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
  };
  MainVarsNonSerializable main_vars_ns;

  // The crash-report metadata, as text (set by the last start-up step).
  std::map<std::string, std::string> crash_metadata;

  // The first screen switch of the process ended at this many milliseconds after
  // the process started (none yet: -1); it survives reloads.
  static inline int64_t shell_ready_msecs = -1;

  // The start sequence, when the engine starts the main object.
  void main_start();
  // One frame step.
  void main_update();
  // The engine's pause (true) and resume (false).
  void main_on_application_pause(bool pause_status);
  // The back key (Escape) went down; handled by the next frame step.
  void main_on_back_key() { main_vars_ns.back_key_down = true; }
  // The one-second session timer; never ends by itself.
  engine::Task main_session_duration_updater();
  // One tick of it: session duration, last-seen time, timed items, autosave.
  void main_session_tick();
  // Restarts the whole game from the boot scene: writes changed data, stops every
  // task of the main object and reloads the main scene.
  void reload();

  // A call by name from the UI or the frame step: a handler that throws is logged as
  // an exception with the name as its stack trace, and the caller goes on.
  void main_call_logged(std::string_view name);

  void main_report_launch_stage(AnalyticsAppLaunchStage stage, int64_t msecs);
  void main_set_crash_metadata();

 private:
  Main& main();
};

}  // namespace Tovu
