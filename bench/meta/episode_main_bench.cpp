// The episode main screen built from the shipped templates with episode 1's whole
// room drawn and the meta HUD shown: one frame with the null and with the software
// renderer at 540x960, and one frame while the episode-complete sequence replays
// the room.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "app/component_types.h"
#include "engine/anim/anim_components.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_components.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "meta/accessor_screen_meta.h"
#include "shell/hud_builder.h"
#include "shell/hud_item.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "tests/support/fixture_saves.h"
#include "tests/support/temp_dir.h"

namespace {

using Tovu::ScreenID;
// Brings a complete game to the settled episode screen and then times single frames of it, idle or
// during the replay. Room does the long preparation in its constructor, and both benchmarks choose
// the renderer through their argument. The replay benchmark watches the state that the sequence
// writes into Main and restarts it, with the timer stopped, once it leaves the stretch to be
// measured.
constexpr double DT = 1.0 / 60.0;

struct Room {
  // The software flag asks for real drawing into an offscreen target; the null renderer leaves
  // mainly the cost of the game and UI work. Graphics is loaded and attached before the scene is
  // built.
  explicit Room(bool software) {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(QB_SOURCE_DIR "/data");
    Tovu::App::register_component_types(engine.components(), nullptr);
    std::unique_ptr<engine::Renderer> renderer;
    if (software) renderer = engine::SdlRenderer::create_offscreen(540, 960);
    // Takes over as well when the offscreen renderer is not available. The label set by the
    // benchmarks shows which one was really used.
    if (!renderer) renderer = std::make_unique<engine::NullRenderer>(540, 960);
    graphics = std::make_unique<engine::Graphics>(std::move(renderer));
    graphics->load(engine.files());
    graphics->attach(engine);
    std::ifstream in(QB_SOURCE_DIR "/data/_GameData/config.json");
    std::stringstream config;
    config << in.rdbuf();
    main = Tovu::test::start_main_on_folder(dir.path(), config.str(), now);
    Tovu::Main& m = *main;
    Tovu::hud_build(m, nullptr);
    Tovu::screens_build_scene(m, nullptr);
    m.mhub_init_once();
    m.popup_init_once();
    m.episodes_load(engine.files());
    m.asset_bundle_init_once(false);
    m.screen_episode_main_init_once_helper();
    // Every task of episode 1 done but its end.
    const Tovu::EpisodeDefinition* epd = m.episodes_get_epd(1);
    m.ds.data->max_episode_id = 1;
    auto& progress = m.ds.data->epd[1];
    progress.id = 1;
    // Starts from an empty list, so the room shows exactly the tasks added below, each with option
    // 1.
    progress.task_ids_completed.clear();
    for (const auto& t : epd->tasks) {
      // The closing task stays open, since completing the episode is what the replay benchmark
      // sets off itself.
      if (t.type != Tovu::EpisodeDefinition::Task::Type::Episode_Complete) {
        progress.task_ids_completed.push_back({.task_id = t.id, .option_id = 1});
      }
    }
    m.popup_switch_to_screen(ScreenID::Episode_Main, true, true, false);
    // The screen switch takes place over several frames. Waiting also for input to be enabled
    // again keeps its tail out of the timed frames; 600 frames is the limit.
    for (int i = 0; i < 600 && (m.pv_ns.is_screen_switching || m.iv_ns.all_disabled > 0); ++i) engine.step_frame(DT);
    m.ppv_ns.needs_screen_hvgd_apply = false;
    m.popup_screen_got_focus(false);
    // Lets two seconds pass at 60 frames a second, so the timed frames show a room at rest.
    for (int i = 0; i < 120; ++i) engine.step_frame(DT);
  }
  ~Room() {
    // The engine must still exist when graphics lets go of it, and it does, since members outlive
    // the destructor body.
    graphics->detach();
    engine::Log::set_min_level(engine::LogLevel::Info);
  }

  engine::Engine engine;
  engine::UiSystem ui{engine};
  Tovu::Test::TempDir dir;
  int32_t now = 1767000000;
  std::unique_ptr<Tovu::Main> main;
  std::unique_ptr<engine::Graphics> graphics;
};

void BM_EpisodeMainFrameFullRoomAndHud(benchmark::State& state) {
  // Argument 1 selects the software renderer and 0 the null one.
  Room r(state.range(0) == 1);
  for (auto _ : state) r.engine.step_frame(DT);
  // Sums the children of each overlay group. Two groups with three and four children give 7, so
  // the counter reports drawn pieces and not groups.
  size_t pieces = 0;
  if (engine::GameObject* overlays = r.main->smv_ns.task_overlays.get()) {
    for (size_t i = 0; i < overlays->child_count(); ++i) pieces += overlays->child(i)->child_count();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  state.SetLabel(r.graphics->renderer().name().data());
}
BENCHMARK(BM_EpisodeMainFrameFullRoomAndHud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EpisodeCompleteReplayFrame(benchmark::State& state) {
  Room r(state.range(0) == 1);
  // Declared after the room, so the handle is destroyed before the engine whose task it refers to.
  engine::TaskHandle sequence;
  for (auto _ : state) {
    // Frames of the replay only (after the first 3.5 s, before the records).
    if (sequence.done() || r.main->emv_ns.replayed.empty() || r.main->ds.data->max_episode_id != 1) {
      state.PauseTiming();
      // Ends the old run before a new one starts, so two sequences do not work on the same state.
      sequence.stop();
      // The wait below ends as soon as this list has an entry; old entries would end it before the
      // new replay began.
      r.main->emv_ns.replayed.clear();
      // A changed value marks the end of the measured stretch in the condition above, so it has to
      // be put back or every pass would restart.
      r.main->ds.data->max_episode_id = 1;
      // A sequence stopped midway does not reach the rest of its body, so input and HUD updates
      // are released by hand.
      r.main->input_enable_all();
      Tovu::HudItem::allow_apply_hvgd_requests();
      sequence =
          r.engine.scheduler().start(r.main->screen_episode_main_episode_complete_animation(), r.main.get(), "bench");
      while (r.main->emv_ns.replayed.empty()) r.engine.step_frame(DT);
      state.ResumeTiming();
    }
    // One frame is timed per iteration, also right after a restart.
    r.engine.step_frame(DT);
  }
  state.SetLabel(r.graphics->renderer().name().data());
}
BENCHMARK(BM_EpisodeCompleteReplayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
