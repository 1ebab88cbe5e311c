#include "app/game.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/boot_scene.h"
#include "engine/app/headless_runner.h"
#include "engine/app/windowed_runner.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sdl_renderer.h"
#include "shell/main.h"

namespace Tovu::App {

namespace {

volatile std::sig_atomic_t quit_requested = 0;

void on_signal(int) { quit_requested = 1; }

constexpr engine::Color LAUNCH_COLOUR = engine::rgba8(0x1d, 0x2b, 0x3a);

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
    // Until the scene is drawn the window shows the launch colour, presented in
    // step with the display.
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::create_for_window(runner.window(), true);
    if (renderer) {
      engine.add_frame_hook(engine::FramePhase::Render, renderer.get(), [&renderer] {
        renderer->begin_frame(LAUNCH_COLOUR);
        renderer->end_frame();
      });
    }
    result = runner.run(engine, callbacks);
    engine.remove_frame_hooks(renderer.get());
  }
  engine::Log::info("[main] exit after " + std::to_string(result.frames) + " frames");
  return EXIT_OK;
}

}  // namespace Tovu::App
