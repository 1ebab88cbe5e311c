#include "app/game.h"

#include <csignal>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/main.h"

namespace Tovu::App {

namespace {

volatile std::sig_atomic_t quit_requested = 0;

void on_signal(int) { quit_requested = 1; }

}  // namespace

int run_game(const GameOptions& options) {
  engine::Engine engine;
  if (options.common.data_dir) engine.files().set_persistent_dir(*options.common.data_dir);
  if (options.common.resources) engine.files().set_resources_dir(*options.common.resources);

  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  Main main;
  main.init_once();

  constexpr double FIXED_STEP = 1.0 / 60.0;
  for (long frame = 0; !quit_requested && (!options.frames || frame < *options.frames); ++frame) {
    engine.step_frame(FIXED_STEP);
  }
  engine::Log::info("[main] exit after " + std::to_string(engine.time().frame_count()) + " frames");
  return EXIT_OK;
}

}  // namespace Tovu::App
