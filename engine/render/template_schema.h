#pragma once
// What templates may say about each component type: its properties and their
// kinds, the fields that take object references by path, the events that can be
// bound to handlers by name, and the clips (with the events in them) the type
// needs from the clip player on its object. Each layer declares its own types
// when it registers them; the template validator checks against this.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PropertyKind {
  Any,
  Bool,
  Integer,
  Number,
  Text,
  Sprite,      // a sprite name of the catalogue
  Color,       // "#rrggbb[aa]" or [r, g, b(, a)]
  Vec2,        // [x, y]
  Vec3,        // [x, y, z]
  Rect,        // [x, y, w, h]
  Range,       // a number or [min, max]
  Text_List,   // [text, ...]
  Layer_List,  // [sorting layer name, ...]
  Sorting_Layer,
  Material,
  Clip_List,   // [clip name, ...] of the clips under data/clips
  Point_List,  // [[x, y], ...]
  Object,      // a JSON object, checked by the component
  Array,       // a JSON array, checked by the component
};

const char* property_kind_name(PropertyKind kind);

struct PropertySpec {
  std::string name;
  PropertyKind kind = PropertyKind::Any;
};

struct RequiredClip {
  std::string clip;
  std::vector<std::string> events;  // method names the clip must fire
};

struct ComponentSchema {
  std::string type;
  std::vector<PropertySpec> properties;
  std::vector<std::string> references;
  std::vector<std::string> events;
  std::vector<RequiredClip> required_clips;

  const PropertySpec* property(std::string_view name) const;
  bool has_reference(std::string_view name) const;
  bool has_event(std::string_view name) const;
};

class TemplateSchema {
 public:
  // Replaces an earlier declaration of the same type.
  void declare(ComponentSchema schema);
  const ComponentSchema* find(std::string_view type) const;
  std::vector<std::string> types() const;

 private:
  std::map<std::string, ComponentSchema, std::less<>> schemas_;
};

}  // namespace engine
