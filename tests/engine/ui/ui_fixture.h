#pragma once
// A headless UI scene for tests: an engine, a UI system on a fixed 400 x 800
// screen, one screen-space canvas with a raycaster, fixed text metrics (each
// character half the pixel size wide, lines one pixel size high) and helpers that
// build rectangles, images and buttons and send synthetic pointer input.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace engine::test {

class FixedMetrics final : public TextMetrics {
 public:
  float width(std::string_view text, int pixel_size, bool bold) override {
    return utf8_length(text) * pixel_size * (bold ? 0.6f : 0.5f);
  }
  float line_height(int pixel_size, bool) override { return static_cast<float>(pixel_size); }
};

struct UiScene : ::testing::Test {
  UiScene() {
    UiScreen screen;
    screen.width = 400;
    screen.height = 800;
    screen.safe_area = {0, 0, 400, 800};
    ui.set_screen(screen);
    Text::set_metrics(&metrics);
    canvas = make_canvas("Canvas", 0);
  }
  ~UiScene() override { Text::set_metrics(nullptr); }

  Canvas* make_canvas(const char* name, int order) {
    GameObject* g = GameObject::create(name);
    g->add_component<RectTransform>();
    auto* c = g->add_component<Canvas>();
    c->order_in_layer = order;
    g->add_component<GraphicRaycaster>();
    return c;
  }

  // A rectangle at a canvas position (pixels from the lower left, as the screen
  // is not scaled) under parent, anchored at the parent's centre.
  RectTransform* rect(const char* name, GameObject& parent, Vec2 center, Vec2 size) {
    GameObject* g = GameObject::create(name, &parent.transform());
    auto* rt = g->add_component<RectTransform>();
    rt->set_size_delta(size);
    ui.layout();
    const Vec2 parent_center = parent.transform().position().xy();
    rt->set_anchored_position({center.x - parent_center.x, center.y - parent_center.y});
    return rt;
  }
  RectTransform* rect(const char* name, Vec2 center, Vec2 size) {
    return rect(name, canvas->game_object(), center, size);
  }
  UiImage* image(const char* name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    RectTransform* rt = rect(name, parent ? *parent : canvas->game_object(), center, size);
    return rt->game_object().add_component<UiImage>();
  }
  // A button that counts its clicks.
  Button* button(const char* name, Vec2 center, Vec2 size, int& clicks, GameObject* parent = nullptr) {
    UiImage* img = image(name, center, size, parent);
    auto* b = img->game_object().add_component<Button>();
    b->target_graphic = img;
    b->on_click.add_listener([&clicks] { ++clicks; });
    return b;
  }

  // Screen points are y down: (x, 800 - y) of canvas space.
  static Vec2 screen(Vec2 canvas_point) { return {canvas_point.x, 800 - canvas_point.y}; }
  void tap(Vec2 canvas_point) {
    ui.events().pointer_down(0, screen(canvas_point));
    ui.events().pointer_up(0, screen(canvas_point));
  }

  Engine engine;
  UiSystem ui{engine};
  FixedMetrics metrics;
  Canvas* canvas = nullptr;
};

}  // namespace engine::test
