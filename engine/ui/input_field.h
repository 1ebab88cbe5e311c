#pragma once
// A one-line text input: tapping it (or selecting it) gives it the focus; typed
// text goes in at the caret, Backspace and Delete remove, Left, Right, Home and End
// move the caret, Enter and Escape end the edit. Every typed character passes the
// validator hook first, one 16-bit unit at a time (so a character outside the basic
// plane passes as its two halves): the hook returns the unit to insert, or 0 to
// refuse the character. The text shows in the text component (plain, never rich),
// the placeholder while the text is empty, and the caret graphic, when there is
// one, blinks at the caret while focused.

#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Text;

class InputField final : public Selectable, public PointerClickHandler, public KeyInputHandler {
  ENGINE_COMPONENT(InputField)

  static constexpr double CARET_BLINK = 0.5;

  using Validator = std::function<char16_t(std::string_view text, int caret, char16_t unit)>;

  Text* text_component = nullptr;
  Graphic* placeholder = nullptr;
  Graphic* caret_graphic = nullptr;
  // In characters; 0 is no limit.
  int character_limit = 0;
  Validator validator;
  UiEvent<std::string> on_value_changed;
  UiEvent<std::string> on_end_edit;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, GameObject& target) override;
  void on_cloned(const CloneMap& map) override;

  const std::string& text() const { return text_; }
  void set_text(std::string text, bool notify = true);
  // In characters from the start.
  int caret_position() const { return caret_; }
  void set_caret_position(int position);

  bool is_focused() const { return focused_; }
  void activate();
  void deactivate();
  bool caret_visible() const;

  void on_pointer_click(PointerEventData& data) override;
  void on_select() override;
  void on_deselect() override;
  bool on_text_input(std::string_view utf8) override;
  bool on_key(int key) override;

 protected:
  void late_update() override;
  void on_disable() override;

 private:
  void show();

  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
  double focus_time_ = 0;
};

}  // namespace engine
