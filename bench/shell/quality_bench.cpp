// The quality monitor's cost per frame: one update of the frame-time and memory
// statistics, while the window of 3600 medians fills (the mean is summed again each
// frame) and once it is full (a running mean).

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace {

using Tovu::Main;

void run(benchmark::State& state, int samples_before) {
  engine::Log::set_min_level(engine::LogLevel::Error);
  engine::Engine engine;
  engine.step_frame(1.0 / 60.0);
  Main main(1, 2);
  main.main_quality_init_once();
  main.pv_ns.active_screen_id = Tovu::ScreenID::Puzzle;
  for (int i = 0; i < samples_before; ++i) main.main_quality_update();
  auto& ma = main.mqv_ns.puzzle.frame_times_ma;
  for (auto _ : state) {
    main.main_quality_update();
    // Keep the window where it was, so every iteration measures the same phase.
    if (samples_before < 3600 && ma.num_cbuffer_used > samples_before) {
      ma.num_cbuffer_used = samples_before;
      main.mqv_ns.puzzle.mem_alloc_ma.num_cbuffer_used = samples_before;
    }
    benchmark::DoNotOptimize(ma.mean);
  }
  engine::Log::set_min_level(engine::LogLevel::Info);
}

void BM_QualityUpdateFilling(benchmark::State& state) { run(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_QualityUpdateFilling)->Arg(100)->Arg(1800)->Arg(3590);

void BM_QualityUpdateFull(benchmark::State& state) { run(state, 3700); }
BENCHMARK(BM_QualityUpdateFull);

// Frames outside the counted screens cost only the screen check.
void BM_QualityUpdateUncountedScreen(benchmark::State& state) {
  engine::Engine engine;
  Main main(1, 2);
  main.main_quality_init_once();
  main.pv_ns.active_screen_id = Tovu::ScreenID::Applaunch;
  for (auto _ : state) main.main_quality_update();
}
BENCHMARK(BM_QualityUpdateUncountedScreen);

}  // namespace
