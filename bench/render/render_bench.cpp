// One frame of 500 placeholder sprites through the software renderer (the path of
// headless runs and screenshots), and the same frame on the null backend, which
// measures the engine's own share: gathering, sorting and projecting.

#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/render/graphics.h"
#include "engine/render/null_renderer.h"
#include "engine/render/sdl_renderer.h"

namespace {

constexpr const char* CHIPS[] = {"chips/Blue",   "chips/Green", "chips/Pink",
                                 "chips/Purple", "chips/Red",   "chips/Yellow"};

void frame_of_sprites(benchmark::State& state, std::unique_ptr<engine::Renderer> renderer, bool rotated) {
  engine::Graphics graphics(std::move(renderer));
  engine::Files files;
  graphics.load(files);
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::TextureRef> textures;
  for (const char* chip : CHIPS) textures.push_back(graphics.sprite_texture(chip));
  const int layer = graphics.sorting_layers().index("Chips");
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      const engine::TextureRef& t = textures[static_cast<size_t>(i) % textures.size()];
      engine::SpriteDraw sprite;
      sprite.texture = t.id;
      sprite.center = engine::Vec2{static_cast<float>(i % 25) * 0.5f - 6, static_cast<float>(i / 25) * 0.45f - 4.5f};
      sprite.size = engine::Vec2{0.6f, 0.6f};
      sprite.rotation = rotated ? static_cast<float>(i % 7) * 3 : 0;
      graphics.draw_list().add_sprite(sprite, layer, i % 3, 0);
    }
    engine::CameraView camera;
    graphics.submit_camera(camera);
    graphics.render_frame();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// Most sprites turned a little (as chips are while they fall and wobble), or none.
void BM_SoftwareRendererSprites(benchmark::State& state, bool rotated) {
  auto renderer = engine::SdlRenderer::create_offscreen(720, 1280);
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  frame_of_sprites(state, std::move(renderer), rotated);
}
BENCHMARK_CAPTURE(BM_SoftwareRendererSprites, rotated, true)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SoftwareRendererSprites, upright, false)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_NullRendererSprites(benchmark::State& state) {
  frame_of_sprites(state, std::make_unique<engine::NullRenderer>(720, 1280), true);
}
BENCHMARK(BM_NullRendererSprites)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
