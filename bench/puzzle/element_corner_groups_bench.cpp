// Benchmarks of the corner-tiled groups and the jars on an 11 by 11 board: a settled
// frame and a plain-group turn with half the board (a checkerboard away from the
// tapped group) holding wall lamps, ivy, candy jars and disco chargers, and one
// disco charger blast over a full board. Each reports its heap allocations per
// measured step ("allocs").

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
#include "puzzle/elements/accessor_chip_element_candy_jars.h"

namespace Tovu {
namespace {

using bench::board_level;
using bench::Cells;
using bench::plain_group_turns;
using bench::settled_frames;
using bench::World;

// The level's colour target takes one of the four places.
const std::vector<int> TARGETS = {55, 70, 71};

Value colours(int a, int b, int c, int d) { return {{"color0", a}, {"color1", b}, {"color2", c}, {"color3", d}}; }

// Lamps in the upper rows (a group per row, its lamps apart), ivy of three lives in
// the lower ones (a group per cell: checkerboard cells do not touch), a jar and a
// charger in the corners.
const std::string& mixed_level() {
  static const std::string text = [] {
    Cells cells;
    auto big = [&](int x, int y, int id, Value custom) {
      cells[{x, y}] = Value{{"cid1", {{"id", id}, {"custom_data", custom}}}};
      for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}}) cells[{x + dx, y + dy}] = Value();
    };
    big(0, 0, 55, colours(6, 3, 6, 5));
    big(9, 9, 89, colours(2, 3, 7, 4));
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 11; ++x) {
        const bool near_group = x >= 4 && x <= 7 && y >= 4 && y <= 7;
        if ((x + y) % 2 == 0 || near_group || cells.contains({x, y})) continue;
        cells[{x, y}] = y < 5 ? Value{{"cid1", {{"id", 70}, {"custom_data", {{"group_id", y}}}}}}
                              : Value{{"cid1", {{"id", 71}, {"custom_data", {{"group_id", x + 11 * y}, {"life", 3}}}}}};
      }
    }
    return board_level(cells, TARGETS);
  }();
  return text;
}

// One charger at (0, 0) on a board of basic chips.
const std::string& charger_level() {
  static const std::string text = [] {
    Cells cells;
    cells[{0, 0}] = Value{{"cid1", {{"id", 89}, {"custom_data", colours(2, 3, 7, 4)}}}};
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {1, 1}}) cells[{x, y}] = Value();
    return board_level(cells, {89});
  }();
  return text;
}

void BM_FrameSettled11x11CornerGroupsAndJars(benchmark::State& state) { settled_frames(state, mixed_level()); }
BENCHMARK(BM_FrameSettled11x11CornerGroupsAndJars)->Unit(benchmark::kMicrosecond);

void BM_TurnPlainGroup11x11CornerGroupsAndJars(benchmark::State& state) { plain_group_turns(state, mixed_level()); }
BENCHMARK(BM_TurnPlainGroup11x11CornerGroupsAndJars)->Unit(benchmark::kMillisecond)->Iterations(100);

// The blast alone: every cell of the full board hit once, one collect call.
void BM_DiscoChargerBlastFullBoard11x11(benchmark::State& state) {
  World w;
  AllocationCounter allocs;
  for (auto _ : state) {
    state.PauseTiming();
    w.load(charger_level());
    w.main->ev_ns.collect_shown.clear();
    auto* charger =
        dynamic_cast<Accessor_ChipElementDiscoCharger*>(w.main->spv_ns.board.get_cell_at(0, 0).cd.acc.get());
    if (!charger) {
      state.SkipWithError("no charger on the board");
      break;
    }
    allocs.resume();
    state.ResumeTiming();
    charger->blast(0);
    state.PauseTiming();
    allocs.pause();
    state.ResumeTiming();
  }
  allocs.report(state);
}
BENCHMARK(BM_DiscoChargerBlastFullBoard11x11)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace Tovu
