#include "engine/ui/ui_sample.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Draws the sample popup with the software renderer and the real fonts, as the
// screenshot does. QB_UI_SAMPLE_PNG names a file to keep the picture in.
TEST(UiSample, PopupDrawsTitleBodyListAndButtons) {
  Engine engine;
  engine.files().set_resources_dir("data");
  auto renderer = SdlRenderer::create_offscreen(540, 960);
  ASSERT_TRUE(renderer);
  SdlRenderer* software = renderer.get();
  Graphics graphics(std::move(renderer));
  graphics.load(engine.files());
  graphics.attach(engine);
  UiSystem ui(engine);
  GameObject* popup = UiSample::build_popup();
  engine.run_frames(3);

  Text* body = popup->find_child("Panel/Body")->get_component<Text>();
  ASSERT_NE(body, nullptr);
  // Wrapped to two lines or more, with two inline sprites counted once each.
  EXPECT_GE(body->layout().line_count, 2);
  const auto coin = body->sprite_center("icons/coin");
  ASSERT_TRUE(coin.has_value());
  EXPECT_GT(coin->x, 70);
  EXPECT_LT(coin->x, 470);

  // The list scrolls under a drag that starts on a row.
  auto* scroll = popup->find_child("Panel/List")->get_component<ScrollRect>();
  const float before = scroll->normalized_position().y;
  ui.events().pointer_down(0, {270, 500});
  for (int i = 1; i <= 5; ++i) {
    ui.events().pointer_move(0, {270, 500.0f - 20 * i});
    engine.step_frame(1.0 / 60);
  }
  ui.events().pointer_up(0, {270, 400});
  engine.run_frames(5);
  EXPECT_NE(scroll->normalized_position().y, before);

  const auto frame = software->read_pixels();
  ASSERT_TRUE(frame.has_value());
  // The green button in the lower left of the panel, the red one beside it, the
  // dimmed screen around the panel.
  const Color collect = frame->pixel(92, 750);
  const Color later = frame->pixel(302, 750);
  EXPECT_GT(collect.g, collect.r);
  EXPECT_GT(later.r, later.g);
  EXPECT_LT(frame->pixel(10, 10).r, 0.1f);
  if (const char* keep = std::getenv("QB_UI_SAMPLE_PNG")) {
    EXPECT_TRUE(software->save_png(keep));
  }
  Tovu::Test::TempDir dir;
  EXPECT_TRUE(software->save_png(dir.path() / "popup.png"));
  graphics.detach();
}

}  // namespace
}  // namespace engine
