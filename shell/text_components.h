#pragma once
// Small components that screens and popups put on their text objects: mirrors that
// copy one text into another with substitutions (TextCloner for UI text,
// TextCloner_Mesh for world labels), a clock icon that ticks whenever a timer text
// changes (Utility::ClockIconSync), and the character filters of the player-name
// and team-name inputs. None is called by game logic: the engine enables and
// disables them with their objects and the global text-changed notification
// (engine/core/text_changed.h) drives them.
//
//   {"type": "TextCloner", "properties": {"replace_list": [{"find_str": ":", "replace_str": ""}]},
//    "references": {"txt_source": "Timer/Text"}}

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/text_changed.h"
#include "engine/render/template_bindable.h"

#include <nlohmann/json_fwd.hpp>

namespace engine {
class ComponentRegistry;
class TemplateSchema;
class Text;
class TextLabel;
}  // namespace engine

namespace Tovu {

namespace text_detail {

struct ReplaceTuple {
  std::string find_str;
  std::string replace_str;
};

// The source text with every pair applied in order, each to the result of the one
// before (exact, case-sensitive). A pair with an empty find text is skipped.
std::string apply_replacements(std::string text, const std::vector<ReplaceTuple>& pairs);
std::vector<ReplaceTuple> read_replace_list(const nlohmann::ordered_json& settings);

// Follows the text-changed notification while its owner is enabled.
class TextChangedSubscription {
 public:
  ~TextChangedSubscription() { stop(); }
  void start(engine::TextChanged::Listener on_changed);
  void stop();

 private:
  uint64_t id_ = 0;
};

}  // namespace text_detail

class TextCloner final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(TextCloner)
  using ReplaceTuple = text_detail::ReplaceTuple;

  TextCloner() = default;
  TextCloner(const TextCloner& other);

  engine::Ref<engine::Text> txt_source;
  engine::Ref<engine::Text> txt;
  std::vector<ReplaceTuple> replace_list;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

  void ON_TEXT_CHANGED(engine::Component& object);

 protected:
  void awake() override;
  void on_enable() override;
  void on_disable() override;

 private:
  void copy();
  text_detail::TextChangedSubscription subscription_;
};

class TextCloner_Mesh final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(TextCloner_Mesh)
  using ReplaceTuple = text_detail::ReplaceTuple;

  TextCloner_Mesh() = default;
  TextCloner_Mesh(const TextCloner_Mesh& other);

  engine::Ref<engine::TextLabel> txt_source;
  engine::Ref<engine::TextLabel> txt;
  std::vector<ReplaceTuple> replace_list;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

  void ON_TEXT_CHANGED(engine::Component& object);

 protected:
  void awake() override;
  void on_enable() override;
  void on_disable() override;

 private:
  void copy();
  text_detail::TextChangedSubscription subscription_;
};

namespace Utility {

// Plays "Clock_Tick_1" .. "Clock_Tick_4" in turn on its object's clip player each
// time the timer text shows something new.
class ClockIconSync final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(ClockIconSync)

  ClockIconSync() = default;
  ClockIconSync(const ClockIconSync& other);

  engine::Ref<engine::Text> txt_source;
  int32_t anim_index = 1;
  std::optional<std::string> last_text;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

  void ON_TEXT_CHANGED(engine::Component& object);

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  void handle();
  text_detail::TextChangedSubscription subscription_;
};

}  // namespace Utility

// The name filters of the player-name and team-name inputs (one rule): letters of
// any script, decimal digits of any script and space separators are allowed, up to
// 16 UTF-16 units; any other unit is refused with a message, one past the limit
// silently. On an input field's object they install themselves as its validator.
class TextValidator_PlayerName final : public engine::Component {
  ENGINE_COMPONENT(TextValidator_PlayerName)

  static constexpr int32_t MAX_LENGTH = 16;
  static constexpr const char* NOT_SUPPORTED = "This character is not supported!";

  // The unit to insert, or 0 to refuse it.
  static char16_t Validate(std::string_view text, int caret, char16_t unit);

 protected:
  void awake() override;
};

class TextValidator_TeamName final : public engine::Component {
  ENGINE_COMPONENT(TextValidator_TeamName)

  static char16_t Validate(std::string_view text, int caret, char16_t unit) {
    return TextValidator_PlayerName::Validate(text, caret, unit);
  }

 protected:
  void awake() override;
};

void register_text_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
