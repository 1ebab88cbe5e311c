// Benchmarks of the machines, jars and releasers on an 11 by 11 board: a settled
// frame and a plain-group turn with half the board (a checkerboard away from the
// tapped group) holding ice-cream and candy machines, jam jars, bird boxes,
// polaroids, soaps and bubbles, and a turn whose match breaks a soap that spawns
// nine bubbles. Each reports its heap allocations per measured step ("allocs").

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

namespace Tovu {
namespace {

using bench::board_level;
using bench::Cells;
using bench::plain_group_turns;
using bench::settled_frames;
using bench::World;

const std::vector<int> TARGETS = {80, 23, 73};

const std::string& machines_level() {
  static const std::string text = [] {
    Cells cells;
    // Two ice-cream machines and two candy machines along the top and the sides.
    for (auto [x, y] : {std::pair{0, 0}, {9, 0}}) {
      cells[{x, y}] = Value{{"cid1", {{"id", 72}}}};
      for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}}) cells[{x + dx, y + dy}] = Value();
    }
    cells[{3, 0}] = Value{{"cid1", {{"id", 57}, {"custom_data", {{"height", 4}, {"direction", 2}}}}}};
    for (int i = 1; i < 4; ++i) cells[{3 + i, 0}] = Value();
    cells[{0, 4}] = Value{{"cid1", {{"id", 57}, {"custom_data", {{"height", 4}, {"direction", 1}}}}}};
    for (int i = 1; i < 4; ++i) cells[{0, 4 + i}] = Value();
    const int kinds[] = {65, 80, 23, 67, 21};
    int k = 0;
    for (int y = 2; y < 11; ++y) {
      for (int x = 1; x < 11; ++x) {
        const bool near_group = x >= 4 && x <= 7 && y >= 4 && y <= 7;
        if ((x + y) % 2 == 0 || near_group || cells.contains({x, y})) continue;
        const int kind = kinds[k++ % 5];
        const int colour = 2 + (x + 2 * y) % 4;
        cells[{x, y}] =
            kind == 21 ? Value{{"cid1", {{"id", colour}}}, {"cid2", {{"id", 21}}}} : Value{{"cid1", {{"id", kind}}}};
      }
    }
    return board_level(cells, TARGETS);
  }();
  return text;
}

const std::string& soap_level() {
  static const std::string text = board_level({{{5, 4}, Value{{"cid1", {{"id", 67}}}}}}, TARGETS);
  return text;
}

void BM_FrameSettled11x11Machines(benchmark::State& state) { settled_frames(state, machines_level()); }
BENCHMARK(BM_FrameSettled11x11Machines)->Unit(benchmark::kMicrosecond);

void turn(benchmark::State& state, const std::string& level) { plain_group_turns(state, level); }

void BM_TurnPlainGroup11x11Machines(benchmark::State& state) { turn(state, machines_level()); }
BENCHMARK(BM_TurnPlainGroup11x11Machines)->Unit(benchmark::kMillisecond)->Iterations(100);

// The group's match breaks the soap at (5, 4) above it: nine bubbles on basic chips.
void BM_TurnSoapNineBubbles11x11(benchmark::State& state) { turn(state, soap_level()); }
BENCHMARK(BM_TurnSoapNineBubbles11x11)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace Tovu
