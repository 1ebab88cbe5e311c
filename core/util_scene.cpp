/*
 * Finds scene objects by path or tag and renames sorting layers on renderers and masks. A tag
 * lookup starts from the tagged objects and searches below each of them, while a lookup without a
 * tag goes through the root search of the active scene. The layer walk applies the single-renderer
 * function to a whole tree. Lookups need a running engine and answer none without it.
 */
#include "core/util_scene.h"

#include "core/util_component.h"
#include "engine/core/engine.h"

namespace Tovu::Util {

namespace {

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // A text of blanks only ends here, since substr would throw on a start of npos.
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

void walk_sorting_layers(engine::GameObject& go, std::string_view matching, std::string_view replacement) {
  for (size_t i = 0; i < go.component_count(); ++i) {
    if (auto* r = dynamic_cast<engine::RenderComponent*>(go.component(i))) {
      update_sorting_layer(*r, matching, replacement);
    }
  }
  // Children are visited even when the object itself has no renderer.
  for (size_t i = 0; i < go.child_count(); ++i) walk_sorting_layers(*go.child(i), matching, replacement);
}

}  // namespace

engine::GameObject* get_go_at_path(std::string_view target_path) {
  auto* engine = engine::Engine::current_or_null();
  if (!engine) return nullptr;
  std::string_view root_name = trim(target_path);
  std::string_view child_path;
  // Only the first slash splits: " Canvas / Popup/Title " gives the root "Canvas" and the rest
  // "Popup/Title". Blanks around later slashes stay part of the names.
  if (const auto slash = target_path.find('/'); slash != std::string_view::npos) {
    root_name = trim(target_path.substr(0, slash));
    child_path = trim(target_path.substr(slash + 1));
  }
  std::vector<engine::GameObject*> local;
  // The instance's buffer is reused to save an allocation per lookup; it is emptied again below so
  // that no object pointers linger between calls.
  std::vector<engine::GameObject*>& roots = instance ? instance->rgo_buffer : local;
  roots.clear();
  const engine::Scene& scene = engine->scenes().active_scene();
  for (size_t i = 0; i < scene.root_count(); ++i) roots.push_back(scene.root(i));
  engine::GameObject* found = nullptr;
  for (auto* root : roots) {
    if (root->name() == root_name) {
      // The first root of that name wins; a later root with the same name is not tried, even if
      // the child path is missing below this one.
      found = root;
      break;
    }
  }
  roots.clear();
  if (!found || child_path.empty()) return found;
  return found->find_child(child_path);
}

std::optional<std::vector<engine::GameObject*>> get_go_at_tagpath(const TagPath& tp) {
  std::vector<engine::GameObject*> out;
  if (!tp.tag.empty()) {
    if (!engine::Engine::current_or_null()) return std::nullopt;
    auto tagged = engine::GameObject::find_objects_with_tag(tp.tag);
    if (tagged.empty()) return std::nullopt;
    if (tp.path.empty()) return tagged;
    for (auto* go : tagged) {
      // Tagged objects without such a child are left out, so the result can be shorter than the
      // tagged list.
      if (auto* below = go->find_child(tp.path)) out.push_back(below);
    }
  } else if (auto* go = get_go_at_path(tp.path)) {
    out.push_back(go);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

void update_sorting_layer(engine::RenderComponent& renderer, std::string_view matching, std::string_view replacement) {
  if (renderer.sorting_layer == matching) renderer.sorting_layer = std::string(replacement);
  // A mask's list is checked separately from its own layer, so a mask may have either one changed
  // without the other.
  if (auto* mask = dynamic_cast<engine::SpriteMask*>(&renderer)) {
    for (auto& layer : mask->layers) {
      if (layer == matching) layer = std::string(replacement);
    }
  }
}

void update_sorting_layers(engine::GameObject& go, std::string_view matching_sorting_layer_name,
                           std::string_view new_sorting_layer_name) {
  walk_sorting_layers(go, matching_sorting_layer_name, new_sorting_layer_name);
}

}  // namespace Tovu::Util
