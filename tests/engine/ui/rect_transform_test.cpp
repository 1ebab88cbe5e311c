/*
 * Checks where rectangles end up: anchors under a changing parent, canvas scaling, the safe area,
 * and UI built from a JSON template. The fixture's canvas starts at 400 x 800 units with y up, and
 * expected positions are worked out from that size. Changes to the screen take effect through a
 * layout pass, so the tests run one, directly or by stepping a frame, before they read positions
 * that depend on it.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/object_template.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/ui_components.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using LayoutTest = UiScene;

void resize(UiSystem& ui, int w, int h) {
  UiScreen s = ui.screen();
  s.width = w;
  s.height = h;
  // The safe area is stored in pixels, so it is set anew to the full screen; otherwise it would
  // keep the extent of the former size.
  s.safe_area = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  ui.set_screen(s);
  ui.layout();
}

TEST_F(LayoutTest, AnchorsFollowTheParentRectangle) {
  GameObject* root = &canvas->game_object();
  // Stretched with a 10 unit margin all round, and a point anchored 30 in from
  // the top right corner.
  auto* fill = GameObject::create("Fill", &root->transform())->add_component<RectTransform>();
  fill->set_anchors({0, 0}, {1, 1});
  // With stretched anchors the delta is added to the span between them: 400 - 20 = 380 wide and
  // 800 - 20 = 780 high.
  fill->set_size_delta({-20, -20});
  auto* corner = GameObject::create("Corner", &root->transform())->add_component<RectTransform>();
  corner->set_anchors({1, 1}, {1, 1});
  // Both anchors are the same point, so there is no span and the delta is the size itself.
  corner->set_size_delta({40, 40});
  ui.layout();
  corner->set_anchored_position({-30, -30});
  EXPECT_EQ(fill->size(), (Vec2{380, 780}));
  // The position set after the layout shows at once: 400 - 30 = 370 and 800 - 30 = 770.
  EXPECT_EQ(corner->transform().position().xy(), (Vec2{370, 770}));

  resize(ui, 600, 1000);
  EXPECT_EQ(fill->size(), (Vec2{580, 980}));
  EXPECT_EQ(corner->transform().position().xy(), (Vec2{570, 970}));
  EXPECT_EQ(corner->anchored_position(), (Vec2{-30, -30}));

  // A tween moves the transform; the next layout keeps the move.
  corner->transform().set_local_position(corner->transform().local_position() + Vec3{0, -100, 0});
  resize(ui, 600, 1200);
  // The move was folded into the anchored position, -30 - 100 = -130, so the new height did not
  // undo it.
  EXPECT_EQ(corner->anchored_position(), (Vec2{-30, -130}));
}

TEST_F(LayoutTest, ChangingAnchorsKeepsTheWorldPosition) {
  RectTransform* item = rect("Item", {60, 750}, {100, 80});
  struct Case {
    Vec2 anchor;
    Vec2 anchored;
  };
  // The anchored position becomes the offset from the new anchor point.
  const Case cases[] = {{{0, 1}, {60, -50}}, {{1, 0}, {-340, 750}}, {{0.5f, 1}, {-140, -50}}, {{0, 0.5f}, {60, 350}}};
  for (const Case& c : cases) {
    // The item is not reset between cases, so each change starts from the anchors of the one
    // before.
    item->set_anchors_and_pivot_keep_world(c.anchor, c.anchor, c.anchor);
    EXPECT_EQ(item->transform().position().xy(), (Vec2{60, 750}));
    EXPECT_EQ(item->anchored_position(), c.anchored);
    EXPECT_EQ(item->size(), (Vec2{100, 80}));
  }
}

TEST_F(LayoutTest, CanvasScalesWithTheScreen) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  // Match 0 takes the width ratio, 1080 / 540 = 2, and match 1 the height ratio, 960 / 960 = 1.
  // Halfway gives their geometric mean, the root of 2 * 1, not the average 1.5.
  const Case cases[] = {
      {1080, 1920, 0, 2}, {1080, 1920, 1, 2}, {1080, 960, 0, 2}, {1080, 960, 1, 1}, {1080, 960, 0.5f, std::sqrt(2.0f)},
  };
  canvas->reference_resolution = {540, 960};
  for (const Case& c : cases) {
    // Set before the resize, whose layout pass computes the scale.
    canvas->match_width_or_height = c.match;
    resize(ui, c.w, c.h);
    EXPECT_FLOAT_EQ(canvas->scale_factor(), c.scale) << c.w << "x" << c.h << " match " << c.match;
    EXPECT_NEAR(canvas->rect_transform().size().x * c.scale, c.w, 0.01);
    EXPECT_EQ(canvas->transform().position().xy(), (Vec2{c.w / 2.0f, c.h / 2.0f}));
  }
  // A button in canvas units is hit at its scaled place on the screen.
  int clicks = 0;
  // The match of 0.5 is left over from the last case but has no effect here, as both ratios are 2.
  resize(ui, 1080, 1920);  // scale 2; canvas 540 x 960
  RectTransform* b = button("B", {0, 0}, {100, 100}, clicks)->get_component<RectTransform>();
  b->set_anchors_and_pivot_keep_world({0, 0}, {0, 0}, {0, 0});
  b->set_anchored_position({0, 0});  // the lower left 200 x 200 pixels
  // These are raw pixels with y down: 150 from the left and 1920 - 1800 = 120 from the bottom. An
  // unscaled button of 100 pixels would be missed.
  ui.events().pointer_down(0, {150, 1800});
  ui.events().pointer_up(0, {150, 1800});
  EXPECT_EQ(clicks, 1);
}

TEST_F(LayoutTest, SafeAreaInsetsTheRectangle) {
  ui.set_safe_insets(0, 40, 0, 20);  // a notch at the top, a home bar below
  Vec2 min, max;
  SafeArea::anchors_for(ui.screen(), min, max);
  EXPECT_EQ(min, (Vec2{0, 20.0f / 800}));
  EXPECT_EQ(max, (Vec2{1, 760.0f / 800}));
  GameObject* area = GameObject::create("Safe", &canvas->transform());
  auto* rt = area->add_component<RectTransform>();
  area->add_component<SafeArea>();
  // The frame lets the component and the layout run before the corners are read.
  engine.step_frame(1.0 / 60);
  Vec3 corners[4];
  rt->world_corners(corners);
  // Corner 0 is the lower left and corner 2 the upper right.
  EXPECT_EQ(corners[0].xy(), (Vec2{0, 20}));
  EXPECT_EQ(corners[2].xy(), (Vec2{400, 760}));
}

TEST_F(LayoutTest, TemplatesBuildUiByTypeName) {
  // The template names its components by type, so the types are registered before it is parsed and
  // instantiated.
  register_ui_components(engine.components(), nullptr);
  const char* json = R"({
    "name": "Popup",
    "components": [
      {"type": "RectTransform", "properties": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]}},
      {"type": "CanvasGroup", "properties": {"alpha": 0.5}}
    ],
    "children": [
      {"name": "Close",
       "components": [
         {"type": "RectTransform", "properties": {"size_delta": [80, 80], "anchored_position": [100, 0]}},
         {"type": "UiImage", "properties": {"sprite": "ui/button_close", "color": "#ff0000"}},
         {"type": "Button", "references": {"target_graphic": "Close"},
          "bindings": {"on_click": "on_close"}}]},
      {"name": "Title",
       "components": [
         {"type": "RectTransform", "properties": {"size_delta": [300, 50]}},
         {"type": "Text", "properties": {"text": "<b>Hello</b>", "font_size": 30, "align_h": "Center",
                                  "raycast_target": false}}]}
    ]})";
  std::vector<std::string> errors;
  const auto tmpl = ObjectTemplate::parse(json, &errors);
  // The list may be empty, so front() is called only when it holds an error.
  ASSERT_TRUE(tmpl.has_value()) << (errors.empty() ? "" : errors.front());
  std::vector<std::string> called;
  HandlerLookup handlers;
  handlers.is_known = [](std::string_view name) { return name == "on_close"; };
  handlers.invoke = [&](std::string_view name) { called.emplace_back(name); };
  GameObject* popup = tmpl->instantiate(&canvas->transform(), handlers);
  ASSERT_NE(popup, nullptr);
  ui.layout();

  GameObject* close = popup->find_child("Close");
  // Close gives no anchors and lands relative to the centre of the popup: 200 + 100 = 300.
  EXPECT_EQ(close->transform().position().xy(), (Vec2{300, 400}));
  EXPECT_EQ(close->get_component<UiImage>()->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(popup->find_child("Title")->get_component<Text>()->character_count(), 5);
  // Title is 300 wide, also centred, and comes later, so it lies over this point. The tap reaches
  // Close because Title is not a raycast target.
  tap({300, 400});
  EXPECT_EQ(called, (std::vector<std::string>{"on_close"}));
  // The bound tier survives a screen dropping its run-time listeners.
  close->get_component<Button>()->on_click.remove_all_listeners();
  tap({300, 400});
  EXPECT_EQ(called.size(), 2u);
}

}  // namespace
}  // namespace engine::test
