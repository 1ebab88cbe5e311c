// The screens and popups of the main scene built from the shipped templates: a
// frame with Episode_Main, the HUD and two stacked popups (null and software
// renderer), a frame while a popup plays its opening clip, and the cold build of
// the HUD, screens, popups and loading overlay.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/anim_components.h"
#include "engine/anim/clip_player.h"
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
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"

namespace {

using Tovu::PopupID;
using Tovu::ScreenID;

constexpr double DT = 1.0 / 60.0;

// A whole main scene for one benchmark. The constructor's order matters: component types are
// registered and graphics attached before the HUD and screens are built, and the hub and popup
// set-up runs last, on the finished scene.
struct Scene {
  explicit Scene(bool software) {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(QB_SOURCE_DIR "/data");
    engine::register_render_components(engine.components(), nullptr);
    engine::register_ui_components(engine.components(), nullptr);
    engine::register_anim_components(engine.components());
    Tovu::register_shell_components(engine.components(), nullptr);
    Tovu::register_hud_components(engine.components(), nullptr);
    Tovu::register_screen_components(engine.components(), nullptr);
    std::unique_ptr<engine::Renderer> renderer;
    if (software) renderer = engine::SdlRenderer::create_offscreen(540, 960);
    // Reached in two cases: the software renderer was not asked for, or create_offscreen gave
    // none. A run with argument 1 can therefore still measure the null renderer.
    if (!renderer) renderer = std::make_unique<engine::NullRenderer>(540, 960);
    graphics = std::make_unique<engine::Graphics>(std::move(renderer));
    graphics->load(engine.files());
    graphics->attach(engine);
    Tovu::hud_build(main, nullptr);
    Tovu::screens_build_scene(main, nullptr);
    main.mhub_init_once();
    main.popup_init_once();
  }
  // The body of the destructor runs before the members go, so graphics is detached while engine is
  // still alive.
  ~Scene() {
    graphics->detach();
    engine::Log::set_min_level(engine::LogLevel::Info);
  }

  // Steps frames until no screen switch runs, the popup queue is empty and nothing holds the input
  // lock. A scene already quiet costs no frame. After 1200 frames (20 seconds at 60 per second) it
  // returns without reporting that the scene is still busy.
  void idle() {
    for (int i = 0; i < 1200; ++i) {
      if (!main.pv_ns.is_screen_switching && main.pv_ns.popup_open_close_queue.empty() && main.iv_ns.all_disabled == 0)
        return;
      engine.step_frame(DT);
    }
  }
  void episode_main() {
    main.popup_switch_to_screen(ScreenID::Episode_Main, true, true, false);
    idle();
    main.ppv_ns.needs_screen_hvgd_apply = false;
    main.popup_screen_got_focus(false);
    // idle does not look at HUD slides or clips, so a fixed 120 frames, two seconds, gives them
    // time to run out.
    for (int i = 0; i < 120; ++i) engine.step_frame(DT);
  }

  engine::Engine engine;
  engine::UiSystem ui{engine};
  Tovu::Main main{1, 2};
  std::unique_ptr<engine::Graphics> graphics;
};

void BM_FrameScreenHudTwoPopups(benchmark::State& state) {
  Scene s(state.range(0) == 1);
  s.episode_main();
  s.main.popup_open(PopupID::Settings);
  s.main.popup_open(PopupID::Information);
  // Both open requests have to leave the queue before timing starts, or the loop would measure the
  // opening as well.
  s.idle();
  for (auto _ : state) s.engine.step_frame(DT);
  // Names the renderer really in use, which tells a fallback run from a software one.
  state.SetLabel(s.graphics->renderer().name().data());
}
BENCHMARK(BM_FrameScreenHudTwoPopups)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FramePopupOpeningClip(benchmark::State& state) {
  Scene s(false);
  s.episode_main();
  engine::ClipPlayer* player = s.main.main_vars_s.popup_animation.get();
  for (auto _ : state) {
    // True on the first iteration too, when no popup is open yet, hence the check for an empty
    // list before closing. Closing, reopening and the frames up to the clip's start run with the
    // timer paused, so each timed step begins with the clip playing.
    if (!player->is_playing("Popup_Placeholder_Open")) {
      state.PauseTiming();
      if (!s.main.pv_ns.open_popups.empty()) s.main.popup_close_top();
      s.idle();
      s.main.popup_open(PopupID::Settings);
      while (!player->is_playing("Popup_Placeholder_Open")) s.engine.step_frame(DT);
      state.ResumeTiming();
    }
    s.engine.step_frame(DT);
  }
}
BENCHMARK(BM_FramePopupOpeningClip)->Unit(benchmark::kMicrosecond);

void BM_ColdBuildHudScreensPopups(benchmark::State& state) {
  for (auto _ : state) {
    // The scene is also destroyed inside the loop, so the figure covers build and teardown
    // together.
    Scene s(false);
    benchmark::DoNotOptimize(s.main.main_vars_s.popup_canvases.data());
  }
}
BENCHMARK(BM_ColdBuildHudScreensPopups)->Unit(benchmark::kMillisecond);

}  // namespace
