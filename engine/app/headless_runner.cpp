/*
 * Hands the engine the same step each frame, so the time simulated depends on the frame count and
 * not on the machine's speed.
 */
#include "engine/app/headless_runner.h"

#include "engine/core/engine.h"

namespace engine {

RunResult HeadlessRunner::run(Engine& engine, const RunnerCallbacks& callbacks) {
  RunResult result;
  if (callbacks.on_resume) callbacks.on_resume();
  while (!options_.frames || result.frames < *options_.frames) {
    // Polled before the step, so a request already present at the start gives zero frames.
    if (callbacks.quit_requested && callbacks.quit_requested()) break;
    engine.step_frame(STEP);
    ++result.frames;
  }
  return result;
}

}  // namespace engine
