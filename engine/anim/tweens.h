#pragma once
// Making tweens: each function creates a tween in the current engine's animation
// layer (Animation::current()), set to the default easing, and returns it for
// further settings (a handle may be kept; the tween stops being active when done):
//
//   tweens::move_local(view->transform(), target, 0.3)->set_ease("EaseInQuad").set_id("SCREEN_PUZZLE");
//   auto seq = tweens::sequence();
//   seq->append(tweens::move(tr, a, 0.2)).join(tweens::scale(tr, 0.8f, 0.2)).append_callback(done);
//
// Tweens on a transform or a Look have it as their target (safe mode).

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/path_tween.h"
#include "engine/anim/sequence.h"
#include "engine/anim/value_tween.h"

namespace engine {

class Look;
class Transform;

namespace tweens {

// World and local position.
ValueTweenPtr<Vec3> move(Transform& transform, Vec3 to, double duration);
ValueTweenPtr<Vec3> move_local(Transform& transform, Vec3 to, double duration);
// Local scale, per axis or uniform.
ValueTweenPtr<Vec3> scale(Transform& transform, Vec3 to, double duration);
ValueTweenPtr<Vec3> scale(Transform& transform, float to, double duration);
// Euler angles in degrees, interpolated as given (0 to 360 is one full turn).
ValueTweenPtr<Vec3> rotate(Transform& transform, Vec3 euler_to, double duration);
ValueTweenPtr<Vec3> rotate_local(Transform& transform, Vec3 euler_to, double duration);

// A value from a start to an end, written through the setter.
ValueTweenPtr<float> value(float from, float to, double duration, std::function<void(float)> setter);
ValueTweenPtr<Color> value(Color from, Color to, double duration, std::function<void(const Color&)> setter);
// Anything with a getter and a setter (an image's colour, a group's alpha ...).
ValueTweenPtr<float> to(std::function<float()> getter, std::function<void(float)> setter, float end, double duration);
ValueTweenPtr<Color> to(std::function<Color()> getter, std::function<void(const Color&)> setter, Color end,
                        double duration);
ValueTweenPtr<Vec3> to(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, Vec3 end,
                       double duration);
// The tint and the alpha of an object's Look.
ValueTweenPtr<Color> color(Look& look, Color to, double duration);
ValueTweenPtr<float> alpha(Look& look, float to, double duration);

// Along a Catmull-Rom path from the current position through the waypoints, in
// world or local space; for a duration or at a speed (units per second).
std::shared_ptr<PathTween> path(Transform& transform, std::vector<Vec3> waypoints, double duration, bool local = false);
std::shared_ptr<PathTween> path_at_speed(Transform& transform, std::vector<Vec3> waypoints, double speed,
                                         bool local = false);

// An empty sequence to fill.
SequencePtr sequence();

// Calls fn after the delay, in game time or unscaled time.
TweenPtr delayed_call(double seconds, std::function<void()> fn, bool unscaled = false);

// By id, among the running tweens (see TweenManager).
int kill(std::string_view id, bool complete = false);
int complete(std::string_view id);
int kill_all(bool complete = false);
bool is_tweening(std::string_view id);

}  // namespace tweens
}  // namespace engine
