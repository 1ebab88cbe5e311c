/*
 * Builds small object trees in an engine and checks the transforms, seeds and materials that the
 * shell's layout and effect components leave on them. The components act at different moments:
 * when added, when their object is activated, on the first frame, or on a direct call. A test that
 * depends on activation therefore fills the fields while the object is still inactive.
 */
#include "shell/layout_components.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"

namespace Tovu {
namespace {

TEST(FixedWorldScale, KeepsTheTargetUnlessCloseEnough) {
  struct Case {
    float parent_scale;
    float expected_local;
  };
  // A world scale of 1 needs a local scale of 1 / parent: parent 2 gives 0.5, parent 0.5 gives 2.
  // Parent 1.05 would need about 0.952, but 1.05 counts as close enough, so the local scale stays
  // 1.
  const Case cases[] = {{2.0f, 0.5f}, {1.05f, 1.0f}, {0.5f, 2.0f}, {1.0f, 1.0f}};
  for (const Case& c : cases) {
    engine::Engine engine;
    engine::GameObject* parent = engine::GameObject::create("Parent");
    parent->transform().set_local_scale({c.parent_scale, c.parent_scale, c.parent_scale});
    engine::GameObject* g = engine::GameObject::create("Fixed", &parent->transform());
    // Adding the component is what corrects the scale. No frame runs before the checks, so the
    // parent must be scaled first.
    g->add_component<FixedWorldScale>();
    EXPECT_FLOAT_EQ(g->transform().local_scale().x, c.expected_local) << c.parent_scale;
    EXPECT_FLOAT_EQ(g->transform().local_scale().z, c.expected_local) << c.parent_scale;
  }
}

TEST(DynamicLayoutTuner, BlendsBetweenTheLayoutsBySafeArea) {
  struct Case {
    engine::RectF safe;
    int32_t width;
    int32_t height;
    float t;
  };
  // The blend is 0 at 4:3 and 1 at 16:9, linear between them and clamped outside. 1680 / 1080 =
  // 1.556 lies halfway between 1.333 and 1.778, hence 0.5, while 2.22 is cut to 1.
  const Case cases[] = {
      {{0, 0, 2400, 1080}, 2400, 1080, 1.0f},  // ratio 2.22
      {{0, 0, 1440, 1080}, 2400, 1080, 0.0f},
      {{0, 0, 1680, 1080}, 2400, 1080, 0.5f},
      {{0, 0, 1080, 1680}, 1080, 2400, 0.5f},  // portrait: the taller side
  };
  for (const Case& c : cases) {
    const auto t = DynamicLayoutTuner::blend_for(c.safe, c.width, c.height);
    ASSERT_TRUE(t);
    EXPECT_NEAR(*t, c.t, 1e-4) << c.safe.w;
  }
  // A zero-sized safe area or display yields no value instead of 0, which would mean a 4:3 layout.
  EXPECT_FALSE(DynamicLayoutTuner::blend_for({0, 0, 0, 0}, 2400, 1080));
  EXPECT_FALSE(DynamicLayoutTuner::blend_for({0, 0, 1680, 1080}, 0, 1080));
}

TEST(DynamicLayoutTuner, AppliesOnChangeOnly) {
  engine::Engine engine;
  engine::GameObject* g = engine::GameObject::create("Tuned");
  g->set_active(false);
  auto* tuner = g->add_component<DynamicLayoutTuner>();
  tuner->position = true;
  tuner->position_4_3 = {0, 0, 0};
  tuner->position_16_9 = {100, 40, 0};
  tuner->scale = true;
  tuner->scale_4_3 = {1, 1, 1};
  tuner->scale_16_9 = {2, 2, 1};

  // The blend is 0.5 here, so x = 0 + 0.5 * 100 = 50 and the scale is 1 + 0.5 * (2 - 1) = 1.5.
  tuner->tune({0, 0, 1680, 1080}, 2400, 1080);
  EXPECT_FLOAT_EQ(g->transform().local_position().x, 50);
  EXPECT_FLOAT_EQ(g->transform().local_scale().x, 1.5f);
  // An unchanged screen leaves a moved object where it is.
  g->transform().set_local_position({7, 7, 0});
  tuner->tune({0, 0, 1680, 1080}, 2400, 1080);
  EXPECT_FLOAT_EQ(g->transform().local_position().x, 7);
  // Rotating the device (sizes swapped) refreshes it.
  tuner->tune({0, 0, 1680, 1080}, 1080, 2400);
  // The safe area is still 1680 by 1080, so the blend is again 0.5 and x goes from 7 back to 50.
  // The changed display size alone triggers this.
  EXPECT_FLOAT_EQ(g->transform().local_position().x, 50);
  // A screen of size 0 changes nothing.
  g->transform().set_local_position({7, 7, 0});
  tuner->tune({0, 0, 0, 0}, 0, 0);
  EXPECT_FLOAT_EQ(g->transform().local_position().x, 7);
  // The size is recorded even when no layout could be applied; the call before had left 1080 here.
  EXPECT_EQ(tuner->last_display_width, 0);
}

TEST(ParticleSystemShadowCloner, ShadowsAreSeededLikeTheirSources) {
  engine::Engine engine;
  engine::GameObject* g = engine::GameObject::create("Effect");
  g->set_active(false);
  auto make = [&](const char* name) {
    return engine::GameObject::create(name, &g->transform())->add_component<engine::ParticleEmitter>();
  };
  engine::ParticleEmitter* sources[] = {make("A"), make("B")};
  engine::ParticleEmitter* shadows[] = {make("ShadowA"), make("ShadowB")};
  auto* cloner = g->add_component<ParticleSystemShadowCloner>();
  // Sources and shadows are paired by index: ShadowA follows A, ShadowB follows B.
  cloner->source_particles = {sources[0], sources[1]};
  cloner->clone_config = {{"Shadow", {shadows[0], shadows[1]}}};
  // Activation hands out the seeds and starts the shadows, before any frame has run. Both lists
  // must be filled by now.
  g->set_active(true);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(shadows[i]->seed, sources[i]->seed) << i;
    EXPECT_TRUE(shadows[i]->is_playing()) << i;
  }
  EXPECT_NE(sources[0]->seed, sources[1]->seed);
  engine.run_frames(1);  // start
  EXPECT_FALSE(sources[0]->play_on_awake);
  EXPECT_FALSE(shadows[1]->play_on_awake);
  // The configured material goes to the shadows; the sources keep their own.
  EXPECT_EQ(shadows[0]->material, "Shadow");
  EXPECT_EQ(sources[0]->material, "Default");
  // Enabled again: new seeds, still shared.
  const uint64_t before = sources[0]->seed;
  cloner->set_enabled(false);
  cloner->set_enabled(true);
  EXPECT_NE(sources[0]->seed, before);
  EXPECT_EQ(shadows[0]->seed, sources[0]->seed);
}

TEST(RendererSetMaterialWithColor, PicksTheRendererByKind) {
  engine::Engine engine;
  auto* sprite_object = engine::GameObject::create("Bottle");
  auto* sprite = sprite_object->add_component<engine::SpriteRenderer>();
  auto* on_sprite = sprite_object->add_component<Utility::Renderer_SetMaterial_WithColor>();
  // The material name is prefix + colour + suffix, so "Blue" becomes "Soda_Blue_Glow". A suffix
  // left unset adds nothing, as the particle case below shows.
  on_sprite->material_prefix = "Soda_";
  on_sprite->material_suffix = "_Glow";
  on_sprite->set("Blue");
  // Without a renderer service there is no library to check against.
  EXPECT_EQ(sprite->material, "Soda_Blue_Glow");

  auto* particle_object = engine::GameObject::create("Bubbles");
  auto* particles = particle_object->add_component<engine::ParticleEmitter>();
  auto* on_particles = particle_object->add_component<Utility::Renderer_SetMaterial_WithColor>();
  on_particles->material_prefix = "Bubbles_";
  on_particles->set("Red");
  EXPECT_EQ(particles->material, "Bubbles_Red");

  // With neither kind of renderer on the object, the call has to return without failing; that is
  // the whole check.
  auto* bare = engine::GameObject::create("Bare")->add_component<Utility::Renderer_SetMaterial_WithColor>();
  bare->set("Green");  // nothing to set
}

}  // namespace
}  // namespace Tovu
