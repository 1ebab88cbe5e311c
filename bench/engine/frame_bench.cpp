// One engine frame under typical loads: many waiting frame tasks, an empty scene,
// a scene of objects with updating components.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {

// Times engine::step_frame() under several loads, and in the last case the copying and destroying
// of a small object tree. Each benchmark builds its own engine and fills it before the timed loop,
// so setup stays out of the result. Frames advance by the fixed DT, so an iteration stands for the
// same stretch of scene time however fast the machine is.
constexpr double DT = 1.0 / 60.0;

// At 1/60 s a frame, 1e9 seconds is 6e10 frames, so no task wakes during a run.
engine::Task wait_long() { co_await engine::wait_seconds(1e9); }

// The endless loop keeps the number of resumed tasks the same in every frame.
engine::Task every_frame() {
  for (;;) co_await engine::next_frame();
}

void BM_FrameWithWaitingTasks(benchmark::State& state) {
  engine::Engine engine;
  int owner = 0;
  for (int64_t i = 0; i < state.range(0); ++i) engine.scheduler().start(wait_long(), &owner);
  for (auto _ : state) engine.step_frame(DT);
  state.counters["tasks"] = static_cast<double>(engine.scheduler().live_count());
}
BENCHMARK(BM_FrameWithWaitingTasks)->Arg(10000);

void BM_FrameResumingEveryTask(benchmark::State& state) {
  engine::Engine engine;
  int owner = 0;
  for (int64_t i = 0; i < state.range(0); ++i) engine.scheduler().start(every_frame(), &owner);
  for (auto _ : state) engine.step_frame(DT);
}
BENCHMARK(BM_FrameResumingEveryTask)->Arg(10000);

void BM_FrameOfAnEmptyScene(benchmark::State& state) {
  engine::Engine engine;
  for (auto _ : state) engine.step_frame(DT);
}
BENCHMARK(BM_FrameOfAnEmptyScene);

struct Spin : engine::Component {
  ENGINE_COMPONENT(Spin)
  void update() override { transform().set_local_euler_angles({0, 0, angle += 1}); }
  float angle = 0;
};

void BM_FrameOfObjectsWithComponents(benchmark::State& state) {
  engine::Engine engine;
  engine::GameObject* root = engine::GameObject::create("Root");
  for (int64_t i = 0; i < state.range(0); ++i) {
    engine::GameObject::create("Item", &root->transform())->add_component<Spin>();
  }
  // Keeps whatever the first frame does for newly added components out of the timing.
  engine.step_frame(DT);
  for (auto _ : state) engine.step_frame(DT);
}
BENCHMARK(BM_FrameOfObjectsWithComponents)->Arg(1000);

void BM_InstantiateAndDestroyATree(benchmark::State& state) {
  engine::Engine engine;
  engine::GameObject* tmpl = engine::GameObject::create("Chip");
  for (int i = 0; i < 8; ++i) engine::GameObject::create("Part", &tmpl->transform())->add_component<Spin>();
  // Destroying the copy in the same iteration stops the scene from growing; the template itself
  // stays.
  for (auto _ : state) engine::GameObject::destroy_now(engine::GameObject::instantiate(*tmpl));
}
BENCHMARK(BM_InstantiateAndDestroyATree);

}  // namespace
