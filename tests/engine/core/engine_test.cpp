/*
 * Steps a whole Engine by hand and checks the order in which frame hooks, component callbacks and
 * tasks run, and when hooks start and stop counting. Objects are made through static GameObject
 * calls, so an Engine has to be built first in the test. Callbacks write to a log or to counters,
 * which are compared after step_frame returns.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {
namespace {

TEST(FramePhases, RunInTheFixedOrder) {
  Engine engine;
  std::vector<std::string> log;
  struct Phases : Component {
    ENGINE_COMPONENT(Phases)
    std::vector<std::string>* log = nullptr;
    void update() override { log->push_back("component update"); }
    void late_update() override { log->push_back("component late"); }
  };
  GameObject* g = GameObject::create("G");
  g->add_component<Phases>()->log = &log;
  // Hooks go in from the last phase to the first, so the expected log can come from the phase
  // order but not from the order of registration.
  for (int p = FRAME_PHASE_COUNT - 1; p >= 0; --p) {
    const auto phase = static_cast<FramePhase>(p);
    engine.add_frame_hook(phase, &log, [&log, phase] { log.push_back(frame_phase_name(phase)); });
  }
  auto task = [&]() -> Task {
    for (;;) {
      co_await next_frame();
      log.push_back("task");
      co_await end_of_frame();
      log.push_back("end-of-frame task");
    }
  };
  g->start_task(task());
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"events", "component update", "update", "task", "tasks", "component late",
                                           "late update", "end-of-frame task", "end of frame", "destroy", "render"}));
}

TEST(FramePhases, HooksAddedOrRemovedInsideAHookAreSafe) {
  Engine engine;
  int owner = 0, a = 0, b = 0, added = 0;
  FrameHookId second = 0;
  engine.add_frame_hook(FramePhase::Update, &owner, [&] {
    ++a;
    // second is still 0 when this hook is registered; the capture by reference lets it see the id
    // assigned below.
    engine.remove_frame_hook(second);
    engine.add_frame_hook(FramePhase::Update, &owner, [&] { ++added; });
  });
  second = engine.add_frame_hook(FramePhase::Update, &owner, [&] { ++b; });
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(added, 0);
  engine.step_frame(1.0 / 60);
  // The first hook runs again in frame two and adds another counter, but only the one from frame
  // one runs, so added is 1, not 2.
  EXPECT_EQ(added, 1);
  engine.remove_frame_hooks(&owner);
  EXPECT_EQ(engine.frame_hook_count(), 0u);
}

TEST(FramePhases, DestroyedComponentLosesItsHooks) {
  Engine engine;
  struct Ticker : Component {
    ENGINE_COMPONENT(Ticker)
  };
  GameObject* g = GameObject::create("G");
  Ticker* t = g->add_component<Ticker>();
  int calls = 0;
  // Using task_owner() as the owner key ties the hook to the component's life.
  engine.add_frame_hook(FramePhase::Render, t->task_owner(), [&] { ++calls; });
  engine.step_frame(1.0 / 60);
  GameObject::destroy(g);
  engine.step_frame(1.0 / 60);  // destroyed in this frame's destroy phase, before render
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
