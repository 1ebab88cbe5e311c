// Scenes: reading the shipped scene script, and one frame of a scene with two
// characters on screen while a line is being typed.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/component_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "meta/cinematic_script.h"

namespace {

using namespace Tovu;

// Times two separate things: parsing the script text, and stepping an engine in which a small
// scene has been brought to a standstill on its spoken line. The first benchmark loads the text
// once and parses it anew in each iteration. The second plays a short script of its own through
// Main's coroutine and checks that the scene is in the expected state before any frame is timed.
void BM_CinematicScriptRead(benchmark::State& state) {
  engine::Engine eng;
  const auto text = eng.files().read_resource_text("_GameData/Episodes/cinematics");
  if (!text) {
    state.SkipWithError("no shipped script");
    return;
  }
  size_t commands = 0;
  for (auto _ : state) {
    const CinematicScriptRead read = read_cinematic_script(*text, "cinematics");
    benchmark::DoNotOptimize(read.script.entries.data());
    // Reset in each pass, so the counter shows the commands of one parse and not a sum over
    // iterations.
    commands = 0;
    for (const auto& e : read.script.entries) {
      for (const auto& s : e.scenes) {
        for (const auto& g : s.command_groups) commands += g.size();
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_CinematicScriptRead)->Unit(benchmark::kMicrosecond);

void BM_CinematicSceneFrame(benchmark::State& state) {
  engine::Log::set_min_level(engine::LogLevel::Error);
  engine::Engine eng;
  eng.files().set_persistent_dir(std::filesystem::temp_directory_path() / "quenbarrow-cinematic-bench");
  App::register_component_types(eng.components(), nullptr);
  Main main{1, 2};
  main.remote_config_init_once_at_awake();
  main.episodes_load(eng.files());
  main.ds.data = std::make_shared<Data>();
  main.ds.data->epd[1].id = 1;
  main.cinematic_init_once();
  // Three groups: name both characters, bring both in, then let the second speak. The ids match
  // the record queued below, episode 1 and cinematic 1.
  main.cinematic_load_script(R"([{"episode_id": 1, "variant_id": 0, "1": {"command_groups": [
    [{"type": "SET_CHR", "who": 1, "character": "Mira"}, {"type": "SET_CHR", "who": 2, "character": "Tobin"}],
    [{"type": "CHR_ENTER", "who": 1}, {"type": "CHR_ENTER", "who": 2}],
    [{"type": "CHR_SAY", "who": 2, "text": "Knock knock! I saw your lantern from the harbour road."}]]}}])");
  main.smv_ns.epd = *main.episodes_get_epd(1);
  main.smv_ns.loaded_episode_assets = 1;
  main.ds.data->play_cinematic_records.push_back(
      {.episode_id = 1, .setting = 0, .cinematic_id = 1, .is_skippable = true});
  // Slow enough that the line is still being typed whatever the iteration count.
  main.cv_ns.dialogue.delay_between_chars_in_secs = 1e6f;
  main.cv_ns.in_progress = true;
  engine::TaskHandle runner = eng.scheduler().start(main.cinematic_execute(), &main, "runner");
  // Waits up to 600 frames for progress to leave 0, then runs 60 more, one second of scene time,
  // before the state is checked.
  for (int i = 0; i < 600 && main.cv_ns.num_progress == 0; ++i) eng.step_frame(1.0 / 60);
  for (int i = 0; i < 60; ++i) eng.step_frame(1.0 / 60);
  // Progress must still stand at 1 with both characters present; otherwise the loop would time
  // some other stage of the scene.
  if (main.cv_ns.num_progress != 1 || main.cv_ns.chrs_in_screen.size() != 2) {
    state.SkipWithError("the scene did not reach its line");
    return;
  }
  for (auto _ : state) eng.step_frame(1.0 / 60);
  state.counters["on_screen"] = static_cast<double>(main.cv_ns.chrs_in_screen.size());
  // The coroutine runs on main, which is destroyed before the engine, so it is ended while main
  // still exists.
  runner.stop();
  engine::Log::set_min_level(engine::LogLevel::Info);
}
BENCHMARK(BM_CinematicSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
