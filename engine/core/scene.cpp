/*
 * Looks up root objects by position or slash-separated path; the scene's list owns them, so
 * callers get plain pointers.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

namespace engine {

Scene::Scene(SceneManager& manager, std::string name) : manager_(manager), name_(std::move(name)) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

GameObject* Scene::root(size_t index) const { return index < roots_.size() ? roots_[index].get() : nullptr; }

// "/Root/A/B" loses its leading slash, then splits into head "Root" and rest "A/B". When several
// roots share the head's name, one lacking the rest passes the search on to the next.
GameObject* Scene::find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto& r : roots_) {
    if (r->name() != head) continue;
    if (rest.empty()) return r.get();
    if (GameObject* g = r->find_child(rest)) return g;
  }
  return nullptr;
}

}  // namespace engine
