#include "shell/fix_scroll_rect.h"

#include "engine/core/game_object.h"

namespace Tovu {

void FixScrollRect::awake() {
  // The object itself first, then its parents, inactive ones included: a list
  // built hidden still has its view.
  scroll_rect = game_object().get_component_in_parent<engine::ScrollRect>(true);
}

bool FixScrollRect::can_click() const {
  const engine::ScrollRect* view = scroll_rect.get();
  return !view || view->velocity().length() <= MAX_CLICK_SPEED;
}

void FixScrollRect::on_begin_drag(engine::PointerEventData& data) {
  if (engine::ScrollRect* view = scroll_rect.get()) view->on_begin_drag(data);
}

void FixScrollRect::on_drag(engine::PointerEventData& data) {
  if (engine::ScrollRect* view = scroll_rect.get()) view->on_drag(data);
}

void FixScrollRect::on_end_drag(engine::PointerEventData& data) {
  if (engine::ScrollRect* view = scroll_rect.get()) view->on_end_drag(data);
}

}  // namespace Tovu
