// Puzzle screen benchmarks: one frame of a settled, full 11 by 11 board drawn with its
// frame through the null renderer and through the software renderer, and building the
// board's view (views from the pools, frame pieces, layout) for that board.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/null_renderer.h"
#include "engine/render/sdl_renderer.h"
#include "game/main.h"

namespace Tovu {
namespace {

// The same size goes to the renderers and to spv.screen_width and spv.screen_height, so the layout
// is computed for the area that is drawn. Change it here only.
constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

// An 11 by 11 board without groups.
std::string full_level() {
  std::string cells;
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) {
      if (!cells.empty()) cells += ",";
      // One step right adds 1 to the id and one step down adds 2, modulo 4, so side-by-side cells
      // always differ: (0, 0) is 2, (1, 0) is 3, (0, 1) is 4. Ids stay within 2 to 5.
      cells += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
               ",\"cid1\":{\"id\":" + std::to_string(2 + (x + 2 * y) % 4) + "}}";
    }
  }
  // The target, cid 6, is absent from the cells and has spawn weight 0.
  return "{\"format_version\":12,\"level_index\":30,\"max_moves\":50,\"targets\":[{\"cid\":6,\"amount\":99}],"
         "\"spawn_weights\":[{\"cid\":2,\"weight\":100},{\"cid\":3,\"weight\":100},{\"cid\":4,\"weight\":100},"
         "{\"cid\":5,\"weight\":100},{\"cid\":6,\"weight\":0},{\"cid\":7,\"weight\":0}],\"cells\":[" +
         cells + "]}";
}

// Owns the engine, the optional graphics and the game. The engine is declared first, so it is
// built before the others and destroyed after them.
struct ScreenWorld {
  explicit ScreenWorld(std::unique_ptr<engine::Renderer> renderer) {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    // A null renderer is allowed: no Graphics is then made or attached, and the game runs without
    // drawing.
    if (renderer) {
      graphics = std::make_unique<engine::Graphics>(std::move(renderer));
      graphics->load(engine.files());
      graphics->attach(engine);
    }
    auto* camera = engine::GameObject::create("MainCamera");
    camera->set_tag("MainCamera");
    camera->add_component<engine::Camera>()->orthographic_size = MainScreenPuzzle::PUZZLE_CAMERA_ORTHOGRAPHIC_SIZE;
    main = std::make_unique<Main>(1, 1);
    if (auto error = main->screen_puzzle_headless_begin()) throw std::runtime_error(*error);
    auto& spv = main->spv_ns;
    // These fields repeat the camera's size and the render size. They are set before update_c2s()
    // and before the level loads, so both work with the final values.
    spv.camera_orthographic_size = MainScreenPuzzle::PUZZLE_CAMERA_ORTHOGRAPHIC_SIZE;
    spv.screen_width = WIDTH;
    spv.screen_height = HEIGHT;
    main->update_c2s();
    main->screen_puzzle_headless_load_level(full_level(), 1);
    main->screen_puzzle_headless_run_until_waiting(main->hv_ns.frames + 20000);
  }
  // The game goes first, then the graphics detach while the engine is still alive; the members are
  // destroyed only after this body.
  ~ScreenWorld() {
    main.reset();
    if (graphics) graphics->detach();
  }
  engine::Engine engine;
  std::unique_ptr<engine::Graphics> graphics;
  std::unique_ptr<Main> main;
};

// The world is built and the board settled before the loop, so the time covers only frames without
// input.
void settled_frame(benchmark::State& state, std::unique_ptr<engine::Renderer> renderer) {
  ScreenWorld w(std::move(renderer));
  for (auto _ : state) w.main->screen_puzzle_headless_frame();
  state.counters["pieces"] = static_cast<double>(w.main->sps_ns.placed_pieces.size());
}

void BM_PuzzleScreenFrameSettled11x11_NullRenderer(benchmark::State& state) {
  settled_frame(state, std::make_unique<engine::NullRenderer>(WIDTH, HEIGHT));
}
BENCHMARK(BM_PuzzleScreenFrameSettled11x11_NullRenderer);

void BM_PuzzleScreenFrameSettled11x11_SoftwareRenderer(benchmark::State& state) {
  auto renderer = engine::SdlRenderer::create_offscreen(WIDTH, HEIGHT);
  // This check must come before settled_frame(): ScreenWorld takes a null pointer as a wish for no
  // graphics, and the benchmark would then time frames that draw nothing.
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  settled_frame(state, std::move(renderer));
}
BENCHMARK(BM_PuzzleScreenFrameSettled11x11_SoftwareRenderer)->Unit(benchmark::kMillisecond);

void BM_BoardConstructionWithViewsAndFrame11x11(benchmark::State& state) {
  ScreenWorld w(nullptr);
  const std::string text = full_level();
  for (auto _ : state) {
    // The level text is read again with the clock stopped, so each build starts from the level's
    // own cells and the time holds the reset alone.
    state.PauseTiming();
    Board::load_level_from_string(text, w.main->spv_ns.board, w.main->spv_ns.cdefs, w.main->spv_ns.serializers);
    state.ResumeTiming();
    w.main->screen_puzzle_reset_level(false, false);
  }
}
BENCHMARK(BM_BoardConstructionWithViewsAndFrame11x11)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Tovu
