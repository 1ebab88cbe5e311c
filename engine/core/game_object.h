#pragma once
// A scene object: name, tag, activity, a transform, ordered children and
// components. Objects live in a Scene (as roots) or under a parent, which own
// them; code holds plain pointers for the frame and Ref<GameObject> across frames.
//
// Creation goes into the scene being built by a scene builder, else the active
// scene of the current engine. Destruction is either deferred to the frame's
// destroy phase (destroy) or immediate (destroy_now); both run on_disable and
// on_destroy of every component of the tree and stop its frame tasks.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;
class Scene;

class GameObject final : public Object {
 public:
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // A new active object under parent, or a root of the current scene.
  static GameObject* create(std::string name, Transform* parent = nullptr);
  static GameObject* create(std::string name, Scene& scene);

  // A copy of the template's tree (activity, transforms, components) under parent
  // or as a root of the current scene; the copy's root is named "<name>(Clone)".
  // Under a parent the template's local values are kept, as a root its world ones.
  static GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);

  // Destroys at the end of this frame (the destroy phase); harmless twice.
  static void destroy(GameObject* object);
  static void destroy(Component* component);
  // Destroys at once.
  static void destroy_now(GameObject* object);
  static void destroy_now(Component* component);

  // Active objects with the tag, in every loaded scene, in scene order.
  static GameObject* find_with_tag(std::string_view tag);
  static std::vector<GameObject*> find_objects_with_tag(std::string_view tag);
  // An active object by path from a scene root ("Root/A/B"); null if none.
  static GameObject* find(std::string_view path);

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Activation awakes and enables the components of the newly active objects;
  // deactivation disables them and stops the tasks of the objects and components.
  void set_active(bool active);
  // Set by destroy / destroy_now; the object is still alive until its destroy runs.
  bool destroy_pending() const { return destroy_pending_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  size_t child_count() const { return children_.size(); }
  GameObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  // A descendant by path of names ("A/B"), inactive ones included; null if none.
  GameObject* find_child(std::string_view path) const;
  // The scene the object's root belongs to.
  Scene* scene() const { return scene_; }
  Engine& engine() const;

  // ---- components ----
  template <class T, class... Args>
  T* add_component(Args&&... args) {
    return static_cast<T*>(add_component(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
  }
  // Attaches a detached component (awake and enable follow when active).
  Component* add_component(std::unique_ptr<Component> component);
  // Creates by registered type name; null (logged) for an unknown name.
  Component* add_component_by_name(std::string_view type_name);

  size_t component_count() const { return components_.size(); }
  Component* component(size_t index) const { return index < components_.size() ? components_[index].get() : nullptr; }

  template <class T>
  T* get_component() const {
    if constexpr (std::is_same_v<T, Transform>) {
      return const_cast<Transform*>(&transform_);
    } else {
      for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
      }
      return nullptr;
    }
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    collect<T>(out);
    return out;
  }
  // This object first, then its descendants depth-first; inactive objects only
  // when asked.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (const auto& c : children_) {
      if (T* t = c->get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    collect_in_children<T>(out, include_inactive);
    return out;
  }
  // This object first, then its parents.
  template <class T>
  T* get_component_in_parent(bool include_inactive = false) const {
    for (const GameObject* g = this; g; g = g->parent_) {
      if (!include_inactive && !g->active_in_hierarchy_) continue;
      if (T* t = g->get_component<T>()) return t;
    }
    return nullptr;
  }

  // Starts a frame task owned by this object; refused (logged) while inactive.
  TaskHandle start_task(Task task, std::string name = {});
  void stop_tasks();
  TaskOwner task_owner() const { return static_cast<const void*>(this); }

 private:
  friend class Transform;
  friend class Component;
  friend class Scene;
  friend class SceneManager;

  GameObject(std::string name);

  template <class T>
  void collect(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    }
  }
  template <class T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    collect<T>(out);
    for (const auto& c : children_) c->collect_in_children<T>(out, include_inactive);
  }

  // Puts a detached object under parent or into scene's roots.
  static GameObject* attach(std::unique_ptr<GameObject> object, GameObject* parent, Scene* scene);
  // Takes the object out of its parent or scene; null when it is in neither.
  std::unique_ptr<GameObject> detach();
  std::vector<std::unique_ptr<GameObject>>& siblings() const;
  void set_scene_recursive(Scene* scene);
  // Brings the cached activity of the subtree in line and runs the callbacks.
  void refresh_hierarchy();
  void collect_changed(std::vector<Ref<GameObject>>& changed, bool parent_active);
  void activate_components();
  void deactivate_components();
  static void enable_component(Component& c);
  static void disable_component(Component& c);
  std::unique_ptr<GameObject> copy_tree(CloneMap& map, std::vector<Component*>& copies) const;
  static void destroy_tree_now(GameObject* object);
  static void destroy_component_now(Component* component);

  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // cached, kept by refresh_hierarchy
  bool destroy_pending_ = false;
  bool destroying_ = false;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::get_component() const {
  return owner_ ? owner_->get_component<T>() : nullptr;
}

}  // namespace engine
