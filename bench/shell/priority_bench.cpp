// The popup priority engine on the shipped list with nothing due (every item answered
// by its stand-in): the due check alone, and one whole pass started as a frame task,
// the cost a meta screen pays every quiet frame.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace {

struct Quiet {
  Quiet() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(QB_SOURCE_DIR "/data");
    const auto text = engine.files().read_resource_text("_GameData/popup_priority");
    if (!text || !main.popup_priority_load(*text)) std::abort();
    main.pv_ns.active_screen_id = Tovu::ScreenID::Episode_Main;
  }
  ~Quiet() { engine::Log::set_min_level(engine::LogLevel::Info); }

  engine::Engine engine;
  Tovu::Main main{1, 2};
};

void BM_PriorityCheckShippedNothingDue(benchmark::State& state) {
  Quiet q;
  for (auto _ : state) benchmark::DoNotOptimize(q.main.popup_priority_check());
  state.counters["items"] = static_cast<double>(q.main.ppv_ns.popup_priorities.size());
}
BENCHMARK(BM_PriorityCheckShippedNothingDue);

void BM_PriorityPassShippedNothingDue(benchmark::State& state) {
  Quiet q;
  auto& scheduler = q.engine.scheduler();
  for (auto _ : state) {
    engine::TaskHandle pass = scheduler.start(q.main.popup_priority_co_internal(false), &q.main, "pass");
    benchmark::DoNotOptimize(pass.done());
  }
}
BENCHMARK(BM_PriorityPassShippedNothingDue);

}  // namespace

BENCHMARK_MAIN();
