// Episode content: the first load of a shipped episode (definition, style character,
// twenty sheet lookups, decoration-edit object), a switch between the two shipped
// episodes, and the room's sprite lookup for one task option and side.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/component_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace {

using namespace Tovu;

// Holds an engine and a Main with the episode list loaded, and turns the asynchronous asset load
// into a blocking call for the benchmarks. They time loading from an unloaded state, loading over
// another episode, and searching the sprites that a load left behind. The sprite list in Main is
// the state they share within a run.
struct Setup {
  Setup() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    eng.files().set_persistent_dir(std::filesystem::temp_directory_path() / "quenbarrow-meta-bench");
    App::register_component_types(eng.components(), nullptr);
    main.remote_config_init_once_at_awake();
    main.asset_bundle_init_once(false);
    main.episodes_load(eng.files());
  }
  ~Setup() { engine::Log::set_min_level(engine::LogLevel::Info); }
  // Steps frames until the task is done, so callers find the content in place on return. Those
  // frames count towards the time when this is called in a timed loop.
  void load(int32_t episode) {
    engine::TaskHandle h =
        eng.scheduler().start(main.screen_episode_load_episode_assets(episode, false), &main, "load");
    while (!h.done()) eng.step_frame(1.0 / 60);
  }
  engine::Engine eng;
  Main main{1, 2};
};

void BM_EpisodeContentFirstLoad(benchmark::State& state) {
  Setup s;
  const auto episode = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    // Without the unload, later iterations would start with the episode already in place.
    s.main.screen_episode_unload_assets();
    s.load(episode);
  }
  state.counters["sprites"] = static_cast<double>(s.main.smv_ns.episode_sprites.size());
}
BENCHMARK(BM_EpisodeContentFirstLoad)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_EpisodeContentSwitch(benchmark::State& state) {
  Setup s;
  s.load(1);
  int32_t next = 2;
  for (auto _ : state) {
    s.load(next);
    // Alternates 2, 1, 2 and so on; episode 1 was loaded before the loop, so each load changes the
    // episode.
    next = 3 - next;
  }
}
BENCHMARK(BM_EpisodeContentSwitch)->Unit(benchmark::kMicrosecond);

void BM_SpriteLookup(benchmark::State& state) {
  Setup s;
  s.load(1);
  int32_t side = 0;
  for (auto _ : state) {
    s.main.screen_episode_find_episode_visual(22, 2, side);
    benchmark::DoNotOptimize(s.main.smv_ns.num_sprites_in_temp_buffer);
    // Alternates 0 and 1, so both sides are looked up equally often.
    side = 1 - side;
  }
  state.counters["room_sprites"] = static_cast<double>(s.main.smv_ns.episode_sprites.size());
}
BENCHMARK(BM_SpriteLookup);

}  // namespace
