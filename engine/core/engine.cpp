/*
 * Drives a frame by moving the clock and then running each phase's own work followed by its hooks.
 * Hook lists may change while they are being walked, so removal only clears fn, and compact_hooks
 * erases the dead entries once no frame is running. Live engines form a chain through previous_,
 * with current_ at its head.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

Engine* Engine::current_ = nullptr;

const char* frame_phase_name(FramePhase phase) {
  switch (phase) {
    case FramePhase::Events: return "events";
    case FramePhase::Update: return "update";
    case FramePhase::Tasks: return "tasks";
    case FramePhase::Late_Update: return "late update";
    case FramePhase::End_Of_Frame: return "end of frame";
    case FramePhase::Destroy: return "destroy";
    case FramePhase::Render: return "render";
  }
  return "?";
}

Engine::Engine() : previous_(current_) { current_ = this; }

Engine::~Engine() {
  // Objects first, so their on_disable / on_destroy still see a whole engine.
  scenes_.unload_all();
  scheduler_.stop_all();
  for (auto& list : hooks_) list.clear();
  // An engine that is not the current one leaves current_ alone.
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
  // The clock moves first, so every phase of the frame sees the same new time.
  time_.advance(dt, real_dt);
  in_frame_ = true;

  phase_ = FramePhase::Events;
  run_hooks(phase_);

  phase_ = FramePhase::Update;
  scenes_.run_scene_operations();
  // Starts precede updates, so a component started here can get its first update in the same
  // frame.
  scenes_.run_starts();
  scenes_.run_updates();
  run_hooks(phase_);

  phase_ = FramePhase::Tasks;
  scheduler_.tick();
  run_hooks(phase_);

  phase_ = FramePhase::Late_Update;
  scenes_.run_late_updates();
  run_hooks(phase_);

  phase_ = FramePhase::End_Of_Frame;
  scheduler_.tick_end_of_frame();
  run_hooks(phase_);

  phase_ = FramePhase::Destroy;
  scenes_.run_pending_destroys();
  run_hooks(phase_);

  phase_ = FramePhase::Render;
  run_hooks(phase_);

  in_frame_ = false;
  // Erasing waits until the last phase is done, because run_hooks walks the lists by index.
  if (hooks_dirty_) compact_hooks();
}

void Engine::run_frames(int n, double dt) {
  for (int i = 0; i < n; ++i) step_frame(dt);
}

FrameHookId Engine::add_frame_hook(FramePhase phase, TaskOwner owner, std::function<void()> fn) {
  const FrameHookId id = next_hook_id_++;
  hooks_[static_cast<int>(phase)].push_back({id, owner, std::make_shared<std::function<void()>>(std::move(fn))});
  return id;
}

void Engine::remove_frame_hook(FrameHookId id) {
  for (auto& list : hooks_) {
    for (auto& hook : list) {
      if (hook.id == id) {
        // Clearing fn keeps the entry's place, so the positions of later hooks do not shift during
        // a pass.
        hook.fn = nullptr;
        hooks_dirty_ = true;
      }
    }
  }
  if (!in_frame_) compact_hooks();
}

void Engine::remove_frame_hooks(TaskOwner owner) {
  for (auto& list : hooks_) {
    for (auto& hook : list) {
      if (hook.owner == owner && hook.fn) {
        hook.fn = nullptr;
        hooks_dirty_ = true;
      }
    }
  }
  if (!in_frame_) compact_hooks();
}

size_t Engine::frame_hook_count() const {
  size_t n = 0;
  for (const auto& list : hooks_) {
    n += static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const Hook& h) { return h.fn != nullptr; }));
  }
  return n;
}

void Engine::run_hooks(FramePhase phase) {
  auto& list = hooks_[static_cast<int>(phase)];
  // The count is fixed before the pass: with 3 hooks, a fourth added by the second one waits for
  // the next pass.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // Copied: the hook may add hooks (reallocating the list) or remove itself.
    if (!list[i].fn) continue;
    // The shared pointer keeps the callable alive even if it removes itself while running.
    const std::shared_ptr<std::function<void()>> fn = list[i].fn;
    (*fn)();
  }
}

void Engine::compact_hooks() {
  // erase_if keeps the order of the remaining hooks, and so the order in which they run.
  for (auto& list : hooks_) std::erase_if(list, [](const Hook& h) { return !h.fn; });
  hooks_dirty_ = false;
}

}  // namespace engine
