// The episode tasks popup on the shipped scene with episode 1 loaded: preparing it
// (cards built from the card template, progress worked out, chests set), and one
// frame of its opening sequence while a completed card plays and the bar fills.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "app/component_types.h"
#include "core/util_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/null_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "meta/accessor_episode_tasks.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "tests/support/fixture_saves.h"
#include "tests/support/temp_dir.h"

namespace {

using Tovu::ScreenID;
// Times the preparation of the tasks popup as a direct call, and single frames of its opening
// animation. Scene brings the game to the episode screen with two tasks completed and the popup
// initialised. The second benchmark follows the popup's sequence name, which acts as its stage
// marker, and reopens the popup with the timer stopped when the animated stretch is over.
constexpr double DT = 1.0 / 60.0;

struct Scene {
  Scene() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(QB_SOURCE_DIR "/data");
    Tovu::App::register_component_types(engine.components(), nullptr);
    // Nothing is rasterised here, so the results cover game and UI work without pixel cost.
    graphics = std::make_unique<engine::Graphics>(std::make_unique<engine::NullRenderer>(540, 960));
    graphics->load(engine.files());
    graphics->attach(engine);
    std::ifstream in(QB_SOURCE_DIR "/data/_GameData/config.json");
    std::stringstream config;
    config << in.rdbuf();
    main = Tovu::test::start_main_on_folder(dir.path(), config.str(), 1767000000);
    Tovu::Main& m = *main;
    Tovu::hud_build(m, nullptr);
    Tovu::screens_build_scene(m, nullptr);
    m.mhub_init_once();
    m.popup_init_once();
    m.episodes_load(engine.files());
    m.asset_bundle_init_once(false);
    m.screen_episode_main_init_once_helper();
    // The tuning's flights run on the Util object.
    engine::GameObject* util = engine::GameObject::create("Util");
    util->add_component<Tovu::Util::UtilComponent>();
    auto* ac = util->add_component<Tovu::Accessor_AnimationConfig>();
    ac->load_file(engine.files());
    // The animation settings and the canvas are handed to Main before any screen or popup opens,
    // so they are in place once animations begin.
    m.main_vars_s.ac = ac;
    m.main_vars_s.anim_canvas = engine::GameObject::create("AnimCanvas");
    m.ds.data->max_episode_id = 1;
    auto& progress = m.ds.data->epd[1];
    progress.id = 1;
    // Tasks 0 and 20 are done, so the popup has both finished progress and open tasks to work
    // with.
    progress.task_ids_completed = {{.task_id = 0, .option_id = 1}, {.task_id = 20, .option_id = 1}};
    m.ds.data->set_currency_amount(Tovu::GameCurrency::Coin, 5000);
    m.popup_switch_to_screen(ScreenID::Episode_Main, true, true, false);
    // Steps until the switch has ended and input is enabled, giving up after 600 frames.
    for (int i = 0; i < 600 && (m.pv_ns.is_screen_switching || m.iv_ns.all_disabled > 0); ++i) engine.step_frame(DT);
    // Comes last, when the scene is built and the episode screen has had its frames to settle.
    m.popup_meta_episode_tasks_init_once();
  }
  ~Scene() {
    // Done in the destructor body because the engine is still whole at that point.
    graphics->detach();
    engine::Log::set_min_level(engine::LogLevel::Info);
  }

  engine::Engine engine;
  engine::UiSystem ui{engine};
  Tovu::Test::TempDir dir;
  std::unique_ptr<Tovu::Main> main;
  std::unique_ptr<engine::Graphics> graphics;
};

void BM_EpisodeTasksPrepare(benchmark::State& state) {
  Scene s;
  // Set once before the loop; this benchmark does not run frames, so the popup's animation does
  // not advance between passes.
  s.main->ds.data->epd[1].last_task_completion_progress_not_shown = true;
  for (auto _ : state) {
    s.main->popup_meta_episode_tasks_prepare();
    benchmark::DoNotOptimize(s.main->petv_ns.active_task_ids.data());
  }
  // Counts the children under the card parent after the last pass, which shows whether repeated
  // preparation piles up cards.
  state.counters["cards"] = static_cast<double>(s.main->petv_ns.acc->tasks_parent->child_count());
}
BENCHMARK(BM_EpisodeTasksPrepare)->Unit(benchmark::kMicrosecond);

// An iteration normally costs one frame. When the stage is past the fill or no popup is open, the
// popup is first closed, reopened and stepped to its completion stage with the timer stopped.
void BM_EpisodeTasksOpeningFrame(benchmark::State& state) {
  Scene s;
  Tovu::Main& m = *s.main;
  for (auto _ : state) {
    // Frames of the completion and the fill only; a new opening when it has ended.
    if (m.petv_ns.sequence == "done" || m.petv_ns.sequence == "box" || m.pv_ns.open_popups.empty()) {
      state.PauseTiming();
      // Clears the stack down to one popup and empties the queue, so no waiting request can open
      // something between the close and the new opening.
      m.popup_kill_all_but_top();
      m.pv_ns.popup_open_close_queue.clear();
      if (!m.pv_ns.open_popups.empty()) {
        m.popup_close_top();
        // Closing takes frames too; up to 300, five seconds of scene time, are allowed for it.
        for (int i = 0; i < 300 && !m.pv_ns.open_popups.empty(); ++i) s.engine.step_frame(DT);
      }
      // Raised again before each opening, as it marks the last completion as not yet shown, and
      // that is the animation to be measured.
      m.ds.data->epd[1].last_task_completion_progress_not_shown = true;
      m.popup_open(Tovu::PopupID::Meta_Episode_Tasks);
      // Leaves the loop when the stage reads "complete", so timing resumes at the start of the
      // completed card's animation, or after 300 frames at the latest.
      for (int i = 0; i < 300 && m.petv_ns.sequence != "complete"; ++i) s.engine.step_frame(DT);
      state.ResumeTiming();
    }
    s.engine.step_frame(DT);
  }
}
BENCHMARK(BM_EpisodeTasksOpeningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
