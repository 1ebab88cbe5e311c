/*
 * Answers what a template may say about a component type. declare() files a ComponentSchema under
 * its type name, find() hands it out for reading, and the lookups on the schema itself then check
 * single property, reference and event names. An unknown name is an ordinary answer, nullptr or
 * false, and not an error.
 */
#include "engine/render/template_schema.h"

#include <algorithm>

namespace engine {

const char* property_kind_name(PropertyKind kind) {
  switch (kind) {
    case PropertyKind::Any: return "any value";
    case PropertyKind::Bool: return "true or false";
    case PropertyKind::Integer: return "an integer";
    case PropertyKind::Number: return "a number";
    case PropertyKind::Text: return "a text";
    case PropertyKind::Sprite: return "a sprite name";
    case PropertyKind::Color: return "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])";
    case PropertyKind::Vec2: return "[x, y]";
    case PropertyKind::Vec3: return "[x, y, z]";
    case PropertyKind::Rect: return "[x, y, width, height]";
    case PropertyKind::Range: return "a number or [min, max]";
    case PropertyKind::Text_List: return "a list of texts";
    case PropertyKind::Layer_List: return "a list of sorting layer names";
    case PropertyKind::Sorting_Layer: return "a sorting layer name";
    case PropertyKind::Material: return "a material name";
    case PropertyKind::Clip_List: return "a list of clip names";
    case PropertyKind::Point_List: return "a list of [x, y] points";
    case PropertyKind::Object: return "an object";
    case PropertyKind::Array: return "a list";
  }
  // Every enumerator has a case and there is no default, so a compiler can warn about a kind added
  // without a text.
  return "a value";
}

const PropertySpec* ComponentSchema::property(std::string_view name) const {
  for (const auto& p : properties) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool ComponentSchema::has_reference(std::string_view name) const {
  // A declared name ending in "*" stands for every name that starts like it (lists
  // of references by numbered fields, "records.0.icon").
  return std::any_of(references.begin(), references.end(), [name](const std::string& r) {
    // With "records.*" the prefix is "records.", so "records.0.icon" matches and "record" does
    // not.
    return r == name ||
           (!r.empty() && r.back() == '*' && name.starts_with(std::string_view(r).substr(0, r.size() - 1)));
  });
}

bool ComponentSchema::has_event(std::string_view name) const {
  return std::find(events.begin(), events.end(), name) != events.end();
}

void TemplateSchema::declare(ComponentSchema schema) {
  std::string type = schema.type;
  // Overwrites the whole entry: the properties of an earlier declaration are dropped, not merged.
  schemas_[type] = std::move(schema);
}

const ComponentSchema* TemplateSchema::find(std::string_view type) const {
  // std::less<> takes the string_view as it is. Map nodes stay put, so the pointer survives
  // declarations of other types.
  const auto it = schemas_.find(type);
  return it == schemas_.end() ? nullptr : &it->second;
}

std::vector<std::string> TemplateSchema::types() const {
  std::vector<std::string> list;
  for (const auto& [type, schema] : schemas_) list.push_back(type);
  return list;
}

}  // namespace engine
