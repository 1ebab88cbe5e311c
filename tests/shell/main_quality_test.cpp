/*
 * Checks the frame time averages, the filter on log lines and the forwarding of log lines to
 * analytics. A sample first enters a ring of 8; once that is full, the ring's median goes into a
 * window of WINDOW medians, and the mean is taken over the window. The log tests work at three
 * points: LogHandler decides which lines get through, main_quality_engine_log_callback turns a
 * line into a "log" record, and engine listeners see exceptions thrown by tasks and component
 * callbacks.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "shell/log_handler.h"

namespace Tovu {
namespace {

using MovingAverage = MainQuality::MainQualityMovingAverage;
constexpr int WINDOW = MovingAverage::num_calculation_window_frames;

// The init call is needed because an empty ring is marked by a cursor of -1, not 0.
MovingAverage fresh() {
  MovingAverage ma;
  MainQuality::main_quality_moving_average_init(ma);
  return ma;
}

TEST(MainQuality, MedianOfEightStartsWithTheNinthSampleAndIgnoresASpike) {
  MovingAverage ma = fresh();
  for (int i = 0; i < 8; ++i) MainQuality::main_quality_moving_average_update(ma, 0.016f);
  EXPECT_EQ(ma.med, 0);
  EXPECT_EQ(ma.num_cbuffer_used, 0);
  EXPECT_EQ(ma.cbuffer_cursor, -1);
  MainQuality::main_quality_moving_average_update(ma, 0.016f);
  EXPECT_FLOAT_EQ(ma.med, 0.016f);
  EXPECT_EQ(ma.num_cbuffer_used, 1);
  EXPECT_FLOAT_EQ(ma.mean, 0.016f);
  // The ring now holds seven samples of 0.016 and one of 0.5. Sorted, the two middle ones are both
  // 0.016, so the median does not move.
  MainQuality::main_quality_moving_average_update(ma, 0.5f);  // one long frame
  EXPECT_FLOAT_EQ(ma.med, 0.016f);
}

TEST(MainQuality, MeanIsExactUntilTheWindowIsFullThenRunning) {
  MovingAverage ma = fresh();
  // The first 8 samples only fill the ring and give no median. The WINDOW samples after them give
  // one each, which fills the window exactly.
  for (int i = 0; i < 8; ++i) MainQuality::main_quality_moving_average_update(ma, 1.0f);
  for (int i = 0; i < WINDOW; ++i) MainQuality::main_quality_moving_average_update(ma, 1.0f);
  EXPECT_EQ(ma.num_cbuffer_used, WINDOW);
  EXPECT_FLOAT_EQ(ma.mean, 1.0f);
  // From now on every median replaces the oldest one: mean moves by (new - oldest) / 3600.
  for (int i = 0; i < 8; ++i) MainQuality::main_quality_moving_average_update(ma, 2.0f);
  // The ring of 8 held five 2s by the fifth update: medians were 1, 1, 1, 1.5, 2, 2, 2, 2.
  const float expected = 1.0f + (0.5f + 4 * 1.0f) / WINDOW;
  // The eight medians add 0.5 + 4 = 4.5 to the sum, so the mean rises by 4.5 / 3600 = 0.00125. The
  // tolerance is far smaller than that, so a mean that stood still would fail.
  EXPECT_NEAR(ma.mean, expected, 1e-5f);
  EXPECT_EQ(ma.num_cbuffer_used, WINDOW);
}

TEST(MainQuality, OnlyThePuzzleAndMetaScreensAreCounted) {
  engine::Engine engine;
  Main main(1, 2);
  main.main_quality_init_once();
  struct Case {
    ScreenID screen;
    int puzzle;
    int meta;
  };
  // The rows share one Main and the counts add up, so their order matters: Puzzle's 1 remains in
  // the rows after it while the meta count grows.
  const Case cases[] = {{ScreenID::None, 0, 0},
                        {ScreenID::Applaunch, 0, 0},
                        {ScreenID::Showroom, 0, 0},
                        {ScreenID::Showroom_Room_Edit, 0, 0},
                        {ScreenID::Puzzle, 1, 0},
                        {ScreenID::Cinematic, 1, 1},
                        {ScreenID::Episode_Style_Select, 1, 2}};
  for (const Case& c : cases) {
    main.pv_ns.active_screen_id = c.screen;
    main.main_quality_update();
    main.main_quality_on_low_memory();
    // The cursor starts at -1, so cursor + 1 is the number of samples taken, as long as there are
    // fewer than 8 and it has not wrapped.
    EXPECT_EQ(main.mqv_ns.puzzle.frame_times_ma.last8_cursor + 1, c.puzzle) << enum_name(c.screen);
    EXPECT_EQ(main.mqv_ns.meta.mem_alloc_ma.last8_cursor + 1, c.meta) << enum_name(c.screen);
    EXPECT_EQ(main.mqv_ns.puzzle.num_low_mem_warnings, c.puzzle) << enum_name(c.screen);
    EXPECT_EQ(main.mqv_ns.meta.num_low_mem_warnings, c.meta) << enum_name(c.screen);
  }
}

TEST(LogFilter, DropsInformationLinesUnlessKept) {
  engine::LogCapture log;
  LogHandler::install();
  engine::Log::info("[test] plain");
  engine::Log::warning("[test] warned");
  engine::Log::error("[test] failed");
  engine::Log::assertion("[test] asserted");
  engine::Log::exception("[test] threw", "test_task");
  LogHandler::install(true);
  engine::Log::info("[test] verbose");
  // The handler is global and is removed before the ASSERT, which would leave the test early and
  // carry the filter into the next one. Five lines remain: warning, error, assertion, exception
  // and the information line logged after install(true).
  LogHandler::uninstall();
  ASSERT_EQ(log.lines().size(), 5u);
  EXPECT_FALSE(log.contains("[test] plain"));
  EXPECT_TRUE(log.contains("[test] threw at test_task"));
  EXPECT_TRUE(log.contains("[test] verbose"));
}

TEST(LogForwarder, ForwardsErrorsWarningsAndExceptionsCleanedAndCut) {
  engine::Engine engine;
  Main main(1, 2);
  main.ds.data = std::make_shared<Data>();
  struct Record {
    std::string type, message, stack_trace;
  };
  std::vector<Record> records;
  main.analytics_sink_observer = [&](const std::string& name, const Value& p) {
    if (name == "log") records.push_back({p["log_type"], p["log_message"], p["log_stack_trace"]});
  };
  // Double quotes become single ones in both the message and the stack trace.
  main.main_quality_engine_log_callback("said \"no\"", "at \"here\"", engine::LogLevel::Error);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, "Error");
  EXPECT_EQ(records[0].message, "said 'no'");
  EXPECT_EQ(records[0].stack_trace, "at 'here'");

  // 10000 characters are cut to 8192. The quote at index 5 lies in the part that is kept, so one
  // call shows both the cut and the replacement.
  std::string quoted(10000, 'x');
  quoted[5] = '"';
  main.main_quality_engine_log_callback(quoted, "", engine::LogLevel::Warning);
  EXPECT_EQ(records.back().message.size(), 8192u);
  EXPECT_EQ(records.back().message[5], '\'');
  EXPECT_EQ(records.back().type, "Warning");
  main.main_quality_engine_log_callback("task", "name", engine::LogLevel::Exception);
  EXPECT_EQ(records.back().type, "Exception");

  // Assertions and information lines are not forwarded; nor anything in the editing environment.
  main.main_quality_engine_log_callback("a", "", engine::LogLevel::Assertion);
  main.main_quality_engine_log_callback("i", "", engine::LogLevel::Info);
  // The level used next is Error, which was forwarded earlier, so only the editing environment can
  // be what stops it. The total stays at three: one error, one warning, one exception.
  engine.set_editing_environment(true);
  main.main_quality_engine_log_callback("e", "", engine::LogLevel::Error);
  EXPECT_EQ(records.size(), 3u);
}

TEST(LogForwarder, ATaskThatThrowsIsLoggedAsAnExceptionNamingIt) {
  engine::Engine engine;
  std::vector<std::string> traces;
  const auto id = engine::Log::add_listener([&](engine::LogLevel level, std::string_view, std::string_view trace) {
    if (level == engine::LogLevel::Exception) traces.emplace_back(trace);
  });
  engine::LogCapture log;
  auto failing = []() -> engine::Task {
    throw std::runtime_error("boom");
    // Never reached, but its presence makes the lambda a coroutine. Without it the exception would
    // leave failing() itself, before the scheduler had a task to watch.
    co_return;
  };
  engine.scheduler().start(failing(), &engine, "thrower");
  // No frame has run since start(), so the exception must already have been logged inside that
  // call. The listener refers to a local vector and has to be removed before the test ends.
  engine::Log::remove_listener(id);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], "thrower");
}

class Thrower final : public engine::Component {
  ENGINE_COMPONENT(Thrower)
 protected:
  void awake() override { throw std::runtime_error("no awake"); }
  void update() override { throw std::runtime_error("no update"); }
};

TEST(LogForwarder, AComponentCallbackThatThrowsIsLoggedAsAnExceptionAndTheFrameGoesOn) {
  engine::Engine engine;
  std::vector<std::string> traces;
  const auto id = engine::Log::add_listener([&](engine::LogLevel level, std::string_view, std::string_view trace) {
    if (level == engine::LogLevel::Exception) traces.emplace_back(trace);
  });
  engine::LogCapture log;
  engine::GameObject::create("Box", engine.scenes().boot_scene())->add_component<Thrower>();
  engine.run_frames(2);
  engine::Log::remove_listener(id);
  // One trace from awake and one from each of the two updates: a component that throws is still
  // updated on the next frame. The trace names the object, the component and the callback.
  ASSERT_EQ(traces.size(), 3u);
  EXPECT_EQ(traces[0], "Box/Thrower.awake");
  EXPECT_EQ(traces[1], "Box/Thrower.update");
  EXPECT_TRUE(log.contains("[scene] error: Box/Thrower.update failed: no update"));
}

}  // namespace
}  // namespace Tovu
