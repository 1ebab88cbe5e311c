/*
 * Builds, activates, copies and destroys trees of scene objects, and runs the component callbacks
 * that go with each change. Creation and copying attach a tree to a parent or scene first and then
 * call refresh_hierarchy, which updates the cached activity and awakes or enables components.
 * Destruction marks the whole tree, runs the disable and destroy callbacks, and parks the tree in
 * the scene manager until the outermost destroy ends. Callbacks may re-enter these methods, so the
 * loops walk copied lists and flags are set before the calls they guard.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace engine {

namespace {

// The first segment of a path and the rest ("A/B/C" -> "A", "B/C").
std::pair<std::string_view, std::string_view> split_path(std::string_view path) {
  const size_t slash = path.find('/');
  // A path without a slash and one with only a trailing slash give the same result: "A" and "A/"
  // both have an empty rest.
  if (slash == std::string_view::npos) return {path, {}};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// Parents come before their children, which is the order destroy_tree_now uses for its callbacks.
void preorder(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (size_t i = 0; i < g->child_count(); ++i) preorder(g->child(i), out);
}

}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

// Needs scene_, which stays null until attach runs; a copy still being built has no engine to
// reach.
Engine& GameObject::engine() const { return scene_->manager().engine(); }

GameObject* GameObject::create(std::string name, Transform* parent) {
  if (parent) {
    GameObject* p = &parent->game_object();
    GameObject* g = attach(std::unique_ptr<GameObject>(new GameObject(std::move(name))), p, p->scene_);
    // Comes after attach because awake may ask for the parent, scene or engine. The cached
    // activity starts false, so a new object under an active parent counts as changed and is
    // awoken here.
    g->refresh_hierarchy();
    return g;
  }
  return create(std::move(name), Engine::current().scenes().creation_scene());
}

GameObject* GameObject::create(std::string name, Scene& scene) {
  GameObject* g = attach(std::unique_ptr<GameObject>(new GameObject(std::move(name))), nullptr, &scene);
  g->refresh_hierarchy();
  return g;
}

GameObject* GameObject::attach(std::unique_ptr<GameObject> object, GameObject* parent, Scene* scene) {
  GameObject* g = object.get();
  // With a parent, its scene is used and the scene argument is ignored. The plain pointer g is
  // taken beforehand, since object is empty after the move.
  if (parent) {
    g->parent_ = parent;
    parent->children_.push_back(std::move(object));
    g->set_scene_recursive(parent->scene_);
  } else {
    g->parent_ = nullptr;
    scene->roots_.push_back(std::move(object));
    g->set_scene_recursive(scene);
  }
  return g;
}

std::vector<std::unique_ptr<GameObject>>& GameObject::siblings() const {
  return parent_ ? parent_->children_ : scene_->roots_;
}

// Hands ownership to the caller and clears parent_ but leaves scene_ set. The children stay
// attached to the object and move with it.
std::unique_ptr<GameObject> GameObject::detach() {
  auto& list = siblings();
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  if (it == list.end()) return nullptr;  // already taken out (a destroyed tree awaiting release)
  std::unique_ptr<GameObject> self = std::move(*it);
  list.erase(it);
  parent_ = nullptr;
  return self;
}

void GameObject::set_scene_recursive(Scene* scene) {
  scene_ = scene;
  // Each object keeps its own scene pointer, so the whole subtree has to follow its root.
  for (auto& c : children_) c->set_scene_recursive(scene);
}

void GameObject::set_active(bool active) {
  // active_self_ is only the object's own switch. Turning it on below an inactive parent stores
  // the value, but refresh_hierarchy then finds no change and runs no callbacks.
  if (active_self_ == active) return;
  active_self_ = active;
  refresh_hierarchy();
}

void GameObject::collect_changed(std::vector<Ref<GameObject>>& changed, bool parent_active) {
  // An object is active only if its own switch and its parent's state are both on. When a parent
  // turns on, a child with its switch on joins the list, while one switched off stays false and
  // ends the walk there.
  const bool now = active_self_ && parent_active && !destroying_;
  if (now == active_in_hierarchy_) return;  // the subtree below is unchanged too
  active_in_hierarchy_ = now;
  changed.emplace_back(this);
  for (auto& c : children_) c->collect_changed(changed, now);
}

namespace {
// Lists kept between activity changes (pools lend and take back views in play, and
// each change would otherwise allocate). A call nested in a callback works above its
// caller's part and gives it back; entries are read by index, as pushes may move them.
template <class T>
std::vector<T>& scratch() {
  // There is one list for each element type, so a walk over objects and a walk over components do
  // not mix their entries.
  static std::vector<T> list;
  return list;
}
template <class T>
struct ScratchPart {
  std::vector<T>& list = scratch<T>();
  // Marks where this part starts. If the caller holds entries 0 to 2, a nested part begins at 3
  // and shrinks the list back to 3 when it ends. Shrinking keeps the capacity for later use.
  const size_t begin = list.size();
  ~ScratchPart() { list.resize(begin); }
};
}  // namespace

void GameObject::refresh_hierarchy() {
  ScratchPart<Ref<GameObject>> changed;
  // The cached flags of the whole subtree are settled before the first callback runs, so a
  // callback sees the final activity of its relatives, and changes to the child lists cannot
  // disturb the walk.
  collect_changed(changed.list, parent_ ? parent_->active_in_hierarchy_ : true);
  // Fixed before the callbacks, because nested calls push their own entries past this point.
  const size_t end = changed.list.size();
  // Callbacks may change activity again; each step reads the current state.
  for (size_t i = changed.begin; i < end; ++i) {
    GameObject* g = changed.list[i].get();
    // An earlier callback may have removed this object; its Ref then gives null.
    if (!g) continue;
    if (g->active_in_hierarchy_) {
      g->activate_components();
    } else {
      g->deactivate_components();
    }
  }
}

void GameObject::activate_components() {
  ScratchPart<Ref<Component>> part;
  // Copied first, since awake and on_enable may add or remove components of this same object.
  for (auto& c : components_) part.list.emplace_back(c.get());
  const size_t end = part.list.size();
  for (size_t i = part.begin; i < end; ++i) {
    Component* c = part.list[i].get();
    // Checked again for each component: if an earlier callback switched the object off, the rest
    // are left for the next activation.
    if (!c || c->destroying_ || !active_in_hierarchy_) continue;
    if (!c->awoken_) {
      // Set before the call, so an activation from inside awake does not awake the component
      // twice. A component with enabled_ off is still awoken, just not enabled.
      c->awoken_ = true;
      detail::guarded_callback(*c, "awake", [c] { c->awake(); });
    }
    if (c->enabled_ && active_in_hierarchy_) enable_component(*c);
  }
}

void GameObject::deactivate_components() {
  ScratchPart<Ref<Component>> part;
  for (auto& c : components_) part.list.emplace_back(c.get());
  const size_t end = part.list.size();
  for (size_t i = part.begin; i < end; ++i) {
    if (Component* c = part.list[i].get()) disable_component(*c);
  }
  // Tasks are stopped after all on_disable callbacks, so those started by such a callback are
  // stopped as well. Components that were not enabled have their tasks stopped too.
  Scheduler& scheduler = engine().scheduler();
  scheduler.stop_owner(task_owner());
  for (size_t i = part.begin; i < end; ++i) {
    if (Component* c = part.list[i].get()) scheduler.stop_owner(c->task_owner());
  }
}

void GameObject::enable_component(Component& c) {
  // enable_called_ pairs the callbacks: on_enable runs once until disable_component clears the
  // flag, however often activity is refreshed.
  if (c.enable_called_) return;
  c.enable_called_ = true;
  detail::guarded_callback(c, "on_enable", [&c] { c.on_enable(); });
  // The start is queued with the scene manager, not run here. The two flags keep a component that
  // is switched off and on again from being queued twice.
  if (!c.started_ && !c.start_queued_ && c.owner_) c.owner_->scene_->manager().queue_start(c);
}

void GameObject::disable_component(Component& c) {
  if (!c.enable_called_) return;
  c.enable_called_ = false;
  detail::guarded_callback(c, "on_disable", [&c] { c.on_disable(); });
}

Component* GameObject::add_component(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  if (component->owner_) {
    Log::error("[scene] error: component '" + std::string(component->type_name()) + "' is already attached");
    return nullptr;
  }
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  // On an inactive object the component is only stored; activate_components awakes it when the
  // object first becomes active.
  if (active_in_hierarchy_ && !destroying_) {
    // Watches the component across awake, which may destroy it; enabling is then skipped.
    Ref<Component> ref(c);
    c->awoken_ = true;
    detail::guarded_callback(*c, "awake", [c] { c->awake(); });
    if (ref && c->enabled_ && active_in_hierarchy_) enable_component(*c);
  }
  return c;
}

Component* GameObject::add_component_by_name(std::string_view type_name) {
  std::unique_ptr<Component> c = engine().components().create(type_name);
  return c ? add_component(std::move(c)) : nullptr;
}

GameObject* GameObject::find_child(std::string_view path) const {
  if (path.empty()) return nullptr;
  const auto [head, rest] = split_path(path);
  for (const auto& c : children_) {
    if (c->name_ != head) continue;
    if (rest.empty()) return c.get();
    // Siblings may share a name, so a dead end goes on to the next match. With two children "A" of
    // which only the second holds "B", "A/B" still finds it.
    if (GameObject* g = c->find_child(rest)) return g;
  }
  return nullptr;
}

TaskHandle GameObject::start_task(Task task, std::string name) {
  // A refused start gives back an empty handle, and the task is dropped.
  if (!active_in_hierarchy_ || destroying_) {
    Log::error("[scene] error: task '" + name + "' not started: '" + name_ + "' is not active");
    return {};
  }
  return engine().scheduler().start(std::move(task), task_owner(), std::move(name));
}

void GameObject::stop_tasks() { engine().scheduler().stop_owner(task_owner()); }

// ---- instantiate ----

std::unique_ptr<GameObject> GameObject::copy_tree(CloneMap& map, std::vector<Component*>& copies) const {
  // The copy is built outside any scene, with its cached activity false, so no awake or enable
  // runs until instantiate attaches it and refreshes.
  std::unique_ptr<GameObject> copy(new GameObject(name_));
  copy->tag_ = tag_;
  copy->active_self_ = active_self_;
  copy->transform_.local_position_ = transform_.local_position_;
  copy->transform_.local_rotation_ = transform_.local_rotation_;
  copy->transform_.local_scale_ = transform_.local_scale_;
  // Records original and copy as a pair, so that on_cloned can be given the matching objects. The
  // transform lives inside the object and gets its own entry.
  map.add(this, copy.get());
  map.add(&transform_, &copy->transform_);
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    std::unique_ptr<Component> k = c->clone();
    if (!k) {
      Log::error("[scene] error: component '" + std::string(c->type_name()) + "' of '" + name_ +
                 "' cannot be copied; left out");
      continue;
    }
    map.add(c.get(), k.get());
    // The owner is set directly, not through add_component, which would log an error for a
    // component that already has one and could run awake on a half-built tree.
    k->owner_ = copy.get();
    copies.push_back(k.get());
    copy->components_.push_back(std::move(k));
  }
  for (const auto& child : children_) {
    if (child->destroying_) continue;
    std::unique_ptr<GameObject> cc = child->copy_tree(map, copies);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

GameObject* GameObject::instantiate(const GameObject& original, Transform* parent) {
  CloneMap map;
  std::vector<Component*> copies;
  std::unique_ptr<GameObject> root = original.copy_tree(map, copies);
  root->name_ += "(Clone)";
  // Runs once the whole tree is copied, so the map already holds objects that come later in the
  // tree. It also comes before attach, so the copies have no scene yet.
  for (Component* c : copies) c->on_cloned(map);
  GameObject* g;
  if (parent) {
    GameObject* p = &parent->game_object();
    g = attach(std::move(root), p, p->scene_);
  } else {
    // A root has no parent to add to its values, so the world values become the local ones. A
    // template at x 1 under an unrotated, unscaled parent at x 5 gives a copy at x 6.
    root->transform_.local_position_ = original.transform_.position();
    root->transform_.local_rotation_ = original.transform_.rotation();
    root->transform_.local_scale_ = original.transform_.lossy_scale();
    g = attach(std::move(root), nullptr, &Engine::current().scenes().creation_scene());
  }
  g->refresh_hierarchy();
  return g;
}

// ---- destroy ----

void GameObject::destroy(GameObject* object) {
  // The pending mark keeps an object from being queued twice. Until the queue is worked off, the
  // object stays attached and active.
  if (!object || object->destroy_pending_ || object->destroying_) return;
  object->destroy_pending_ = true;
  object->scene_->manager().queue_destroy(*object);
}

void GameObject::destroy(Component* component) {
  if (!component || !component->owner_ || component->destroying_) return;
  component->owner_->scene_->manager().queue_destroy(*component);
}

void GameObject::destroy_now(GameObject* object) { destroy_tree_now(object); }

void GameObject::destroy_now(Component* component) { destroy_component_now(component); }

void GameObject::destroy_tree_now(GameObject* object) {
  if (!object || object->destroying_) return;
  object->destroy_pending_ = true;
  std::vector<GameObject*> tree;
  preorder(object, tree);
  // The whole tree is marked before any callback runs. A callback that destroys a member of the
  // tree then returns at once, and start_task on its objects is refused.
  for (GameObject* g : tree) g->destroying_ = true;
  Engine& engine = object->engine();
  // Counts nested destroys. If on_destroy of A destroys B, the depth goes 1, 2, 1 and B is only
  // parked; when A ends it reaches 0 and both are freed. Plain pointers held by the outer call
  // stay valid until then.
  ++engine.scenes().destroy_depth_;
  // The whole tree is disabled before the first on_destroy, so that callback finds no component of
  // the tree still enabled.
  for (GameObject* g : tree) {
    if (g->active_in_hierarchy_) {
      g->active_in_hierarchy_ = false;
      g->deactivate_components();
    } else {
      engine.scheduler().stop_owner(g->task_owner());
    }
  }
  for (GameObject* g : tree) {
    std::vector<Component*> list;
    for (auto& c : g->components_) list.push_back(c.get());
    for (Component* c : list) {
      if (c->destroying_) continue;
      c->destroying_ = true;
      engine.scheduler().stop_owner(c->task_owner());
      engine.remove_frame_hooks(c->task_owner());
      // A component that was not awoken gets no on_destroy, which keeps the two callbacks paired.
      if (c->awoken_) detail::guarded_callback(*c, "on_destroy", [c] { c->on_destroy(); });
    }
    engine.remove_frame_hooks(g->task_owner());
  }
  SceneManager& scenes = engine.scenes();
  if (std::unique_ptr<GameObject> holder = object->detach()) scenes.graveyard_.push_back(std::move(holder));
  if (--scenes.destroy_depth_ == 0) {
    // Freeing may run component destructors, which must not see a half-cleared list.
    std::vector<std::unique_ptr<GameObject>> dead;
    dead.swap(scenes.graveyard_);
    dead.clear();
  }
}

void GameObject::destroy_component_now(Component* c) {
  // While the owner is being destroyed, its components are left to destroy_tree_now, which holds
  // plain pointers to them; erasing one here would break its walk.
  if (!c || c->destroying_ || !c->owner_ || c->owner_->destroying_) return;
  GameObject* owner = c->owner_;
  disable_component(*c);
  c->destroying_ = true;
  Engine& engine = owner->engine();
  engine.scheduler().stop_owner(c->task_owner());
  engine.remove_frame_hooks(c->task_owner());
  if (c->awoken_) detail::guarded_callback(*c, "on_destroy", [c] { c->on_destroy(); });
  auto& list = owner->components_;
  // Searched after the callbacks, since they may have changed the list and moved its entries.
  // Erasing frees the component at once, without the graveyard.
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

// ---- lookups across scenes ----

GameObject* GameObject::find_with_tag(std::string_view tag) { return Engine::current().scenes().find_with_tag(tag); }

std::vector<GameObject*> GameObject::find_objects_with_tag(std::string_view tag) {
  return Engine::current().scenes().find_objects_with_tag(tag);
}

GameObject* GameObject::find(std::string_view path) { return Engine::current().scenes().find(path); }

}  // namespace engine
