/*
 * Drives Main through its start-up table and the frame work that follows, under a fixed clock and
 * with a temporary save folder. The fixture owns the engine, the folder and the log capture; each
 * test builds its own Main on top, swaps table entries where a step has to fail or never finish,
 * and runs init_once before it checks a result. Time moves in two independent ways: set_clock
 * changes the wall clock, while engine.run_frames advances the frames behind the session timer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

class MainStartupTest : public ::testing::Test {
 protected:
  // Folder and clock are in place before a test constructs Main, so start-up finds its save folder
  // and time already fixed. The override takes milliseconds, hence the factor 1000.
  MainStartupTest() {
    engine.files().set_persistent_dir(dir.path());
    Util::set_clock_override(Util::ClockOverride{int64_t{1'700'000'000} * 1000, 0});
  }
  // The override is global and outlives the fixture, so without this a later test would start with
  // this one's clock.
  ~MainStartupTest() override { Util::set_clock_override(std::nullopt); }

  void set_clock(int64_t unix_seconds) { Util::set_clock_override(Util::ClockOverride{unix_seconds * 1000, 0}); }

  // A step table whose entry of that name does fn instead.
  static std::vector<Main::StartupStep> with_call(std::vector<Main::StartupStep> steps, std::string_view name,
                                                  std::function<void(Main&)> fn) {
    // call and task change as a pair, one filled and the other emptied, so no trace of the
    // original step stays. A name that matches no entry returns the table unchanged, without an
    // error.
    for (auto& step : steps) {
      if (step.name == name) {
        step.call = std::move(fn);
        step.task = nullptr;
      }
    }
    return steps;
  }
  static std::vector<Main::StartupStep> with_task(std::vector<Main::StartupStep> steps, std::string_view name,
                                                  std::function<engine::Task(Main&)> fn) {
    for (auto& step : steps) {
      if (step.name == name) {
        step.call = nullptr;
        step.task = std::move(fn);
      }
    }
    return steps;
  }

  // Suspends at every frame and never returns: a start-up that awaited it could not reach its last
  // step.
  static engine::Task wait_forever(Main&) {
    for (;;) co_await engine::next_frame();
  }

  // Members are destroyed in reverse order, the engine last. A test's local Main goes before all
  // of them, so the engine outlives the tasks Main owns.
  engine::Engine engine;
  Tovu::Test::TempDir dir;
  engine::LogCapture log;
};

TEST_F(MainStartupTest, StepsRunInOrderWithTheInstanceSetEarlyAndFrameTasksNotAwaited) {
  Main main(1, 2);
  Main::instance = nullptr;  // step 3 sets it again
  std::vector<int> numbers;
  std::vector<std::string> names;
  bool instance_before_ssl = false;
  bool puzzle_task_live_at_end = false;
  // The observer also hears of a step that throws, as the next test shows, so it samples the state
  // as each step comes up. Both endless tasks belong to main, hence an owner count of at least 2.
  main.startup_observer = [&](const Main::StartupStep& step) {
    numbers.push_back(step.number);
    names.emplace_back(step.name);
    if (step.name == "ssl_init_once") instance_before_ssl = Main::instance == &main;
    if (step.name == "crash_metadata") puzzle_task_live_at_end = engine.scheduler().owner_count(&main) >= 2;
  };
  auto steps = with_task(Main::startup_steps(), "screen_puzzle_init_once", wait_forever);
  steps = with_task(std::move(steps), "daily_gift_co", wait_forever);
  main.init_once(steps);

  EXPECT_TRUE(main.main_vars_ns.startup_done);
  EXPECT_TRUE(instance_before_ssl);
  // Every one of the 46 steps, in order.
  ASSERT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  // Table entries can share a number, so equal neighbours are folded first: 1, 2, 2, 3 becomes 1,
  // 2, 3. Sorted, running from 1 to 46 and 46 in count, the numbers leave no gap.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  ASSERT_EQ(numbers.size(), 46u);
  EXPECT_EQ(numbers.front(), 1);
  EXPECT_EQ(numbers.back(), 46);
  // The two frame tasks still run when the last step does: nobody waited for them.
  EXPECT_TRUE(puzzle_task_live_at_end);
  const auto at = [&](std::string_view n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(at("remote_config_init_once_at_awake"), at("datastore_load"));
  EXPECT_LT(at("datastore_load"), at("resume_once"));
  // Unbuilt steps are listed and skipped, with a line each.
  EXPECT_TRUE(log.contains("[main] start-up step multi_touch_off skipped: not built"));
  // Start-up results: the save is loaded, the session timer runs, the resume ran once.
  ASSERT_TRUE(main.ds.data);
  EXPECT_FALSE(main.main_vars_ns.session_timer.done());
  // The resume that start-up itself performs counts as a handled call.
  EXPECT_EQ(main.main_vars_ns.pause_calls_handled, 1);
  EXPECT_EQ(engine.target_frame_rate(), 60);
  EXPECT_EQ(main.crash_metadata.at("client_id"), main.ds.data->get_client_id());
  EXPECT_EQ(main.crash_metadata.at("level_index"), "1");
  ASSERT_GE(main.main_vars_ns.launch_stages.size(), 3u);
  EXPECT_EQ(main.main_vars_ns.launch_stages[0].first, MainVars::AnalyticsAppLaunchStage::LAUNCH);
  EXPECT_EQ(main.main_vars_ns.launch_stages[1].first, MainVars::AnalyticsAppLaunchStage::MAIN_AWAKE_S);
  EXPECT_EQ(main.main_vars_ns.launch_stages[2].first, MainVars::AnalyticsAppLaunchStage::MAIN_AWAKE_E);
  // Only the launch canvas takes touches.
  EXPECT_FALSE(main.input_is_enabled(MainInput::InputStateFor::Puzzle));
  EXPECT_TRUE(main.input_is_enabled(MainInput::InputStateFor::Applaunch_Canvas));
}

TEST_F(MainStartupTest, AFailingStepStopsTheSequenceAndEveryTaskOfMain) {
  Main main(1, 2);
  std::vector<std::string> names;
  main.startup_observer = [&](const Main::StartupStep& step) { names.emplace_back(step.name); };
  auto steps = with_task(Main::startup_steps(), "screen_puzzle_init_once", wait_forever);
  steps = with_call(std::move(steps), "main_quality_init_once",
                    [](Main&) { throw std::runtime_error("no statistics today"); });
  // The exception does not leave init_once: its text ends up in startup_failure and in the log.
  // The endless task was started earlier, so the zero owner count below proves that it was
  // stopped.
  main.init_once(steps);

  EXPECT_FALSE(main.main_vars_ns.startup_done);
  ASSERT_TRUE(main.main_vars_ns.startup_failure);
  EXPECT_EQ(*main.main_vars_ns.startup_failure,
            "[main] start-up step main_quality_init_once failed: no statistics today");
  EXPECT_TRUE(log.contains("[main] start-up step main_quality_init_once failed: no statistics today"));
  EXPECT_EQ(names.back(), "main_quality_init_once");
  EXPECT_EQ(engine.scheduler().owner_count(&main), 0u);
}

TEST_F(MainStartupTest, PauseAndResumeIgnoreARepeatOfTheSameKindWithinFourSeconds) {
  struct Call {
    int64_t at;
    bool pause;
    bool handled;
  };
  struct Case {
    const char* name;
    std::vector<Call> calls;
  };
  const int64_t t0 = 1'700'000'000;
  // A call is ignored when it is of the same kind as the last handled one and at most 4 s later.
  // Start-up's resume at t0 is the first to count: a resume at t0 + 3 is dropped, a pause at t0 +
  // 1 is not. For pauses from t0 + 10, t0 + 14 is still inside the window and t0 + 15 is outside.
  const Case cases[] = {
      {"resume right after start-up", {{t0 + 3, false, false}}},
      {"pause right after start-up", {{t0 + 1, true, true}}},
      {"pause at 10, resume at 12", {{t0 + 10, true, true}, {t0 + 12, false, true}}},
      {"two pauses 3 s apart", {{t0 + 10, true, true}, {t0 + 13, true, false}}},
      {"two pauses 4 s apart", {{t0 + 10, true, true}, {t0 + 14, true, false}}},
      {"two pauses 5 s apart", {{t0 + 10, true, true}, {t0 + 15, true, true}}},
  };
  for (const Case& c : cases) {
    set_clock(t0);
    Main main(1, 2);
    main.init_once();  // the start-up's resume at t0
    for (const Call& call : c.calls) {
      const int before = main.main_vars_ns.pause_calls_handled;
      set_clock(call.at);
      main.main_on_application_pause(call.pause);
      EXPECT_EQ(main.main_vars_ns.pause_calls_handled - before, call.handled ? 1 : 0) << c.name;
      if (call.handled) {
        EXPECT_EQ(main.main_vars_ns.main_on_application_pause_call_time, call.at) << c.name;
        EXPECT_EQ(main.main_vars_ns.main_on_application_pause_call_type, call.pause) << c.name;
      }
    }
  }
}

TEST_F(MainStartupTest, SessionTimerTicksOncePerFullSecondOfUnscaledTime) {
  Main main(1, 2);
  main.init_once();
  Data& data = *main.ds.data;
  const int32_t start = data.analytics.session.duration;
  // At 60 frames a second, 210 frames are 3.5 s: three full seconds count and the half does not.
  engine.run_frames(210);  // 3.5 s
  EXPECT_EQ(data.analytics.session.duration - start, 3);

  // Time scale 0 does not stop it.
  engine.time().set_time_scale(0);
  // 61 frames are just over one second, which brings the total to about 4.5 s and so to a fourth
  // tick.
  engine.run_frames(61);
  EXPECT_EQ(data.analytics.session.duration - start, 4);
  engine.time().set_time_scale(1);

  // The clock set back never lowers the last-seen time.
  set_clock(1'800'000'000);
  engine.run_frames(61);
  EXPECT_EQ(data.last_seen_time_ut, 1'800'000'000);
  set_clock(1'600'000'000);
  engine.run_frames(61);
  EXPECT_EQ(data.last_seen_time_ut, 1'800'000'000);

  // A marked change is written at the next tick.
  const auto file = dir.path() / Datastore::ENCRYPTED_FILENAME;
  // Removed so that a file found later can only come from a new write. save(false) just marks the
  // data; the tick does the writing.
  std::filesystem::remove(file);
  data.settings.gdpr_permission = true;
  main.ds.save(false);
  EXPECT_FALSE(std::filesystem::exists(file));
  engine.run_frames(61);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(main.ds.is_dirty);
}

TEST_F(MainStartupTest, FrameStepDoesNothingWhileAScreenSwitchRuns) {
  Main main(1, 2);
  main.init_once();
  main.pv_ns.active_screen_id = ScreenID::Episode_Main;
  main.pv_ns.is_screen_switching = true;
  main.main_on_back_key();
  // Cleared after the key press, so the check below sees only what the updates log. A cursor of -1
  // means no frame time has been stored; the first real update moves it to 0.
  log.clear();
  for (int i = 0; i < 20; ++i) main.main_update();
  EXPECT_EQ(main.mqv_ns.meta.frame_times_ma.last8_cursor, -1);
  EXPECT_FALSE(log.contains("[main] back key"));

  main.pv_ns.is_screen_switching = false;
  // Pressed again, so this half holds whether or not the press made during the switch was kept.
  main.main_on_back_key();
  main.main_update();
  EXPECT_EQ(main.mqv_ns.meta.frame_times_ma.last8_cursor, 0);
  EXPECT_TRUE(log.contains("[main] back key"));
}

}  // namespace
}  // namespace Tovu
