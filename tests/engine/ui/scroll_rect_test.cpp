#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_mask.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// A 200 x 300 list at the canvas centre with 1000 units of content, top-aligned.
struct ScrollScene : UiScene {
  ScrollScene() {
    RectTransform* view = rect("List", {200, 400}, {200, 300});
    view->game_object().add_component<UiImage>();
    view->game_object().add_component<RectMask>();
    scroll = view->game_object().add_component<ScrollRect>();
    GameObject* c = GameObject::create("Content", &view->transform());
    content = c->add_component<RectTransform>();
    content->set_anchors({0, 1}, {1, 1});
    content->set_pivot({0.5f, 1});
    content->set_size_delta({0, 1000});
    content->set_anchored_position({0, 0});
    scroll->content = content;
  }
  float top() const { return content->anchored_position().y; }
  // A finger drag upwards by dy over n frames, then released.
  void fling(float dy, int n) {
    ui.events().pointer_down(0, screen({200, 300}));
    for (int i = 1; i <= n; ++i) {
      ui.events().pointer_move(0, screen({200, 300 + dy * i / n}));
      engine.step_frame(1.0 / 60);
    }
    ui.events().pointer_up(0, screen({200, 300 + dy}));
  }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollScene, DragMovesContentAndInertiaStops) {
  fling(120, 6);
  const float released = top();
  EXPECT_NEAR(released, 120, 0.01);  // the content followed the finger
  EXPECT_GT(scroll->velocity().y, 100);

  int moving_frames = 0;
  for (int i = 0; i < 600 && scroll->velocity().y != 0; ++i) {
    engine.step_frame(1.0 / 60);
    ++moving_frames;
  }
  EXPECT_EQ(scroll->velocity().y, 0);
  EXPECT_GT(moving_frames, 10);
  EXPECT_LT(moving_frames, 600);
  EXPECT_GT(top(), released);  // it glided on in the same direction
  const float rest = top();
  engine.run_frames(10);
  EXPECT_EQ(top(), rest);
}

TEST_F(ScrollScene, ContentIsClampedAtBothEnds) {
  fling(-200, 4);  // pulling down past the top
  EXPECT_EQ(top(), 0);
  engine.run_frames(120);
  EXPECT_EQ(top(), 0);
  EXPECT_FLOAT_EQ(scroll->normalized_position().y, 1);

  fling(2000, 4);  // far past the bottom: the last 300 units stay in view
  EXPECT_NEAR(top(), 700, 0.01);
  engine.run_frames(120);
  EXPECT_NEAR(top(), 700, 0.01);
  EXPECT_FLOAT_EQ(scroll->normalized_position().y, 0);

  scroll->set_normalized_position({0, 0.5f});
  EXPECT_NEAR(top(), 350, 0.01);
}

TEST_F(ScrollScene, ButtonsInsideScrollUnlessDragged) {
  int clicks = 0;
  // A row near the top of the list: canvas y 520.
  GameObject* row = GameObject::create("Row", &content->transform());
  auto* row_rt = row->add_component<RectTransform>();
  row_rt->set_anchors({0, 1}, {1, 1});
  row_rt->set_size_delta({0, 60});
  row_rt->set_anchored_position({0, -30});
  auto* img = row->add_component<UiImage>();
  auto* b = row->add_component<Button>();
  b->target_graphic = img;
  b->on_click.add_listener([&clicks] { ++clicks; });

  tap({200, 520});
  EXPECT_EQ(clicks, 1);
  ui.events().pointer_down(0, screen({200, 520}));
  EXPECT_TRUE(b->is_pressed());
  ui.events().pointer_move(0, screen({200, 560}));
  EXPECT_FALSE(b->is_pressed());  // the drag took the press
  ui.events().pointer_up(0, screen({200, 560}));
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(top(), 40, 0.01);

  // The part of the row scrolled out of the viewport cannot be hit there.
  content->set_anchored_position({0, 30});  // the row spans canvas y 520..580, the view ends at 550
  EXPECT_TRUE(row_rt->contains_world({200, 560}));
  EXPECT_TRUE(ui.events().raycast_all(screen({200, 560})).empty());
  const auto hits = ui.events().raycast_all(screen({200, 530}));
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().object, row);
}

}  // namespace
}  // namespace engine::test
