// The shipped screens, popups and loading overlay: the scene built from the data,
// the two samples run headless to their end, and the back key closing the stacked
// popups again.

#include <gtest/gtest.h>

#include "engine/anim/anim_components.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/hud_item.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"

namespace Tovu::test {

namespace {

// Builds the shipped scene without a renderer. The component types are registered before hud_build
// and screens_build_scene because both create objects from them, and the hub and popup set-up
// follow once there is a scene to work on.
struct Shipped : ::testing::Test {
  Shipped() {
    engine.files().set_resources_dir("data");
    engine::register_render_components(engine.components(), nullptr);
    engine::register_ui_components(engine.components(), nullptr);
    engine::register_anim_components(engine.components());
    register_shell_components(engine.components(), nullptr);
    register_hud_components(engine.components(), nullptr);
    register_screen_components(engine.components(), nullptr);
    hud_build(main, nullptr);
    screens_build_scene(main, nullptr);
    main.mhub_init_once();
    main.popup_init_once();
  }
  // HudItem::screens is static and would otherwise keep pointing into this test's scene after the
  // engine has destroyed it.
  ~Shipped() override { HudItem::screens = {}; }

  // Advances by fixed steps of a sixtieth of a second, so 60 frames are one second and the 600
  // used below are ten, whatever the real speed.
  void frames(int n) { engine.run_frames(n, 1.0 / 60.0); }

  engine::LogCapture log;
  engine::Engine engine;
  engine::UiSystem ui{engine};
  Main main{1, 2};
};

}  // namespace

TEST_F(Shipped, EveryScreenAndOpenablePopupHasItsObjectAndTheOverlayItsClips) {
  const auto& v = main.main_vars_s;
  for (const auto& screen : v.screens) ASSERT_TRUE(screen);
  int popups = 0;
  for (const auto& entry : enum_entries<PopupID>()) {
    // The check for an openable id comes first, so the canvas table is not indexed with ids that
    // have no popup.
    const bool has = popup_id_can_open(entry.value) && v.popup_canvases[static_cast<size_t>(entry.value)];
    EXPECT_EQ(has, popup_id_can_open(entry.value)) << entry.name;
    popups += has ? 1 : 0;
  }
  // Keeps the loop from passing on an empty or badly cut enum table.
  EXPECT_GT(popups, 70);
  ASSERT_TRUE(v.cg_loading);
  auto* player = v.cg_loading->game_object().get_component<engine::ClipPlayer>();
  ASSERT_TRUE(player);
  for (const char* base :
       {"Loading_Level_Rocket", "Loading_Level_PowerUpCreation", "Loading_Generic", "Loading_Episode"}) {
    EXPECT_TRUE(player->has(std::string(base) + "_Enter")) << base;
    EXPECT_TRUE(player->has(std::string(base) + "_Exit")) << base;
  }
  EXPECT_TRUE(v.screen_puzzle_non_canvas_anim->has("screen_episode_main_enter"));
  EXPECT_TRUE(v.popup_raycaster && v.episode_raycaster && v.applaunch_raycaster);
  // The log has been captured since the fixture was built, so this also covers errors from loading
  // the scene.
  EXPECT_FALSE(log.contains("error"));
}

TEST_F(Shipped, PopupsSampleStacksTwoAndTwoBackKeysLeaveEpisodeMain) {
  // The sample holds the priority engine off, whatever the shipped list holds.
  main.popup_priority_init_once();
  ASSERT_TRUE(screens_run_sample(main, "popups"));
  bool loading_seen = false;
  // The overlay comes and goes within the run and is gone by the end, so it has to be looked for
  // after each single frame.
  for (int i = 0; i < 600; ++i) {
    frames(1);
    if (screens_state_json(main)["loading"] == "Loading_Generic") loading_seen = true;
  }
  EXPECT_TRUE(loading_seen);
  auto state = screens_state_json(main);
  EXPECT_EQ(state["screen"], "Episode_Main");
  EXPECT_EQ(state["prev_screen"], "Applaunch");
  // The list runs from the bottom of the stack to the top: Information was opened over Settings.
  EXPECT_EQ(state["popups"], nlohmann::ordered_json::parse(R"(["Settings", "Information"])"));
  EXPECT_TRUE(state["loading"].is_null());
  for (int key = 0; key < 2; ++key) {
    main.main_process_back_button();
    // One second lets the closing finish before the next key, so each key meets one popup at rest.
    frames(60);
  }
  state = screens_state_json(main);
  EXPECT_EQ(state["popups"], nlohmann::ordered_json::array());
  EXPECT_FALSE(state["switching"].get<bool>());

  // The counters of Episode_Main with no popup (as the screens sample ends).
  const Value with_popups_closed = main.input_state_json();
  EXPECT_EQ(with_popups_closed["all_disabled"], 0);
  EXPECT_EQ(with_popups_closed["input_state_counters"]["Episode_Canvas"], 0);
  EXPECT_EQ(with_popups_closed["input_state_counters"]["Hud"], 0);
  // These counters tell how often input is held off, and 0 means it is accepted. With no popup
  // open the popup canvas stays held off once, while the screen and the HUD are free again.
  EXPECT_EQ(with_popups_closed["input_state_counters"]["Popup_Canvas"], 1);
  // The sample's own hold on the priority engine is still in place, which is also why it has shown
  // nothing.
  EXPECT_EQ(main.ppv_ns.disabled_counter, 1);
  EXPECT_TRUE(main.ppv_ns.shown.empty());
}

TEST_F(Shipped, ScreensSampleEndsOnEpisodeMainWithItsHud) {
  // The priority engine, with nothing due on the shipped list, applies the HUD group.
  main.popup_priority_init_once();
  ASSERT_TRUE(screens_run_sample(main, "screens"));
  frames(600);
  const auto state = screens_state_json(main);
  EXPECT_EQ(state["screen"], "Episode_Main");
  EXPECT_TRUE(state["focus"].get<bool>());
  EXPECT_FALSE(main.ppv_ns.needs_screen_hvgd_apply);
  const HudVisibleGroupData& group = main.popup_get_screen_hvgd(ScreenID::Episode_Main);
  // An empty group would let the loop below pass without looking at a single item.
  ASSERT_FALSE(group.visible.empty());
  int shown = 0;
  for (const HudId id : group.visible) {
    const HudItem* item = HudItem::get(id);
    ASSERT_TRUE(item) << enum_name(id);
    // Items whose feature has nothing to show (no event, no offer) stay hidden.
    EXPECT_TRUE(item->target_visible) << enum_name(id);
    // target_visible is what the group asks for, and conditions_met is whether the item has
    // something to show. With the target set, the two flags here must agree.
    EXPECT_EQ(item->is_visible, item->conditions_met) << enum_name(id);
    shown += item->is_visible ? 1 : 0;
  }
  // If each item's conditions failed, the comparisons above would still hold, so at least one has
  // to be on screen.
  EXPECT_GT(shown, 0);
  EXPECT_TRUE(state["popups"].empty());
  const Value input = main.input_state_json();
  EXPECT_EQ(input["all_disabled"], 0);
  EXPECT_EQ(input["input_state_counters"]["Episode_Canvas"], 0);
  EXPECT_EQ(input["input_state_counters"]["Popup_Canvas"], 1);
  // A name without a sample is refused through the return value, not with an exception.
  EXPECT_FALSE(screens_run_sample(main, "nothing"));
}

TEST_F(Shipped, PopupLineOpensInformation) {
  std::string error;
  const auto line = screens_parse_popup_line(nlohmann::json::parse(R"({"frame": 1, "popup": "Information"})"), error);
  ASSERT_TRUE(line);
  // A popup line opens over a screen, so one is set up first and given time to settle.
  main.popup_switch_to_screen(ScreenID::Applaunch, true, true, false);
  frames(10);
  screens_open_popup_line(main, *line);
  frames(60);
  EXPECT_EQ(screens_state_json(main)["popups"], nlohmann::ordered_json::parse(R"(["Information"])"));
}

}  // namespace Tovu::test
