#pragma once
// What the board-element benchmarks share: a headless game on the shipped data and
// an 11 by 11 test board without groups but for the 2 by 2 group of colour 6 at
// (5, 5), with chosen chips in chosen cells.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/puzzle/allocation_count.h"
#include "core/value.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu::bench {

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

// A fixture level's text (tests/fixtures/levels/<name>).
inline std::string fixture_level(const std::string& name) {
  auto text = engine::Files::read_file_text(std::string(QB_SOURCE_DIR) + "/tests/fixtures/levels/" + name);
  if (!text) throw std::runtime_error("missing fixture " + name);
  return *text;
}

// The level text: special cells as given (a null value leaves the cell empty), the
// group's colour 6 and each of target_cids as targets of 99.
inline std::string board_level(const Cells& special, const std::vector<int>& target_cids) {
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
  Value targets = Value::array({Value{{"cid", 6}, {"amount", 99}}});
  for (int cid : target_cids) targets.push_back({{"cid", cid}, {"amount", 99}});
  Value level = {{"format_version", 12}, {"level_index", 30},        {"max_moves", 50},
                 {"targets", targets},   {"spawn_weights", weights}, {"cells", cells}};
  return level.dump();
}

// Frames of the settled board of level, with the allocations per frame.
inline void settled_frames(benchmark::State& state, const std::string& level) {
  World w;
  w.load(level);
  AllocationCounter allocs;
  allocs.resume();
  for (auto _ : state) w.main->screen_puzzle_headless_frame();
  allocs.pause();
  allocs.report(state);
}

// Per iteration a fresh board of level (prepared by prepare, untimed), then the tap on
// the group at (tap_x, tap_y) run until the board waits again; frames per turn and allocations.
inline void plain_group_turns(benchmark::State& state, const std::string& level,
                              const std::function<void(World&)>& prepare = {}, int tap_x = 5, int tap_y = 5) {
  World w;
  int64_t frames = 0;
  int64_t turns = 0;
  AllocationCounter allocs;
  for (auto _ : state) {
    state.PauseTiming();
    w.load(level);
    if (prepare) prepare(w);
    const int64_t before = w.main->hv_ns.frames;
    allocs.resume();
    state.ResumeTiming();
    w.main->screen_puzzle_headless_tap(tap_x, tap_y, before + 20000);
    state.PauseTiming();
    allocs.pause();
    state.ResumeTiming();
    frames += w.main->hv_ns.frames - before;
    ++turns;
  }
  state.counters["frames_per_turn"] = turns ? static_cast<double>(frames) / static_cast<double>(turns) : 0;
  allocs.report(state);
}

}  // namespace Tovu::bench
