/*
 * Tints a target graphic according to the state of a control. The pointer handlers record pressed_
 * and hovered_ and call refresh_look, which picks one of four colours.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/render/settings_json.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

// Leaves out pressed_ and hovered_, so a copy doesn't take over a press or hover in progress.
Selectable::Selectable(const Selectable& other)
    : Component(other),
      TemplateBindable(other),
      interactable(other.interactable),
      target_graphic(other.target_graphic),
      normal_color(other.normal_color),
      highlighted_color(other.highlighted_color),
      pressed_color(other.pressed_color),
      disabled_color(other.disabled_color) {}

void Selectable::apply_selectable_settings(const nlohmann::ordered_json& settings) {
  const SettingsJson s(settings);
  s.read("interactable", interactable);
  s.read("normal_color", normal_color);
  s.read("highlighted_color", highlighted_color);
  s.read("pressed_color", pressed_color);
  s.read("disabled_color", disabled_color);
}

bool Selectable::is_interactable() const {
  return interactable && is_active_and_enabled() && CanvasGroup::state_of(game_object()).interactable;
}

// Use this to change the flag at run time: writing the field alone doesn't update the tint.
void Selectable::set_interactable(bool value) {
  interactable = value;
  refresh_look();
}

void Selectable::on_pointer_down(PointerEventData&) {
  pressed_ = true;
  refresh_look();
}

void Selectable::on_pointer_up(PointerEventData&) {
  pressed_ = false;
  refresh_look();
}

void Selectable::on_pointer_enter(PointerEventData&) {
  hovered_ = true;
  refresh_look();
}

void Selectable::on_pointer_exit(PointerEventData&) {
  hovered_ = false;
  refresh_look();
}

void Selectable::on_disable() {
  // Clears both flags so that an old press or hover doesn't colour the control later. The normal
  // tint is set directly, because refresh_look would choose by is_interactable.
  pressed_ = hovered_ = false;
  if (target_graphic) target_graphic->set_state_tint(normal_color);
}

bool Selectable::set_reference(std::string_view field, GameObject& target) {
  if (field != "target_graphic") return false;
  target_graphic = target.get_component<Graphic>();
  return true;
}

void Selectable::on_cloned(const CloneMap& map) { target_graphic = map.remap(target_graphic); }

void Selectable::refresh_look() {
  if (!target_graphic || !attached()) return;
  Color c = normal_color;
  // The order sets the priority: not interactable beats pressed, and pressed beats hovered, so a
  // control held under the pointer shows pressed_color.
  if (!is_interactable()) {
    c = disabled_color;
  } else if (pressed_) {
    c = pressed_color;
  } else if (hovered_) {
    c = highlighted_color;
  }
  target_graphic->set_state_tint(c);
}

}  // namespace engine
