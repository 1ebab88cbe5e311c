/*
 * Finds the end point of a sideways swing and starts the local move towards it.
 * deflect_tween_helper takes its target from deflect_offset, then applies the curve and the
 * sequence only if each is present.
 */
#include "core/animation_helper.h"

#include "core/util_anim.h"
#include "engine/anim/tweens.h"

namespace Tovu {

engine::Vec3 AnimationHelper::deflect_offset(engine::Vec3 from, engine::Vec3 end_pos, float rotation, float distance) {
  engine::Vec3 dir{end_pos.x - from.x, end_pos.y - from.y, 0};
  const float length = dir.length();
  // Coinciding points leave dir zero, which makes the offset zero instead of dividing by zero.
  if (length > 0) dir = dir * (1.0f / length);
  // dir x (0, 0, 1)
  const engine::Vec3 side{dir.y, -dir.x, 0};
  // From (0,0) towards (10,0) with rotation 0 and distance 5, side is (0,-1) and the offset
  // (0,-5,0).
  return (engine::Quat::angle_axis(rotation, engine::Vec3{0, 0, 1}) * side) * distance;
}

engine::TweenPtr AnimationHelper::deflect_tween_helper(engine::Transform& tr, engine::Vec3 end_pos, float rotation,
                                                       float duration, float distance, std::string_view curve_name,
                                                       const engine::SequencePtr& seq) {
  auto tween = engine::tweens::move_local(tr, deflect_offset(tr.position(), end_pos, rotation, distance), duration);
  if (const engine::AnimationCurve* curve = Util::get_named_curve(curve_name)) tween->set_ease(*curve);
  if (seq) seq->join(tween);
  return tween;
}

}  // namespace Tovu
