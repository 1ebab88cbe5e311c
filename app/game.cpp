#include "app/game.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/boot_scene.h"
#include "core/core_components.h"
#include "engine/app/headless_runner.h"
#include "engine/app/windowed_runner.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/render_components.h"
#include "engine/render/sdl_renderer.h"
#include "shell/main.h"

namespace Tovu::App {

namespace {

volatile std::sig_atomic_t quit_requested = 0;

void on_signal(int) { quit_requested = 1; }

}  // namespace

int run_game(const GameOptions& options) {
  if (!options.headless) {
    if (const std::string problem = engine::WindowedRunner::display_problem(); !problem.empty()) {
      std::fprintf(stderr, "quenbarrow: %s\n", problem.c_str());
      return EXIT_USAGE;
    }
  }

  engine::Engine engine;
  if (options.common.data_dir) engine.files().set_persistent_dir(*options.common.data_dir);
  if (options.common.resources) engine.files().set_resources_dir(*options.common.resources);

  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  engine::register_render_components(engine.components(), nullptr);
  register_core_components(engine.components());
  build_boot_scene(engine);
  Main main;
  main.init_once();

  engine::RunnerCallbacks callbacks;
  callbacks.on_pause = [] { engine::Log::info("[main] application pause"); };
  callbacks.on_resume = [] { engine::Log::info("[main] application resume"); };
  callbacks.on_back = [] { engine::Log::info("[main] back key"); };
  callbacks.quit_requested = [] { return quit_requested != 0; };

  engine::RunResult result;
  if (options.headless) {
    result = engine::HeadlessRunner({options.frames}).run(engine, callbacks);
  } else {
    engine::WindowedRunner::Options window;
    window.frames = options.frames;
    engine::WindowedRunner runner(window);
    if (!runner.open()) {
      std::fprintf(stderr, "quenbarrow: cannot open a window (see the log above); run with --headless\n");
      return EXIT_USAGE;
    }
    // The scene's cameras draw in the render phase, presented in step with the display.
    std::unique_ptr<engine::Graphics> graphics;
    if (auto renderer = engine::SdlRenderer::create_for_window(runner.window(), true)) {
      graphics = std::make_unique<engine::Graphics>(std::move(renderer));
      graphics->load(engine.files());
      graphics->attach(engine);
    }
    result = runner.run(engine, callbacks);
    if (graphics) graphics->detach();
  }
  engine::Log::info("[main] exit after " + std::to_string(result.frames) + " frames");
  return EXIT_OK;
}

}  // namespace Tovu::App
