#pragma once
// What a component implements (beside Component) to take what a template gives
// besides plain properties: references to other objects of the tree by path, and
// events bound to handlers by name (a button's "on_click"). Instantiation calls
// these after the whole tree exists and before awake runs.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class TemplateBindable {
 public:
  TemplateBindable() = default;
  // A copy keeps the template's names; run-time wiring is not copied.
  TemplateBindable(const TemplateBindable& other) : bound_handlers(other.bound_handlers) {}
  TemplateBindable& operator=(const TemplateBindable&) = delete;
  virtual ~TemplateBindable() = default;
  // False when the component has no such reference field.
  virtual bool set_reference(std::string_view field, GameObject& target) {
    (void)field;
    (void)target;
    return false;
  }
  // False when the component has no such event.
  virtual bool bind_event(std::string_view event, std::function<void()> handler) {
    (void)event;
    (void)handler;
    return false;
  }

  // The handler names bound to its events, in binding order (scripted runs find
  // controls by them).
  std::vector<std::string> bound_handlers;
  // Names of handlers that code wired at run time (a drawer's toggles), kept apart
  // so re-wiring can drop them without touching the template's.
  std::vector<std::string> runtime_handlers;

  void add_runtime_handler(std::string name) {
    for (const auto& h : runtime_handlers) {
      if (h == name) return;
    }
    runtime_handlers.push_back(std::move(name));
  }
  void clear_runtime_handlers() { runtime_handlers.clear(); }
  bool has_handler(std::string_view name) const {
    for (const auto& h : bound_handlers) {
      if (h == name) return true;
    }
    for (const auto& h : runtime_handlers) {
      if (h == name) return true;
    }
    return false;
  }
};

}  // namespace engine
