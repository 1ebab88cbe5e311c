/*
 * Drives the main object from start to reload: it picks the first screen, runs the per-frame and
 * per-second work, and passes on pause and resume. The back key only sets a flag, which the next
 * main_update consumes. The second-by-second task and the pause handler work on state kept in the
 * main object, and the tick does nothing until player data exists. Reload writes changed data and
 * stops the main object's tasks before it hands over to the boot object.
 */
#include "shell/main_shell.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/custom_yield_wait_for.h"
#include "core/util_time.h"
#include "engine/anim/clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/device_info.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/monitor_and_display_values.h"
#include "shell/preloader.h"

namespace Tovu {

using engine::Log;

Main& MainShell::main() { return static_cast<Main&>(*this); }

void MainShell::main_start() {
  Main& m = main();
  Log::info("[main] start");
  m.helpshift_init_once();
  main_report_launch_stage(MainVars::AnalyticsAppLaunchStage::MAIN_START, Util::msecs_since_launch());
  // The drag threshold is in pixels: widen it once by the screen's density.
  if (auto* ui = engine::UiSystem::current()) {
    float& threshold = ui->events().drag_threshold;
    const float dpi = engine::DeviceInfo::current().display_dpi();
    // At 320 dpi a threshold of 10 becomes floor(320 * 10 / 160) = 20. At 120 dpi the formula
    // gives 7, and max keeps the 10, so a low or zero density never narrows it.
    threshold = std::max(threshold, std::floor(dpi * threshold / 160.0f));
  }
  // The editor path wins if a level text is set too. A start that fails leaves its message in
  // Preloader::fatal_error and does not fall back to the launch screen.
  if (m.spe_ns.start_path) {
    // The level editor asked for at start (`level edit`); a file the reader refuses ends the run.
    if (auto error = m.screen_puzzle_editor_start(*m.spe_ns.start_path)) {
      Log::error("[main] " + *m.spe_ns.start_path + ": " + *error);
      Preloader::fatal_error = *error;
    }
  } else if (m.sps_ns.level_text) {
    // A level asked for at start (--level) is entered in place of the launch screen.
    if (auto error = m.screen_puzzle_start_level_text(*m.sps_ns.level_text, m.sps_ns.level_seed)) {
      Log::error("[main] " + m.sps_ns.level_file + ": " + *error);
      Preloader::fatal_error = m.sps_ns.level_file + ": " + *error;
    }
  } else {
    // The first switch, to the launch screen.
    m.popup_switch_to_screen(ScreenID::Applaunch, true, true, false, [] {
      // A negative value means not recorded yet, so a later switch through here keeps the first
      // time.
      if (shell_ready_msecs < 0) shell_ready_msecs = Util::msecs_since_process_start();
    });
  }
  m.remote_config_init_once_at_start();
}

void MainShell::main_update() {
  Main& m = main();
  // A back press during a switch is dropped, not kept for the new screen, and the quality and
  // puzzle updates pause as well.
  if (m.pv_ns.is_screen_switching) {
    main().main_vars_ns.back_key_down = false;
    return;
  }
  if (main().main_vars_ns.back_key_down) {
    // Cleared before the handling, so a press that arrives meanwhile is kept for the next frame.
    main().main_vars_ns.back_key_down = false;
    Log::info("[main] back key");
    m.main_process_back_button();
  }
  m.main_quality_update();
  // Read after the back key was handled, so the puzzle is updated only if it is still the active
  // screen.
  if (m.pv_ns.active_screen_id == ScreenID::Puzzle) m.screen_puzzle_update();
}

void MainShell::main_on_application_pause(bool pause_status) {
  const int32_t now = Util::time_unix();
  auto& ns = main().main_vars_ns;
  // Only a repeat of the same kind is ignored; a resume right after a pause passes. An ignored
  // call does not renew the stored time, so the window runs from the last handled one. The 64-bit
  // cast keeps the subtraction from overflowing.
  if (pause_status == ns.main_on_application_pause_call_type &&
      static_cast<int64_t>(now) - ns.main_on_application_pause_call_time <= PAUSE_REPEAT_WINDOW_SECS) {
    return;
  }
  ns.main_on_application_pause_call_time = now;
  ns.main_on_application_pause_call_type = pause_status;
  ++ns.pause_calls_handled;
  Log::info(std::string("[main] application ") + (pause_status ? "pause" : "resume"));
  main().main_run_pause_hooks(pause_status);
}

// The loop has no exit, so it ends only when its task is stopped.
engine::Task MainShell::main_session_duration_updater() {
  CustomYieldWaitFor wait(1);
  for (;;) {
    co_await engine::wait_for(wait);
    // A full second again: time past the second is not carried over.
    wait.reset(0);
    main_session_tick();
  }
}

void MainShell::main_session_tick() {
  Main& m = main();
  if (!m.ds.data) return;
  Data& data = *m.ds.data;
  ++data.analytics.session.duration;
  // Never moves backwards: with 1000 stored and the clock set back to 900, it stays 1000.
  data.last_seen_time_ut = std::max(Util::time_unix(), data.last_seen_time_ut);
  // Clears every timed period that has ended.
  m.timed_vi_check_all_end_times();
  m.ds.one_sec_passed_handler();
}

void MainShell::reload() {
  Main& m = main();
  Log::info("[preloader] reload: writing changed data");
  // Saving comes first, while the main object still holds the data that the reload is about to
  // replace.
  if (m.ds.data && m.ds.is_dirty) m.ds.save_internal();
  Log::info("[preloader] reload: stopping the main object's tasks");
  // Stopped before the boot object reloads, so that none of these tasks runs on into the reload.
  if (auto* engine = engine::Engine::current_or_null()) engine->scheduler().stop_owner(&m);
  Log::info("[preloader] reload: tasks stopped");
  MonitorAndDisplayValues::reset();
  if (Preloader::instance) {
    Preloader::instance->reload();
  } else {
    Log::error("[preloader] reload: no boot object");
  }
}

// Runs a registered call by name. A standard exception ends in the log instead of reaching the
// caller; anything else thrown passes through.
void MainShell::main_call_logged(std::string_view name) {
  try {
    main().call_registry().call(main(), name, nullptr);
  } catch (const std::exception& e) {
    Log::exception("[main] call '" + std::string(name) + "' failed: " + e.what(), name);
  }
}

void MainShell::main_report_launch_stage(MainVars::AnalyticsAppLaunchStage stage, int64_t msecs) {
  main().analytics_message_app_launch(stage, msecs);
}

void MainShell::main_set_crash_metadata() {
  Main& m = main();
  // Cleared even without data, so that no values of an earlier state remain.
  crash_metadata.clear();
  if (!m.ds.data) return;
  Data& data = *m.ds.data;
  const auto& a = data.analytics;
  crash_metadata["client_id"] = data.get_client_id();
  crash_metadata["event_index"] = std::to_string(static_cast<int64_t>(a.event_index));
  crash_metadata["install_app_version"] = a.install_version.value_or("");
  crash_metadata["install_build_number"] = std::to_string(a.install_build_number);
  crash_metadata["install_date_ut"] = std::to_string(a.install_date);
  crash_metadata["latest_app_version"] = a.latest_version.value_or("");
  crash_metadata["latest_build_number"] = std::to_string(a.latest_build_number);
  crash_metadata["latest_date_ut"] = std::to_string(a.latest_version_install_date);
  // Taken from the first progress entry; 0 also stands for no entry at all.
  crash_metadata["level_index"] = std::to_string(data.level_progress.empty() ? 0 : data.level_progress[0].index);
  crash_metadata["episode_id"] = std::to_string(data.max_episode_id);
}

// Several presses before the next update count as one.
void MainShell::main_on_back_key() { main().main_vars_ns.back_key_down = true; }

// Collects the times of the first "dummy" events in the clip's event order. With count 3 and
// events dummy 0.5, other 0.8, dummy 1.2, the result is 0.5, 1.2 and then zeros, so an unfilled
// slot looks like an event at time 0.
std::array<float, 10> MainShell::find_first_n_dummy_times(const engine::Clip& clip, int32_t count) {
  std::array<float, 10> times{};
  // Bounds the writes below to the ten slots; a negative count yields all zeros.
  const int32_t wanted = std::clamp<int32_t>(count, 0, static_cast<int32_t>(times.size()));
  int32_t found = 0;
  for (const auto& event : clip.events()) {
    if (found >= wanted) break;
    if (event.method == "dummy") times[static_cast<size_t>(found++)] = event.time;
  }
  return times;
}

}  // namespace Tovu
