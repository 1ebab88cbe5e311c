/*
 * Derives a rectangle from the parent's rectangle, the anchors, the pivot and the size delta. Size
 * and anchor reference are computed on each call, so a parent's resize shows in the size at once,
 * while the local position follows when refresh_layout runs. For that, last_reference_ keeps the
 * reference point the position was last matched to.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/render/settings_json.h"

namespace engine {

void RectTransform::apply_settings(const nlohmann::ordered_json& settings) {
  const SettingsJson s(settings);
  s.read("anchor_min", anchor_min_);
  s.read("anchor_max", anchor_max_);
  s.read("pivot", pivot_);
  s.read("size_delta", size_delta_);
  // Comes last, because the anchors and the pivot decide the reference point the position is
  // measured from.
  if (settings.contains("anchored_position") && attached()) {
    Vec2 anchored;
    s.read("anchored_position", anchored);
    set_anchored_position(anchored);
  }
}

void RectTransform::set_anchor_min(Vec2 v) { set_anchors(v, anchor_max_); }
void RectTransform::set_anchor_max(Vec2 v) { set_anchors(anchor_min_, v); }

void RectTransform::set_anchors(Vec2 min, Vec2 max) {
  anchor_min_ = min;
  anchor_max_ = max;
  // Recording the new reference keeps the next refresh_layout from taking the anchor change for a
  // parent resize and moving the object.
  last_reference_ = anchor_reference();
  has_reference_ = true;
}

void RectTransform::set_anchors_and_pivot_keep_world(Vec2 min, Vec2 max, Vec2 pivot) {
  const Vec2 old_size = size();
  const Vec3 world = transform().position();
  anchor_min_ = min;
  anchor_max_ = max;
  pivot_ = pivot;
  // Runs with the new anchors in place, so the size delta absorbs the change in their span.
  set_size(old_size);
  transform().set_position(world);
  last_reference_ = anchor_reference();
  has_reference_ = true;
}

RectF RectTransform::parent_rect() const {
  if (!attached()) return {};
  const GameObject* parent = game_object().parent();
  if (!parent) return {};
  const auto* rt = parent->get_component<RectTransform>();
  return rt ? rt->rect() : RectF{};
}

Vec2 RectTransform::anchor_reference() const {
  const RectF p = parent_rect();
  const Vec2 lo{p.x + p.w * anchor_min_.x, p.y + p.h * anchor_min_.y};
  const Vec2 hi{p.x + p.w * anchor_max_.x, p.y + p.h * anchor_max_.y};
  // The pivot picks the point between the anchors: over a parent from x -200 to 200, anchors 0 and
  // 1 with pivot 0.25 give -100.
  return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

Vec2 RectTransform::anchored_position() const {
  if (!attached()) return {};
  return transform().local_position().xy() - anchor_reference();
}

void RectTransform::set_anchored_position(Vec2 p) {
  const Vec2 ref = anchor_reference();
  Vec3 local = transform().local_position();
  local.x = ref.x + p.x;
  local.y = ref.y + p.y;
  transform().set_local_position(local);
  last_reference_ = ref;
  has_reference_ = true;
}

Vec2 RectTransform::size() const {
  const RectF p = parent_rect();
  // Under a parent 400 wide, anchors 0 and 1 with a delta of -20 give a width of 380.
  return {p.w * (anchor_max_.x - anchor_min_.x) + size_delta_.x, p.h * (anchor_max_.y - anchor_min_.y) + size_delta_.y};
}

void RectTransform::set_size(Vec2 s) {
  const RectF p = parent_rect();
  size_delta_ = {s.x - p.w * (anchor_max_.x - anchor_min_.x), s.y - p.h * (anchor_max_.y - anchor_min_.y)};
}

RectF RectTransform::rect() const {
  const Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::world_corners(Vec3 out[4]) const {
  const RectF r = rect();
  const Transform& t = transform();
  out[0] = t.transform_point({r.x, r.y, 0});
  out[1] = t.transform_point({r.x, r.y + r.h, 0});
  out[2] = t.transform_point({r.x + r.w, r.y + r.h, 0});
  out[3] = t.transform_point({r.x + r.w, r.y, 0});
}

bool RectTransform::contains_world(Vec2 world) const {
  // Into local space through the plane z = object's z: the canvas is flat.
  const Vec3 local = transform().inverse_transform_point({world.x, world.y, transform().position().z});
  const RectF r = rect();
  return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.w && local.y <= r.y + r.h;
}

void RectTransform::refresh_layout() {
  const Vec2 ref = anchor_reference();
  // The first call has no earlier reference to compare with, so it records one and moves nothing.
  if (!has_reference_) {
    last_reference_ = ref;
    has_reference_ = true;
    return;
  }
  if (ref == last_reference_) return;
  Vec3 local = transform().local_position();
  // Adding the difference keeps any offset a tween has made: if the reference goes from 200 to
  // 250, x grows by 50.
  local.x += ref.x - last_reference_.x;
  local.y += ref.y - last_reference_.y;
  transform().set_local_position(local);
  last_reference_ = ref;
}

}  // namespace engine
