#pragma once
// Frame tasks: C++20 coroutines resumed once per frame on the game thread.
//
// Rules the game relies on:
// - Scheduler::start runs the task's first step before it returns.
// - Live tasks are resumed at most once per frame, in start order.
// - Every wait lasts at least until the next frame; awaiting a task that has
//   already ended therefore still costs one frame.
// - Every task has an owner; stop_owner() stops all its tasks. A task started by
//   another task has its own owner and is not stopped with its starter.
// - A task stopped while it runs ends at its next wait.
// - `co_await other_task()` runs a Task inline, as a subroutine of the caller
//   (same owner, same handle); `co_await handle` waits for a separately started task.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Scheduler;
class Time;
class Task;

// What a task belongs to: any object's address. Stopping the owner stops its tasks.
using TaskOwner = const void*;

// A wait object polled once per frame, from the frame after it was awaited.
class CustomWait {
 public:
  virtual ~CustomWait() = default;
  // True while the task must keep waiting.
  virtual bool keep_waiting() = 0;
};

namespace detail {

enum class WaitKind : uint8_t {
  None,
  Next_Frame,
  End_Of_Frame,
  Scaled_Until,
  Unscaled_Until,
  Predicate,
  Custom,
  Task_Done,
};

struct TaskState {
  Scheduler* scheduler = nullptr;
  TaskOwner owner = nullptr;
  std::string name;
  uint64_t id = 0;
  std::coroutine_handle<> root;
  std::coroutine_handle<> current;
  WaitKind wait = WaitKind::None;
  int64_t wait_frame = 0;  // earliest frame at which the wait may end
  double until = 0;
  std::function<bool()> predicate;
  CustomWait* custom = nullptr;
  std::shared_ptr<TaskState> awaited;
  bool done = false;
  bool running = false;

  ~TaskState();
};

struct TaskPromise;

}  // namespace detail

// The coroutine type of every frame task. A Task does nothing until it is started
// with Scheduler::start or awaited from another task.
class Task {
 public:
  using promise_type = detail::TaskPromise;

  Task() = default;
  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a Task runs it inline as a subroutine of the awaiting task.
  struct Awaiter {
    std::coroutine_handle<promise_type> child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const& noexcept { return {handle_}; }

 private:
  friend class Scheduler;
  std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }
  std::coroutine_handle<promise_type> handle_;
};

namespace detail {

struct TaskPromise {
  TaskState* state = nullptr;
  std::coroutine_handle<TaskPromise> continuation;

  Task get_return_object() { return Task(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> h) noexcept;
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();
};

}  // namespace detail

// A handle on a started task: shared, cheap to copy, safe after the task ended.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  // True when the task ended, was stopped, or the handle is empty.
  bool done() const { return !state_ || state_->done; }
  uint64_t id() const { return state_ ? state_->id : 0; }
  const std::string& name() const;
  TaskOwner owner() const { return state_ ? state_->owner : nullptr; }
  // Stops the task; harmless when it has already ended.
  void stop();

  // Waits until the task has ended; at least one frame.
  struct Awaiter {
    std::shared_ptr<detail::TaskState> target;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return {state_}; }

 private:
  std::shared_ptr<detail::TaskState> state_;
};

// Runs the live frame tasks. One per engine; all calls on the game thread.
class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Starts a task owned by owner and runs its first step before returning.
  TaskHandle start(Task task, TaskOwner owner, std::string name = {});

  // Calls fn once seconds of game time (scaled) or of unscaled time have passed,
  // at the earliest in the next frame. It is a task of owner: stopping the owner
  // or the handle cancels the call.
  TaskHandle delayed_call(double seconds, std::function<void()> fn, TaskOwner owner, bool unscaled = false,
                          std::string name = {});

  // Resumes every task whose wait has ended (frame phase after update).
  void tick();
  // Resumes the tasks waiting for the end of the frame (after late update).
  void tick_end_of_frame();

  // Stops every task of the owner.
  void stop_owner(TaskOwner owner);
  void stop(const std::shared_ptr<detail::TaskState>& state);
  void stop_all();

  size_t live_count() const;
  size_t owner_count(TaskOwner owner) const;
  const Time& time() const { return time_; }

  // Registers the wait of the task that is suspending; used by the awaiters.
  void begin_wait(detail::TaskState& state, detail::WaitKind kind);

 private:
  bool wait_over(detail::TaskState& state);
  void resume(const std::shared_ptr<detail::TaskState>& state);
  void finish(detail::TaskState& state);
  void compact();

  const Time& time_;
  std::vector<std::shared_ptr<detail::TaskState>> live_;
  std::unordered_map<TaskOwner, size_t> owner_entries_;  // entries of live_ per owner
  uint64_t next_id_ = 1;
  bool in_end_of_frame_ = false;
  int depth_ = 0;  // nesting of tick/start calls, compaction waits for 0
};

// ---- Waits: co_await one of these inside a Task. ----

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept;
  void await_resume() const noexcept {}
};

// Game time, scaled by the time scale; a scale of 0 holds it forever.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept;
  void await_resume() const noexcept {}
};

// Unscaled time: runs on while the time scale is 0.
struct WaitUnscaledSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept;
  void await_resume() const noexcept {}
};

// Checked once per frame from the next frame on; ends when the predicate is true.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::TaskPromise> h) noexcept;
  void await_resume() const noexcept {}
};

// Polls a CustomWait once per frame; the object must outlive the wait.
struct WaitCustom {
  CustomWait& wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept;
  void await_resume() const noexcept {}
};

inline NextFrame next_frame() { return {}; }
inline EndOfFrame end_of_frame() { return {}; }
inline WaitSeconds wait_seconds(double s) { return {s}; }
inline WaitUnscaledSeconds wait_unscaled_seconds(double s) { return {s}; }
inline WaitUntil wait_until(std::function<bool()> p) { return {std::move(p)}; }
inline WaitCustom wait_for(CustomWait& w) { return {w}; }

}  // namespace engine
