// The start-up sequence of Main: one table of its steps, in order. A family joins
// by naming its member function in its step's entry; an entry without one is
// listed and skipped until its family exists.

#include <exception>

#include "core/util_time.h"
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/device_info.h"
#include "game/main.h"
#include "shell/monitor_and_display_values.h"
#include "shell/preloader.h"
#include "shell/shell_backend_services.h"

namespace Tovu {

using engine::Log;
using Step = Main::StartupStep;

namespace {

// Makes a step that init_once runs to completion before moving on. The task member stays empty,
// because init_once picks its branch by testing call first.
Step call(int number, std::string_view name, std::function<void(Main&)> fn) {
  return {number, name, std::move(fn), {}};
}
// Makes a step whose coroutine is handed to the scheduler; init_once goes on to the next step
// without waiting for it to finish.
Step task(int number, std::string_view name, std::function<engine::Task(Main&)> fn) {
  return {number, name, {}, std::move(fn)};
}
// A step whose family is not built yet.
Step unbuilt(int number, std::string_view name) { return {number, name, {}, {}}; }

// Only the launch canvas takes touches until the first screen switch.
void load_saved_data(Main& m) {
  // The callbacks below capture m by reference and outlive this function, because they are stored
  // in m.ds. That holds since ds is a member of the same Main.
  DatastoreEnv env = DatastoreEnv::from_engine();
  env.config_int = [&m](std::string_view path) { return m.ci(path); };
  // A path with no object yields an empty Value, so the store never has to handle a null pointer.
  env.config_object = [&m](std::string_view path) {
    const auto object = m.co(path);
    return object ? *object : Value();
  };
  // Evaluated at call time: the preloader's build number wins, and the device's own number is
  // used, narrowed to 32 bits, when no preloader exists.
  env.build_number = [] {
    return Preloader::instance ? Preloader::instance->build_number
                               : static_cast<int32_t>(engine::DeviceInfo::current().build_number());
  };
  // Takes a fresh snapshot of the screen, turn and overlay state at each call, so nothing here
  // goes stale between saves.
  env.autosave_state = [&m] {
    AutosaveState s;
    s.active_screen_id = m.pv_ns.active_screen_id;
    s.turn_state = static_cast<int32_t>(m.spv_ns.turn_state);
    // No reward sequence exists yet.
    s.reward_sequence_in_progress = false;
    // The overlay counts as shown only if its reference is set and its object is active along with
    // its parents; the first test guards the dereference.
    const auto& loading = m.main_vars_s.cg_loading;
    s.loading_overlay_shown = loading && loading->game_object().active_in_hierarchy();
    return s;
  };
  env.reset_episode_screen_memory = [&m] {
    m.secv_ns.last_completed_task_id_for_popup_display = 0;
    m.secv_ns.last_modified_task_id_for_prepare_scene = 0;
  };
  // The environment goes in before load(), so that loading already runs with these callbacks. The
  // local env must not be used after the move.
  m.ds.env() = std::move(env);
  m.ds.load();
  // The configuration fetch waits at the network gate until the player has consented.
  m.rcv_ns.gdpr_permission = [&m] { return m.ds.data && m.ds.data->settings.gdpr_permission; };
}

// Wraps the puzzle set-up as a frame task. An error it returns is logged here and not thrown, so
// it neither ends the start-up sequence nor fills startup_failure.
engine::Task screen_puzzle_init_co(Main& m) {
  if (auto error = m.screen_puzzle_init_once()) Log::error("[main] puzzle screen set-up failed: " + *error);
  co_return;
}

}  // namespace

// Builds a new table at each call. init_once follows the position in the list and ignores the
// numbers, which may repeat: 11 covers three entries. Main::instance is assigned in step 3, so the
// steps before it must work through their parameter m. Moving an entry changes what has been set
// up by the time it runs.
std::vector<Step> Main::startup_steps() {
  using Stage = AnalyticsAppLaunchStage;
  return {
      call(1, "log_created",
           [](Main& m) {
             Log::info("[main] created");
             // Saved now because the stage report that uses it comes only in step 23, after
             // analytics_init_once.
             m.main_vars_ns.created_msecs = Util::msecs_since_launch();
           }),
      call(2, "values_updates_suspended",
           [](Main& m) {
             MonitorAndDisplayValues::install_value_refresh_handlers();
             // Incremented rather than set, so this suspension adds to whatever is already
             // counted.
             ++MonitorAndDisplayValues::updates_suspended();
             // The event countdowns refresh their remaining-time displays by type.
             m.ev_ns.remaining_time_refresh = [](int32_t type) {
               // The events family passes a plain integer, which is cast without a range check, so
               // it must be a value of MonitorAndDisplayValues::Type.
               MonitorAndDisplayValues::refresh(static_cast<MonitorAndDisplayValues::Type>(type));
             };
           }),
      call(3, "instance", [](Main& m) { Main::instance = &m; }),
      call(4, "ssl_init_once", &Main::ssl_init_once),
      call(5, "mhub_init_once", &Main::mhub_init_once),
      call(6, "remote_config_init_once_at_awake", &Main::remote_config_init_once_at_awake),
      call(7, "remote_level_env", [](Main& m) { m.main_vars_ns.remote_level_env = RemoteLevelEnvironment::PROD; }),
      // The JSON layer writes indented text and honours type names by construction.
      call(8, "json_defaults", [](Main&) {}),
      call(9, "datastore_load", load_saved_data),
      call(10, "backend_init_once",
           [](Main& m) {
             // The shell services must be in place before backend_init_once runs on the next line.
             m.bv_ns.shell = std::make_shared<ShellBackendServices>(m);
             m.backend_init_once();
           }),
      call(11, "apple_init_once", &Main::apple_init_once),
      call(11, "google_init_once", &Main::google_init_once),
      call(11, "fb_init_once", &Main::fb_init_once),
      call(12, "script_vars_init_once", &Main::script_vars_init_once),
      call(13, "popup_init_once", &Main::popup_init_once),
      task(14, "screen_puzzle_init_once", screen_puzzle_init_co),
      call(15, "levels_init_once", &Main::levels_init_once),
      call(16, "economy_init_once", &Main::economy_init_once),
      call(17, "popup_priority_init_once", &Main::popup_priority_init_once),
      call(18, "outofmoves_priority_init_once", &Main::outofmoves_priority_init_once),
      call(19, "ab_test_init_once", &Main::ab_test_init_once),
      call(20, "events_init_once", &Main::events_init_once),
      call(21, "analytics_init_once", &Main::analytics_init_once),
      call(22, "daily_challenge_init_once", &Main::daily_challenge_init_once),
      call(23, "launch_stages",
           [](Main& m) {
             // Without a preloader the launch time is reported as 0.
             m.main_report_launch_stage(Stage::LAUNCH,
                                        Preloader::instance ? Preloader::instance->launch_time_msecs : 0);
             // Reports the time stored by step 1, not the time at which this step runs.
             m.main_report_launch_stage(Stage::MAIN_AWAKE_S, m.main_vars_ns.created_msecs);
           }),
      call(24, "comeback_rewards_init_once", &Main::comeback_rewards_init_once),
      call(25, "resume_once", [](Main& m) { m.main_on_application_pause(false); }),
      // The desktop has one pointer, the mouse: nothing to switch off.
      unbuilt(26, "multi_touch_off"),
      call(27, "blur_support", &Main::main_blur_support_check),
      call(28, "main_quality_init_once", &Main::main_quality_init_once),
      call(29, "generic_rewards_init_once", &Main::generic_rewards_init_once),
      call(30, "tween_safe_mode",
           [](Main&) {
             // Safe mode is on in a normal run and off in the editing environment.
             auto& engine = engine::Engine::current();
             engine::Animation::of(engine).tweens().set_safe_mode(!engine.editing_environment());
           }),
      call(31, "spend_init_once", &Main::spend_init_once),
      call(31, "store_init_once", &Main::store_init_once),
      call(32, "tutorial_init_once", &Main::tutorial_init_once),
      call(33, "notifications_init_once", &Main::notifications_init_once),
      call(34, "asset_bundle_init_once", [](Main& m) { m.asset_bundle_init_once(); }),
      call(35, "sound_init_once", &Main::main_sound_init_once),
      call(36, "episodes_init_once", &Main::episodes_init_once),
      call(36, "showroom_init_once", &Main::showroom_init_once),
      call(37, "team_init_once", &Main::team_init_once),
      call(38, "daily_gift_co", &Main::daily_gift_init_once),
      call(39, "cinematic_init_once", &Main::cinematic_init_once),
      call(39, "specialoffer_init_once", &Main::specialoffer_init_once),
      call(40, "txt_version",
           [](Main& m) {
             // The text reference is optional; when set, its object is emptied and hidden.
             if (auto& text = m.main_vars_s.txt_version) {
               text->set_text("");
               text->game_object().set_active(false);
             }
           }),
      call(41, "target_frame_rate", [](Main&) { engine::Engine::current().set_target_frame_rate(60); }),
      call(42, "main_session_duration_updater",
           [](Main& m) {
             // The task is started with m as its owner, so the stop_owner call in init_once's
             // failure path ends it too. The returned handle is kept in session_timer.
             m.main_vars_ns.session_timer = engine::Engine::current().scheduler().start(
                 m.main_session_duration_updater(), &m, "main_session_duration_updater");
           }),
      call(43, "timed_vi_update_life", [](Main& m) { m.timed_vi_update(GameVirtualItem::Life); }),
      // Scene loads are not threaded here: there is no background priority to lower.
      unbuilt(44, "background_loading_priority"),
      call(45, "launch_stage_awake_end",
           [](Main& m) { m.main_report_launch_stage(Stage::MAIN_AWAKE_E, Util::msecs_since_launch()); }),
      call(46, "crash_metadata", &Main::main_set_crash_metadata),
  };
}

// Runs the steps in list order and leaves the outcome in main_vars_ns: success gives startup_done
// true and no startup_failure, while a caught failure gives startup_done false and the logged
// line. Both are reset first, so a second run does not show the result of the earlier one.
void Main::init_once(const std::vector<StartupStep>& steps) {
  main_vars_ns.startup_failure.reset();
  main_vars_ns.startup_done = false;
  for (const StartupStep& step : steps) {
    // Comes before the built() test, so the observer also sees the steps that are skipped.
    if (startup_observer) startup_observer(step);
    if (!step.built()) {
      Log::info("[main] start-up step " + std::string(step.name) + " skipped: not built");
      continue;
    }
    // Covers the call itself, or the creation and start of a task. What a task throws in a later
    // frame is outside this block.
    try {
      if (step.call) {
        step.call(*this);
      } else {
        // The name is copied into a string because the step holds only a view of it.
        engine::Engine::current().scheduler().start(step.task(*this), this, std::string(step.name));
      }
    } catch (const std::exception& e) {
      // If datastore_load throws "bad file", the line reads "[main] start-up step datastore_load
      // failed: bad file".
      const std::string line = "[main] start-up step " + std::string(step.name) + " failed: " + e.what();
      Log::exception(line, step.name);
      // A step can fail when no engine is current, hence the null test. Stopping by owner also
      // ends tasks that earlier steps started, such as the puzzle set-up from step 14.
      if (auto* engine = engine::Engine::current_or_null()) engine->scheduler().stop_owner(this);
      main_vars_ns.startup_failure = line;
      // Leaves startup_done false and drops the remaining steps, which may rely on the one that
      // failed.
      return;
    }
  }
  // Means that the steps were gone through, not that their tasks have finished; skipped steps do
  // not prevent it.
  main_vars_ns.startup_done = true;
}

// The list order is the call order, for pause and resume alike. A new hook needs the signature
// void(bool) on Main.
std::vector<Main::PauseHook> Main::pause_hooks() {
  return {
      {"main_analytics_on_application_pause", &Main::main_analytics_on_application_pause},
      {"timed_vi_on_application_pause", &Main::timed_vi_on_application_pause},
      {"remote_config_on_application_pause", &Main::remote_config_on_application_pause},
      {"notifications_on_application_pause", &Main::notifications_on_application_pause},
  };
}

// The same hooks run for both directions; pause_status tells them which one it is. An entry with
// an empty call is passed over.
void Main::main_run_pause_hooks(bool pause_status) {
  for (const PauseHook& hook : pause_hooks()) {
    if (hook.call) hook.call(*this, pause_status);
  }
}

}  // namespace Tovu
