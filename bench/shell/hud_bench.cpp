// The heads-up display built from the shipped templates: one animated re-layout
// that brings every item in (from the request to the last slide's end), and an
// idle frame of the whole HUD once it has settled.

#include <benchmark/benchmark.h>

#include "engine/anim/anim_components.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/hud_item.h"
#include "shell/shell_components.h"

namespace {

using Tovu::HudId;
using Tovu::HudItem;
using Tovu::HudVisibleGroupData;

// Simulated step per frame: settle's cap of 600 steps is 600 / 60 = 10 seconds of HUD time.
constexpr double DT = 1.0 / 60.0;

// One built HUD for the length of a benchmark. The log level is set through static calls, so the
// constructor's change reaches beyond this object; the destructor sets Info again.
struct Hud {
  Hud() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(QB_SOURCE_DIR "/data");
    engine::register_render_components(engine.components(), nullptr);
    engine::register_ui_components(engine.components(), nullptr);
    engine::register_anim_components(engine.components());
    Tovu::register_hud_components(engine.components(), nullptr);
    Tovu::register_shell_components(engine.components(), nullptr);
    manager = Tovu::hud_build(main, nullptr);
    ui.layout();
    HudItem::global_lock_unlock(false);
  }
  ~Hud() { engine::Log::set_min_level(engine::LogLevel::Info); }

  // Runs frames until the HUD stops moving; the number of frames.
  int settle() {
    int n = 0;
    // The test comes before the step, so a HUD at rest returns 0. The cap ends the wait if the
    // refresh never finishes, and 600 is then returned.
    while (HudItem::is_refresh_in_progress() && n < 600) {
      engine.step_frame(DT);
      ++n;
    }
    return n;
  }

  // Members are built in this order and destroyed in reverse. ui holds on to engine from its
  // constructor, so engine has to stay above it.
  engine::Engine engine;
  engine::UiSystem ui{engine};
  Tovu::Main main{1, 2};
  HudItem* manager = nullptr;
};

HudVisibleGroupData all(HudVisibleGroupData::InitialState state) {
  HudVisibleGroupData g;
  g.initial_state = state;
  return g;
}

void BM_HudAnimatedRelayoutOfEveryItem(benchmark::State& state) {
  Hud hud;
  for (HudItem* item : hud.manager->mdata.items) item->conditions_met = true;
  int frames = 0;
  for (auto _ : state) {
    // The request only starts the motion; settle runs the frames that carry it out, and both are
    // timed.
    HudItem::apply_hvgd(all(HudVisibleGroupData::InitialState::AllVisible), true);
    frames = hud.settle();
    // Hiding the items is not timed. Without it the second iteration would ask for a layout that
    // is already in place.
    state.PauseTiming();
    HudItem::apply_hvgd(all(HudVisibleGroupData::InitialState::AllHidden), false);
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(hud.manager->mdata.items.size());
  // The count of the last iteration; 600 here means that settle stopped at its cap.
  state.counters["frames"] = frames;
}
BENCHMARK(BM_HudAnimatedRelayoutOfEveryItem)->Unit(benchmark::kMicrosecond);

void BM_HudIdleFrame(benchmark::State& state) {
  Hud hud;
  for (HudItem* item : hud.manager->mdata.items) item->conditions_met = true;
  HudItem::apply_hvgd(all(HudVisibleGroupData::InitialState::AllVisible), true);
  // Lets the slides end first, so that the loop times frames at rest only.
  hud.settle();
  for (auto _ : state) hud.engine.step_frame(DT);
  int shown = 0;
  for (const HudItem* item : hud.manager->mdata.items) shown += item->is_visible ? 1 : 0;
  state.counters["shown"] = shown;
}
BENCHMARK(BM_HudIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
