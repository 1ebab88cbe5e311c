#pragma once
// A scroll view: dragging moves the content inside the viewport, clamped so the
// content never leaves a gap at an edge; after the release it glides on with its
// velocity, slowed by the deceleration rate per second, until it stops. Drags that
// start on a control inside (a button in a list) reach the scroll view, since the
// event system sends each drag to the nearest parent that handles drags; a child
// that handles drags itself can pass them on through the public handlers.

#include <optional>

#include "engine/core/component.h"
#include "engine/render/render_types.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class ScrollRect final : public Component,
                         public TemplateBindable,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler {
  ENGINE_COMPONENT(ScrollRect)

  static constexpr float STOP_SPEED = 1;  // canvas units per second

  RectTransform* content = nullptr;
  // None: the scroll view's own rectangle.
  RectTransform* viewport = nullptr;
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  // The share of the speed kept after one second.
  float deceleration_rate = 0.135f;
  // The content moved: its normalised position (0 left/bottom, 1 right/top).
  UiEvent<Vec2> on_value_changed;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, GameObject& target) override;
  void on_cloned(const CloneMap& map) override;

  Vec2 velocity() const { return velocity_; }
  void set_velocity(Vec2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }
  void stop_movement() { velocity_ = {}; }

  // 0..1 per axis; 0.5 when the content fits.
  Vec2 normalized_position() const;
  void set_normalized_position(Vec2 position);

  void on_begin_drag(PointerEventData& data) override;
  void on_drag(PointerEventData& data) override;
  void on_end_drag(PointerEventData& data) override;

 protected:
  void late_update() override;
  void on_disable() override;

 private:
  RectTransform* view() const;
  // The content's bounds in the viewport's local space.
  RectF content_bounds() const;
  // The move that brings the content back inside the limits after moving by delta.
  Vec2 clamp_offset(Vec2 delta) const;
  void move_content(Vec2 delta);
  std::optional<Vec2> pointer_local(const PointerEventData& data) const;

  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointer_start_;
  Vec2 content_start_;
  Vec2 previous_position_;
  bool has_previous_ = false;
};

}  // namespace engine
