#pragma once
// FixScrollRect: the scroll-view companion of controls inside lists. It passes the
// drags its object receives on to the nearest scroll view (so a drag that starts on
// a button still scrolls the list) and tells the control whether a release was a
// tap or the end of a fast scroll (can_click). Asked by toggle buttons on release
// and by list items of the showroom and team popups.
//
// Lifecycle: awake finds the scroll view on this object or the nearest parent.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/scroll_rect.h"

namespace Tovu {

class FixScrollRect final : public engine::Component,
                            public engine::BeginDragHandler,
                            public engine::DragHandler,
                            public engine::EndDragHandler {
  ENGINE_COMPONENT(FixScrollRect)

  // Above this speed (canvas units per second) a release ends a scroll, not a tap.
  static constexpr float MAX_CLICK_SPEED = 100;

  engine::Ref<engine::ScrollRect> scroll_rect;

  // True without a scroll view, else while the view moves at most MAX_CLICK_SPEED.
  bool can_click() const;

  void on_begin_drag(engine::PointerEventData& data) override;
  void on_drag(engine::PointerEventData& data) override;
  void on_end_drag(engine::PointerEventData& data) override;

 protected:
  void awake() override;
};

}  // namespace Tovu
