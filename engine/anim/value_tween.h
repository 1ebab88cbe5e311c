#pragma once
// A tween of one value between a start and an end: a float, a vector or a colour,
// read through a getter when the tween starts and written through a setter each
// update. Moves, scales, rotations, colours, alphas and plain values are all value
// tweens (made by tweens.h).

#include <functional>
#include <optional>
#include <utility>

#include "engine/anim/tween.h"
#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

inline float tween_lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 tween_lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec3 tween_lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Color tween_lerp(Color a, Color b, float t) { return Color::lerp(a, b, t); }

template <class T>
class ValueTween : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  ValueTween(Getter getter, Setter setter, T end, double duration)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_arg_(end), end_(end) {
    set_duration(duration);
  }

  // Starts from this value instead of the one read when the tween starts.
  ValueTween& from(T start) {
    from_ = start;
    return *this;
  }

  // A new end value; the tween starts over from the beginning (still running).
  // With snap_start the start value is read again now; a new duration >= 0
  // replaces the old one.
  ValueTween& change_end_value(T end, bool snap_start = false, double new_duration = -1) {
    end_arg_ = end;
    if (new_duration >= 0) set_duration(new_duration);
    if (is_started()) {
      if (snap_start && getter_) start_ = getter_();
      end_ = relative() ? start_ + end_arg_ : end_arg_;
      restart_from_zero();
    }
    return *this;
  }

  const T& start_value() const { return start_; }
  const T& end_value() const { return is_started() ? end_ : end_arg_; }

 protected:
  void on_first_start() override {
    if (from_) {
      start_ = *from_;
    } else if (getter_) {
      start_ = getter_();
    }
    end_ = relative() ? start_ + end_arg_ : end_arg_;
  }

  void apply(int loop, double time_in_loop) override {
    const float f = eased(loop, time_in_loop);
    T base = start_;
    T change = end_ - start_;
    if (loop_type() == LoopType::Incremental) base = base + change * static_cast<float>(loop);
    if (setter_) setter_(tween_lerp(base, base + change, f));
  }

 private:
  Getter getter_;
  Setter setter_;
  std::optional<T> from_;
  T end_arg_;
  T start_{};
  T end_{};
};

template <class T>
using ValueTweenPtr = std::shared_ptr<ValueTween<T>>;

}  // namespace engine
