// The level analytics on the turn path and at the end of a play: a plain-group turn
// and a disco+disco turn on an 11 by 11 board with the per-play statistics and the
// move recording running (compare with the puzzle turn figures without them), and
// building the level-complete properties after a few turns.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {
namespace {

// An 11 by 11 board without groups but for the cells given.
std::string level_11x11(const std::vector<std::tuple<int, int, int>>& special) {
  std::string cells;
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) {
      int id = 2 + (x + 2 * y) % 4;
      for (const auto& [sx, sy, sid] : special) {
        if (sx == x && sy == y) id = sid;
      }
      if (!cells.empty()) cells += ",";
      cells += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
               ",\"cid1\":{\"id\":" + std::to_string(id) + "}}";
    }
  }
  return "{\"format_version\":12,\"level_index\":30,\"max_moves\":50,\"targets\":[{\"cid\":6,\"amount\":99}],"
         "\"spawn_weights\":[{\"cid\":2,\"weight\":100},{\"cid\":3,\"weight\":100},{\"cid\":4,\"weight\":100},"
         "{\"cid\":5,\"weight\":100},{\"cid\":6,\"weight\":100},{\"cid\":7,\"weight\":100}],\"cells\":[" +
         cells + "]}";
}

struct World {
  World() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    main = std::make_unique<Main>(1, 1);
    if (auto error = main->screen_puzzle_headless_begin()) throw std::runtime_error(*error);
  }
  // A level loaded and settled, its statistics and recording started as a play does.
  void load(const std::string& text) {
    main->screen_puzzle_headless_load_level(text, 1);
    main->screen_puzzle_headless_run_until_waiting(main->hv_ns.frames + 20000);
    main->analytics_puzzle_init_per_play_stats();
    const auto& pld = main->spv_ns.board.pld;
    main->analytics_puzzle_recording_start(pld.level_index, pld.curve_group, pld.curve_variant, pld.variant,
                                           pld.version, pld.max_moves, 1);
    main->analytics_puzzle_recording_num_preboosters(0);
    main->analytics_puzzle_recording_num_rndcount(0);
  }
  engine::Engine engine;
  std::unique_ptr<Main> main;
};

void turn_with_stats(benchmark::State& state, const std::string& level, int x, int y) {
  World w;
  int64_t frames = 0;
  int64_t turns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.load(level);
    const int64_t before = w.main->hv_ns.frames;
    state.ResumeTiming();
    w.main->screen_puzzle_headless_tap(x, y, before + 20000);
    state.PauseTiming();
    frames += w.main->hv_ns.frames - before;
    ++turns;
    state.ResumeTiming();
  }
  state.counters["frames_per_turn"] = turns ? static_cast<double>(frames) / static_cast<double>(turns) : 0;
  state.counters["recorded_bytes"] = w.main->av_ns.ppa.recording_index;
}

void BM_TurnPlainGroup11x11WithStats(benchmark::State& state) {
  static const std::string level = level_11x11({{5, 5, 6}, {6, 5, 6}, {5, 6, 6}});
  turn_with_stats(state, level, 5, 5);
}
BENCHMARK(BM_TurnPlainGroup11x11WithStats)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_TurnDiscoDisco11x11WithStats(benchmark::State& state) {
  static const std::string level = level_11x11({{5, 5, 11}, {6, 5, 14}});
  turn_with_stats(state, level, 5, 5);
}
BENCHMARK(BM_TurnDiscoDisco11x11WithStats)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_BuildLevelCompleteProperties(benchmark::State& state) {
  World w;
  w.load(level_11x11({{5, 5, 6}, {6, 5, 6}, {5, 6, 6}, {2, 2, 11}}));
  w.main->screen_puzzle_headless_tap(5, 5, w.main->hv_ns.frames + 20000);
  w.main->screen_puzzle_headless_tap(2, 2, w.main->hv_ns.frames + 20000);
  const std::vector<Value> rewards = {Value::parse(R"({"type": "Coin", "amount": 50})")};
  size_t keys = 0;
  for (auto _ : state) {
    Value p = Value::object();
    w.main->analytics_puzzle_add_level_complete_parameters(true, p, rewards, {});
    keys = p.size();
    benchmark::DoNotOptimize(p);
  }
  state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_BuildLevelCompleteProperties)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Tovu
