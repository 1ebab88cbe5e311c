#pragma once
// An event of a UI control (a button's click, a toggle's change) with two tiers of
// listeners: bound ones, set by templates (handlers by name) or by the control's
// owner for good, and run-time ones added by code. remove_all_listeners drops only
// the run-time tier, so template bindings survive a screen re-wiring its controls.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  // A copied control (an instantiated template) keeps the bound tier only.
  UiEvent(const UiEvent& other) : bound_(other.bound_) {}
  UiEvent& operator=(const UiEvent& other) {
    bound_ = other.bound_;
    runtime_.clear();
    return *this;
  }

  void add_bound(Listener listener) { bound_.push_back(std::move(listener)); }
  void add_listener(Listener listener) { runtime_.push_back(std::move(listener)); }
  void remove_all_listeners() { runtime_.clear(); }
  size_t bound_count() const { return bound_.size(); }
  size_t listener_count() const { return runtime_.size(); }

  // Bound listeners first, then run-time ones in the order they were added.
  // Copies the lists, so a listener may add or remove listeners safely.
  void invoke(Args... args) const {
    const auto bound = bound_;
    const auto runtime = runtime_;
    for (const auto& l : bound) l(args...);
    for (const auto& l : runtime) l(args...);
  }

 private:
  std::vector<Listener> bound_;
  std::vector<Listener> runtime_;
};

}  // namespace engine
