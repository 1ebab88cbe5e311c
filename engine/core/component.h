#pragma once
// The base of every behaviour attached to a GameObject. The scene calls the
// lifecycle hooks below; derived classes override the ones they need. Components
// are created with GameObject::add_component<T>() or by type name through the
// ComponentRegistry (templates), and copied with clone() when a tree is
// instantiated. Declare a copyable component with ENGINE_COMPONENT(Type).
//
// Lifecycle, in the order a component sees it:
//   awake       once, when it is added to an object active in hierarchy, or else
//               when its object first becomes active in hierarchy;
//   on_enable   after awake, and whenever it becomes enabled on an active object;
//   start       once, at the beginning of the first update phase after it was
//               first enabled (so every object a scene builder made exists);
//   update      every frame in the update phase, once started, while enabled;
//   late_update every frame in the late-update phase, after the frame tasks;
//   on_disable  when disabled, when its object leaves the active hierarchy, and
//               before on_destroy;
//   on_destroy  when it or its object is destroyed, if awake ran.
// Leaving the active hierarchy (or destruction) also stops every frame task owned
// by the component; disabling the component alone does not.

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {

class GameObject;
class Transform;

// Old object to its copy, filled while a tree is instantiated: objects,
// components and transforms of the template map to their counterparts.
class CloneMap {
 public:
  void add(const void* original, void* copy) { map_[original] = copy; }
  // The copy of original when it lies in the copied tree, otherwise original
  // itself (a reference out of the tree keeps pointing at the same target).
  template <class T>
  T* remap(T* original) const {
    if (!original) return nullptr;
    auto it = map_.find(original);
    return it == map_.end() ? original : static_cast<T*>(it->second);
  }

 private:
  std::unordered_map<const void*, void*> map_;
};

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const;
  bool attached() const { return owner_ != nullptr; }

  // The name the registry creates it by ("ClipPlayer").
  virtual std::string_view type_name() const = 0;
  // A detached copy with the same settings; references into the copied tree are
  // fixed afterwards in on_cloned().
  virtual std::unique_ptr<Component> clone() const = 0;
  // Called on the copy once the whole tree has been copied, before it is awake.
  virtual void on_cloned(const CloneMap& map) { (void)map; }
  // Settings from a template ({"field": value, ...}); unknown keys are ignored.
  virtual void apply_settings(const nlohmann::ordered_json& settings) { (void)settings; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, on an object active in hierarchy.
  bool is_active_and_enabled() const;

  // Starts a frame task owned by this component. Refused (logged, an ended
  // handle returned) while the object is not active in hierarchy.
  TaskHandle start_task(Task task, std::string name = {});
  void stop_tasks();
  TaskOwner task_owner() const { return static_cast<const void*>(static_cast<const Component*>(this)); }

  template <class T>
  T* get_component() const;

 protected:
  Component() = default;
  // Copies the settings only: the copy is detached and has its own identity.
  Component(const Component& other)
      : Object(other), enabled_(other.enabled_), frame_callbacks_(other.frame_callbacks_) {}
  Component& operator=(const Component&) = delete;
  // For types with no update or late_update of their own: the frame's update
  // lists leave them out (a board holds hundreds of clip players).
  void skip_frame_callbacks() { frame_callbacks_ = false; }

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

 private:
  friend class GameObject;
  friend class SceneManager;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool enable_called_ = false;  // on_enable ran and on_disable has not yet
  bool destroying_ = false;
  bool frame_callbacks_ = true;
};

namespace detail {

// Logs a lifecycle callback that threw as an exception naming the component.
void log_callback_exception(const Component& c, const char* callback, const std::exception& e);

// Runs a lifecycle callback; one that throws is logged and the frame goes on.
template <class F>
void guarded_callback(Component& c, const char* callback, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log_callback_exception(c, callback, e);
  }
}

}  // namespace detail

}  // namespace engine

// Declares the registry name and a copy-based clone() for a copyable component;
// what follows the macro is public.
#define ENGINE_COMPONENT(Type)                                                                        \
 public:                                                                                              \
  static constexpr std::string_view static_type_name() { return #Type; }                              \
  std::string_view type_name() const override { return static_type_name(); }                          \
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<Type>(*this); } \
                                                                                                      \
 public:
