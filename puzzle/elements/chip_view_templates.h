#pragma once
// ChipViewTemplates: the template objects of the chip views, built from the shipped
// list "chip_views/templates" (format in data/chip_views/README.md): per template
// name the view component's type, its clips (read through the clip library) and its
// dust colours. The templates hang inactive under one root object; the chip view
// pools copy them.
//
// Built once by the puzzle screen's one-time set-up.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "engine/core/object.h"

namespace engine {
class ClipLibrary;
class ComponentRegistry;
class Engine;
class GameObject;
}  // namespace engine

namespace Tovu {

class ChipDefinitionSet;

class ChipViewTemplates {
 public:
  static constexpr const char* RESOURCE = "chip_views/templates";

  ChipViewTemplates() = default;
  ~ChipViewTemplates();
  ChipViewTemplates(const ChipViewTemplates&) = delete;
  ChipViewTemplates& operator=(const ChipViewTemplates&) = delete;

  // Reads the shipped list; the cause when it is missing or malformed.
  std::optional<std::string> load(engine::Engine& engine);
  // Builds templates from a list given as a value (tests, tools).
  std::optional<std::string> build(engine::Engine& engine, const Value& list);

  engine::GameObject* find(std::string_view name) const;

  // What a view kind needs of its template: clips by name, and events (clip,
  // method) that its clips must call. Kinds without needs answer null.
  struct KindNeeds {
    std::vector<std::string> clips;
    std::vector<std::pair<std::string, std::string>> events;
  };
  static const KindNeeds* needs_of(std::string_view component);
  // Every template of a list against its kind's needs, the clips read through the
  // library: a clip the template does not list or that cannot be read, an event a
  // clip lacks; with a registry also every event of the template's clips that its
  // view type's clip-event table does not answer. One line per problem, naming the
  // template.
  static std::vector<std::string> check_templates(const Value& list, engine::ClipLibrary& clips,
                                                  const engine::ComponentRegistry* registry = nullptr);

  // The definitions' view names against a template list (the form of RESOURCE): a
  // missing view or pool template, an idle or reset clip the view lacks. One line
  // per problem, naming the chip id.
  static std::vector<std::string> check_definitions(const ChipDefinitionSet& defs, const Value& list);
  size_t size() const { return templates_.size(); }

 private:
  engine::Ref<engine::GameObject> root_;
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> templates_;
};

}  // namespace Tovu
