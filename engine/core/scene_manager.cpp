/*
 * Keeps the scenes in load order with the boot scene at the front, and runs start, update and
 * destroy work across them. Components and objects are queued or snapshotted as weak references,
 * because a callback may destroy something later in the same list. Queues are swapped into a local
 * list before they are run, so callbacks can append while it is walked. Loading makes the new
 * scene the creation target while its builder runs; unloading destroys the roots first and then
 * drops the scene itself.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// An inactive object hides its whole subtree.
template <class Visit>
void visit_active(GameObject* g, const Visit& visit) {
  if (!g->active_in_hierarchy()) return;
  visit(g);
  for (size_t i = 0; i < g->child_count(); ++i) visit_active(g->child(i), visit);
}

}  // namespace

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
  scenes_.push_back(std::make_unique<Scene>(*this, std::string(BOOT_SCENE)));
  scenes_.front()->loaded_ = true;
  active_ = scenes_.front().get();
}

SceneManager::~SceneManager() { unload_all(); }

bool SceneManager::set_active_scene(std::string_view name) {
  Scene* s = find_scene(name);
  if (!s) return false;
  active_ = s;
  return true;
}

void SceneManager::register_scene(std::string name, Builder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::has_scene(std::string_view name) const { return builders_.count(std::string(name)) > 0; }

Scene* SceneManager::find_scene(std::string_view name) const {
  for (const auto& s : scenes_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

std::vector<Scene*> SceneManager::loaded_scenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* SceneManager::load_scene(std::string_view name) {
  auto it = builders_.find(std::string(name));
  if (it == builders_.end()) {
    Log::error("[scene] error: no scene named '" + std::string(name) + "'");
    return nullptr;
  }
  if (find_scene(name)) {
    Log::error("[scene] error: scene '" + std::string(name) + "' is already loaded");
    return nullptr;
  }
  // The scene joins the list before its builder runs, so a builder that asks for its own name
  // again is refused as already loaded.
  scenes_.push_back(std::make_unique<Scene>(*this, std::string(name)));
  Scene* scene = scenes_.back().get();
  // Saved so that a scene loaded from inside another's builder hands the creation target back to
  // the outer scene.
  Scene* previous = building_;
  building_ = scene;
  const Builder builder = it->second;  // a copy: the builder may register scenes
  builder(*scene);
  building_ = previous;
  scene->loaded_ = true;
  Log::info("[scene] loaded '" + scene->name() + "'");
  return scene;
}

SceneOperation SceneManager::load_scene_async(std::string_view name) {
  // A queued load does not show up in find_scene() yet, so the queue is searched too; otherwise a
  // second request would be accepted and then fail when it ran.
  const bool pending = std::any_of(pending_ops_.begin(), pending_ops_.end(),
                                   [&](const PendingOp& op) { return op.load && op.name == name; });
  if (!has_scene(name) || find_scene(name) || pending) {
    Log::error("[scene] error: cannot load scene '" + std::string(name) + "'");
    return {};
  }
  SceneOperation op;
  op.state_ = std::make_shared<SceneOperation::State>();
  pending_ops_.push_back({std::string(name), true, op.state_});
  return op;
}

bool SceneManager::unload_scene(std::string_view name) {
  Scene* scene = find_scene(name);
  if (!scene || scene == &boot_scene()) {
    Log::error("[scene] error: cannot unload scene '" + std::string(name) + "'");
    return false;
  }
  drop_scene(scene);
  std::erase_if(scenes_, [scene](const auto& s) { return s.get() == scene; });
  Log::info("[scene] unloaded '" + std::string(name) + "'");
  return true;
}

SceneOperation SceneManager::unload_scene_async(std::string_view name) {
  // A scene whose load is still queued may be given an unload: operations run in queue order, so
  // the load comes first.
  const bool loading = std::any_of(pending_ops_.begin(), pending_ops_.end(),
                                   [&](const PendingOp& op) { return op.load && op.name == name; });
  Scene* scene = find_scene(name);
  if ((!scene && !loading) || scene == &boot_scene()) return {};
  SceneOperation op;
  op.state_ = std::make_shared<SceneOperation::State>();
  pending_ops_.push_back({std::string(name), false, op.state_});
  return op;
}

// Destroys the roots from a weak snapshot, since callbacks may change roots_ meanwhile. The Scene
// itself stays in scenes_ for the caller to remove, by which time active_ has moved back to boot.
void SceneManager::drop_scene(Scene* scene) {
  scene->loaded_ = false;
  std::vector<Ref<GameObject>> roots;
  for (const auto& r : scene->roots_) roots.emplace_back(r.get());
  for (const auto& r : roots) GameObject::destroy_now(r.get());
  scene->roots_.clear();  // whatever the callbacks made meanwhile
  if (active_ == scene) active_ = scenes_.front().get();
}

// Newest scene first, boot last. Boot is emptied but its Scene survives resize(1), so boot_scene()
// stays valid; drop_scene() cleared its loaded flag, which is set again here.
void SceneManager::unload_all() {
  pending_ops_.clear();
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) drop_scene(it->get());
  scenes_.resize(1);
  scenes_.front()->loaded_ = true;
  active_ = scenes_.front().get();
  pending_starts_.clear();
  pending_objects_.clear();
  pending_components_.clear();
}

GameObject* SceneManager::find_with_tag(std::string_view tag) const {
  GameObject* found = nullptr;
  for (const auto& s : scenes_) {
    for (const auto& r : s->roots_) {
      // The walk cannot stop midway, so the !found test keeps the first match; the early return
      // comes between roots.
      visit_active(r.get(), [&](GameObject* g) {
        if (!found && g->compare_tag(tag) && !g->destroying_) found = g;
      });
      if (found) return found;
    }
  }
  return nullptr;
}

std::vector<GameObject*> SceneManager::find_objects_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& s : scenes_) {
    for (const auto& r : s->roots_) {
      visit_active(r.get(), [&](GameObject* g) {
        if (g->compare_tag(tag) && !g->destroying_) out.push_back(g);
      });
    }
  }
  return out;
}

GameObject* SceneManager::find(std::string_view path) const {
  for (const auto& s : scenes_) {
    if (GameObject* g = s->find(path); g && g->active_in_hierarchy()) return g;
  }
  return nullptr;
}

// Operations queued by a builder or callback land in the emptied queue and wait for the next call.
// done is set after a failure as well; ok tells the two apart.
void SceneManager::run_scene_operations() {
  if (pending_ops_.empty()) return;
  std::vector<PendingOp> ops;
  ops.swap(pending_ops_);
  for (auto& op : ops) {
    op.state->ok = op.load ? load_scene(op.name) != nullptr : unload_scene(op.name);
    op.state->done = true;
  }
}

void SceneManager::queue_start(Component& component) {
  component.start_queued_ = true;
  pending_starts_.emplace_back(&component);
}

void SceneManager::run_starts() {
  // Starts that enable further components run those starts in the same pass.
  while (!pending_starts_.empty()) {
    std::vector<Ref<Component>> list;
    list.swap(pending_starts_);
    for (const auto& ref : list) {
      Component* c = ref.get();
      if (!c) continue;
      c->start_queued_ = false;
      if (c->started_ || c->destroying_ || !c->enable_called_) continue;  // queued again when enabled
      // Set before the call, so a start() that disables and re-enables its own component is not
      // run a second time.
      c->started_ = true;
      detail::guarded_callback(*c, "start", [c] { c->start(); });
    }
  }
}

void SceneManager::snapshot(std::vector<Ref<Component>>& out) const {
  out.clear();
  for (const auto& s : scenes_) {
    for (const auto& r : s->roots_) {
      visit_active(r.get(), [&](GameObject* g) {
        for (const auto& c : g->components_) {
          if (c->frame_callbacks_) out.emplace_back(c.get());
        }
      });
    }
  }
}

void SceneManager::run_updates() {
  std::vector<Ref<Component>> list;
  // Borrows the storage of frame_list_ to save an allocation per phase; the swap at the end gives
  // it back.
  list.swap(frame_list_);
  snapshot(list);
  for (const auto& ref : list) {
    Component* c = ref.get();
    // Checked again here because an earlier update in this pass may have destroyed or disabled the
    // component.
    if (c && c->started_ && c->enable_called_ && !c->destroying_)
      detail::guarded_callback(*c, "update", [c] { c->update(); });
  }
  list.swap(frame_list_);
}

void SceneManager::run_late_updates() {
  std::vector<Ref<Component>> list;
  list.swap(frame_list_);
  snapshot(list);
  for (const auto& ref : list) {
    Component* c = ref.get();
    if (c && c->started_ && c->enable_called_ && !c->destroying_) {
      detail::guarded_callback(*c, "late_update", [c] { c->late_update(); });
    }
  }
  list.swap(frame_list_);
}

void SceneManager::queue_destroy(GameObject& object) { pending_objects_.emplace_back(&object); }

void SceneManager::queue_destroy(Component& component) { pending_components_.emplace_back(&component); }

// Components go before objects in each round; whatever their callbacks queue goes into the emptied
// lists for the next round.
void SceneManager::run_pending_destroys() {
  // Destroys requested by on_destroy callbacks run in the same pass.
  while (!pending_components_.empty() || !pending_objects_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(pending_components_);
    for (const auto& ref : components) GameObject::destroy_now(ref.get());
    std::vector<Ref<GameObject>> objects;
    objects.swap(pending_objects_);
    for (const auto& ref : objects) GameObject::destroy_now(ref.get());
  }
}

}  // namespace engine
