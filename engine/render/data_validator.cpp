/*
 * Walks templates, clips and the sprite catalogue and gathers what is wrong as a list of issues
 * instead of stopping at the first. check_path and check_file decide what kind a file is and pass
 * its text to one of three checkers. A template is parsed and then walked node by node, with its
 * components compared against the schema and the libraries in context_. The checkers append to
 * issues_ through add, so one validator can be run over several paths and its results add up.
 * Component instances made to look up clip events are kept in probes_ for reuse.
 */
#include "engine/render/data_validator.h"

#include <algorithm>
#include <set>

#include "engine/anim/clip.h"
#include "engine/anim/clip_event_table.h"
#include "engine/core/component_registry.h"
#include "engine/core/files.h"
#include "engine/render/material.h"
#include "engine/render/settings_json.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_catalogue.h"
#include "engine/render/template_schema.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// An empty array passes, so an empty clip or layer list is valid.
bool all_strings(const Json& v) {
  return v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_string(); });
}

// Tests only the JSON shape of a value. Whether a sprite, layer, material or clip of that name
// exists is checked afterwards in check_component.
bool kind_matches(PropertyKind kind, const Json& v) {
  switch (kind) {
    case PropertyKind::Any: return true;
    case PropertyKind::Bool: return v.is_boolean();
    // A value written 3.0 is parsed as a floating-point number, so it fails here but passes as
    // Number.
    case PropertyKind::Integer: return v.is_number_integer();
    case PropertyKind::Number: return v.is_number();
    case PropertyKind::Text:
    case PropertyKind::Sprite:
    case PropertyKind::Sorting_Layer:
    case PropertyKind::Material: return v.is_string();
    case PropertyKind::Color: return SettingsJson::is_color(v);
    case PropertyKind::Vec2: return SettingsJson::is_vec2(v);
    case PropertyKind::Vec3:
      return v.is_array() && v.size() == 3 &&
             std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
    case PropertyKind::Rect:
      return v.is_array() && v.size() == 4 &&
             std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
    // A range may be one number or a pair.
    case PropertyKind::Range: return v.is_number() || SettingsJson::is_vec2(v);
    case PropertyKind::Text_List:
    case PropertyKind::Layer_List:
    case PropertyKind::Clip_List: return all_strings(v);
    case PropertyKind::Point_List:
      return v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& e) { return SettingsJson::is_vec2(e); });
    case PropertyKind::Object: return v.is_object();
    case PropertyKind::Array: return v.is_array();
  }
  return true;
}

bool under(const std::filesystem::path& file, std::string_view folder) {
  for (const auto& part : file.parent_path()) {
    if (part == folder) return true;
  }
  return false;
}

}  // namespace

std::string ValidationIssue::text() const { return file + ": " + path + ": " + message; }

void DataValidator::add(const std::string& file, const std::string& path, const std::string& message) {
  issues_.push_back(ValidationIssue{file, path, message});
}

// A text that does not parse yields only its parse errors, since there is no tree to walk.
void DataValidator::check_template(std::string_view text, const std::string& file) {
  ++files_checked_;
  std::vector<std::string> errors;
  const auto tree = ObjectTemplate::parse(text, &errors);
  if (!tree) {
    for (const auto& e : errors) {
      // Splits a parse error at its first ": " into path and message. One without a colon becomes
      // the path as a whole, with "invalid" as the message.
      const size_t colon = e.find(": ");
      add(file, e.substr(0, colon), colon == std::string::npos ? "invalid" : e.substr(colon + 2));
    }
    return;
  }
  check_node(tree->root(), *tree, file, tree->root().name);
}

// Finds out whether a component type handles a clip event by creating one instance of it and
// asking for its clip-event table. The instance is made on the first question about the type and
// reused for later ones.
bool DataValidator::type_handles(const std::string& type, std::string_view method) {
  auto it = probes_.find(type);
  if (it == probes_.end()) {
    std::unique_ptr<Component> probe;
    if (context_.registry && context_.registry->contains(type)) probe = context_.registry->create(type);
    // A null probe is stored too, so a type the registry does not know is looked up there only
    // once.
    it = probes_.emplace(type, std::move(probe)).first;
  }
  if (!it->second) return false;
  const ClipEventTable* table = ClipEventTable::find_table(*it->second);
  return table && table->find(method);
}

// Works in two steps: collect the clip names held by any component of this object, then look for a
// handler of each clip's events among the same components. The handler need not be the component
// that lists the clip. Without schema, clips or registry the question cannot be answered, so
// nothing is reported.
void DataValidator::check_clip_events(const TemplateNode& node, const std::string& file, const std::string& path) {
  if (!context_.schema || !context_.clips || !context_.registry) return;
  std::vector<std::string> held;
  for (const auto& c : node.components) {
    const ComponentSchema* schema = context_.schema->find(c.type);
    if (!schema) continue;
    for (const auto& [key, value] : c.properties.items()) {
      const PropertySpec* desc = schema->property(key);
      // Values of the wrong shape are passed over here because check_component reports them;
      // all_strings also guards the string reads below.
      if (!desc || desc->kind != PropertyKind::Clip_List || !all_strings(value)) continue;
      for (const auto& name : value) {
        // A vector with a search keeps the names in the order they were found and drops repeats,
        // so a clip listed by two components is reported on once.
        if (std::find(held.begin(), held.end(), name.get<std::string>()) == held.end()) {
          held.push_back(name.get<std::string>());
        }
      }
    }
  }
  for (const auto& name : held) {
    const ClipPtr clip = context_.clips->get(name);
    if (!clip) continue;  // reported as a missing clip
    for (size_t e = 0; e < clip->events().size(); ++e) {
      const ClipEvent& event = clip->events()[e];
      const std::string at = path + ".clips." + name + ".events[" + std::to_string(e) + "]";
      bool handled = false;
      for (const auto& c : node.components) {
        if (!type_handles(c.type, event.method)) continue;
        // Set before the argument check, so an event with bad arguments gets that message and not
        // also the one about a missing handler.
        handled = true;
        if (!context_.check_clip_event) continue;
        // The loop goes on after a match: when two components handle the event, each one's verdict
        // on its arguments is recorded.
        if (const auto problem = context_.check_clip_event(c.type, event)) {
          add(file, at, "event '" + event.method + "' of " + c.type + ": " + *problem);
        }
      }
      if (!handled) add(file, at, "no component of this object handles clip event '" + event.method + "'");
    }
  }
}

// Checks the object, then its children depth first. The path grows on the way down: component 0 of
// child Title under Root is reported as Root/Title.components[0](Camera) if its type is Camera.
void DataValidator::check_node(const TemplateNode& node, const ObjectTemplate& tree, const std::string& file,
                               const std::string& path) {
  check_clip_events(node, file, path);
  for (size_t i = 0; i < node.components.size(); ++i) {
    check_component(node.components[i], node, tree, file,
                    path + ".components[" + std::to_string(i) + "](" + node.components[i].type + ")");
  }
  // The set belongs to this one parent, so equal names under different parents are fine. A
  // repeated child is still checked itself.
  std::set<std::string> names;
  for (const auto& child : node.children) {
    // Paths name children, so two of one name make the second unreachable.
    if (!names.insert(child.name).second) add(file, path + "/" + child.name, "two children have this name");
    check_node(child, tree, file, path + "/" + child.name);
  }
}

// Checks one component's type, properties, references, bindings and required clips, in that order.
// It needs the whole tree to resolve references and the owning node to see which clips the
// neighbouring components hold.
void DataValidator::check_component(const TemplateComponent& c, const TemplateNode& node, const ObjectTemplate& tree,
                                    const std::string& file, const std::string& path) {
  if (context_.registry && !context_.registry->contains(c.type)) {
    add(file, path, "unknown component type '" + c.type + "'");
    // Nothing more can be said about an unknown type, so it gives one issue instead of one for
    // each of its properties.
    return;
  }
  const ComponentSchema* schema = context_.schema ? context_.schema->find(c.type) : nullptr;
  for (const auto& [key, value] : c.properties.items()) {
    const std::string at = path + ".properties." + key;
    // Without a schema for the type there is no kind to compare with, so properties are skipped,
    // while reference paths and handler names below are still checked.
    if (!schema) continue;
    const PropertySpec* desc = schema->property(key);
    if (!desc) {
      add(file, at, "unknown property '" + key + "' of " + c.type);
      continue;
    }
    if (!kind_matches(desc->kind, value)) {
      add(file, at, std::string("must be ") + property_kind_name(desc->kind));
      // Leaving here is what allows the string reads in the switch: get<std::string>() throws on a
      // value that is not a string.
      continue;
    }
    switch (desc->kind) {
      case PropertyKind::Sprite:
        // An empty sprite name is accepted without a lookup. Layer and material names get no such
        // exception and are looked up even when empty.
        if (context_.sprites && !value.get<std::string>().empty() && !context_.sprites->has(value.get<std::string>())) {
          add(file, at, "missing sprite '" + value.get<std::string>() + "'");
        }
        break;
      case PropertyKind::Sorting_Layer:
        if (context_.layers && !context_.layers->find(value.get<std::string>())) {
          add(file, at, "unknown sorting layer '" + value.get<std::string>() + "'");
        }
        break;
      case PropertyKind::Layer_List:
        for (const auto& layer : value) {
          if (context_.layers && !context_.layers->find(layer.get<std::string>())) {
            add(file, at, "unknown sorting layer '" + layer.get<std::string>() + "'");
          }
        }
        break;
      case PropertyKind::Material:
        if (context_.materials && !context_.materials->has(value.get<std::string>())) {
          add(file, at, "unknown material '" + value.get<std::string>() + "'");
        }
        break;
      case PropertyKind::Clip_List:
        for (const auto& clip : value) {
          if (context_.clips && !context_.clips->get(clip.get<std::string>())) {
            add(file, at, "missing clip '" + clip.get<std::string>() + "'");
          }
        }
        break;
      default: break;
    }
  }
  for (const auto& [field, target] : c.references) {
    const std::string at = path + ".references." + field;
    if (schema && !schema->has_reference(field)) add(file, at, "unknown reference field '" + field + "' of " + c.type);
    // Independent of the field check above, so a reference with an unknown field and a bad path
    // gives two issues.
    if (!tree.find(target)) add(file, at, "broken object path '" + target + "'");
  }
  for (const auto& [event, handler] : c.bindings) {
    const std::string at = path + ".bindings." + event;
    if (schema && !schema->has_event(event)) add(file, at, "unknown event '" + event + "' of " + c.type);
    if (context_.handler_known && !context_.handler_known(handler)) add(file, at, "unknown handler '" + handler + "'");
  }
  // A non-null schema came from context_.schema, so that pointer can be used below without another
  // test.
  if (!schema || schema->required_clips.empty()) return;
  // The clips the object's players hold: every clip list property on the object.
  std::set<std::string> held;
  for (const auto& other : node.components) {
    const ComponentSchema* other_schema = context_.schema->find(other.type);
    if (!other_schema) continue;
    for (const auto& [key, value] : other.properties.items()) {
      const PropertySpec* desc = other_schema->property(key);
      // Repeats the kind and shape test because other components may hold malformed lists, and
      // name.get would throw on them.
      if (desc && desc->kind == PropertyKind::Clip_List && all_strings(value)) {
        for (const auto& name : value) held.insert(name.get<std::string>());
      }
    }
  }
  // A required clip must be listed on the object and must contain the events the type relies on.
  // If it is not listed, its events are not examined.
  for (const RequiredClip& required : schema->required_clips) {
    if (!held.contains(required.clip)) {
      add(file, path, c.type + " needs clip '" + required.clip + "' on its object's clip player");
      continue;
    }
    const ClipPtr clip = context_.clips ? context_.clips->get(required.clip) : nullptr;
    if (!clip) continue;  // reported as a missing clip above
    for (const auto& method : required.events) {
      // One event with the method name is enough; its time and arguments play no part here.
      const bool found = std::any_of(clip->events().begin(), clip->events().end(),
                                     [&](const ClipEvent& e) { return e.method == method; });
      if (!found)
        add(file, path, "clip '" + required.clip + "' lacks event '" + method + "' that " + c.type + " needs");
    }
  }
}

// Checks that a clip parses, that its name agrees with its file and that its sprite keys name
// known sprites. A broken clip stops after one issue, at path "$", which stands for the whole
// file.
void DataValidator::check_clip(std::string_view text, const std::string& file, std::string_view name) {
  ++files_checked_;
  std::string error;
  const auto clip = Clip::parse(text, &error);
  if (!clip) {
    add(file, "$", "broken clip: " + error);
    return;
  }
  if (!name.empty() && clip->name() != name) {
    add(file, "name", "the clip is named '" + clip->name() + "' but its file '" + std::string(name) + "'");
  }
  if (!context_.sprites) return;
  for (size_t t = 0; t < clip->tracks().size(); ++t) {
    for (const auto& [time, sprite] : clip->tracks()[t].sprite_keys) {
      // A key with an empty sprite name is valid and is not looked up.
      if (!sprite.empty() && !context_.sprites->has(sprite)) {
        add(file, "tracks[" + std::to_string(t) + "]", "missing sprite '" + sprite + "'");
      }
    }
  }
}

// Loads the text into a temporary catalogue just to collect its errors, so context_.sprites stays
// as it was.
void DataValidator::check_catalogue(std::string_view text, const std::string& file) {
  ++files_checked_;
  SpriteCatalogue catalogue;
  catalogue.load_text(text, file, std::nullopt);
  // The first file.size() + 2 characters are the file name and ": ", which add supplies again. For
  // a.json, "a.json: hero: no size" becomes path "hero" and message "no size". The min keeps
  // substr from throwing when an error is shorter than that prefix.
  for (const auto& e : catalogue.errors()) {
    // Catalogue errors read "file: path: what".
    const std::string rest = e.substr(std::min(e.size(), file.size() + 2));
    const size_t colon = rest.find(": ");
    add(file, rest.substr(0, colon), colon == std::string::npos ? rest : rest.substr(colon + 2));
  }
}

// Used for files found in a folder, where location decides the kind. Files of no known kind are
// dropped before being read, so they are neither reported nor counted.
void DataValidator::check_file(const std::filesystem::path& file) {
  if (file.extension() != ".json") return;
  const bool is_catalogue = file.filename() == "catalogue.json" && file.parent_path().filename() == "sprites";
  const bool is_template = under(file, "templates");
  const bool is_clip = under(file, "clips");
  if (!is_catalogue && !is_template && !is_clip) return;
  const auto text = Files::read_file_text(file);
  if (!text) {
    add(file.string(), "$", "cannot be read");
    return;
  }
  // The order settles overlaps: the catalogue comes first, and a file under both templates and
  // clips is treated as a template.
  if (is_catalogue) {
    check_catalogue(*text, file.string());
  } else if (is_template) {
    check_template(*text, file.string());
  } else {
    check_clip(*text, file.string(), file.stem().string());
  }
}

// A single file is classified by its content, a folder's files by where they lie, through
// check_file. A path that is neither gives an issue rather than an exception.
void DataValidator::check_path(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    // A file given by name is checked whatever folder it is in, told by content.
    const auto text = Files::read_file_text(path);
    if (!text) {
      add(path.string(), "$", "cannot be read");
      return;
    }
    // With exceptions off, malformed JSON gives a discarded value for which is_object() is false.
    // Unless it is named catalogue.json, such a file goes to check_template, the fallback for
    // whatever is not recognised.
    const auto json = Json::parse(*text, nullptr, false);
    if (path.filename() == "catalogue.json" || (json.is_object() && json.contains("sprites"))) {
      check_catalogue(*text, path.string());
    } else if (json.is_object() && json.contains("length")) {
      check_clip(*text, path.string(), path.stem().string());
    } else {
      check_template(*text, path.string());
    }
    return;
  }
  if (!std::filesystem::is_directory(path, ec)) {
    add(path.string(), "$", "no such file or folder");
    return;
  }
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Directory iteration has no specified order; sorting makes the issues come out in the same
  // order on each run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) check_file(file);
}

}  // namespace engine
