// The team tab bars on their shipped templates: the tabs of each bar, the badges
// the heads-up item shows, and the two layouts of the in-team bar.

#include <gtest/gtest.h>

#include <string>

#include "core/util_anim.h"
#include "engine/anim/anim_components.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/anim_controller_toggle_button.h"
#include "shell/anim_controller_toggle_group.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"

namespace Tovu {
namespace {

// Builds the tab bars without a server and checks their toggle groups and layout clips. The
// fixture owns its engine and a Main, and bar() loads a template whose button handlers are looked
// up by name in Main's call registry. It also steps one frame, so that a test gets a bar whose
// toggle group has already run. The tests then select a tab or sample a clip and read the result
// from the objects.
class TeamTabBarTest : public ::testing::Test {
 protected:
  TeamTabBarTest() : ui(eng) {
    // Set before bar() loads a template, as the paths there are relative to this folder.
    eng.files().set_resources_dir("data");
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    register_shell_components(eng.components(), nullptr);
    register_hud_components(eng.components(), nullptr);
    register_screen_components(eng.components(), nullptr);
  }
  engine::GameObject* bar(const char* name) {
    engine::TemplateLibrary templates(eng.files());
    engine::GameObject* go = templates.instantiate(std::string("Hud/Items/") + name, nullptr, handlers());
    // Every bar made is kept for the destructor, so a test may build several and need not destroy
    // them.
    made.push_back(go);
    eng.step_frame(1.0 / 60);  // the toggle group's first frame
    return go;
  }
  // Runs before the members are destroyed, so the bars go while the engine and ui are still there.
  ~TeamTabBarTest() override {
    for (engine::GameObject* go : made) engine::GameObject::destroy_now(go);
  }
  // The tab must exist in the template, as the result is not checked before use. It is found even
  // when it is inactive, which the layout test needs.
  static engine::GameObject& tab(engine::GameObject& bar, const char* name) {
    return *bar.find_child(std::string("Root/Tabs/") + name);
  }

  // Declared before ui because members are built in this order and ui is given the engine.
  engine::Engine eng;
  // Both functions keep a pointer to the fixture and look the name up when called, so they must
  // not be used after it is gone. That is why the destructor removes the bars first.
  engine::HandlerLookup handlers() {
    engine::HandlerLookup h;
    h.is_known = [this](std::string_view name) { return main.call_registry().contains(name); };
    h.invoke = [this](std::string_view name) { main.call_registry().call(main, name, nullptr); };
    return h;
  }
  engine::UiSystem ui;
  Main main{1, 2};
  std::vector<engine::GameObject*> made;
};

// Both bars stay alive until the end of the test, so the second is checked while the first still
// exists.
TEST_F(TeamTabBarTest, EachBarHoldsItsTabsInOrder) {
  struct Case {
    const char* bar;
    size_t tabs;
    const char* first;
  };
  for (const Case c : {Case{"Panel_Team_Without", 2, "Join"}, Case{"Panel_Team_Within", 3, "Chat"}}) {
    engine::GameObject* go = bar(c.bar);
    ASSERT_TRUE(go) << c.bar;
    auto* group = go->get_component_in_children<AnimController_ToggleGroup>(true);
    ASSERT_TRUE(group) << c.bar;
    ASSERT_EQ(group->toggle_buttons.size(), c.tabs) << c.bar;
    EXPECT_EQ(group->toggle_buttons[0]->game_object().name(), c.first);
    // Selected by index without running the tab's action, as the tab task does.
    group->select(1, false);
    // Gives the group a frame to process the selection before the flags are read. Checking both
    // tabs shows that the old one was released too.
    eng.step_frame(1.0 / 60);
    EXPECT_TRUE(group->toggle_buttons[1]->selected) << c.bar;
    EXPECT_FALSE(group->toggle_buttons[0]->selected) << c.bar;
  }
}

// The in-team bar holds three tabs but a plain member sees two. Without Requests the Chat tab sits
// at -90; with it, Chat moves another 90 to the left, to -180, to make room.
TEST_F(TeamTabBarTest, LeadersOfClosedTeamsSeeTheRequestsTab) {
  engine::GameObject* go = bar("Panel_Team_Within");
  ASSERT_TRUE(go);
  auto* anim = go->get_component<engine::ClipPlayer>();
  ASSERT_TRUE(anim);
  struct Case {
    const char* clip;
    bool requests;
    float chat_x;
  };
  for (const Case c :
       {Case{"Hud_Bottom_Reset_TeamPlayer", false, -90}, Case{"Hud_Bottom_Reset_TeamLeader", true, -180}}) {
    ASSERT_TRUE(anim->state(c.clip)) << c.clip;
    // Applies the clip's pose at time zero at once, so no frame has to be stepped. Both clips run
    // on the same bar, so the leader's clip has to undo what the player's clip set.
    Util::anim_sample_zero(*anim, c.clip);
    EXPECT_EQ(tab(*go, "Requests").active_self(), c.requests) << c.clip;
    EXPECT_FLOAT_EQ(tab(*go, "Chat").transform().local_position().x, c.chat_x) << c.clip;
  }
}

}  // namespace
}  // namespace Tovu
