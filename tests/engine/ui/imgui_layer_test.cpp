#include "engine/ui/imgui_layer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace engine::test {
namespace {

// One window at (10, 10), 200 x 120, with a button "Apply" that counts its clicks.
struct ImGuiScene : UiScene {
  ImGuiLayer layer{ui};
  int clicks = 0;

  // One frame: input applied, the window issued, the frame finished.
  void frame() { engine.step_frame(1.0 / 60); }
  ImGuiScene() {
    engine.add_frame_hook(FramePhase::Update, this, [this] {
      ImGui::SetNextWindowPos({10, 10});
      ImGui::SetNextWindowSize({200, 120});
      ImGui::Begin("Tools");
      if (ImGui::Button("Apply##tools")) ++clicks;
      layer.note_item("Apply##tools");
      ImGui::End();
    });
  }
  ~ImGuiScene() override { engine.remove_frame_hooks(this); }
};

TEST_F(ImGuiScene, APressAndReleaseInOneEventBurstClickOverTwoFrames) {
  frame();
  frame();
  const auto at = layer.find_item("Apply");
  ASSERT_TRUE(at.has_value());
  ui.events().pointer_down(0, *at);
  ui.events().pointer_up(0, *at);
  frame();
  EXPECT_TRUE(layer.pointer().held[0]);
  EXPECT_TRUE(layer.pointer().pressed[0]);
  EXPECT_EQ(clicks, 0);
  frame();
  EXPECT_FALSE(layer.pointer().held[0]);
  EXPECT_TRUE(layer.pointer().released[0]);
  EXPECT_EQ(clicks, 1);
  frame();
  EXPECT_FALSE(layer.pointer().released[0]);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ImGuiScene, TheInterfaceIsWhereItsWindowsAre) {
  frame();
  frame();
  struct Case {
    Vec2 at;
    bool over;
  };
  for (const Case& c :
       std::vector<Case>{{{20, 20}, true}, {{209, 129}, true}, {{211, 60}, false}, {{300, 700}, false}}) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    EXPECT_EQ(layer.is_over_interface(c.at), c.over);
  }
  EXPECT_FALSE(layer.find_item("Missing").has_value());
}

// A press over a window does not reach the UI below it; one beside it does.
TEST_F(ImGuiScene, APressOverAWindowIsTakenFromTheUi) {
  int below_clicks = 0;
  int beside_clicks = 0;
  // Canvas points (y up): screen y 30..90 lies on the window, x 250..350 beside it.
  button("Below", {100, 740}, {160, 60}, below_clicks);
  button("Beside", {300, 740}, {100, 60}, beside_clicks);
  frame();
  frame();
  tap({100, 740});
  tap({300, 740});
  frame();
  frame();
  EXPECT_EQ(below_clicks, 0);
  EXPECT_EQ(beside_clicks, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ImGuiScene, TheSecondaryButtonReachesOnlyTheLayer) {
  frame();
  ui.events().secondary_down({300, 500});
  frame();
  EXPECT_TRUE(layer.pointer().held[1]);
  EXPECT_FALSE(layer.pointer().held[0]);
  ui.events().secondary_up({300, 500});
  frame();
  EXPECT_TRUE(layer.pointer().released[1]);
  EXPECT_EQ(layer.pointer().position.x, 300);
}

}  // namespace
}  // namespace engine::test
