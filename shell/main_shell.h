#pragma once
// MainShell: the life of the central object around its start-up: the start
// sequence when the engine starts it, the frame step, pause and resume, the
// one-second session timer, the crash-report metadata and the reload of the whole
// game. The start-up sequence itself is Main's table (game/main_startup.cpp).
//
// Called by the main scene's component (start, frame step, pause, back key), by the
// start-up table and by a server answer that asks for a reload.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/main_vars.h"
#include "engine/core/task.h"

namespace engine {
class Clip;
}

namespace Tovu {

class Main;

class MainShell {
 public:
  // A repeated pause or resume within this many seconds of the last handled one does nothing.
  static constexpr int32_t PAUSE_REPEAT_WINDOW_SECS = 4;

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
  void main_on_back_key();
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

  void main_report_launch_stage(MainVars::AnalyticsAppLaunchStage stage, int64_t msecs);
  void main_set_crash_metadata();

  // The times of the clip's first `count` events named "dummy", in clip order, in
  // entries 0 .. count - 1; count is clamped to 0..10 and the other entries are 0.
  // Views time their steps by such marks.
  static std::array<float, 10> find_first_n_dummy_times(const engine::Clip& clip, int32_t count);

 private:
  Main& main();
};

}  // namespace Tovu
