/*
 * Raises on_click from a pointer click or a submit; both routes ask is_interactable() first, so a
 * button that takes no input stays silent.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_system.h"

namespace engine {

bool Button::bind_event(std::string_view event, std::function<void()> handler) {
  if (event != "on_click") return false;
  on_click.add_bound(std::move(handler));
  return true;
}

void Button::on_pointer_click(PointerEventData&) {
  if (is_interactable()) on_click.invoke();
}

void Button::on_submit() {
  if (is_interactable()) on_click.invoke();
}

void Button::tap() {
  if (!attached()) return;
  if (UiSystem* ui = UiSystem::current()) {
    ui->events().tap(game_object());
    return;
  }
  // Without a UI system the button calls its own handlers, in the order a tap sends them.
  PointerEventData data;
  on_pointer_down(data);
  on_pointer_up(data);
  on_pointer_click(data);
}

}  // namespace engine
