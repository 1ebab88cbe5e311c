/*
 * Builds tweens from getter and setter pairs and registers each one, through the helper make, with
 * the TweenManager of the animation layer that is current at the moment of the call. Tweens on an
 * object hold a Ref to it and carry its life token as target, so their callbacks and the manager
 * can both tell when it is gone. Unless from() is given, a start value is read when the tween
 * starts, not when it is made. The by-id functions go to the same manager.
 */
#include "engine/anim/tweens.h"

#include "engine/anim/animation.h"
#include "engine/anim/look.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine::tweens {
namespace {

// The manager's list and the caller share ownership, so dropping the returned handle does not stop
// the tween. The default easing is set before the caller sees the tween, so a later set_ease in
// the caller's chain wins.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
  TweenManager& manager = Animation::current().tweens();
  auto tween = std::make_shared<T>(std::forward<Args>(args)...);
  tween->set_ease(manager.default_ease());
  return manager.add(std::move(tween));
}

// A getter and setter pair on a transform that do nothing once it is gone.
template <class Get, class Set>
ValueTweenPtr<Vec3> transform_tween(Transform& transform, Vec3 to, double duration, Get get, Set set) {
  // The callbacks outlive this call, so they capture the Ref by value; capturing the transform
  // itself would leave them with a dangling reference once it is destroyed.
  const Ref<Transform> ref(&transform);
  // ValueTween calls the getter in on_first_start, so a move waiting behind others in a sequence
  // departs from where the transform is by then. The zero vector only fills in for a transform
  // that is gone.
  auto tween = make<ValueTween<Vec3>>([ref, get] { return ref ? get(*ref.get()) : Vec3{}; },
                                      [ref, set](const Vec3& v) {
                                        if (Transform* t = ref.get()) set(*t, v);
                                      },
                                      to, duration);
  // This is what lets the manager drop the tween when the transform dies; the Ref alone would only
  // turn its writes into no-ops while it kept running.
  tween->set_target(transform.life_token());
  return tween;
}

}  // namespace

ValueTweenPtr<Vec3> move(Transform& transform, Vec3 to, double duration) {
  return transform_tween(
      transform, to, duration, [](const Transform& t) { return t.position(); },
      [](Transform& t, const Vec3& v) { t.set_position(v); });
}

ValueTweenPtr<Vec3> move_local(Transform& transform, Vec3 to, double duration) {
  return transform_tween(
      transform, to, duration, [](const Transform& t) { return t.local_position(); },
      [](Transform& t, const Vec3& v) { t.set_local_position(v); });
}

ValueTweenPtr<Vec3> scale(Transform& transform, Vec3 to, double duration) {
  return transform_tween(
      transform, to, duration, [](const Transform& t) { return t.local_scale(); },
      [](Transform& t, const Vec3& v) { t.set_local_scale(v); });
}

ValueTweenPtr<Vec3> scale(Transform& transform, float to, double duration) {
  // Wrapping the number in a Vec3 selects the per-axis overload: 0.8 becomes (0.8, 0.8, 0.8), so
  // an uneven scale ends up uniform.
  return scale(transform, Vec3{to, to, to}, duration);
}

// Each angle is interpolated as a plain number, with no search for the shorter way round: a start
// read as 350 with an end of 10 passes through 180 at the halfway point.
ValueTweenPtr<Vec3> rotate(Transform& transform, Vec3 euler_to, double duration) {
  return transform_tween(
      transform, euler_to, duration, [](const Transform& t) { return t.euler_angles(); },
      [](Transform& t, const Vec3& v) { t.set_euler_angles(v); });
}

ValueTweenPtr<Vec3> rotate_local(Transform& transform, Vec3 euler_to, double duration) {
  return transform_tween(
      transform, euler_to, duration, [](const Transform& t) { return t.local_euler_angles(); },
      [](Transform& t, const Vec3& v) { t.set_local_euler_angles(v); });
}

ValueTweenPtr<float> value(float from, float to, double duration, std::function<void(float)> setter) {
  auto tween = make<ValueTween<float>>(
      nullptr, [setter = std::move(setter)](const float& v) { setter(v); }, to, duration);
  // There is no getter to read a start from, so without this call the tween would begin at a
  // default-constructed value.
  tween->from(from);
  return tween;
}

ValueTweenPtr<Color> value(Color from, Color to, double duration, std::function<void(const Color&)> setter) {
  auto tween = make<ValueTween<Color>>(nullptr, std::move(setter), to, duration);
  tween->from(from);
  return tween;
}

// No target is set on tweens made from bare callbacks, so whatever the getter and setter capture
// must outlive the tween, or the caller must set a target or kill it first.
ValueTweenPtr<float> to(std::function<float()> getter, std::function<void(float)> setter, float end, double duration) {
  return make<ValueTween<float>>(
      std::move(getter), [setter = std::move(setter)](const float& v) { setter(v); }, end, duration);
}

ValueTweenPtr<Color> to(std::function<Color()> getter, std::function<void(const Color&)> setter, Color end,
                        double duration) {
  return make<ValueTween<Color>>(std::move(getter), std::move(setter), end, duration);
}

ValueTweenPtr<Vec3> to(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, Vec3 end,
                       double duration) {
  return make<ValueTween<Vec3>>(std::move(getter), std::move(setter), end, duration);
}

ValueTweenPtr<Color> color(Look& look, Color to, double duration) {
  const Ref<Look> ref(&look);
  auto tween = make<ValueTween<Color>>([ref] { return ref ? ref->color() : Color{}; },
                                       [ref](const Color& c) {
                                         if (Look* l = ref.get()) l->set_color(c);
                                       },
                                       to, duration);
  // As with transforms, the life token ties the tween to the Look, while the Ref keeps the
  // callbacks from touching a dead one.
  tween->set_target(look.life_token());
  return tween;
}

ValueTweenPtr<float> alpha(Look& look, float to, double duration) {
  const Ref<Look> ref(&look);
  auto tween = make<ValueTween<float>>([ref] { return ref ? ref->alpha() : 0.0f; },
                                       [ref](const float& a) {
                                         if (Look* l = ref.get()) l->set_alpha(a);
                                       },
                                       to, duration);
  tween->set_target(look.life_token());
  return tween;
}

namespace {

// The meaning of amount depends on speed_based: seconds when false, units per second when true.
std::shared_ptr<PathTween> make_path(Transform& transform, std::vector<Vec3> waypoints, double amount, bool speed_based,
                                     bool local) {
  const Ref<Transform> ref(&transform);
  // Getter and setter capture the same flag, so the path is read and written in one space; mixing
  // them would make an object under a moved parent jump.
  auto get = [ref, local] {
    const Transform* t = ref.get();
    return t ? (local ? t->local_position() : t->position()) : Vec3{};
  };
  auto set = [ref, local](const Vec3& v) {
    if (Transform* t = ref.get()) local ? t->set_local_position(v) : t->set_position(v);
  };
  auto tween = make<PathTween>(get, set, std::move(waypoints), amount, speed_based);
  tween->set_target(transform.life_token());
  return tween;
}

}  // namespace

std::shared_ptr<PathTween> path(Transform& transform, std::vector<Vec3> waypoints, double duration, bool local) {
  return make_path(transform, std::move(waypoints), duration, false, local);
}

std::shared_ptr<PathTween> path_at_speed(Transform& transform, std::vector<Vec3> waypoints, double speed, bool local) {
  return make_path(transform, std::move(waypoints), speed, true, local);
}

// The sequence is in the manager's list before it is filled. Tweens made for it by the functions
// above also enter that list by themselves first, until append or join takes them.
SequencePtr sequence() { return make<Sequence>(); }

namespace {

// A tween with nothing to write: it only times its completion.
class DelayedCall : public Tween {
 public:
  // The delay is the tween's whole duration, so completion falls when the delay has passed.
  explicit DelayedCall(double seconds) { set_duration(seconds); }

 protected:
  void apply(int, double) override {}
};

}  // namespace

TweenPtr delayed_call(double seconds, std::function<void()> fn, bool unscaled) {
  auto tween = make<DelayedCall>(seconds);
  // fn travels as the completion callback, so the returned handle can still be given an id and
  // killed like other tweens.
  tween->set_unscaled(unscaled).on_complete(std::move(fn));
  return tween;
}

// These reach only the current engine's manager; a tween with the same id in another engine is not
// affected.
int kill(std::string_view id, bool complete) { return Animation::current().tweens().kill(id, complete); }
int complete(std::string_view id) { return Animation::current().tweens().complete(id); }
int kill_all(bool complete) { return Animation::current().tweens().kill_all(complete); }
bool is_tweening(std::string_view id) { return Animation::current().tweens().is_tweening(id); }

}  // namespace engine::tweens
