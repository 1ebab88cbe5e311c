// Benchmarks of the kinds that act at the end of a turn (toaster, bunny, chocolate,
// ladybug, oysters, lava lamp) on an 11 by 11 board with half the cells (a
// checkerboard away from the tapped group) holding them: a settled frame, a
// plain-group turn, and the post-stabilize pass of every kind alone (every toaster
// and bunny popped out, so each reloads). Each reports its heap allocations per
// measured step ("allocs").

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/puzzle/allocation_count.h"
#include "bench/puzzle/element_bench_world.h"
#include "core/value.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {
namespace {

using bench::board_level;
using bench::Cells;
using bench::plain_group_turns;
using bench::settled_frames;
using bench::World;

const std::vector<int> TARGETS = {82, 88, 79};

const std::string& end_of_turn_level() {
  static const std::string text = [] {
    static constexpr int KINDS[] = {82, 56, 49, 88, 68, 69, 79};
    Cells cells;
    int k = 0;
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 11; ++x) {
        const bool near_group = x >= 4 && x <= 7 && y >= 4 && y <= 7;
        if ((x + y) % 2 == 0 || near_group) continue;
        const int kind = KINDS[k++ % 7];
        Value chip = {{"id", kind}};
        if (kind == 79 && k % 2 == 0) chip["custom_data"] = {{"color0", 93696}};
        cells[{x, y}] = Value{{"cid1", chip}};
      }
    }
    return board_level(cells, TARGETS);
  }();
  return text;
}

void BM_FrameSettled11x11EndOfTurnKinds(benchmark::State& state) { settled_frames(state, end_of_turn_level()); }
BENCHMARK(BM_FrameSettled11x11EndOfTurnKinds)->Unit(benchmark::kMicrosecond);

void BM_TurnPlainGroup11x11EndOfTurnKinds(benchmark::State& state) { plain_group_turns(state, end_of_turn_level()); }
BENCHMARK(BM_TurnPlainGroup11x11EndOfTurnKinds)->Unit(benchmark::kMillisecond)->Iterations(100);

// The post-stabilize stage's work of one turn with a move, every kind in its order.
void BM_PostStabilizePass11x11EndOfTurnKinds(benchmark::State& state) {
  World w;
  auto& spv = w.main->spv_ns;
  AllocationCounter allocs;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh board now and then: chocolate grows and ladybugs climb every pass.
    if (n++ % 8 == 0) w.load(end_of_turn_level());
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
      Board::Cell& cell = spv.board.get_cell_at_index_no_link(i);
      if ((cell.cd.cid == 82 || cell.cd.cid == 56) && cell.cd.acc) {
        cell.cd.life = 1;
        cell.cd.acc->damage_records.clear();
      }
    }
    for (const int16_t cid : spv.sorted_puzzle_element_proccessors) {
      if (const auto& started = spv.puzzle_element_processors.at(cid).on_turn_started) started();
    }
    spv.move_made_in_turn = true;
    allocs.resume();
    state.ResumeTiming();
    for (const int16_t cid : spv.sorted_puzzle_element_proccessors) {
      const auto& p = spv.puzzle_element_processors.at(cid);
      if (p.on_post_stabilize) p.on_post_stabilize();
      if (p.post_stabilize_is_complete) benchmark::DoNotOptimize(p.post_stabilize_is_complete());
    }
    state.PauseTiming();
    allocs.pause();
    // Let the reload, climb and spread movements end before the next pass.
    for (int f = 0; f < 40; ++f) w.main->screen_puzzle_headless_frame();
    state.ResumeTiming();
  }
  allocs.report(state);
}
BENCHMARK(BM_PostStabilizePass11x11EndOfTurnKinds)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
}  // namespace Tovu
