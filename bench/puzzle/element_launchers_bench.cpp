// Benchmarks of the launchers on an 11 by 11 board: one launch scan on a full board,
// and a settled frame and a plain-group turn with half the board (a checkerboard away
// from the tapped group) holding windmills and dynamite boxes. Each reports its heap
// allocations per measured step ("allocs").

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench/puzzle/allocation_count.h"
#include "core/value.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip_element_launchers.h"

namespace Tovu {
namespace {

struct World {
  World() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    main = std::make_unique<Main>(1, 1);
    if (auto error = main->screen_puzzle_headless_begin()) throw std::runtime_error(*error);
  }
  void load(const std::string& text) {
    main->screen_puzzle_headless_load_level(text, 1);
    main->screen_puzzle_headless_run_until_waiting(main->hv_ns.frames + 20000);
  }
  engine::Engine engine;
  std::unique_ptr<Main> main;
};

using Cells = std::map<std::pair<int, int>, Value>;

// An 11 by 11 board without groups but for the 2 by 2 group of colour 6 at (5, 5),
// with the given chips (a null value leaves the cell empty).
std::string board_level(const Cells& special) {
  Value cells = Value::array();
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) {
      Value cell = {{"x", x}, {"y", y}};
      const auto it = special.find({x, y});
      const bool group = (x == 5 || x == 6) && (y == 5 || y == 6);
      if (it != special.end()) {
        if (!it->second.is_null()) cell.update(it->second);
      } else {
        cell["cid1"] = {{"id", group ? 6 : 2 + (x + 2 * y) % 4}};
      }
      cells.push_back(cell);
    }
  }
  Value weights = Value::array();
  for (int c = 2; c <= 7; ++c) weights.push_back({{"cid", c}, {"weight", 100}});
  Value level = {{"format_version", 12},
                 {"level_index", 30},
                 {"max_moves", 50},
                 {"targets", Value::array({Value{{"cid", 6}, {"amount", 99}}, Value{{"cid", 22}, {"amount", 99}},
                                           Value{{"cid", 50}, {"amount", 99}}})},
                 {"spawn_weights", weights},
                 {"cells", cells}};
  return level.dump();
}

const std::string& launchers_level() {
  static const std::string text = [] {
    Cells cells;
    int k = 0;
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 11; ++x) {
        const bool near_group = x >= 4 && x <= 7 && y >= 4 && y <= 7;
        if ((x + y) % 2 == 0 || near_group) continue;
        cells[{x, y}] = Value{{"cid1", {{"id", k++ % 2 == 0 ? 22 : 52}}}};
      }
    }
    return board_level(cells);
  }();
  return text;
}

class AllocationCounter {
 public:
  void resume() { start_ = allocation_count(); }
  void pause() { total_ += allocation_count() - start_; }
  void report(benchmark::State& state) const {
    state.counters["allocs"] =
        state.iterations() ? static_cast<double>(total_) / static_cast<double>(state.iterations()) : 0;
  }

 private:
  int64_t start_ = 0;
  int64_t total_ = 0;
};

// A windmill in the corner of a full board of launchers and basic chips: every cell is read.
void BM_LaunchScanFull11x11(benchmark::State& state) {
  World w;
  w.load(launchers_level());
  AllocationCounter allocs;
  allocs.resume();
  for (auto _ : state) {
    LaunchCandidates lists;
    scan_launch_candidates(0, true, false, false, lists);
    benchmark::DoNotOptimize(lists.target.get_total_weight());
  }
  allocs.pause();
  allocs.report(state);
}
BENCHMARK(BM_LaunchScanFull11x11)->Unit(benchmark::kMicrosecond);

void BM_FrameSettled11x11Launchers(benchmark::State& state) {
  World w;
  w.load(launchers_level());
  AllocationCounter allocs;
  allocs.resume();
  for (auto _ : state) w.main->screen_puzzle_headless_frame();
  allocs.pause();
  allocs.report(state);
}
BENCHMARK(BM_FrameSettled11x11Launchers)->Unit(benchmark::kMicrosecond);

void BM_TurnPlainGroup11x11Launchers(benchmark::State& state) {
  World w;
  int64_t frames = 0;
  int64_t turns = 0;
  AllocationCounter allocs;
  for (auto _ : state) {
    state.PauseTiming();
    w.load(launchers_level());
    const int64_t before = w.main->hv_ns.frames;
    allocs.resume();
    state.ResumeTiming();
    w.main->screen_puzzle_headless_tap(5, 5, before + 20000);
    state.PauseTiming();
    allocs.pause();
    state.ResumeTiming();
    frames += w.main->hv_ns.frames - before;
    ++turns;
  }
  state.counters["frames_per_turn"] = turns ? static_cast<double>(frames) / static_cast<double>(turns) : 0;
  allocs.report(state);
}
BENCHMARK(BM_TurnPlainGroup11x11Launchers)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace Tovu
