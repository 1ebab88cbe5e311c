#pragma once
// AnimationHelper: tween helpers shared by flights. deflect_tween_helper swings an
// object sideways while its parent flies straight: resource-flight icons use it on
// their first child, with a curve that goes out and comes back.

#include <string_view>

#include "engine/anim/sequence.h"
#include "engine/anim/tween.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace Tovu {

class AnimationHelper {
 public:
  // Tweens tr's local position to the perpendicular of the direction from tr to
  // end_pos (in the x-y plane), turned by rotation degrees around z, distance long,
  // eased by the named curve when there is one; joined into seq when given.
  static engine::TweenPtr deflect_tween_helper(engine::Transform& tr, engine::Vec3 end_pos, float rotation,
                                               float duration, float distance, std::string_view curve_name,
                                               const engine::SequencePtr& seq);
  // The offset the tween above ends at, before easing.
  static engine::Vec3 deflect_offset(engine::Vec3 from, engine::Vec3 end_pos, float rotation, float distance);
};

}  // namespace Tovu
