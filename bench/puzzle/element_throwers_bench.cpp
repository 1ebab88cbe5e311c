// Benchmarks of the throwers on an 11 by 11 board: a settled frame and a plain-group
// turn with half the board (a checkerboard away from the tapped group) holding
// pineapples and diamond ring holders, and a turn whose match breaks a popcorn
// holder on a full board (the candidate lists over every cell, four flights).
// Each reports its heap allocations per measured step ("allocs").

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

const std::vector<int> TARGETS = {41, 59, 63};

const std::string& throwers_level() {
  static const std::string text = [] {
    Cells cells;
    int k = 0;
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 11; ++x) {
        const bool near_group = x >= 4 && x <= 7 && y >= 4 && y <= 7;
        if ((x + y) % 2 == 0 || near_group) continue;
        cells[{x, y}] = Value{{"cid1", {{"id", k++ % 2 == 0 ? 40 : 58}}}};
      }
    }
    return board_level(cells, TARGETS);
  }();
  return text;
}

// The holder at (5, 3) touches the tapped group's top row.
const std::string& popcorn_level() {
  static const std::string text = [] {
    Cells cells;
    cells[{5, 3}] = Value{{"cid1", {{"id", 62}}}};
    for (auto [x, y] : {std::pair{6, 3}, {5, 4}, {6, 4}}) cells[{x, y}] = Value();
    return board_level(cells, TARGETS);
  }();
  return text;
}

void BM_FrameSettled11x11Throwers(benchmark::State& state) { settled_frames(state, throwers_level()); }
BENCHMARK(BM_FrameSettled11x11Throwers)->Unit(benchmark::kMicrosecond);

void turn(benchmark::State& state, const std::string& level, int hits_before) {
  plain_group_turns(state, level, [hits_before](World& w) {
    // Wear the holder down to its last life: the measured turn throws.
    for (int i = 0; i < hits_before; ++i) {
      ++w.main->spv_ns.turn_index;
      w.main->damage_chip(w.main->spv_ns.board.get_cell_at(5, 3), 2, -1, false, false, false, false, false, -1);
    }
  });
}

void BM_TurnPlainGroup11x11Throwers(benchmark::State& state) { turn(state, throwers_level(), 0); }
BENCHMARK(BM_TurnPlainGroup11x11Throwers)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_TurnPopcornThrowFullBoard11x11(benchmark::State& state) { turn(state, popcorn_level(), 2); }
BENCHMARK(BM_TurnPopcornThrowFullBoard11x11)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace Tovu
