// The decoration rooms: a redraw of episode 1's whole design room from its
// completion list (every group rebuilt, as after an emptied room), and the style
// character's outfit composed from the shipped skeleton for episode 2's Style tasks.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/component_types.h"
#include "engine/anim/skeleton.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/null_renderer.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "tests/support/fixture_saves.h"
#include "tests/support/temp_dir.h"

namespace {

using Tovu::ScreenID;
// Measures two independent jobs: rebuilding the drawn groups of a decorated room, and composing
// one skin out of several. The first needs a full game, so Room starts the engine, graphics and
// Main, fills in the saved progress and steps frames until the episode screen has settled. The
// second uses just a skeleton file and a hand-made episode, with no engine at all.
constexpr double DT = 1.0 / 60.0;

struct Room {
  // Order matters here: component types are registered before the scene is built, and the episode
  // list is loaded before progress is derived from its tasks. The screen switch comes last, so it
  // meets finished progress.
  explicit Room(bool software) {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(QB_SOURCE_DIR "/data");
    Tovu::App::register_component_types(engine.components(), nullptr);
    std::unique_ptr<engine::Renderer> renderer;
    if (software) renderer = engine::SdlRenderer::create_offscreen(540, 960);
    // Also covers a software renderer that could not be created, so graphics has a renderer either
    // way.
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
    progress.task_ids_completed.clear();
    for (const auto& t : epd->tasks) {
      // Leaving out the closing task keeps the episode itself unfinished while its whole room
      // counts as decorated.
      if (t.type != Tovu::EpisodeDefinition::Task::Type::Episode_Complete) {
        progress.task_ids_completed.push_back({.task_id = t.id, .option_id = 1});
      }
    }
    m.popup_switch_to_screen(ScreenID::Episode_Main, true, true, false);
    // Runs until the switch is over and input is no longer disabled, for at most 600 frames or ten
    // seconds of scene time.
    for (int i = 0; i < 600 && (m.pv_ns.is_screen_switching || m.iv_ns.all_disabled > 0); ++i) engine.step_frame(DT);
    // Cleared ahead of the focus call, so that call starts with no such request pending.
    m.ppv_ns.needs_screen_hvgd_apply = false;
    m.popup_screen_got_focus(false);
    // Two more seconds of frames, so that what the focus call started does not spill into the
    // measurement.
    for (int i = 0; i < 120; ++i) engine.step_frame(DT);
  }
  ~Room() {
    // Detaches while the engine still exists; the members are destroyed after this body has run.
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

void BM_DesignRedrawWholeEpisode(benchmark::State& state) {
  Room r(false);
  Tovu::Main& m = *r.main;
  // A copy, so the redraw reads a fixed list whatever happens to the saved progress.
  const auto list = m.ds.data->epd[1].task_ids_completed;
  engine::GameObject* overlays = m.smv_ns.task_overlays.get();
  size_t groups = 0;
  for (auto _ : state) {
    // Emptying the room is preparation, so the timer stands still for it. The first child is
    // removed again and again until none is left, as the indexes shift with each removal.
    state.PauseTiming();
    while (overlays && overlays->child_count() > 0) engine::GameObject::destroy_now(overlays->child(0));
    // Raised anew for every pass, so each timed redraw starts with the flag set and no groups
    // present.
    m.smv_ns.design_is_dirty = true;
    state.ResumeTiming();
    benchmark::DoNotOptimize(m.screen_episode_design_update_screen(list, false, {}));
    groups = overlays ? overlays->child_count() : 0;
  }
  state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_DesignRedrawWholeEpisode)->Unit(benchmark::kMicrosecond);

void BM_StyleSkinComposition(benchmark::State& state) {
  std::ifstream in(QB_SOURCE_DIR "/data/skeletons/Tobin-F.json");
  const auto data = engine::SkeletonData::from_json(nlohmann::ordered_json::parse(in));
  Tovu::EpisodeDefinition e;
  e.id = 2;
  for (const int32_t id : {4, 6}) {
    Tovu::EpisodeDefinition::Task t;
    t.id = id;
    t.type = Tovu::EpisodeDefinition::Task::Type::Style;
    t.num_options = 3;
    // Task 6 removes a skin whose name has the numbers of episode 2, task 4 and option 3, the same
    // as the first completion in the list below. This brings the removal rule into the
    // composition.
    if (id == 6) t.remove_skins = {"2_4_3"};
    e.tasks.push_back(t);
  }
  const std::vector<Tovu::Data::EpisodeData::TaskCompletionData> done = {{4, 3}, {6, 2}};
  engine::Skeleton skeleton;
  // The skeleton gets its own copy of the data. The skin pointers gathered in the loop point into
  // the local object, which outlives the loop.
  skeleton.set_data(std::make_shared<engine::SkeletonData>(data));
  for (auto _ : state) {
    // Name selection, lookup by name and composition are all repeated in each pass, so the time
    // covers the full change of outfit.
    const auto names = Tovu::MainScreenEpisodeDesign::screen_episode_style_skin_names(data, e, done);
    std::vector<const engine::SkeletonSkin*> parts;
    for (const auto& n : names) parts.push_back(data.find_skin(n));
    skeleton.set_skin(engine::Skeleton::compose("task_style", parts));
    benchmark::DoNotOptimize(skeleton.skin().attachments.size());
  }
}
BENCHMARK(BM_StyleSkinComposition)->Unit(benchmark::kNanosecond);

}  // namespace
