/*
 * Provides label components that follow another label's text, and validators for typed names. The
 * two cloners and ClockIconSync share one pattern: on_enable subscribes to the global text-changed
 * event and handles the current source once, ON_TEXT_CHANGED filters for that source, and
 * on_disable unsubscribes. Template loading fills them through apply_settings and set_reference,
 * and cloning redirects the source in on_cloned. The validators instead install a function on the
 * InputField beside them in awake.
 */
#include "shell/text_components.h"

#include <unicode/uchar.h>

#include <nlohmann/json.hpp>

#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/template_schema.h"
#include "engine/render/text_label.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace Tovu {

namespace text_detail {

// Applies the pairs in list order, each to the result of the one before: "ab" with a->b, then b->c
// becomes "bb", then "cc". Within one pair the search goes on after the match, so inserted text is
// not searched again: "aaa" with aa->a gives "aa".
std::string apply_replacements(std::string text, const std::vector<ReplaceTuple>& pairs) {
  for (const ReplaceTuple& pair : pairs) {
    if (pair.find_str.empty()) {
      // Replacing "" would never end.
      engine::Log::warning("[text] replacement pair with an empty find text skipped");
      continue;
    }
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(pair.find_str); at != std::string::npos; at = text.find(pair.find_str, from)) {
      out.append(text, from, at - from);
      out += pair.replace_str;
      from = at + pair.find_str.size();
    }
    // Copies what follows the last match, or the whole text when nothing matched.
    out.append(text, from, std::string::npos);
    text = std::move(out);
  }
  return text;
}

// A missing or non-array list means no replacements, and entries that are not objects are ignored.
// An entry without find_str is kept with an empty one, which apply_replacements skips with a
// warning.
std::vector<ReplaceTuple> read_replace_list(const nlohmann::ordered_json& settings) {
  std::vector<ReplaceTuple> list;
  const auto it = settings.find("replace_list");
  if (it == settings.end() || !it->is_array()) return list;
  for (const auto& entry : *it) {
    if (!entry.is_object()) continue;
    ReplaceTuple pair;
    pair.find_str = entry.value("find_str", "");
    pair.replace_str = entry.value("replace_str", "");
    list.push_back(std::move(pair));
  }
  return list;
}

void TextChangedSubscription::start(engine::TextChanged::Listener on_changed) {
  // Ends an earlier subscription first, so enabling twice cannot leave a second listener whose id
  // is lost.
  stop();
  id_ = engine::TextChanged::add_listener(std::move(on_changed));
}

void TextChangedSubscription::stop() {
  // An id of 0 stands for no subscription, which makes repeated stops harmless.
  if (id_ != 0) engine::TextChanged::remove_listener(id_);
  id_ = 0;
}

}  // namespace text_detail

namespace {

// Subscribes a component's ON_TEXT_CHANGED through a weak reference.
template <class T>
engine::TextChanged::Listener forward_to(T* component) {
  // The listener may outlive the component; the weak reference then yields null and the event is
  // dropped.
  return [self = engine::Ref<T>(component)](engine::Component& object) {
    if (T* c = self.get()) c->ON_TEXT_CHANGED(object);
  };
}

}  // namespace

// ---- TextCloner ----

TextCloner::TextCloner(const TextCloner& other)
    : engine::Component(other),
      engine::TemplateBindable(other),
      txt_source(other.txt_source),
      replace_list(other.replace_list) {}

void TextCloner::apply_settings(const nlohmann::ordered_json& settings) {
  replace_list = text_detail::read_replace_list(settings);
}

bool TextCloner::set_reference(std::string_view field, engine::GameObject& target) {
  if (field != "txt_source") return false;
  // Null when the target has no Text. The field still counts as known, and the null checks before
  // copying keep the cloner idle.
  txt_source = target.get_component<engine::Text>();
  return true;
}

// The copy constructor took over the original's source; this swaps it for what the clone map
// gives, so a copied group can follow its own label.
void TextCloner::on_cloned(const engine::CloneMap& map) { txt_source = map.remap(txt_source.get()); }

void TextCloner::awake() { txt = get_component<engine::Text>(); }

void TextCloner::on_enable() {
  subscription_.start(forward_to(this));
  // Catches up with changes made while disabled, when no event was received.
  if (txt_source) copy();
}

void TextCloner::on_disable() { subscription_.stop(); }

void TextCloner::ON_TEXT_CHANGED(engine::Component& object) {
  // The event reports other labels' changes too, so only the source's own address counts.
  if (txt_source && &object == txt_source.get()) copy();
}

void TextCloner::copy() {
  // The layout is rebuilt from the new text before the next draw.
  if (txt && txt_source) txt->set_text(text_detail::apply_replacements(txt_source->text(), replace_list));
}

// ---- TextCloner_Mesh ----

TextCloner_Mesh::TextCloner_Mesh(const TextCloner_Mesh& other)
    : engine::Component(other),
      engine::TemplateBindable(other),
      txt_source(other.txt_source),
      replace_list(other.replace_list) {}

void TextCloner_Mesh::apply_settings(const nlohmann::ordered_json& settings) {
  replace_list = text_detail::read_replace_list(settings);
}

bool TextCloner_Mesh::set_reference(std::string_view field, engine::GameObject& target) {
  if (field != "txt_source") return false;
  // The same scheme as TextCloner, but between TextLabel components, whose text is read as a plain
  // member.
  txt_source = target.get_component<engine::TextLabel>();
  return true;
}

void TextCloner_Mesh::on_cloned(const engine::CloneMap& map) { txt_source = map.remap(txt_source.get()); }

void TextCloner_Mesh::awake() { txt = get_component<engine::TextLabel>(); }

void TextCloner_Mesh::on_enable() {
  subscription_.start(forward_to(this));
  if (txt_source) copy();
}

void TextCloner_Mesh::on_disable() { subscription_.stop(); }

void TextCloner_Mesh::ON_TEXT_CHANGED(engine::Component& object) {
  if (txt_source && &object == txt_source.get()) copy();
}

void TextCloner_Mesh::copy() {
  if (txt && txt_source) txt->set_text(text_detail::apply_replacements(txt_source->text, replace_list));
}

// ---- ClockIconSync ----

namespace Utility {

// subscription_ and last_text are not taken over: a clone subscribes for itself in on_enable,
// while it continues from the original's anim_index.
ClockIconSync::ClockIconSync(const ClockIconSync& other)
    : engine::Component(other),
      engine::TemplateBindable(other),
      txt_source(other.txt_source),
      anim_index(other.anim_index) {}

bool ClockIconSync::set_reference(std::string_view field, engine::GameObject& target) {
  if (field != "txt_source") return false;
  txt_source = target.get_component<engine::Text>();
  return true;
}

void ClockIconSync::on_cloned(const engine::CloneMap& map) { txt_source = map.remap(txt_source.get()); }

void ClockIconSync::on_enable() {
  subscription_.start(forward_to(this));
  if (txt_source) handle();
}

void ClockIconSync::on_disable() { subscription_.stop(); }

void ClockIconSync::ON_TEXT_CHANGED(engine::Component& object) {
  if (txt_source && &object == txt_source.get()) handle();
}

// Plays the next of four tick clips when the text really differs from the last one seen;
// re-enabling with an unchanged text does nothing. Callers must have checked txt_source.
void ClockIconSync::handle() {
  const std::string& text = txt_source->text();
  if (text != last_text) {
    engine::Log::info("[clock] tick: " + std::to_string(anim_index));
    if (auto* anim = get_component<engine::ClipPlayer>()) anim->play("Clock_Tick_" + std::to_string(anim_index));
    // Keeps the index in 1 to 4: after Clock_Tick_4 it becomes 5 and returns to 1. It advances
    // even when there is no ClipPlayer.
    if (++anim_index > 4) anim_index = 1;
  }
  last_text = text;
}

}  // namespace Utility

// ---- name validators ----

namespace {

// The length of UTF-8 text in UTF-16 units (a character outside the basic plane is two).
int32_t utf16_length(std::string_view text) {
  int32_t n = 0;
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // Counts each byte that is not a continuation byte (10xxxxxx), so once per character. A lead
    // byte from 0xF0 up starts a four-byte character and adds one more: "a", "é" and an emoji make
    // 1 + 1 + 2 = 4. This presumes well-formed UTF-8.
    if ((b & 0xC0) != 0x80) ++n;
    if (b >= 0xF0) ++n;
  }
  return n;
}

bool allowed_in_name(char16_t unit) {
  // A lone surrogate half is its own category (Cs), so every emoji is refused.
  switch (u_charType(static_cast<UChar32>(unit))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_SPACE_SEPARATOR: return true;
    // Refuses punctuation, symbols, combining marks and control characters such as tab. Letters
    // outside the basic plane arrive as surrogate halves and end up here as well.
    default: return false;
  }
}

void install_validator(engine::Component& self, engine::InputField::Validator validator) {
  if (auto* field = self.get_component<engine::InputField>()) field->validator = std::move(validator);
}

}  // namespace

char16_t TextValidator_PlayerName::Validate(std::string_view text, int caret, char16_t unit) {
  (void)caret;
  // Tested before the length, so an unsupported character brings up the message even in a full
  // field, while a character too many is refused silently.
  if (!allowed_in_name(unit)) {
    Util::show_message(NOT_SUPPORTED);
    return 0;
  }
  // Measures the text before insertion: at MAX_LENGTH - 1 units one more is accepted, at
  // MAX_LENGTH none.
  if (utf16_length(text) >= MAX_LENGTH) return 0;
  return unit;
}

void TextValidator_PlayerName::awake() { install_validator(*this, &TextValidator_PlayerName::Validate); }

void TextValidator_TeamName::awake() { install_validator(*this, &TextValidator_TeamName::Validate); }

void register_text_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<TextCloner>();
  registry.add<TextCloner_Mesh>();
  registry.add<Utility::ClockIconSync>();
  registry.add<TextValidator_PlayerName>();
  registry.add<TextValidator_TeamName>();
  if (!schema) return;
  using K = engine::PropertyKind;
  schema->declare({"TextCloner", {{"replace_list", K::Array}}, {"txt_source"}, {}, {}});
  schema->declare({"TextCloner_Mesh", {{"replace_list", K::Array}}, {"txt_source"}, {}, {}});
  // Declares no settings: anim_index is not offered to templates, though a clone takes over its
  // current value.
  schema->declare({"ClockIconSync", {}, {"txt_source"}, {}, {}});
  schema->declare({"TextValidator_PlayerName", {}, {}, {}, {}});
  schema->declare({"TextValidator_TeamName", {}, {}, {}, {}});
}

}  // namespace Tovu
