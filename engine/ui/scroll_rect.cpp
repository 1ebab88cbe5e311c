/*
 * Moves a content rectangle inside a viewport by dragging, gliding or a set position. These ways
 * all end in move_content, which asks clamp_offset for a correction, converts the move to the
 * content parent's units and tells the listeners. Positions are measured afresh through
 * content_bounds in the viewport's local space, and late_update derives the velocity from how far
 * they moved between frames.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/settings_json.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void ScrollRect::apply_settings(const nlohmann::ordered_json& settings) {
  const SettingsJson s(settings);
  s.read("horizontal", horizontal);
  s.read("vertical", vertical);
  s.read("inertia", inertia);
  s.read("deceleration_rate", deceleration_rate);
}

// The result tells whether the field name is known, not whether the target has a RectTransform.
bool ScrollRect::set_reference(std::string_view field, GameObject& target) {
  if (field == "content") {
    content = target.get_component<RectTransform>();
  } else if (field == "viewport") {
    viewport = target.get_component<RectTransform>();
  } else {
    return false;
  }
  return true;
}

void ScrollRect::on_cloned(const CloneMap& map) {
  content = map.remap(content);
  viewport = map.remap(viewport);
}

RectTransform* ScrollRect::view() const { return viewport ? viewport : get_component<RectTransform>(); }

// Takes the extremes of all four corners, so rotated content gets its enclosing box. It
// dereferences content, so callers check that first.
RectF ScrollRect::content_bounds() const {
  const RectTransform* v = view();
  Vec3 corners[4];
  content->world_corners(corners);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vec3& c : corners) {
    const Vec3 p = v->transform().inverse_transform_point(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Applies delta to the bounds and returns what must be added to it. With a view from 0 to 100 and
// content 300 wide at 0, a delta of 20 leaves a gap on the left and gives -20; a delta of -220
// puts the right edge at 80 and gives 20.
Vec2 ScrollRect::clamp_offset(Vec2 delta) const {
  const RectF view_rect = view()->rect();
  RectF b = content_bounds();
  b.x += delta.x;
  b.y += delta.y;
  Vec2 fix;
  // Smaller content sits at the top (vertical) and left (horizontal).
  if (horizontal) {
    if (b.w <= view_rect.w) {
      fix.x = view_rect.x - b.x;
    } else if (b.x > view_rect.x) {
      fix.x = view_rect.x - b.x;
    } else if (b.x + b.w < view_rect.x + view_rect.w) {
      fix.x = view_rect.x + view_rect.w - (b.x + b.w);
    }
  }
  if (vertical) {
    const float top = view_rect.y + view_rect.h;
    if (b.h <= view_rect.h) {
      fix.y = top - (b.y + b.h);
    } else if (b.y + b.h < top) {
      fix.y = top - (b.y + b.h);
    } else if (b.y > view_rect.y) {
      fix.y = view_rect.y - b.y;
    }
  }
  return fix;
}

void ScrollRect::move_content(Vec2 delta) {
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  const Vec2 fix = clamp_offset(delta);
  const Vec2 total = delta + fix;
  // A correction means an edge was reached, so the glide ends on that axis and the other one keeps
  // its speed.
  if (fix.x != 0) velocity_.x = 0;
  if (fix.y != 0) velocity_.y = 0;
  if (total.x == 0 && total.y == 0) return;
  // Viewport units to the content parent's units.
  const Transform& v = view()->transform();
  const Transform* parent = content->transform().parent();
  // Subtracting the transformed origin removes the translation and leaves rotation and scale, as a
  // distance needs. The same is done for the parent below.
  Vec3 world_delta = v.transform_point({total.x, total.y, 0}) - v.transform_point({0, 0, 0});
  Vec3 local_delta = world_delta;
  if (parent) local_delta = parent->inverse_transform_point(world_delta) - parent->inverse_transform_point({0, 0, 0});
  content->set_anchored_position(content->anchored_position() + Vec2{local_delta.x, local_delta.y});
  on_value_changed.invoke(normalized_position());
}

std::optional<Vec2> ScrollRect::pointer_local(const PointerEventData& data) const {
  UiSystem* ui = UiSystem::current();
  if (!ui) return std::nullopt;
  const auto world = ui->events().screen_to_world(game_object(), data.position);
  if (!world) return std::nullopt;
  const Transform& v = view()->transform();
  // The viewport's own z replaces that of the hit, so the point is taken at the viewport's depth.
  return v.inverse_transform_point({world->x, world->y, v.position().z}).xy();
}

void ScrollRect::on_begin_drag(PointerEventData& data) {
  if (!content || !is_active_and_enabled()) return;
  // From the press, so the content keeps under the finger across the threshold.
  PointerEventData from = data;
  from.position = data.press_position;
  const auto local = pointer_local(from);
  if (!local) return;
  dragging_ = true;
  velocity_ = {};
  pointer_start_ = *local;
  const RectF b = content_bounds();
  content_start_ = {b.x, b.y};
}

void ScrollRect::on_drag(PointerEventData& data) {
  if (!dragging_ || !content) return;
  const auto local = pointer_local(data);
  if (!local) return;
  const RectF now = content_bounds();
  // Computed from the start of the drag and not from the last event, so clamped movement doesn't
  // add up. If the pointer goes 30 past an edge and returns to 10 past it, the content stays at
  // the edge.
  const Vec2 wanted = content_start_ + (*local - pointer_start_);
  move_content({wanted.x - now.x, wanted.y - now.y});
}

void ScrollRect::on_end_drag(PointerEventData&) { dragging_ = false; }

void ScrollRect::on_disable() {
  dragging_ = false;
  velocity_ = {};
  has_previous_ = false;
}

void ScrollRect::late_update() {
  if (!content) return;
  const float dt = static_cast<float>(game_object().engine().time().unscaled_delta_time());
  if (dt <= 0) return;
  const RectF b = content_bounds();
  const Vec2 position{b.x, b.y};
  if (dragging_) {
    if (has_previous_) {
      const Vec2 v = (position - previous_position_) * (1 / dt);
      // Blends towards the measured speed to even out jitter: a frame of 0.02 s takes over 20%,
      // one of 0.1 s or longer all of it.
      velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
    }
  } else if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
    // The power makes the slowdown independent of the frame rate: at rate 0.135, a speed of 1000
    // is 135 after one second, however many frames that took.
    const float keep = std::pow(std::clamp(deceleration_rate, 0.0f, 1.0f), dt);
    velocity_ = velocity_ * keep;
    if (std::fabs(velocity_.x) < STOP_SPEED) velocity_.x = 0;
    if (std::fabs(velocity_.y) < STOP_SPEED) velocity_.y = 0;
    move_content(velocity_ * dt);
  } else if (!inertia) {
    velocity_ = {};
  }
  // Measured again because move_content may have shifted the content since the first reading.
  const RectF after = content_bounds();
  previous_position_ = {after.x, after.y};
  has_previous_ = true;
}

Vec2 ScrollRect::normalized_position() const {
  if (!content) return {0.5f, 0.5f};
  const RectF v = view()->rect();
  const RectF b = content_bounds();
  Vec2 out{0.5f, 0.5f};
  // The hidden part on the left divided by the whole overflow: a view of 100 at 0 and content of
  // 300 at -50 give 50 / 200 = 0.25. An axis without overflow stays at 0.5.
  if (b.w > v.w) out.x = std::clamp((v.x - b.x) / (b.w - v.w), 0.0f, 1.0f);
  if (b.h > v.h) out.y = std::clamp((v.y - b.y) / (b.h - v.h), 0.0f, 1.0f);
  return out;
}

void ScrollRect::set_normalized_position(Vec2 position) {
  if (!content) return;
  const RectF v = view()->rect();
  const RectF b = content_bounds();
  Vec2 delta;
  if (b.w > v.w) delta.x = (v.x - std::clamp(position.x, 0.0f, 1.0f) * (b.w - v.w)) - b.x;
  if (b.h > v.h) delta.y = (v.y - std::clamp(position.y, 0.0f, 1.0f) * (b.h - v.h)) - b.y;
  const bool h = horizontal, vv = vertical;
  // move_content drops movement on a disabled axis, so both are enabled for this call and restored
  // afterwards.
  horizontal = vertical = true;
  move_content(delta);
  horizontal = h;
  vertical = vv;
}

}  // namespace engine
