#pragma once
// A Main on a test folder with the shipped screens, popups and HUD built from the
// data: the launch screen's and the popups' tests run the game's own templates.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/util_time.h"
#include "engine/anim/anim_components.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/fake_social_sign_in.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/hud_item.h"
#include "shell/monitor_and_display_values.h"
#include "shell/preloader.h"
#include "shell/screens_scene.h"
#include "shell/shell_backend_services.h"
#include "shell/shell_components.h"
#include "tests/support/fixture_saves.h"
#include "tests/support/temp_dir.h"

namespace Tovu::test {

struct ShippedMain : ::testing::Test {
  ShippedMain() {
    engine.files().set_resources_dir("data");
    engine::register_render_components(engine.components(), nullptr);
    engine::register_ui_components(engine.components(), nullptr);
    engine::register_anim_components(engine.components());
    register_shell_components(engine.components(), nullptr);
    register_hud_components(engine.components(), nullptr);
    register_screen_components(engine.components(), nullptr);
    Util::set_clock_override(Util::ClockOverride{static_cast<int64_t>(now) * 1000, 0});
  }
  ~ShippedMain() override {
    main.reset();
    HudItem::screens = {};
    MonitorAndDisplayValues::reset();
    Preloader::instance = nullptr;
    Util::set_clock_override(std::nullopt);
  }

  // A start on the folder: the save loaded and the scene built, nothing opened.
  Main& build() {
    main.reset();
    MonitorAndDisplayValues::reset();
    HudItem::screens = {};
    // A second start builds its scene afresh.
    for (engine::Scene* scene : engine.scenes().loaded_scenes()) {
      const std::vector<engine::GameObject*> roots = scene->roots();
      for (engine::GameObject* root : roots) engine::GameObject::destroy_now(root);
    }
    main = start_main_on_folder(dir.path(), config, now);
    Main& m = *main;
    hud_build(m, nullptr);
    screens_build_scene(m, nullptr);
    m.mhub_init_once();
    m.popup_init_once();
    m.bv_ns.shell = std::make_shared<ShellBackendServices>(m);
    m.gv_ns.service = google;
    return m;
  }
  void frames(int n) { engine.run_frames(n, 1.0 / 60.0); }
  bool run_until(const std::function<bool()>& done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  bool top_is(PopupID id) const {
    return main->pv_ns.popup_open_close_queue.empty() && !main->pv_ns.open_popups.empty() &&
           main->pv_ns.open_popups.back().popup_id == id;
  }
  bool no_popups() const { return main->pv_ns.popup_open_close_queue.empty() && main->pv_ns.open_popups.empty(); }
  // Opens a popup over the current screen and waits until it is on top and input is back.
  void open(PopupID id, Value data = {}) {
    main->popup_open(id, std::move(data));
    ASSERT_TRUE(run_until([&] { return top_is(id) && main->iv_ns.all_disabled == 0; }));
  }
  // Writes a save made by edit, for the next build().
  void save_with(const std::function<void(Data&)>& edit) {
    build();
    edit(*main->ds.data);
    main->ds.save(true);
    main.reset();
    MonitorAndDisplayValues::reset();
    HudItem::screens = {};
  }

  engine::LogCapture log;
  engine::Engine engine;
  engine::UiSystem ui{engine};
  Tovu::Test::TempDir dir;
  int32_t now = 1767000000;
  std::string config = "{}";
  std::unique_ptr<Main> main;
  std::shared_ptr<engine::ScriptedSignIn> google = std::make_shared<engine::ScriptedSignIn>();
};

}  // namespace Tovu::test
