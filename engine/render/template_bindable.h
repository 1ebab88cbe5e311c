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
};

}  // namespace engine
