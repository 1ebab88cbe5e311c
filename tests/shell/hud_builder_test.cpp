/*
 * Builds the sample HUD from its templates with the real component types registered, lets it
 * settle, and compares the items and the state JSON with fixed expectations. Registration comes
 * first because the templates are built from those types. A changed item count, key order or
 * default visibility fails here.
 */
#include "shell/hud_builder.h"

#include <gtest/gtest.h>

#include "engine/anim/anim_components.h"
#include "engine/core/component_registry.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "hud_fixture.h"
#include "meta/accessor_episode_tasks.h"
#include "shell/hud_visible_group.h"
#include "shell/shell_components.h"

namespace Tovu::test {
namespace {

using ShippedHud = HudScene;

TEST_F(ShippedHud, BuildsEveryItemAndScreenGroupFromTheTemplates) {
  engine::register_render_components(engine.components(), nullptr);
  engine::register_ui_components(engine.components(), nullptr);
  engine::register_anim_components(engine.components());
  register_hud_components(engine.components(), nullptr);
  register_shell_components(engine.components(), nullptr);       // the drawer's controls
  register_meta_popup_components(engine.components(), nullptr);  // the episode progress panel
  engine::LogCapture log;
  HudItem* built = hud_build_sample(main, nullptr);
  ASSERT_NE(built, nullptr);
  EXPECT_FALSE(log.contains("[template]"));
  EXPECT_EQ(built->mdata.items.size(), 56u);
  EXPECT_EQ(main.main_vars_s.screen_hvgds.size(), 11u);
  // An obsolete id has no item, and get() returns null for it.
  EXPECT_EQ(HudItem::get(HudId::Panel_Stars_OBSOLETE), nullptr);
  ui.layout();
  // One second of frames, after which the refresh must be over. The state is read only then, since
  // positions and visibility may still change before.
  engine.run_frames(60);
  EXPECT_FALSE(HudItem::is_refresh_in_progress());

  const auto state = hud_state_json();
  EXPECT_EQ(state["refresh_in_progress"], false);
  EXPECT_EQ(state["spacing"], nlohmann::ordered_json::array({30.0, 30.0}));
  ASSERT_EQ(state["items"].size(), 56u);
  const auto& first = state["items"][0];
  std::vector<std::string> keys;
  for (const auto& [k, v] : first.items()) keys.push_back(k);
  // The keys are compared in order, not as a set, so moving a field in the JSON fails as well.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "anchor", "horizontal", "vertical", "priority", "size", "scale",
                                            "pos", "content", "visible", "touchable", "state"}));
  EXPECT_EQ(first["id"], "Panel_Life");
  EXPECT_EQ(first["pos"], nlohmann::ordered_json::array({50.0, -50.0}));
  EXPECT_EQ(first["state"], "Opened");
  EXPECT_EQ(first["touchable"], true);
  // The Episode_Main group: play in, puzzle targets out.
  EXPECT_TRUE(HudItem::get(HudId::Button_Play)->is_visible);
  EXPECT_FALSE(HudItem::get(HudId::Panel_Targets)->is_visible);
  // A hidden item's object is switched off too, not just flagged as invisible.
  EXPECT_FALSE(HudItem::get(HudId::Panel_Targets)->game_object().active_self());
  // The badge on the tasks button shows its count.
  auto* badge = HudItem::get(HudId::Button_EpisodeTasks)->game_object().find_child("Root/Badge/Text");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->get_component<engine::Text>()->text(), "3");
}

}  // namespace
}  // namespace Tovu::test
