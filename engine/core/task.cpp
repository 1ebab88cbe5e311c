/*
 * Runs coroutine tasks over frames. start() moves the coroutine into a shared TaskState and
 * resumes it up to its first wait; each awaiter records on that state what it waits for, and
 * tick() or tick_end_of_frame() resumes the task once wait_over() agrees. An awaited child task
 * shares its parent's state, so one entry in live_ stands for the whole chain. Finished entries
 * are removed by compact(), which is called at depth 0, when no pass is indexing live_.
 */
#include "engine/core/task.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Summed 1/60 s steps fall a hair short of round durations; this keeps a wait of
// 1 s at exactly 60 frames.
constexpr double TIME_EPSILON = 1e-9;
}  // namespace

namespace detail {

TaskState::~TaskState() {
  if (root) root.destroy();
}

// A finished child hands control straight to its parent. With done already set, by a stop or an
// exception, the parent is left suspended and control returns to resume(), which destroys the
// chain.
std::coroutine_handle<> TaskPromise::FinalAwaiter::await_suspend(std::coroutine_handle<TaskPromise> h) noexcept {
  TaskPromise& p = h.promise();
  if (p.continuation && !p.state->done) {
    p.state->current = p.continuation;
    return p.continuation;
  }
  if (!p.continuation) p.state->done = true;
  return std::noop_coroutine();
}

// Rethrows to reach the message. Setting done keeps FinalAwaiter from resuming the parent, so an
// exception in a child ends the whole task and cannot be caught by the awaiting one.
void TaskPromise::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const std::string name = state ? state->name : std::string();
  Log::exception("[task] error: task '" + name + "' failed: " + what, name.empty() ? "task" : name);
  if (state) state->done = true;
}

}  // namespace detail

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

// current points at the innermost coroutine, so a wait inside the child is resumed there and not
// in the parent. Returning the handle starts the child at once, in the same frame.
std::coroutine_handle<> Task::Awaiter::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
  detail::TaskState* state = parent.promise().state;
  child.promise().state = state;
  child.promise().continuation = parent;
  state->current = child;
  return child;
}

const std::string& TaskHandle::name() const {
  static const std::string empty;
  return state_ ? state_->name : empty;
}

void TaskHandle::stop() {
  if (state_ && state_->scheduler) state_->scheduler->stop(state_);
}

void TaskHandle::Awaiter::await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept {
  detail::TaskState& state = *h.promise().state;
  state.awaited = target;
  state.scheduler->begin_wait(state, detail::WaitKind::Task_Done);
}

void NextFrame::await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept {
  detail::TaskState& state = *h.promise().state;
  state.scheduler->begin_wait(state, detail::WaitKind::Next_Frame);
}

void EndOfFrame::await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept {
  detail::TaskState& state = *h.promise().state;
  state.scheduler->begin_wait(state, detail::WaitKind::End_Of_Frame);
}

void WaitSeconds::await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept {
  detail::TaskState& state = *h.promise().state;
  // An absolute time on the scaled clock: 1.5 s asked for at time 2.0 gives 3.5.
  state.until = state.scheduler->time().time() + seconds;
  state.scheduler->begin_wait(state, detail::WaitKind::Scaled_Until);
}

void WaitUnscaledSeconds::await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept {
  detail::TaskState& state = *h.promise().state;
  state.until = state.scheduler->time().unscaled_time() + seconds;
  state.scheduler->begin_wait(state, detail::WaitKind::Unscaled_Until);
}

void WaitUntil::await_suspend(std::coroutine_handle<detail::TaskPromise> h) noexcept {
  detail::TaskState& state = *h.promise().state;
  state.predicate = std::move(predicate);
  state.scheduler->begin_wait(state, detail::WaitKind::Predicate);
}

void WaitCustom::await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept {
  detail::TaskState& state = *h.promise().state;
  state.custom = &wait;
  state.scheduler->begin_wait(state, detail::WaitKind::Custom);
}

Scheduler::~Scheduler() { stop_all(); }

TaskHandle Scheduler::start(Task task, TaskOwner owner, std::string name) {
  auto state = std::make_shared<detail::TaskState>();
  state->scheduler = this;
  state->owner = owner;
  state->name = std::move(name);
  state->id = next_id_++;
  if (!task.valid()) {
    state->done = true;
    return TaskHandle(state);
  }
  auto h = task.release();
  h.promise().state = state.get();
  state->root = h;
  state->current = h;
  // Registered before the first resume, so that code in the task's body that stops by owner finds
  // it.
  live_.push_back(state);
  ++owner_entries_[owner];
  resume(state);
  if (depth_ == 0) compact();
  return TaskHandle(state);
}

// In frame 10 a next-frame or timed wait is due in frame 11 at the earliest, even for zero
// seconds. An end-of-frame wait is due in frame 10 itself, unless it begins during the
// end-of-frame pass, which makes it 11.
void Scheduler::begin_wait(detail::TaskState& state, detail::WaitKind kind) {
  state.wait = kind;
  const int64_t frame = time_.frame_count();
  if (kind == detail::WaitKind::End_Of_Frame) {
    state.wait_frame = in_end_of_frame_ ? frame + 1 : frame;
  } else {
    state.wait_frame = frame + 1;
  }
}

bool Scheduler::wait_over(detail::TaskState& s) {
  if (time_.frame_count() < s.wait_frame) return false;
  switch (s.wait) {
    case detail::WaitKind::None: return false;
    case detail::WaitKind::Next_Frame: return true;
    case detail::WaitKind::End_Of_Frame: return true;
    case detail::WaitKind::Scaled_Until: return time_.time() + TIME_EPSILON >= s.until;
    case detail::WaitKind::Unscaled_Until: return time_.unscaled_time() + TIME_EPSILON >= s.until;
    case detail::WaitKind::Predicate: return !s.predicate || s.predicate();
    case detail::WaitKind::Custom: return !s.custom || !s.custom->keep_waiting();
    case detail::WaitKind::Task_Done: return !s.awaited || s.awaited->done;
  }
  return false;
}

// The old wait is cleared first because the coroutine sets its next one while it runs. A task that
// stopped itself comes back with done set and is destroyed here, outside its own code.
void Scheduler::resume(const std::shared_ptr<detail::TaskState>& state) {
  auto& s = *state;
  s.wait = detail::WaitKind::None;
  if (s.predicate) s.predicate = nullptr;
  s.custom = nullptr;
  s.awaited.reset();
  s.running = true;
  ++depth_;
  s.current.resume();
  --depth_;
  s.running = false;
  if (s.done) finish(s);
}

// root is emptied before destroy(), as destructors in the frame may call back into the scheduler.
void Scheduler::finish(detail::TaskState& s) {
  s.done = true;
  if (s.root) {
    auto root = std::exchange(s.root, {});
    s.current = {};
    root.destroy();
  }
}

void Scheduler::tick() {
  ++depth_;
  // The count is fixed up front: tasks started during the pass have already run to their first
  // wait and are left for the next tick. Indexing survives live_ reallocating.
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    // live_ keeps the state alive here (compaction waits for depth 0); the owning
    // copy is taken only for a resume, which may stop and release the task.
    detail::TaskState& s = *live_[i];
    if (s.done || s.wait == detail::WaitKind::End_Of_Frame) continue;
    if (wait_over(s)) resume(std::shared_ptr<detail::TaskState>(live_[i]));
  }
  --depth_;
  if (depth_ == 0) compact();
}

void Scheduler::tick_end_of_frame() {
  ++depth_;
  in_end_of_frame_ = true;
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    detail::TaskState& s = *live_[i];
    if (s.done || s.wait != detail::WaitKind::End_Of_Frame) continue;
    if (wait_over(s)) resume(std::shared_ptr<detail::TaskState>(live_[i]));
  }
  in_end_of_frame_ = false;
  --depth_;
  if (depth_ == 0) compact();
}

void Scheduler::stop(const std::shared_ptr<detail::TaskState>& state) {
  if (!state || state->done) return;
  state->done = true;
  // A running task cannot have its frame destroyed under it; resume() finishes it at its next
  // suspension.
  if (!state->running) finish(*state);
  if (depth_ == 0) compact();
}

void Scheduler::stop_owner(TaskOwner owner) {
  // Objects and components stop their tasks on every deactivation; most have none.
  if (!owner_entries_.contains(owner)) return;
  // Keeps stop() from compacting live_ under the loop. The size is read each time, so tasks
  // started by a destructor meanwhile are covered too.
  ++depth_;
  for (size_t i = 0; i < live_.size(); ++i) {
    std::shared_ptr<detail::TaskState> s = live_[i];
    if (s->owner == owner) stop(s);
  }
  --depth_;
  if (depth_ == 0) compact();
}

void Scheduler::stop_all() {
  ++depth_;
  for (size_t i = 0; i < live_.size(); ++i) {
    std::shared_ptr<detail::TaskState> s = live_[i];
    stop(s);
  }
  --depth_;
  if (depth_ == 0) compact();
}

size_t Scheduler::live_count() const {
  return static_cast<size_t>(std::count_if(live_.begin(), live_.end(), [](const auto& s) { return !s->done; }));
}

namespace {

// fn is taken by value so that it lives in the coroutine frame through the wait; stopping the task
// earlier destroys it uncalled.
Task delayed(double seconds, bool unscaled, std::function<void()> fn) {
  if (unscaled) {
    co_await wait_unscaled_seconds(seconds);
  } else {
    co_await wait_seconds(seconds);
  }
  if (fn) fn();
}

}  // namespace

TaskHandle Scheduler::delayed_call(double seconds, std::function<void()> fn, TaskOwner owner, bool unscaled,
                                   std::string name) {
  return start(delayed(seconds, unscaled, std::move(fn)), owner, std::move(name));
}

size_t Scheduler::owner_count(TaskOwner owner) const {
  return static_cast<size_t>(
      std::count_if(live_.begin(), live_.end(), [owner](const auto& s) { return !s->done && s->owner == owner; }));
}

// The owner's count drops with the entry, not when the task finishes. With two entries, the owner
// stays listed until both are erased, after which stop_owner() returns at once.
void Scheduler::compact() {
  std::erase_if(live_, [this](const auto& s) {
    if (!s->done || s->running) return false;
    auto it = owner_entries_.find(s->owner);
    if (it != owner_entries_.end() && --it->second == 0) owner_entries_.erase(it);
    return true;
  });
}

}  // namespace engine
