/*
 * Checks the component that copies its Time_Scale into the engine's clock on each frame. A new
 * value therefore shows up after the next step_frame and not at the assignment. The engine comes
 * first in each test because the game objects and components are made within it.
 */
#include "core/timescale.h"

#include <gtest/gtest.h>

#include "core/core_components.h"
#include "core/custom_yield_wait_for.h"
#include "core/value.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace Tovu {
namespace {

TEST(Timescale, SetsTheScaleAtCreationAndEveryFrame) {
  engine::Engine engine;
  auto* g = engine::GameObject::create("Timescale");
  auto* t = g->add_component<Timescale>();
  EXPECT_EQ(engine.time().time_scale(), 1);
  t->Time_Scale = 0.5f;
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(engine.time().time_scale(), 0.5);
  EXPECT_EQ(engine.time().tween_time_scale(), 0.5);

  // The tween scale must get the clamped 0 and not the raw -2.
  t->Time_Scale = -2;  // read back after the engine's clamp
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(engine.time().tween_time_scale(), 0);

  // Settings without a matching field, such as "Other", are passed over.
  t->apply_settings(nlohmann::ordered_json::parse(R"({"Time_Scale": 2, "Other": 1})"));
  EXPECT_EQ(t->Time_Scale, 2);
}

TEST(Timescale, ZeroFreezesGameTimeButNotTimers) {
  engine::Engine engine;
  auto* g = engine::GameObject::create("Timescale");
  auto* t = g->add_component<Timescale>();
  t->Time_Scale = 0;
  // One frame first, so the zero scale is in force before the waits and tweens start.
  engine.step_frame(0.25);
  bool scaled_done = false, timer_done = false;
  CustomYieldWaitFor timer(1);
  // The coroutine reads its captures through the lambda object, so the lambda needs a name and
  // must outlive the running task.
  auto scaled = [&]() -> engine::Task {
    co_await engine::wait_seconds(1);
    scaled_done = true;
  };
  auto timed = [&]() -> engine::Task {
    co_await engine::wait_for(timer);
    timer_done = true;
  };
  float tweened = 0, real_tweened = 0;
  engine::tweens::value(0, 1, 0.5, [&](float v) { tweened = v; });
  engine::tweens::value(0, 1, 0.5, [&](float v) { real_tweened = v; })->set_unscaled();
  g->start_task(scaled());
  g->start_task(timed());
  // Eight frames of 0.25 s make 2 s of real time, twice what the timer needs.
  engine.run_frames(8, 0.25);
  EXPECT_TRUE(timer_done);
  EXPECT_FALSE(scaled_done);
  EXPECT_EQ(tweened, 0);
  // Even the unscaled tween stands still, as the tween scale is 0 too.
  EXPECT_EQ(real_tweened, 0);
  EXPECT_EQ(engine.time().tween_time_scale(), 0);
}

TEST(Timescale, IsCreatedByNameWithItsSettings) {
  engine::Engine engine;
  // Creation by name finds nothing until the component types are registered.
  register_core_components(engine.components());
  auto* g = engine::GameObject::create("Slow");
  auto* t = dynamic_cast<Timescale*>(g->add_component_by_name("Timescale"));
  ASSERT_NE(t, nullptr);
  t->apply_settings(Value::parse(R"({"Time_Scale": 0.25})"));
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(engine.time().time_scale(), 0.25);
}

}  // namespace
}  // namespace Tovu
