// Benchmarks of the colour-fed collectors on an 11 by 11 board: a settled frame and a
// plain-group turn on the level with every element kind of the game, and on a board
// whose lower half is canvases, soda bottles and disco floor tiles that take the
// tapped group's colour (so every removed chip flies into one of them). Each reports
// its heap allocations per measured step ("allocs").

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench/puzzle/allocation_count.h"
#include "bench/puzzle/element_bench_world.h"
#include "core/value.h"

namespace Tovu {
namespace {

using bench::board_level;
using bench::Cells;
using bench::plain_group_turns;
using bench::settled_frames;

// The all-kinds fixture with a plain red 2 by 2 group at (6, 9).
const std::string& all_kinds_level() {
  static const std::string text = [] {
    Value level = Value::parse(bench::fixture_level("elements_all_kinds_11x11.json"));
    for (Value& cell : level["cells"]) {
      const int x = cell["x"].get<int>();
      const int y = cell["y"].get<int>();
      if ((x == 6 || x == 7) && (y == 9 || y == 10)) cell["cid1"] = {{"id", 6}};
    }
    return level.dump();
  }();
  return text;
}

// Rows 7..10: four canvases, four soda bottles spraying right, disco floor tiles over
// the chips of columns 6..10 (a group per row); all red, with room for many chips.
const std::string& collectors_level() {
  static const std::string text = [] {
    Cells cells;
    for (int x : {0, 2}) {
      for (int y : {7, 9}) {
        cells[{x, y}] = Value{{"cid1", {{"id", 60}, {"custom_data", {{"amount", 99}, {"color", 6}}}}}};
        for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}}) cells[{x + dx, y + dy}] = Value();
      }
    }
    for (int y = 7; y <= 10; ++y) {
      cells[{4, y}] = Value{{"cid1", {{"id", 78}, {"custom_data", {{"amount", 99}, {"color", 6}, {"direction", 2}}}}}};
      cells[{5, y}] = Value();
      for (int x = 6; x <= 10; ++x) {
        cells[{x, y}] = Value{{"cid1", {{"id", 2 + (x + 2 * y) % 4}}},
                              {"cid2",
                               {{"id", 81},
                                {"custom_data",
                                 {{"group_id", y},
                                  {"amount", 99},
                                  {"color", 6},
                                  {"offset_x", 8.0},
                                  {"offset_y", static_cast<double>(y)}}}}}};
      }
    }
    return board_level(cells, {60, 78, 81});
  }();
  return text;
}

void BM_FrameSettled11x11AllKinds(benchmark::State& state) { settled_frames(state, all_kinds_level()); }
BENCHMARK(BM_FrameSettled11x11AllKinds)->Unit(benchmark::kMicrosecond);

void BM_TurnPlainGroup11x11AllKinds(benchmark::State& state) { plain_group_turns(state, all_kinds_level(), {}, 6, 9); }
BENCHMARK(BM_TurnPlainGroup11x11AllKinds)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_FrameSettled11x11HalfCollectors(benchmark::State& state) { settled_frames(state, collectors_level()); }
BENCHMARK(BM_FrameSettled11x11HalfCollectors)->Unit(benchmark::kMicrosecond);

void BM_TurnPlainGroup11x11HalfCollectors(benchmark::State& state) { plain_group_turns(state, collectors_level()); }
BENCHMARK(BM_TurnPlainGroup11x11HalfCollectors)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace Tovu
