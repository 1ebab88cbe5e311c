// Team crests over the shipped art: composing one crest with its PNG write at the two
// crest sizes, and the pre-render walk of the whole shipped catalogue (every crest
// composed and cached once, one per frame, as on a first start).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "teams/team_crest_composer.h"

namespace {

namespace fs = std::filesystem;

// Shared by both benchmarks; each removes the folder when it ends.
fs::path scratch_dir() {
  std::error_code ec;
  return fs::temp_directory_path(ec) / "quenbarrow-crest-bench";
}

void BM_ComposeCrestWithPngWrite(benchmark::State& state) {
  engine::Log::set_min_level(engine::LogLevel::Error);
  engine::Engine eng;
  eng.files().set_resources_dir(QB_SOURCE_DIR "/data");
  // Loading the catalogue, parsing the id and making the composer happen once, outside the timing.
  const auto catalogue = Tovu::TeamDefinition::TeamCrestsData::load(eng.files());
  const auto parts = Tovu::TeamDefinition::parse_crest_id("1:0:1:4:1:6:9:1");
  const Tovu::TeamCrestComposer composer = Tovu::TeamCrestComposer::for_files(eng.files());
  const int size = static_cast<int>(state.range(0));
  const fs::path file = scratch_dir() / "crest.png";
  // One image serves all iterations, so its storage can be reused from one compose to the next.
  engine::Image image;
  for (auto _ : state) {
    // Both the composing and the file write are timed; the same file is replaced each time.
    composer.compose(*catalogue, *parts, size, image);
    Tovu::MainTeam::team_write_png_atomically(image, file);
  }
  std::error_code ec;
  fs::remove_all(scratch_dir(), ec);
  engine::Log::set_min_level(engine::LogLevel::Info);
}
BENCHMARK(BM_ComposeCrestWithPngWrite)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_PrerenderShippedCatalogue(benchmark::State& state) {
  engine::Log::set_min_level(engine::LogLevel::Error);
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    // Empties the cache folder before each walk. Crests left by the previous iteration could
    // otherwise be found there, and the run would no longer be a first start.
    fs::remove_all(scratch_dir(), ec);
    engine::Engine eng;
    eng.files().set_resources_dir(QB_SOURCE_DIR "/data");
    Tovu::Main main(1, 2);
    main.pv_ns.active_screen_id = Tovu::ScreenID::Episode_Main;
    main.tv_ns.team_crests_data = Tovu::TeamDefinition::TeamCrestsData::load(eng.files());
    // Each crest gets an id serialized from its own data before the walk starts.
    for (auto& crest : main.tv_ns.team_crests_data->team_crests)
      crest["id"] = Tovu::MainTeam::team_serialize_crest(crest);
    main.tv_ns.team_crest_texture_pool = std::make_unique<Tovu::TexturePool>(96, 128, 128);
    main.tv_ns.team_crest_texture_pool->set_cache_dir(scratch_dir());
    // Set-up and the start of the task are not timed; the frames until the task is done are. The
    // destruction of walk, main and eng at the end of the body falls into the timed part too.
    auto walk = eng.scheduler().start(main.team_read_crests_from_disk_co(), &main, "walk");
    state.ResumeTiming();
    while (!walk.done()) eng.step_frame(1.0 / 60.0);
    benchmark::DoNotOptimize(main.tv_ns.crests_composed);
  }
  std::error_code ec;
  fs::remove_all(scratch_dir(), ec);
  engine::Log::set_min_level(engine::LogLevel::Info);
}
BENCHMARK(BM_PrerenderShippedCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
