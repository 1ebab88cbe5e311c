#pragma once
// A scene: a named, ordered list of root objects. The boot scene exists from the
// engine's start and is never unloaded; other scenes are loaded additively by name
// through the SceneManager, which owns them.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class SceneManager;

class Scene {
 public:
  Scene(SceneManager& manager, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  SceneManager& manager() const { return manager_; }
  // True from the end of its builder until it is unloaded.
  bool is_loaded() const { return loaded_; }

  std::vector<GameObject*> roots() const;
  size_t root_count() const { return roots_.size(); }
  GameObject* root(size_t index) const;
  // A root by name, then a descendant by the rest of the path ("Root/A/B").
  GameObject* find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class SceneManager;

  SceneManager& manager_;
  std::string name_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
