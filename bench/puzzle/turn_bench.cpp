// Puzzle turn benchmarks on an 11 by 11 board: one frame settled and one in the
// middle of a cascade, whole turns from tap to the next wait (a plain group and a
// disco+disco combo), a frame while the refill falls, and loading and building a
// level; the settled frame and the plain turn also on a board half full of blockers,
// collectibles and overlays. Each reports its heap
// allocations per measured step ("allocs"), counted by the replaced global operator new.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/puzzle/allocation_count.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {
namespace {

// Allocations made while timing ran, per iteration.
// An 11 by 11 board without groups but for the cells given.
std::string level_11x11(const std::vector<std::tuple<int, int, int>>& special) {
  std::string cells;
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) {
      int id = 2 + (x + 2 * y) % 4;
      // An entry in special replaces the pattern's id at its cell. If two entries name one cell
      // the later wins, and an entry outside the board has no effect. The pattern gives only 2 to
      // 5, so a 6 placed here cannot join a neighbour from the pattern.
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

// A game without graphics, reused across a benchmark's iterations. The engine is declared before
// main, so main is destroyed while the engine still exists.
struct World {
  World() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    main = std::make_unique<Main>(1, 1);
    if (auto error = main->screen_puzzle_headless_begin()) throw std::runtime_error(*error);
  }
  // Loads with the fixed seed 1, then steps until the board waits for input. The limit is a frame
  // number, not a count, hence the addition: from frame 300 it would be 20300.
  void load(const std::string& text) {
    main->screen_puzzle_headless_load_level(text, 1);
    main->screen_puzzle_headless_run_until_waiting(main->hv_ns.frames + 20000);
  }
  engine::Engine engine;
  std::unique_ptr<Main> main;
};

const std::string& plain_level() {
  // The pattern's 5, 2 and 3 at these cells become 6, an L-shaped group of exactly three that a
  // tap at (5, 5) matches. The text is built on the first call and shared afterwards.
  static const std::string text = level_11x11({{5, 5, 6}, {6, 5, 6}, {5, 6, 6}});
  return text;
}
const std::string& disco_level() {
  // Ids 11 and 14 sit side by side, so the tap at (5, 5) finds its combo partner at (6, 5).
  static const std::string text = level_11x11({{5, 5, 11}, {6, 5, 14}});
  return text;
}
const std::string& cascade_level() {
  // The partner at (6, 5) is id 10 here; tapping this pair leads to the chain blasts that
  // BM_FrameMidCascade11x11 waits for.
  static const std::string text = level_11x11({{5, 5, 11}, {6, 5, 10}});
  return text;
}

// Half the cells (a checkerboard away from the tapped group) hold blockers,
// collectibles or a cage, ice or grass over a chip.
const std::string& elements_level() {
  static const std::string text = [] {
    const int kinds[] = {25, 44, 35, 34, 64, 17, 85, 54, 76, 53};
    std::string cells;
    int k = 0;
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 11; ++x) {
        int id = 2 + (x + 2 * y) % 4;
        // The tapped group is a 2 by 2 square of id 6, an id the pattern never gives.
        if ((x == 5 || x == 6) && (y == 5 || y == 6)) id = 6;
        std::string chip = "{\"id\":" + std::to_string(id) + "}";
        std::string overlay;
        // This 4 by 4 block is the group plus a ring one cell wide. Elements stay out of it, so
        // none touches the group when it is tapped.
        const bool near_group = x >= 4 && x <= 7 && y >= 4 && y <= 7;
        if ((x + y) % 2 == 1 && !near_group) {
          // k advances only when an element is placed, so the kinds take turns evenly. Of the 60
          // odd cells 8 lie near the group, which leaves 52: the first two kinds appear six times,
          // the others five.
          const int kind = kinds[k++ % 10];
          // These three go into cid2 and keep the coloured chip beneath; the other kinds replace
          // the chip in cid1.
          if (kind == 54 || kind == 76 || kind == 53) {
            overlay = ",\"cid2\":{\"id\":" + std::to_string(kind) + "}";
          } else if (kind == 85) {
            // The colour runs from 2 to 7, the ids in the spawn weights: x = 4 gives 6, x = 6
            // gives 2.
            chip = "{\"id\":85,\"custom_data\":{\"color\":" + std::to_string(2 + x % 6) + "}}";
          } else {
            chip = "{\"id\":" + std::to_string(kind) + "}";
          }
        }
        if (!cells.empty()) cells += ",";
        cells += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"cid1\":" + chip + overlay + "}";
      }
    }
    return "{\"format_version\":12,\"level_index\":30,\"max_moves\":50,\"targets\":[{\"cid\":6,\"amount\":99}],"
           "\"spawn_weights\":[{\"cid\":2,\"weight\":100},{\"cid\":3,\"weight\":100},{\"cid\":4,\"weight\":100},"
           "{\"cid\":5,\"weight\":100},{\"cid\":6,\"weight\":100},{\"cid\":7,\"weight\":100}],\"cells\":[" +
           cells + "]}";
  }();
  return text;
}

void frame_settled(benchmark::State& state, const std::string& level) {
  World w;
  w.load(level);
  AllocationCounter allocs;
  // Counting starts after the load, so the allocations of building and settling the board stay out
  // of the result.
  allocs.resume();
  for (auto _ : state) w.main->screen_puzzle_headless_frame();
  allocs.pause();
  allocs.report(state);
}

void BM_FrameSettled11x11(benchmark::State& state) { frame_settled(state, plain_level()); }
BENCHMARK(BM_FrameSettled11x11)->Unit(benchmark::kMicrosecond);

void BM_FrameSettled11x11Elements(benchmark::State& state) { frame_settled(state, elements_level()); }
BENCHMARK(BM_FrameSettled11x11Elements)->Unit(benchmark::kMicrosecond);

// Each iteration replays the level up to the middle of the cascade with the clock stopped, then
// times a single frame. A new load is needed each time because the measured frame moves the
// cascade on.
void BM_FrameMidCascade11x11(benchmark::State& state) {
  World w;
  AllocationCounter allocs;
  for (auto _ : state) {
    state.PauseTiming();
    w.load(cascade_level());
    w.main->screen_puzzle_queue_tap(5, 5);
    auto& spv = w.main->spv_ns;
    // The tap is only queued, so these frames carry it out. The search gives up after 2000 frames.
    for (int i = 0; i < 2000; ++i) {
      w.main->screen_puzzle_headless_frame();
      // Chain blasts fired, their bombs still going off.
      if (spv.num_processed_cascading_blasts > 0 && spv.tasks_element_processing.num_actions > 0) break;
    }
    // The counter is switched on before the clock starts and off after it stops, so switching it
    // is not timed.
    allocs.resume();
    state.ResumeTiming();
    w.main->screen_puzzle_headless_frame();
    state.PauseTiming();
    allocs.pause();
    // The clock must run again at the end of the body, because the next iteration opens with
    // PauseTiming(), which expects a running timer.
    state.ResumeTiming();
  }
  allocs.report(state);
}
// The iteration count is fixed because the library would otherwise choose it from the timed part
// alone: one short frame would call for a great many untimed loads and cascades.
BENCHMARK(BM_FrameMidCascade11x11)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_FrameMidFall11x11(benchmark::State& state) {
  World w;
  AllocationCounter allocs;
  for (auto _ : state) {
    state.PauseTiming();
    w.load(plain_level());
    w.main->screen_puzzle_queue_tap(5, 5);
    auto& spv = w.main->spv_ns;
    // Stops at the first frame with at least four fall actions running, so the measured frame
    // moves several chips.
    for (int i = 0; i < 2000; ++i) {
      w.main->screen_puzzle_headless_frame();
      // The refill is falling.
      if (spv.tasks_fall.num_actions > 3) break;
    }
    allocs.resume();
    state.ResumeTiming();
    w.main->screen_puzzle_headless_frame();
    state.PauseTiming();
    allocs.pause();
    state.ResumeTiming();
  }
  allocs.report(state);
}
BENCHMARK(BM_FrameMidFall11x11)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Times a whole turn from the tap to the next wait, on a freshly loaded board each time.
void turn(benchmark::State& state, const std::string& level, int x, int y) {
  World w;
  int64_t frames = 0;
  int64_t turns = 0;
  AllocationCounter allocs;
  for (auto _ : state) {
    state.PauseTiming();
    w.load(level);
    // Read after the load, so the frames spent settling the new board count neither towards the
    // turn nor towards its limit.
    const int64_t before = w.main->hv_ns.frames;
    allocs.resume();
    state.ResumeTiming();
    w.main->screen_puzzle_headless_tap(x, y, before + 20000);
    state.PauseTiming();
    allocs.pause();
    state.ResumeTiming();
    frames += w.main->hv_ns.frames - before;
    ++turns;
  }
  // Frames and turns are summed over all iterations, so this is an average; the test avoids
  // dividing by zero when no turn ran.
  state.counters["frames_per_turn"] = turns ? static_cast<double>(frames) / static_cast<double>(turns) : 0;
  allocs.report(state);
  // Divides by frames instead of turns, which lets long and short turns be compared.
  if (frames > 0)
    state.counters["allocs_per_frame"] = static_cast<double>(allocs.total()) / static_cast<double>(frames);
}

void BM_TurnPlainGroup11x11(benchmark::State& state) { turn(state, plain_level(), 5, 5); }
BENCHMARK(BM_TurnPlainGroup11x11)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_TurnPlainGroup11x11Elements(benchmark::State& state) { turn(state, elements_level(), 5, 5); }
BENCHMARK(BM_TurnPlainGroup11x11Elements)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_TurnDiscoDisco11x11(benchmark::State& state) { turn(state, disco_level(), 5, 5); }
BENCHMARK(BM_TurnDiscoDisco11x11)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_LoadAndBuild11x11(benchmark::State& state) {
  World w;
  // Calls the loader directly and not World::load(), so the frames that settle the board are left
  // out.
  for (auto _ : state) w.main->screen_puzzle_headless_load_level(plain_level(), 1);
}
BENCHMARK(BM_LoadAndBuild11x11)->Unit(benchmark::kMicrosecond);

// Every cell a random chip: the large-group breaking at its worst. One spawn colour
// (the breaking is skipped), and a second colour drawn once in 2^31 (the breaking
// runs to its draw limit).
std::string random_level_11x11(const std::string& weights) {
  std::string cells;
  for (int i = 0; i < 121; ++i) {
    if (!cells.empty()) cells += ",";
    // The index runs row by row: i = 25 is x 3, y 2, and the last, 120, is (10, 10).
    cells += "{\"x\":" + std::to_string(i % 11) + ",\"y\":" + std::to_string(i / 11) + ",\"cid1\":{\"id\":1}}";
  }
  return "{\"format_version\":12,\"level_index\":30,\"max_moves\":50,\"targets\":[{\"cid\":2,\"amount\":99}],"
         "\"spawn_weights\":[" +
         weights + "],\"cells\":[" + cells + "]}";
}

// The seed is the same in every iteration, so each load is given the same input. A refused level
// is reported as an error, not timed as a quick load.
void load_and_build(benchmark::State& state, const std::string& text) {
  World w;
  for (auto _ : state) {
    const auto result = w.main->screen_puzzle_headless_load_level(text, 1);
    if (!result) state.SkipWithError(result.error.c_str());
  }
}

void BM_LoadAndBuild11x11OneColour(benchmark::State& state) {
  // Only cid 2 has a weight above zero, so it is the one colour that can be drawn.
  load_and_build(state, random_level_11x11("{\"cid\":2,\"weight\":100},{\"cid\":3,\"weight\":0},{\"cid\":4,"
                                           "\"weight\":0},{\"cid\":5,\"weight\":0},{\"cid\":6,\"weight\":0},"
                                           "{\"cid\":7,\"weight\":0}"));
}
BENCHMARK(BM_LoadAndBuild11x11OneColour)->Unit(benchmark::kMillisecond);

void BM_LoadAndBuild11x11RareSecondColour(benchmark::State& state) {
  // The weights add up to 2147483642 + 5 = 2147483647, the largest signed 32-bit value, so raising
  // any of them takes the sum out of that range. The ones must not become zero, or a single spawn
  // colour would be left.
  load_and_build(state, random_level_11x11("{\"cid\":2,\"weight\":2147483642},{\"cid\":3,\"weight\":1},{\"cid\":4,"
                                           "\"weight\":1},{\"cid\":5,\"weight\":1},{\"cid\":6,\"weight\":1},"
                                           "{\"cid\":7,\"weight\":1}"));
}
BENCHMARK(BM_LoadAndBuild11x11RareSecondColour)->Unit(benchmark::kMillisecond);

void BM_LoadAndBuild11x11Fixture(benchmark::State& state) {
  // The file is read once, before the loop, so disk access is not part of the time.
  const auto text =
      engine::Files::read_file_text(std::string(QB_SOURCE_DIR) + "/tests/fixtures/levels/powerup_disco_11x11.json");
  if (!text) {
    state.SkipWithError("no fixture");
    return;
  }
  load_and_build(state, *text);
}
BENCHMARK(BM_LoadAndBuild11x11Fixture)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Tovu
