#pragma once
// The engine context: clock, frame tasks and files of one running game (or test).
// The newest live Engine is the current one; game code reaches it through
// Engine::current(). Tests create their own and advance frames by hand.

#include "engine/core/files.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace engine {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static Engine* current_or_null() { return current_; }

  Time& time() { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  Files& files() { return files_; }

  // One frame: the clock moves by dt, then update, tasks, late update and the
  // end-of-frame tasks run in that order.
  void step_frame(double dt) { step_frame(dt, dt); }
  void step_frame(double dt, double real_dt);

  // A shortcut for tests: n frames of dt seconds each.
  void run_frames(int n, double dt = 1.0 / 60.0);

 private:
  static Engine* current_;
  Engine* previous_ = nullptr;
  Time time_;
  Scheduler scheduler_{time_};
  Files files_;
};

}  // namespace engine
