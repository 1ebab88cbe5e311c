// Loading a level the way the level popup does, from its shipped package: the
// package manifest entry (the A/B lookup), the level's entry read with the level
// reader and spawn tuning, and the whole load with the board built (views and frame),
// on an 11 by 11 shipped level.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {
namespace {

constexpr int32_t LEVEL = 85;
constexpr const char* LEVEL_NAME = "level_85_0_0_1_1";

struct World {
  World() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    engine.files().set_persistent_dir(std::filesystem::temp_directory_path() / "qb_level_package_bench");
    main = std::make_unique<Main>(1, 1);
    if (auto error = main->screen_puzzle_headless_begin()) throw std::runtime_error(*error);
    main->ds.data = std::make_shared<Data>();
    main->levels_read_tables();
  }
  engine::Engine engine;
  std::unique_ptr<Main> main;
};

void BM_ManifestEntry(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    if (!w.main->levels_get_manifest_of_level_package(LEVEL)) state.SkipWithError("no manifest entry");
  }
}
BENCHMARK(BM_ManifestEntry)->Unit(benchmark::kMicrosecond);

void BM_LoadLevelFromPackage11x11(benchmark::State& state) {
  World w;
  Board& board = w.main->spv_ns.board;
  for (auto _ : state) {
    if (!w.main->levels_load_level(LEVEL, LEVEL_NAME, board, false)) state.SkipWithError("not loaded");
  }
  if (board.size.x != 11 || board.size.y != 11) state.SkipWithError("not an 11x11 level");
}
BENCHMARK(BM_LoadLevelFromPackage11x11)->Unit(benchmark::kMicrosecond);

void BM_LoadAndBuildLevelFromPackage11x11(benchmark::State& state) {
  World w;
  Board& board = w.main->spv_ns.board;
  for (auto _ : state) {
    if (!w.main->levels_load_level(LEVEL, LEVEL_NAME, board, false)) state.SkipWithError("not loaded");
    w.main->rnd_puzzle = Random(1);
    w.main->screen_puzzle_reset_level(false, false);
  }
}
BENCHMARK(BM_LoadAndBuildLevelFromPackage11x11)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Tovu
