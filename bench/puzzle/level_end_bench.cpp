// Level end benchmarks on the headless board with the level flow on: a whole level
// played by the greedy bot from the first settle to its decision, and the end
// sequence of a win with 20 moves left (the flights, the firing of every power-up,
// up to the completed animation). Each reports the frames it took ("frames").

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/datastore.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "tests/puzzle/screen/level_bot.h"

namespace Tovu {
namespace {

constexpr int64_t TURN_FRAME_LIMIT = 20000;

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(QB_SOURCE_DIR) + "/tests/fixtures/levels/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A headless board whose levels are decided, with player data in a scratch folder.
struct World {
  World() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    dir = std::filesystem::temp_directory_path() / ("qb_level_end_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    main = std::make_unique<Main>(1, 1);
    if (auto error = main->screen_puzzle_headless_begin()) throw std::runtime_error(*error);
    DatastoreEnv env;
    env.persistent_dir = dir;
    env.temporary_cache_dir = dir / "cache";
    env.build_number = [] { return 1; };
    env.app_version = [] { return std::string("1.0.0"); };
    main->ds.env() = std::move(env);
    main->ds.data = std::make_shared<Data>();
    main->ds.data->level_progress.resize(3);
    main->spend_init_once();
    main->hv_ns.decide_levels = true;
  }
  ~World() {
    main.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  bool load(const std::string& text, int32_t seed) {
    const auto result = main->screen_puzzle_headless_load_level(text, seed);
    return result.ok() && main->screen_puzzle_headless_run_until_waiting(main->hv_ns.frames + TURN_FRAME_LIMIT);
  }
  engine::Engine engine;
  std::filesystem::path dir;
  std::unique_ptr<Main> main;
};

void BM_BotPlaysAWholeLevel(benchmark::State& state) {
  const std::string level = fixture("turn_random_9x9.json");
  int32_t seed = 0;
  int64_t frames = 0;
  std::unique_ptr<World> w;
  for (auto _ : state) {
    state.PauseTiming();
    // A new game each time: a decided level keeps its popups and its result.
    w.reset();
    w = std::make_unique<World>();
    if (!w->load(level, ++seed)) {
      state.SkipWithError("the level did not settle");
      return;
    }
    Main& m = *w->main;
    const int64_t start = m.hv_ns.frames;
    state.ResumeTiming();
    const auto result = Test::play_level_greedy(m, seed, TURN_FRAME_LIMIT, 100);
    // The decision is taken in the frames after the last turn.
    for (int i = 0; i < 3; ++i) m.screen_puzzle_headless_frame();
    benchmark::DoNotOptimize(result);
    frames += m.hv_ns.frames - start;
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BotPlaysAWholeLevel)->Unit(benchmark::kMillisecond);

void BM_EndSequenceOfAWinWith20MovesLeft(benchmark::State& state) {
  const std::string level = fixture("turn_random_9x9.json");
  int64_t frames = 0;
  int32_t seed = 0;
  std::unique_ptr<World> w;
  for (auto _ : state) {
    state.PauseTiming();
    w.reset();
    w = std::make_unique<World>();
    if (!w->load(level, ++seed)) {
      state.SkipWithError("the level did not settle");
      return;
    }
    Main& m = *w->main;
    for (auto& t : m.spv_ns.remaining_targets) t.amount = 0;
    m.spv_ns.remaining_moves = 20;
    for (int i = 0; i < 3; ++i) m.screen_puzzle_headless_frame();
    if (m.spv_ns.puzzle_complete_result_state != ScreenPuzzleCompleteResultState::Success) {
      state.SkipWithError("the level was not won");
      return;
    }
    const int64_t start = m.hv_ns.frames;
    state.ResumeTiming();
    m.screen_puzzle_level_exit_banner_completed();
    for (int i = 0; i < 20000 && !m.spcv_ns.completed_anim_started; ++i) m.screen_puzzle_headless_frame();
    state.PauseTiming();
    frames += m.hv_ns.frames - start;
    const bool finished = m.spcv_ns.completed_anim_started;
    state.ResumeTiming();
    if (!finished) {
      state.SkipWithError("the end sequence did not finish");
      return;
    }
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EndSequenceOfAWinWith20MovesLeft)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Tovu
