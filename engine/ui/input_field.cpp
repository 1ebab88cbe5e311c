/*
 * Edits one string of UTF-8 text while the field has the focus. Typed text and editing keys decode
 * the string to code points, change it at the caret, which counts code points rather than bytes,
 * and encode it again. A click or a selection leads to activate; Enter, Escape, a deselection or a
 * disable leads to deactivate, and input is refused without the focus. Changes end in show, which
 * pushes the state to the text, the placeholder and the caret graphic; listeners are invoked after
 * it, so they see the finished state.
 */
#include "engine/ui/input_field.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/utf8.h"
#include "engine/render/settings_json.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Code points of UTF-8 text; broken sequences are dropped.
std::u32string decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or an invalid
    // lead. For the bytes C3 A9 the length is 2, the lead leaves 3, and (3 << 6) | 0x29 gives
    // U+00E9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // A broken sequence skips just its lead byte, so a good character right behind it survives: 41
    // C3 42 decodes to "AB".
    i += ok ? len : 1;
    if (ok) out.push_back(cp);
  }
  return out;
}

std::string encode(std::u32string_view cps) {
  std::string out;
  for (char32_t cp : cps) engine::append_utf8(out, static_cast<uint32_t>(cp));
  return out;
}

}  // namespace

void InputField::apply_settings(const nlohmann::ordered_json& settings) {
  apply_selectable_settings(settings);
  const SettingsJson s(settings);
  // The limit is read before the text because set_text cuts the text to it. Loading settings does
  // not notify the listeners.
  s.read("character_limit", character_limit);
  std::string t = text_;
  s.read("text", t);
  set_text(std::move(t), false);
}

bool InputField::set_reference(std::string_view field, GameObject& target) {
  if (field == "text_component") {
    text_component = target.get_component<Text>();
  } else if (field == "placeholder") {
    placeholder = target.get_component<Graphic>();
  } else if (field == "caret_graphic") {
    caret_graphic = target.get_component<Graphic>();
  } else {
    return Selectable::set_reference(field, target);
  }
  show();
  return true;
}

void InputField::on_cloned(const CloneMap& map) {
  Selectable::on_cloned(map);
  // A copy that kept the source's pointers would show its text and caret in the source's
  // components.
  text_component = map.remap(text_component);
  placeholder = map.remap(placeholder);
  caret_graphic = map.remap(caret_graphic);
}

// Cuts the text to the limit in code points, so a multi-byte character is never split, and drops
// broken UTF-8 on the way. Setting the text it already has fires no event.
void InputField::set_text(std::string text, bool notify) {
  std::u32string cps = decode(text);
  if (character_limit > 0 && static_cast<int>(cps.size()) > character_limit) cps.resize(character_limit);
  text = encode(cps);
  // The caret is clamped before show runs, since show asks the text component for the place of
  // this caret index.
  caret_ = std::min(caret_, static_cast<int>(cps.size()));
  if (text == text_) return;
  text_ = std::move(text);
  show();
  if (notify) on_value_changed.invoke(text_);
}

void InputField::set_caret_position(int position) {
  caret_ = std::clamp(position, 0, utf8_length(text_));
  // Restarting the blink clock makes the caret visible right after a move.
  if (attached()) focus_time_ = game_object().engine().time().unscaled_time();
  show();
}

void InputField::activate() {
  // A click and a selection may both arrive for one tap; the second finds the focus set and does
  // nothing, so the caret stays where it is.
  if (focused_ || !is_interactable()) return;
  focused_ = true;
  caret_ = utf8_length(text_);
  if (attached()) focus_time_ = game_object().engine().time().unscaled_time();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  show();
}

void InputField::deactivate() {
  if (!focused_) return;
  // The focus is cleared before the event, so a listener that calls deactivate again returns at
  // once and on_end_edit fires once per edit. Escape keeps the edited text, as Enter does.
  focused_ = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  show();
  on_end_edit.invoke(text_);
}

bool InputField::caret_visible() const {
  if (!focused_ || !attached()) return false;
  const double t = game_object().engine().time().unscaled_time() - focus_time_;
  // One period is two blink spans: 1.3 s after the focus the remainder is 0.3 and the caret shows,
  // at 1.7 s it is 0.7 and the caret is hidden.
  return std::fmod(t, CARET_BLINK * 2) < CARET_BLINK;
}

void InputField::on_pointer_click(PointerEventData&) { activate(); }

void InputField::on_select() {
  Selectable::on_select();
  activate();
}

void InputField::on_deselect() {
  Selectable::on_deselect();
  deactivate();
}

// Returns true whenever the field is focused, even if nothing was inserted. The characters of one
// call are inserted together and raise a single on_value_changed.
bool InputField::on_text_input(std::string_view utf8) {
  if (!focused_) return false;
  std::u32string cps = decode(text_);
  bool changed = false;
  for (char32_t cp : decode(utf8)) {
    if (character_limit > 0 && static_cast<int>(cps.size()) >= character_limit) break;
    if (cp < 0x20 || cp == 0x7F) continue;
    char32_t insert = cp;
    if (validator) {
      // The validator sees the text with the characters accepted so far in this call, matching the
      // caret it is given.
      const std::string current = encode(cps);
      // U+1F600 is offered as D83D and then DE00. Both halves must come back unchanged; a
      // replacement for either one refuses the character.
      if (cp >= 0x10000) {
        const char16_t hi = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        const char16_t lo = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        if (validator(current, caret_, hi) != hi || validator(current, caret_, lo) != lo) continue;
      } else {
        const char16_t unit = validator(current, caret_, static_cast<char16_t>(cp));
        // A lone surrogate is no character and cannot stand in UTF-8 text, so it counts as a
        // refusal.
        if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) continue;
        insert = unit;
      }
    }
    cps.insert(cps.begin() + caret_, insert);
    ++caret_;
    changed = true;
  }
  if (changed) {
    text_ = encode(cps);
    if (attached()) focus_time_ = game_object().engine().time().unscaled_time();
    show();
    on_value_changed.invoke(text_);
  }
  return true;
}

bool InputField::on_key(int key) {
  if (!focused_) return false;
  std::u32string cps = decode(text_);
  const int n = static_cast<int>(cps.size());
  switch (static_cast<UiKey>(key)) {
    case UiKey::Enter:
    case UiKey::Escape: deactivate(); return true;
    case UiKey::Space: return true;  // arrives as typed text
    case UiKey::Backspace:
      if (caret_ > 0) {
        cps.erase(cps.begin() + caret_ - 1);
        // The caret moves before set_text, which redraws it and tells the listeners.
        --caret_;
        set_text(encode(cps));
      }
      return true;
    case UiKey::Delete:
      if (caret_ < n) {
        cps.erase(cps.begin() + caret_);
        set_text(encode(cps));
      }
      return true;
    case UiKey::Left: set_caret_position(caret_ - 1); return true;
    case UiKey::Right: set_caret_position(caret_ + 1); return true;
    case UiKey::Home: set_caret_position(0); return true;
    case UiKey::End: set_caret_position(n); return true;
  }
  return false;
}

void InputField::late_update() {
  Selectable::late_update();
  // The blink depends on the time alone, so the caret has to be brought up to date here even when
  // nothing was typed.
  show();
}

void InputField::on_disable() {
  Selectable::on_disable();
  deactivate();
}

void InputField::show() {
  if (text_component) {
    text_component->rich_text = false;
    text_component->set_text(text_);
  }
  if (placeholder) placeholder->set_enabled(text_.empty() && !focused_);
  if (caret_graphic) {
    const bool visible = caret_visible();
    caret_graphic->set_enabled(visible);
    auto* caret_rt = caret_graphic->rect_transform();
    if (visible && caret_rt && text_component && caret_graphic->transform().parent() == &text_component->transform()) {
      const Vec2 at = text_component->caret_local(caret_);
      // With both anchors on one point the size no longer depends on the parent, so the anchors
      // are set before the size is read.
      caret_rt->set_anchors({0.5f, 0.5f}, {0.5f, 0.5f});
      const Vec2 size = caret_rt->size();
      const Vec2 pivot = caret_rt->pivot();
      Vec3 local = caret_rt->transform().local_position();
      // Centres the caret on the point across and stands its lower edge on it, whatever the pivot:
      // a width of 2 with pivot x 0 starts at at.x - 1.
      local.x = at.x + size.x * (pivot.x - 0.5f);
      local.y = at.y + size.y * pivot.y;
      caret_rt->transform().set_local_position(local);
      caret_rt->refresh_layout();
    }
  }
}

}  // namespace engine
