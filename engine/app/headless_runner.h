#pragma once
// Runs the engine without a window or sound at a fixed step of 1/60 s, for tests,
// tools and `quenbarrow --headless`. The frame order is the engine's own
// (Engine::step_frame); one resume report is sent before the first frame, as the
// windowed runner does.

#include <optional>

#include "engine/app/runner.h"

namespace engine {

class Engine;

class HeadlessRunner {
 public:
  static constexpr double STEP = 1.0 / 60.0;

  struct Options {
    // Frames to run; none runs until quit_requested says so.
    std::optional<long> frames;
  };

  explicit HeadlessRunner(Options options) : options_(options) {}

  RunResult run(Engine& engine, const RunnerCallbacks& callbacks);

 private:
  Options options_;
};

}  // namespace engine
