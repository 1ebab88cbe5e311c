#include "engine/render/scene_renderer.h"

#include <gtest/gtest.h>

#include "engine/render/blur_pass.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sorting_layers.h"

namespace engine {
namespace {

// A camera showing world x in [-5, 5] and y in [-5, 5] on a 100 x 100 target:
// 10 pixels per unit, world origin at pixel (50, 50).
CameraView test_camera() {
  CameraView camera;
  camera.orthographic_size = 5;
  camera.clear_color = Color::black();
  return camera;
}

SpriteDraw quad(TextureId texture, float x, float y, float size) {
  SpriteDraw s;
  s.texture = texture;
  s.center = Vec2{x, y};
  s.size = Vec2{size, size};
  return s;
}

Image solid(int w, int h, Color c) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.set_pixel(x, y, c);
  return image;
}

TEST(SceneRenderer, SortsByLayerThenOrderThenFartherZFirst) {
  SortingLayers layers;
  ASSERT_TRUE(layers.load_text(R"({"layers": ["Background", "Default", "Chips", "UI"]})", "layers"));
  NullRenderer renderer(100, 100);
  std::vector<TextureId> t;
  for (int i = 0; i < 7; ++i) t.push_back(renderer.create_texture(Image(4, 4)));
  DrawList list;
  // Submitted in a shuffled order; the expected drawing order is t[0] .. t[6].
  list.add_sprite(quad(t[6], 0, 0, 1), layers.index("UI"), -100, 0);
  list.add_sprite(quad(t[3], 0, 0, 1), layers.index("Chips"), 0, 0);
  list.add_sprite(quad(t[5], 0, 0, 1), layers.index("Chips"), 2, 0);
  list.add_sprite(quad(t[1], 0, 0, 1), layers.index("Default"), 0, 5);
  list.add_sprite(quad(t[2], 0, 0, 1), layers.index("Default"), 0, -1);
  list.add_sprite(quad(t[0], 0, 0, 1), layers.index("Background"), 10, 0);
  list.add_sprite(quad(t[4], 0, 0, 1), layers.index("Chips"), 0, 0);  // same keys: submission order

  SceneRenderer scene(renderer);
  renderer.begin_frame(Color::black());
  scene.render(test_camera(), list);
  ASSERT_EQ(renderer.drawn().size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(renderer.drawn()[i].quad.texture, t[i]) << i;
}

TEST(SceneRenderer, ProjectsWorldUnitsThroughTheCamera) {
  CameraView camera = test_camera();
  camera.position = Vec2{1, 0};
  SpriteDraw s = quad(TextureId{1}, 2, 1, 2);
  s.rotation = 90;
  const DrawQuad q = SceneRenderer::project(s, camera, 100, 100);
  EXPECT_EQ(q.dst, (RectF{50, 30, 20, 20}));
  EXPECT_EQ(q.angle, -90);
  // A viewport of the right half keeps the scale from its height.
  camera.viewport = RectF{0.5f, 0, 0.5f, 1};
  EXPECT_FLOAT_EQ(camera.aspect(100, 100), 0.5f);
  EXPECT_FLOAT_EQ(camera.pixels_per_unit(100, 100), 10);
  const Vec2 back = camera.screen_to_world(camera.world_to_screen(Vec2{3, -2}, 100, 100), 100, 100);
  EXPECT_FLOAT_EQ(back.x, 3);
  EXPECT_FLOAT_EQ(back.y, -2);
}

class SoftwareRender : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = SdlRenderer::create_offscreen(100, 100);
    ASSERT_NE(renderer, nullptr);
    white = renderer->create_texture(solid(8, 8, Color::white()));
    renderer->begin_frame(Color::black());
  }
  Color at(int x, int y) { return renderer->read_pixels()->pixel(x, y); }

  std::unique_ptr<SdlRenderer> renderer;
  TextureId white;
};

TEST_F(SoftwareRender, SoftwareRendererHasNoTextureLimit) {
  EXPECT_TRUE(renderer->software());
  EXPECT_EQ(renderer->max_texture_size(), 0);
  EXPECT_TRUE(renderer->create_texture(Image(4096, 8)));
}

TEST_F(SoftwareRender, RectangularMaskHidesItsLayerOutsideOnly) {
  DrawList list;
  // A 6 x 6 unit white square on layer 1, a mask of the right half (x >= 0) on layer 1,
  // and an unmasked square on layer 2 at the far left.
  list.add_sprite(quad(white, 0, 0, 6), 1, 0, 0);
  list.add_sprite(quad(white, -4, 4, 1), 2, 0, 0);
  MaskDraw mask;
  mask.layers = {1};
  mask.rect = RectF{0, -5, 5, 10};
  list.add_mask(mask);
  SceneRenderer scene(*renderer);
  scene.render(test_camera(), list);
  EXPECT_EQ(at(60, 50), Color::white());  // inside the square and the mask
  EXPECT_EQ(at(40, 50), Color::black());  // inside the square, outside the mask
  EXPECT_EQ(at(10, 10), Color::white());  // layer 2 is not masked
}

TEST_F(SoftwareRender, SpriteMaskCutsByAlpha) {
  // Mask sprite: left half opaque, right half transparent.
  Image half(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x) half.set_pixel(x, y, Color::white());
  const TextureId half_texture = renderer->create_texture(half);
  DrawList list;
  SpriteDraw red = quad(white, 0, 0, 8);
  red.tint = rgba8(255, 0, 0);
  list.add_sprite(red, 0, 0, 0);
  MaskDraw mask;
  mask.layers = {0};
  mask.rectangle = false;
  mask.sprite = quad(half_texture, 0, 0, 8);
  list.add_mask(mask);
  SceneRenderer scene(*renderer);
  scene.render(test_camera(), list);
  EXPECT_EQ(at(35, 50), rgba8(255, 0, 0));
  EXPECT_EQ(at(65, 50), Color::black());
  EXPECT_EQ(at(5, 5), Color::black());
}

TEST_F(SoftwareRender, CameraIntoRenderTextureThenBlurSpreadsLight) {
  RenderTexture target;
  ASSERT_TRUE(target.allocate(*renderer, 20, 20));
  DrawList list;
  CameraView camera;
  camera.orthographic_size = 10;  // 1 pixel per unit on 20 x 20
  camera.clear_color = Color::black();
  camera.target = target.id();
  list.add_sprite(quad(white, 0.5f, -0.5f, 1), 0, 0, 0);  // pixel (10, 10)
  SceneRenderer scene(*renderer);
  scene.render(camera, list);
  renderer->set_target(target.id());
  const Image sharp = *renderer->read_pixels();
  EXPECT_EQ(sharp.pixel(10, 10), Color::white());
  EXPECT_EQ(sharp.pixel(12, 10), Color::black());

  RenderTexture blurred;
  ASSERT_TRUE(BlurPass::apply(*renderer, target, blurred, 2, 1));
  renderer->set_target(blurred.id());
  const Image soft = *renderer->read_pixels();
  EXPECT_LT(to_byte(soft.pixel(10, 10).r), 255);
  EXPECT_GT(to_byte(soft.pixel(12, 10).r), 0);
  EXPECT_EQ(to_byte(soft.pixel(15, 10).r), 0);
  target.release();
  EXPECT_FALSE(target.allocated());
}

}  // namespace
}  // namespace engine
