/*
 * Parses JSON into a tree of object descriptions and builds live game objects from it. Parsing
 * gathers its errors and yields a template only when there are none. Instantiating goes in two
 * stages: the tree is created under an inactive root with settings applied, then references and
 * event bindings are connected, and last the root gets its own active state. Problems in this
 * second half are logged and skipped, so a root object is still returned.
 */
#include "engine/render/object_template.h"

#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/template_bindable.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// Writes out only on success. With default_z 1 and numbers allowed, 2 gives (2, 2, 2) and [2, 3]
// gives (2, 3, 1); scale uses this so that a missing z does not flatten the object.
bool read_vec3(const Json& v, Vec3& out, float default_z, bool allow_number) {
  if (allow_number && v.is_number()) {
    const float f = v.get<float>();
    out = Vec3{f, f, f};
    return true;
  }
  if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
  for (const auto& n : v) {
    if (!n.is_number()) return false;
  }
  out = Vec3{v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : default_z};
  return true;
}

// Pairs keep their order in the JSON. On failure out may already hold the earlier pairs, so the
// caller must discard it.
bool read_pairs(const Json& v, std::vector<std::pair<std::string, std::string>>& out) {
  if (!v.is_object()) return false;
  for (const auto& [key, value] : v.items()) {
    if (!value.is_string()) return false;
    out.emplace_back(key, value.get<std::string>());
  }
  return true;
}

// Goes on after a bad field so that one parse reports the component's other mistakes too. The
// caller keeps out only when this returns true.
bool parse_component(const Json& json, const std::string& where, TemplateComponent& out,
                     std::vector<std::string>& errors) {
  if (!json.is_object()) {
    errors.push_back(where + ": a component must be an object");
    return false;
  }
  bool ok = true;
  for (const auto& [key, value] : json.items()) {
    if (key == "type") {
      if (!value.is_string() || value.get<std::string>().empty()) {
        errors.push_back(where + ".type: must be a component type name");
        ok = false;
      } else {
        out.type = value.get<std::string>();
      }
    } else if (key == "enabled") {
      if (!value.is_boolean()) {
        errors.push_back(where + ".enabled: must be true or false");
        ok = false;
      } else {
        out.enabled = value.get<bool>();
      }
    } else if (key == "properties") {
      if (!value.is_object()) {
        errors.push_back(where + ".properties: must be an object");
        ok = false;
      } else {
        out.properties = value;
      }
    } else if (key == "references") {
      if (!read_pairs(value, out.references)) {
        errors.push_back(where + ".references: must map fields to object paths");
        ok = false;
      }
    } else if (key == "bindings") {
      if (!read_pairs(value, out.bindings)) {
        errors.push_back(where + ".bindings: must map events to handler names");
        ok = false;
      }
    } else {
      errors.push_back(where + ": unknown field \"" + key + "\"");
      ok = false;
    }
  }
  // Reported only when nothing else failed, so an invalid "type" does not produce a second message
  // about a missing one.
  if (out.type.empty() && ok) {
    errors.push_back(where + ": no \"type\"");
    ok = false;
  }
  return ok;
}

// Reads one object and, by recursion, its children. An error anywhere below makes this node fail
// too, so a single bad grandchild rejects the whole template, yet the siblings are still checked
// and their errors collected.
bool parse_node(const Json& json, const std::string& where, TemplateNode& out, std::vector<std::string>& errors) {
  if (!json.is_object()) {
    errors.push_back(where + ": an object must be a JSON object");
    return false;
  }
  bool ok = true;
  // Records the error without leaving parse_node; branches that cannot go on use continue to reach
  // the next key.
  auto fail = [&](const std::string& what) {
    errors.push_back(where + what);
    ok = false;
  };
  for (const auto& [key, value] : json.items()) {
    if (key == "name") {
      // The slash is refused because object paths use it as the separator, and such a name could
      // never be matched by find_node.
      if (!value.is_string() || value.get<std::string>().empty() ||
          value.get<std::string>().find('/') != std::string::npos) {
        fail(".name: must be a non-empty name without '/'");
      } else {
        out.name = value.get<std::string>();
      }
    } else if (key == "active") {
      if (!value.is_boolean()) fail(".active: must be true or false");
      if (value.is_boolean()) out.active = value.get<bool>();
    } else if (key == "tag") {
      if (!value.is_string()) fail(".tag: must be a text");
      if (value.is_string()) out.tag = value.get<std::string>();
    } else if (key == "transform") {
      if (!value.is_object()) {
        fail(".transform: must be an object");
        continue;
      }
      for (const auto& [field, v] : value.items()) {
        if (field == "position") {
          if (!read_vec3(v, out.position, 0, false)) fail(".transform.position: must be [x, y] or [x, y, z]");
        } else if (field == "rotation") {
          if (v.is_number()) {
            out.rotation = Vec3{0, 0, v.get<float>()};
          } else if (!read_vec3(v, out.rotation, 0, false)) {
            fail(".transform.rotation: must be degrees about z or [x, y, z]");
          }
        } else if (field == "scale") {
          if (!read_vec3(v, out.scale, 1, true)) fail(".transform.scale: must be a number, [x, y] or [x, y, z]");
        } else {
          fail(".transform: unknown field \"" + field + "\"");
        }
      }
    } else if (key == "components") {
      if (!value.is_array()) {
        fail(".components: must be a list");
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        TemplateComponent c;
        const std::string at = where + ".components[" + std::to_string(i) + "]";
        if (parse_component(value[i], at, c, errors)) {
          out.components.push_back(std::move(c));
        } else {
          ok = false;
        }
      }
    } else if (key == "children") {
      if (!value.is_array()) {
        fail(".children: must be a list");
        continue;
      }
      for (const auto& child_json : value) {
        TemplateNode child;
        // The name goes into the error path, as in "Menu/Title.tag". A child without a text name
        // gets a number in brackets instead, since it still needs a place in the messages.
        const std::string child_name =
            child_json.is_object() && child_json.contains("name") && child_json["name"].is_string()
                ? child_json["name"].get<std::string>()
                : "[" + std::to_string(out.children.size()) + "]";
        if (parse_node(child_json, where + "/" + child_name, child, errors)) {
          out.children.push_back(std::move(child));
        } else {
          ok = false;
        }
      }
    } else {
      fail(": unknown field \"" + key + "\"");
    }
  }
  if (out.name.empty() && ok) fail(": no \"name\"");
  return ok;
}

// Follows one path step per call: "Panel/Title" looks for "Panel" among the children, then for
// "Title" below it. An empty path is the node itself. The first child with the matching name
// decides, so a later sibling of the same name is not searched.
const TemplateNode* find_node(const TemplateNode& node, std::string_view path) {
  if (path.empty()) return &node;
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& child : node.children) {
    if (child.name == head) {
      return slash == std::string_view::npos ? &child : find_node(child, path.substr(slash + 1));
    }
  }
  return nullptr;
}

// A created component waiting for its references and bindings. The desc pointer leads into the
// template's own tree, so that tree must not change or go away before the second stage ends.
struct Pending {
  Component* component;
  const TemplateComponent* desc;
};

// Creates the object, then its components, then its children, and appends to pending in that
// order. Connecting waits until the whole tree exists, because a reference may point to an object
// that is built later.
GameObject* build(const TemplateNode& node, Transform* parent, std::vector<Pending>& pending,
                  const std::string& template_name, bool is_root) {
  GameObject* object = GameObject::create(node.name, parent);
  // The root stays inactive while the tree is built, so no awake runs before
  // settings, references and bindings are in place.
  if (is_root) object->set_active(false);
  if (node.tag) object->set_tag(*node.tag);
  Transform& t = object->transform();
  t.set_local_position(node.position);
  t.set_local_euler_angles(node.rotation);
  t.set_local_scale(node.scale);
  for (const auto& desc : node.components) {
    // An unregistered type costs only this component: the error is logged, and the rest of the
    // object and its children are still built.
    Component* c =
        object->engine().components().contains(desc.type) ? object->add_component_by_name(desc.type) : nullptr;
    if (!c) {
      Log::error("[template] " + template_name + ": unknown component type '" + desc.type + "' on " + node.name);
      continue;
    }
    c->apply_settings(desc.properties);
    c->set_enabled(desc.enabled);
    pending.push_back(Pending{c, &desc});
  }
  for (const auto& child : node.children) {
    GameObject* g = build(child, &t, pending, template_name, false);
    // Applied after the child's own subtree is built. The root's flag is not handled here, as
    // instantiate sets it at the very end.
    if (!child.active) g->set_active(false);
  }
  return object;
}

}  // namespace

std::optional<ObjectTemplate> ObjectTemplate::parse(std::string_view text, std::vector<std::string>* errors) {
  const auto json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    if (errors) errors->push_back("$: not valid JSON");
    return std::nullopt;
  }
  return from_json(json, errors);
}

std::optional<ObjectTemplate> ObjectTemplate::from_json(const nlohmann::ordered_json& json,
                                                        std::vector<std::string>* errors) {
  // Errors are gathered here because the caller may pass null, while parse_node needs a list to
  // write to.
  std::vector<std::string> local;
  ObjectTemplate t;
  // Error paths begin with the root's name if it is usable, otherwise with "$".
  std::string root = "$";
  if (json.is_object() && json.contains("name") && json["name"].is_string()) {
    const auto name = json["name"].get<std::string>();
    if (!name.empty() && name.find('/') == std::string::npos) root = name;
  }
  if (!parse_node(json, root, t.root_, local)) {
    if (errors) errors->insert(errors->end(), local.begin(), local.end());
    return std::nullopt;
  }
  return t;
}

const TemplateNode* ObjectTemplate::find(std::string_view path) const { return find_node(root_, path); }

GameObject* ObjectTemplate::instantiate(Transform* parent, const HandlerLookup& handlers) const {
  std::vector<Pending> pending;
  GameObject* root = build(root_, parent, pending, root_.name, true);
  for (const Pending& p : pending) {
    // Null when the component does not implement the interface; each reference to an existing
    // object, and each binding to a known handler, is then logged as unsupported.
    auto* bindable = dynamic_cast<TemplateBindable*>(p.component);
    for (const auto& [field, path] : p.desc->references) {
      // An empty path refers to the root of this new instance, and other paths are looked up from
      // that root.
      GameObject* target = path.empty() ? root : root->find_child(path);
      if (!target) {
        Log::error("[template] " + root_.name + ": broken object path '" + path + "' for " + p.desc->type + "." +
                   field);
      } else if (!bindable || !bindable->set_reference(field, *target)) {
        Log::error("[template] " + root_.name + ": " + p.desc->type + " has no reference field '" + field + "'");
      }
    }
    for (const auto& [event, handler] : p.desc->bindings) {
      // Without an is_known function every handler counts as unknown, so nothing is bound.
      if (!handlers.is_known || !handlers.is_known(handler)) {
        Log::error("[template] " + root_.name + ": unknown handler '" + handler + "' for " + p.desc->type + "." +
                   event);
        continue;
      }
      // The callback captures copies of the function and the name, since it can run after this
      // call has returned and the handlers reference may no longer be valid.
      auto invoke = handlers.invoke;
      std::string name = handler;
      const bool bound = bindable && bindable->bind_event(event, [invoke, name] {
        if (invoke) invoke(name);
      });
      if (!bound) Log::error("[template] " + root_.name + ": " + p.desc->type + " has no event '" + event + "'");
      // Only bindings that the component accepted are listed, one entry per event, so a handler
      // used for two events appears twice.
      if (bound) bindable->bound_handlers.push_back(handler);
    }
  }
  // Must stay after the loop: activating earlier would let components wake before their references
  // and bindings are set. A template whose root is marked inactive is returned inactive.
  root->set_active(root_.active);
  return root;
}

}  // namespace engine
