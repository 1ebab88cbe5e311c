// Benchmarks of the launchers on an 11 by 11 board: one launch scan on a full board,
// and a settled frame and a plain-group turn with half the board (a checkerboard away
// from the tapped group) holding windmills and dynamite boxes. Each reports its heap
// allocations per measured step ("allocs").

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/puzzle/allocation_count.h"
#include "bench/puzzle/element_bench_world.h"
#include "core/value.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip_element_launchers.h"

namespace Tovu {
namespace {

using bench::board_level;
using bench::Cells;
using bench::plain_group_turns;
using bench::settled_frames;
using bench::World;

const std::vector<int> TARGETS = {22, 50};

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
    return board_level(cells, TARGETS);
  }();
  return text;
}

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

void BM_FrameSettled11x11Launchers(benchmark::State& state) { settled_frames(state, launchers_level()); }
BENCHMARK(BM_FrameSettled11x11Launchers)->Unit(benchmark::kMicrosecond);

void BM_TurnPlainGroup11x11Launchers(benchmark::State& state) { plain_group_turns(state, launchers_level()); }
BENCHMARK(BM_TurnPlainGroup11x11Launchers)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace Tovu
