/*
 * Runs the render components inside a live engine and checks what reaches the renderer. The
 * fixture attaches a Graphics to an engine and adds a camera; a test then creates game objects,
 * sets their component fields and steps the engine, which draws the frame. With the null renderer
 * the tests read back the recorded quads and triangle count, while the software variant reads real
 * pixels. Since drawing happens during a step, fields must be set before it and results read after
 * it.
 */
#include "engine/render/render_components.h"

#include <gtest/gtest.h>

#include "engine/anim/look.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

// The tests expect drawing in this order, so Background ends up at the back and UI in front.
constexpr const char* LAYERS = R"({"layers": ["Background", "Default", "Chips", "UI"]})";

// An orthographic size of 5 is half the visible height, so 10 world units fill the 100 pixel
// target: 10 pixels per unit, with the world origin at pixel (50, 50) and y pointing up. The pixel
// numbers in the tests follow from this.
struct RenderScene : ::testing::Test {
  explicit RenderScene(std::unique_ptr<Renderer> r = std::make_unique<NullRenderer>(100, 100))
      : graphics(std::move(r)) {
    graphics.load(engine.files());
    graphics.sorting_layers().load_text(LAYERS, "test");
    GameObject* cam = GameObject::create("Camera");
    camera = cam->add_component<Camera>();
    camera->orthographic_size = 5;
    camera->background = Color::black();
    graphics.attach(engine);
  }
  // Creates an object with one sprite and returns the component for further changes. The layer
  // must be a name from LAYERS.
  SpriteRenderer* sprite(const char* name, const char* sprite_name, const char* layer, int order, Vec3 at = {}) {
    GameObject* g = GameObject::create(name);
    g->transform().set_position(at);
    auto* s = g->add_component<SpriteRenderer>();
    s->sprite = sprite_name;
    s->sorting_layer = layer;
    s->order_in_layer = order;
    return s;
  }

  // Declared before graphics, so it is built first and destroyed last, and outlives the Graphics
  // attached to it.
  Engine engine;
  Graphics graphics;
  Camera* camera = nullptr;
};

TEST_F(RenderScene, SpritesDrawInLayerOrderThenOrderInLayerThenHierarchy) {
  // The lowest order in the front layer, against order 100 in Background below: the layer decides
  // first, so this one still draws last.
  sprite("ui", "icons/coin", "UI", -5);
  sprite("chip_front", "chips/Red", "Chips", 3);
  sprite("back", "board/cell", "Background", 100);
  // Shares layer and order with chip_mid, but its z of 1 is farther away than 0, so it draws
  // first.
  sprite("chip_back", "chips/Blue", "Chips", 0, Vec3{0, 0, 1});
  sprite("chip_mid", "chips/Green", "Chips", 0, Vec3{0, 0, 0});
  GameObject* hidden = &sprite("hidden", "chips/Pink", "Chips", 0)->game_object();
  // An inactive object is not drawn, which is why five textures are expected from six sprites.
  hidden->set_active(false);
  engine.step_frame(1.0 / 60);

  auto& null = static_cast<NullRenderer&>(graphics.renderer());
  std::vector<TextureId> expected;
  for (const char* s : {"board/cell", "chips/Blue", "chips/Green", "chips/Red", "icons/coin"}) {
    expected.push_back(graphics.sprite_texture(s).id);
  }
  // Stops the test on a wrong count, so the loop cannot index past the recorded quads.
  ASSERT_EQ(null.drawn().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(null.drawn()[i].quad.texture, expected[i]) << i;
}

TEST_F(RenderScene, SpriteSizeFollowsPixelsPerUnitScaleAndFlip) {
  // World (1, 1) lands on pixel (60, 40). A quad of 20 x 10 pixels around that centre has its left
  // edge at 50 and its top at 35, as expected below.
  SpriteRenderer* s = sprite("chip", "chips/Blue", "Chips", 0, Vec3{1, 1, 0});
  s->game_object().transform().set_local_scale(Vec3{2, 1, 1});
  // The flip travels as a flag on the quad, so the destination rectangle keeps a positive width.
  s->flip_x = true;
  engine.step_frame(1.0 / 60);
  const auto& drawn = static_cast<NullRenderer&>(graphics.renderer()).drawn();
  ASSERT_EQ(drawn.size(), 1u);
  // 96 px at 96 px per unit is one unit; scaled (2, 1); 10 px per unit on screen.
  EXPECT_EQ(drawn[0].quad.dst, (RectF{50, 35, 20, 10}));
  EXPECT_TRUE(drawn[0].quad.flip.x);
}

TEST_F(RenderScene, LookTintsAndSwapsTheSprite) {
  SpriteRenderer* s = sprite("chip", "chips/Blue", "Chips", 0);
  s->color = Color{1, 0.5f, 1, 1};
  Look& look = Look::of(s->game_object());
  // Combines with the renderer's own alpha of 1 to give 0.5 and leaves red, green and blue alone.
  look.set_alpha(0.5f);
  look.set_sprite("chips/Red");
  engine.step_frame(1.0 / 60);
  const auto& drawn = static_cast<NullRenderer&>(graphics.renderer()).drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].quad.texture, graphics.sprite_texture("chips/Red").id);
  EXPECT_EQ(drawn[0].quad.tint, (Color{1, 0.5f, 1, 0.5f}));
}

TEST_F(RenderScene, EmitterStopAndClearReachChildren) {
  GameObject* root = GameObject::create("Fx");
  auto* parent = root->add_component<ParticleEmitter>();
  GameObject* child = GameObject::create("Sparks", &root->transform());
  auto* sub = child->add_component<ParticleEmitter>();
  for (ParticleEmitter* e : {parent, sub}) {
    e->settings.rate = 60;
    e->settings.looping = true;
    // A lifetime of 5 s is meant to outlast the ten frames, so particles are still there after the
    // stop.
    e->settings.lifetime_min = e->settings.lifetime_max = 5;
  }
  // Only the parent is started; the child is expected to play because the call passes down the
  // hierarchy.
  parent->play();
  engine.run_frames(10);
  EXPECT_TRUE(sub->is_playing());
  EXPECT_FALSE(sub->simulation().particles().empty());
  parent->stop();
  EXPECT_FALSE(sub->is_playing());
  EXPECT_TRUE(parent->is_alive());  // particles live on after a stop
  parent->clear();
  EXPECT_FALSE(parent->is_alive());
}

TEST_F(RenderScene, MaterialsTintAndBlendByName) {
  // The material's main texture takes the place of the sprite's own, so both components should
  // draw effects/glow.
  graphics.materials().set(Material{"Glow", Color{1, 1, 1, 0.5f}, BlendMode::Additive, {{"main", "effects/glow"}}});
  SpriteRenderer* s = sprite("chip", "chips/Blue", "Chips", 0);
  s->material = "Glow";
  auto* e = GameObject::create("Fx")->add_component<ParticleEmitter>();
  e->material = "Glow";
  e->emit(1);
  engine.step_frame(1.0 / 60);
  const auto& drawn = static_cast<NullRenderer&>(graphics.renderer()).drawn();
  ASSERT_EQ(drawn.size(), 2u);
  // Sprite and particle must agree on texture, blend and tint, so the loop need not know which was
  // drawn first.
  for (const auto& d : drawn) {
    EXPECT_EQ(d.quad.texture, graphics.sprite_texture("effects/glow").id);
    EXPECT_EQ(d.quad.blend, BlendMode::Additive);
    EXPECT_NEAR(d.quad.tint.a, 0.5f, 0.01f);  // a particle has aged one frame
  }
}

TEST_F(RenderScene, EmittersWithOneSeedMatch) {
  auto make = [](const char* name) {
    auto* e = GameObject::create(name)->add_component<ParticleEmitter>();
    // Seed and burst are set before play(), so both emitters start from the same state. Their
    // names differ, which shows that the name plays no part in the positions.
    e->seed = 99;
    e->settings.bursts = {{0, 20}};
    e->play();
    return e;
  };
  ParticleEmitter* a = make("A");
  ParticleEmitter* b = make("B");
  engine.run_frames(5);
  // Exactly 20 after five frames means that nothing was emitted beyond the burst and nothing
  // expired.
  ASSERT_EQ(a->simulation().particles().size(), 20u);
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(a->simulation().particles()[i].position, b->simulation().particles()[i].position);
  }
}

TEST_F(RenderScene, TrailKeepsRecentPointsAndLineMakesTriangles) {
  GameObject* g = GameObject::create("Rocket");
  auto* trail = g->add_component<TrailRenderer>();
  trail->time = 0.1f;
  // Thirty frames are 0.5 s, five times the trail's 0.1 s, so old points must have been dropped by
  // the end.
  for (int i = 0; i < 30; ++i) {
    g->transform().set_position(Vec3{i * 0.1f, 0, 0});
    engine.step_frame(1.0 / 60);
  }
  // 0.1 s of history at 60 frames per second, moving every frame.
  EXPECT_GE(trail->point_count(), 6u);
  // Six points cover 0.1 s at 60 frames per second; one more is allowed for a point right at the
  // age limit.
  EXPECT_LE(trail->point_count(), 7u);
  auto* line = GameObject::create("Line")->add_component<LineRenderer>();
  // Three points make two segments, and at two triangles each that gives the 4 asked for below.
  // The trail is still in the scene and may add to the total, hence a lower bound.
  line->points = {{0, 0}, {1, 0}, {1, 1}};
  engine.step_frame(1.0 / 60);
  EXPECT_GE(static_cast<NullRenderer&>(graphics.renderer()).triangles(), 4);
}

// Swaps in an offscreen software renderer for tests that need real pixels, since masking shows in
// the finished picture.
struct SoftwareScene : RenderScene {
  SoftwareScene() : RenderScene(SdlRenderer::create_offscreen(100, 100)) {}
  Color at(int x, int y) {
    // Returns to the main target first, so the read does not depend on which target the last pass
    // left set.
    graphics.renderer().set_target(std::nullopt);
    return graphics.renderer().read_pixels()->pixel(x, y);
  }
};

TEST_F(SoftwareScene, MaskComponentCutsItsLayerOnly) {
  SpriteRenderer* chip = sprite("chip", "ui/white", "Chips", 0);
  // Covers world -4 to 4, which is pixels 10 to 90 both ways.
  chip->size = Vec2{8, 8};
  SpriteRenderer* ui = sprite("ui", "ui/white", "UI", 0, Vec3{-4, 4, 0});
  ui->size = Vec2{1, 1};
  GameObject* m = GameObject::create("Mask");
  m->transform().set_position(Vec3{2, 0, 0});
  auto* mask = m->add_component<SpriteMask>();
  // Centred on x = 2, the mask spans world x from 0 to 4, or pixels 50 to 90. So pixel 60 keeps
  // the chip, while 45 lies on the chip but outside the mask.
  mask->size = Vec2{4, 10};
  mask->layers = {"Chips"};
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(at(60, 50), Color::white());  // inside mask and chip
  EXPECT_EQ(at(45, 50), Color::black());  // chip, left of the mask
  EXPECT_EQ(at(10, 10), Color::white());  // UI is not masked
}

}  // namespace
}  // namespace engine
