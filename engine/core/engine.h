#pragma once
// The engine context: clock, frame tasks, scenes, component registry and files of
// one running game (or test). The newest live Engine is the current one; game code
// reaches it through Engine::current(). Tests create their own and advance frames
// by hand.
//
// One frame (step_frame) runs these phases in this fixed order:
//   Events       input and window events (hooks only: the UI event system);
//   Update       pending scene loads/unloads, component starts, component updates,
//                then the hooks (e.g. tweens);
//   Tasks        frame tasks whose wait is over, then the hooks;
//   Late_Update  component late updates, then the hooks;
//   End_Of_Frame tasks waiting for the end of the frame, then the hooks;
//   Destroy      objects and components destroyed during the frame, then hooks;
//   Render       hooks only (the renderer).
// Higher layers plug into a phase with add_frame_hook; core knows none of them.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/files.h"
#include "engine/core/scene_manager.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace engine {

enum class FramePhase : uint8_t { Events, Update, Tasks, Late_Update, End_Of_Frame, Destroy, Render };
constexpr int FRAME_PHASE_COUNT = 7;
const char* frame_phase_name(FramePhase phase);

using FrameHookId = uint64_t;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static Engine* current_or_null() { return current_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  Files& files() { return files_; }
  SceneManager& scenes() { return scenes_; }
  ComponentRegistry& components() { return components_; }

  // One frame: the clock moves by dt (real_dt is the wall time the frame took),
  // then the phases above run in order.
  void step_frame(double dt) { step_frame(dt, dt); }
  void step_frame(double dt, double real_dt);

  // A shortcut for tests: n frames of dt seconds each.
  void run_frames(int n, double dt = 1.0 / 60.0);

  // Runs fn in the phase every frame, after the phase's own work, in the order
  // hooks were added. Safe to add or remove hooks from inside a hook: an added
  // hook runs from the next pass of its phase, a removed one no more.
  FrameHookId add_frame_hook(FramePhase phase, TaskOwner owner, std::function<void()> fn);
  void remove_frame_hook(FrameHookId id);
  // Removes every hook of the owner (destroyed components have theirs removed).
  void remove_frame_hooks(TaskOwner owner);
  size_t frame_hook_count() const;

  // Frames per second the game asks for; the windowed runner paces its frames to
  // it (0: the runner's own pace).
  int target_frame_rate() const { return target_frame_rate_; }
  void set_target_frame_rate(int fps) { target_frame_rate_ = fps < 0 ? 0 : fps; }

  // Running inside the editing environment (developer tools) rather than on a
  // device; off for the game, set by tests of the paths that differ.
  bool editing_environment() const { return editing_environment_; }
  void set_editing_environment(bool on) { editing_environment_ = on; }

  // The phase running now, or none between frames.
  bool in_frame() const { return in_frame_; }
  FramePhase phase() const { return phase_; }

 private:
  struct Hook {
    FrameHookId id;
    TaskOwner owner;
    std::shared_ptr<std::function<void()>> fn;  // null once removed
  };

  void run_hooks(FramePhase phase);
  void compact_hooks();

  static Engine* current_;
  Engine* previous_ = nullptr;
  Time time_;
  Scheduler scheduler_{time_};
  Files files_;
  ComponentRegistry components_;
  SceneManager scenes_{*this};
  std::vector<Hook> hooks_[FRAME_PHASE_COUNT];
  FrameHookId next_hook_id_ = 1;
  bool in_frame_ = false;
  bool editing_environment_ = false;
  int target_frame_rate_ = 0;
  bool hooks_dirty_ = false;
  FramePhase phase_ = FramePhase::Events;
};

}  // namespace engine
