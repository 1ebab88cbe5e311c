#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/null_renderer.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using CanvasTest = UiScene;

TEST_F(CanvasTest, WorldSpaceCanvasTakesPointersThroughTheCamera) {
  GameObject* cam = GameObject::create("Camera");
  cam->add_component<Camera>()->orthographic_size = 4;  // 100 pixels per unit on 400 x 800
  GameObject* board = GameObject::create("BoardCanvas");
  auto* rt = board->add_component<RectTransform>();
  rt->set_size_delta({200, 200});
  auto* world = board->add_component<Canvas>();
  world->render_mode = CanvasRenderMode::World_Space;
  board->add_component<GraphicRaycaster>();
  board->transform().set_local_scale({0.01f, 0.01f, 1});  // 100 canvas units per world unit

  int clicks = 0;
  button("Cell", {50, 50}, {100, 100}, clicks, board);  // world (0.5, 0.5): screen (250, 350)
  ui.events().pointer_down(0, {250, 350});
  ui.events().pointer_up(0, {250, 350});
  EXPECT_EQ(clicks, 1);

  // A screen-space canvas is always above a world-space one.
  int cover = 0;
  button("Cover", {250, 450}, {40, 40}, cover);
  ui.events().pointer_down(0, {250, 350});
  ui.events().pointer_up(0, {250, 350});
  EXPECT_EQ(cover, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasTest, NestedCanvasesSortAndDrawApart) {
  engine.files().set_resources_dir("data");
  Graphics graphics(std::make_unique<NullRenderer>(400, 800));
  graphics.load(engine.files());
  graphics.attach(engine);
  UiImage* low = image("Low", {200, 400}, {100, 100});
  // A nested canvas that overrides the sorting draws over a later root canvas.
  GameObject* nested_obj = &rect("Nested", {200, 400}, {100, 100})->game_object();
  auto* nested = nested_obj->add_component<Canvas>();
  nested->override_sorting = true;
  nested->order_in_layer = 9;
  UiImage* high = image("High", {200, 400}, {50, 50}, nested_obj);
  Canvas* later = make_canvas("Later", 3);
  ui.layout();
  UiImage* middle = image("Middle", {200, 400}, {80, 80}, &later->game_object());
  low->sprite = "icons/coin";
  high->sprite = "icons/gem";
  middle->sprite = "icons/life";
  EXPECT_EQ(&nested->sorting_canvas(), nested);
  EXPECT_EQ(&canvas->sorting_canvas(), canvas);

  engine.step_frame(1.0 / 60);
  auto& null = static_cast<NullRenderer&>(graphics.renderer());
  std::vector<TextureId> drawn;
  for (const auto& d : null.drawn()) drawn.push_back(d.quad.texture);
  const std::vector<TextureId> expected = {graphics.sprite_texture("icons/coin").id,
                                           graphics.sprite_texture("icons/life").id,
                                           graphics.sprite_texture("icons/gem").id};
  EXPECT_EQ(drawn, expected);
  // The same order decides raycasts: the nested canvas has no raycaster of its
  // own, so the root's routes it, at the nested sorting.
  const auto hits = ui.events().raycast_all(screen({200, 400}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object, &high->game_object());
  EXPECT_EQ(hits[1].object, &middle->game_object());
  graphics.detach();
}

TEST(UiImage, FillsShowPartOfTheImage) {
  // The radial outline starts at the top centre and turns clockwise.
  const auto quarter = UiImage::radial_outline(0.25f, true);
  EXPECT_EQ(quarter.front(), (Vec2{0.5f, 0.5f}));
  EXPECT_NEAR(quarter[1].x, 0.5f, 1e-5);
  EXPECT_NEAR(quarter[1].y, 1.0f, 1e-5);
  EXPECT_NEAR(quarter.back().x, 1.0f, 1e-5);
  EXPECT_NEAR(quarter.back().y, 0.5f, 1e-5);
  // Corners are on the outline exactly.
  bool corner = false;
  for (Vec2 p : quarter) corner = corner || (std::fabs(p.x - 1) < 1e-5 && std::fabs(p.y - 1) < 1e-5);
  EXPECT_TRUE(corner);
  const auto ccw = UiImage::radial_outline(0.25f, false);
  EXPECT_NEAR(ccw.back().x, 0.0f, 1e-5);
  EXPECT_EQ(UiImage::radial_outline(0, true).size(), 1u);
}

}  // namespace
}  // namespace engine::test
