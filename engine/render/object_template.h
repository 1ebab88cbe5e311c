#pragma once
// A template: a tree of objects with names, activity, tags, transforms and
// components (by registered type name, with property values, references to other
// objects of the tree by path and event bindings to handlers by name), read from
// JSON under data/templates/ (format in data/templates/README.md). Instantiation
// builds the tree inactive, applies settings, resolves references and bindings,
// then activates it, so awake runs with everything in place.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Transform;

struct TemplateComponent {
  std::string type;
  bool enabled = true;
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  std::vector<std::pair<std::string, std::string>> references;  // field, object path
  std::vector<std::pair<std::string, std::string>> bindings;    // event, handler name
};

struct TemplateNode {
  std::string name;
  bool active = true;
  std::optional<std::string> tag;
  Vec3 position;
  Vec3 rotation;  // Euler degrees
  Vec3 scale = Vec3::one();
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;
};

// How handler names from templates reach the game: whether a name is known, and
// calling it. The game supplies both (its call registry); the engine knows none.
struct HandlerLookup {
  std::function<bool(std::string_view)> is_known;
  std::function<void(std::string_view)> invoke;
};

class ObjectTemplate {
 public:
  // Parses a template; none with the problems (each "path: what") in errors.
  static std::optional<ObjectTemplate> parse(std::string_view text, std::vector<std::string>* errors);
  static std::optional<ObjectTemplate> from_json(const nlohmann::ordered_json& json, std::vector<std::string>* errors);

  const TemplateNode& root() const { return root_; }
  const std::string& name() const { return root_.name; }

  // The node at a path below the root ("" is the root itself, "A/B" a descendant).
  const TemplateNode* find(std::string_view path) const;

  // Builds the tree under parent (or as a root of the current scene). Unknown
  // component types, reference fields, events and handler names are logged
  // ("[template] <name>: ...") and skipped; the rest is built.
  GameObject* instantiate(Transform* parent, const HandlerLookup& handlers) const;

 private:
  TemplateNode root_;
};

}  // namespace engine
