#pragma once
// The loaded scenes of one engine and the scene-wide frame work: component starts,
// updates and late updates in scene order, deferred destroys, and loading and
// unloading scenes by name. A scene is built by a registered builder (later also
// from template data); loading calls it with the new scene as the target of every
// GameObject::create.
//
// Order: scenes in load order (boot first), roots in order, each object before
// its children, components in the order they were added.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

class Component;
class Engine;
class GameObject;

// The progress of an asynchronous scene load or unload.
class SceneOperation {
 public:
  SceneOperation() = default;
  bool valid() const { return state_ != nullptr; }
  // True once the work ran (or for an empty operation).
  bool done() const { return !state_ || state_->done; }
  // Whether the load or unload succeeded; meaningful once done.
  bool succeeded() const { return state_ && state_->ok; }

 private:
  friend class SceneManager;
  struct State {
    bool done = false;
    bool ok = false;
  };
  std::shared_ptr<State> state_;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  static constexpr std::string_view BOOT_SCENE = "Boot";

  explicit SceneManager(Engine& engine);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  Engine& engine() const { return engine_; }

  Scene& boot_scene() const { return *scenes_.front(); }
  Scene& active_scene() const { return *active_; }
  // Makes a loaded scene the active one (the home of new roots); false if unknown.
  bool set_active_scene(std::string_view name);
  // The scene new objects go into: the one being built, else the active one.
  Scene& creation_scene() const { return building_ ? *building_ : *active_; }

  // The builder of a loadable scene; replacing one is allowed. The boot scene
  // is built by the runner directly.
  void register_scene(std::string name, Builder builder);
  bool has_scene(std::string_view name) const;

  // Loads a registered scene additively now; null (logged) if unknown or loaded.
  Scene* load_scene(std::string_view name);
  // Loads it at the start of the next update phase, so its components start in
  // that frame. An empty operation (logged) when unknown or already loaded.
  SceneOperation load_scene_async(std::string_view name);
  // Destroys the scene's objects now and drops it; false for the boot scene or a
  // scene that is not loaded.
  bool unload_scene(std::string_view name);
  // Unloads it at the start of the next update phase; empty when not loaded.
  SceneOperation unload_scene_async(std::string_view name);
  void unload_all();

  Scene* find_scene(std::string_view name) const;
  std::vector<Scene*> loaded_scenes() const;
  // The roots of the active scene, in order.
  std::vector<GameObject*> roots() const { return active_->roots(); }

  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_objects_with_tag(std::string_view tag) const;
  GameObject* find(std::string_view path) const;

  // ---- frame work, called by Engine::step_frame ----
  void run_scene_operations();
  void run_starts();
  void run_updates();
  void run_late_updates();
  void run_pending_destroys();

  // Used by GameObject and Component.
  void queue_start(Component& component);
  void queue_destroy(GameObject& object);
  void queue_destroy(Component& component);
  size_t pending_destroy_count() const { return pending_objects_.size() + pending_components_.size(); }

 private:
  struct PendingOp {
    std::string name;
    bool load = true;
    std::shared_ptr<SceneOperation::State> state;
  };

  friend class GameObject;

  void snapshot(std::vector<Ref<Component>>& out) const;
  void drop_scene(Scene* scene);

  Engine& engine_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* building_ = nullptr;
  std::unordered_map<std::string, Builder> builders_;
  std::vector<PendingOp> pending_ops_;
  std::vector<Ref<Component>> pending_starts_;
  std::vector<Ref<GameObject>> pending_objects_;
  std::vector<Ref<Component>> pending_components_;
  std::vector<Ref<Component>> frame_list_;  // reused by the update phases
  // Destroyed trees are freed when the outermost destroy_now returns, so a
  // callback that destroys an ancestor cannot free the tree being destroyed.
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  int destroy_depth_ = 0;
};

}  // namespace engine
