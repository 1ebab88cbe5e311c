#include "engine/core/engine.h"

#include <cassert>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine() : previous_(current_) { current_ = this; }

Engine::~Engine() {
  scheduler_.stop_all();
  if (current_ == this) current_ = previous_;
}

Engine& Engine::current() {
  if (!current_) {
    Log::assertion("[engine] no engine is running");
    std::abort();
  }
  return *current_;
}

void Engine::step_frame(double dt, double real_dt) {
  time_.advance(dt, real_dt);
  scheduler_.tick();
  scheduler_.tick_end_of_frame();
}

void Engine::run_frames(int n, double dt) {
  for (int i = 0; i < n; ++i) step_frame(dt);
}

}  // namespace engine
