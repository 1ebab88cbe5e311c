/*
 * Turns a clock into written values and callbacks. A tween run by the manager gets frame steps
 * through advance(), which uses up the delay first; one inside a sequence gets absolute times
 * through goto_local(). Both end in goto_position(), which starts the tween on first use, splits
 * the position into a loop index and a time within that loop, hands these to apply() and fires the
 * callbacks. Once killed_ is set, neither moves the tween again.
 */
#include "engine/anim/tween.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

Tween& Tween::set_id(std::string id) {
  id_ = std::move(id);
  return *this;
}

Tween& Tween::set_delay(double seconds) {
  delay_ = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::set_loops(int loops, LoopType type) {
  loops_ = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
  loop_type_ = type;
  return *this;
}

Tween& Tween::set_ease(Ease ease) {
  ease_ = ease;
  // eased() prefers a curve over ease_, so a curve left here would hide the new easing.
  curve_.reset();
  return *this;
}

Tween& Tween::set_ease(std::string_view name) {
  if (const auto ease = ease_parse(name)) {
    set_ease(*ease);
  } else {
    Log::warning("[tween] unknown easing \"" + std::string(name) + "\", keeping " + ease_name(ease_));
  }
  return *this;
}

Tween& Tween::set_ease(AnimationCurve curve) {
  curve_ = std::make_shared<const AnimationCurve>(std::move(curve));
  return *this;
}

Tween& Tween::set_relative(bool relative) {
  relative_ = relative;
  return *this;
}

Tween& Tween::set_unscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}

Tween& Tween::set_target(std::weak_ptr<const void> life) {
  target_ = std::move(life);
  has_target_ = true;
  return *this;
}

Tween& Tween::on_start(Callback fn) {
  on_start_ = std::move(fn);
  return *this;
}

Tween& Tween::on_update(Callback fn) {
  on_update_ = std::move(fn);
  return *this;
}

Tween& Tween::on_complete(Callback fn) {
  on_complete_ = std::move(fn);
  return *this;
}

double Tween::full_duration() const {
  // An endless tween of zero length counts as one pass of 0 seconds, so it can still reach its
  // end.
  if (loops_ < 0 && duration_ > 0) return std::numeric_limits<double>::infinity();
  return duration_ * (loops_ < 1 ? 1 : loops_);
}

bool Tween::target_alive() const { return !has_target_ || !target_.expired(); }

float Tween::eased(int loop, double time_in_loop) const {
  double t = duration_ > 0 ? time_in_loop / duration_ : 1.0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  // The flip comes before the easing, so the way back retraces the same values: with a duration of
  // 2, loop 1 at 0.5 s gives 0.25, flipped to 0.75.
  if (loop_type_ == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
  const auto tf = static_cast<float>(t);
  if (!curve_) return ease_value(ease_, 0, 1, tf);
  // The curve's own time span (up to its last key) stands for the whole loop.
  const float span = curve_->end_time();
  return curve_->evaluate(span > 0 ? tf * span : tf);
}

void Tween::rewind_silently() {
  // Before the first start no start values have been captured, so there is nothing to write back.
  if (!started_) return;
  position_ = 0;
  completed_ = false;
  local_ = -1;
  apply(0, 0);
}

void Tween::goto_position(double position) {
  if (killed_) return;
  // Keeps a tween's own callbacks from re-entering it (complete() inside on_update).
  in_goto_ = true;
  if (!started_) {
    started_ = true;
    on_first_start();
    if (on_start_) on_start_();
    // on_start may kill the tween; nothing is written then.
    if (killed_) {
      in_goto_ = false;
      return;
    }
  }
  const double full = full_duration();
  if (position > full) position = full;
  if (position < 0) position = 0;
  position_ = position;

  int loop = 0;
  double in_loop = 0;
  if (duration_ <= 0) {
    loop = loops_ > 1 ? loops_ - 1 : 0;
  } else {
    loop = static_cast<int>(std::floor(position / duration_));
    in_loop = position - loop * duration_;
    // The exact end belongs to the last loop: duration 2, 3 loops, position 6 gives loop 3, pulled
    // back to loop 2 at time 2.
    if (loops_ > 0 && loop >= loops_) {
      loop = loops_ - 1;
      in_loop = duration_;
    }
  }
  apply(loop, in_loop);
  if (on_update_ && !killed_) on_update_();

  const bool at_end = std::isfinite(full) && position >= full - TWEEN_EPSILON;
  if (at_end && !completed_ && !killed_) {
    completed_ = true;
    if (on_complete_) on_complete_();
  } else if (!at_end) {
    // Moving back from the end lets on_complete fire again on the next arrival, as when a sequence
    // replays.
    completed_ = false;
  }
  in_goto_ = false;
}

void Tween::goto_local(double local) {
  local_ = local;
  if (local < delay_ - TWEEN_EPSILON) {
    rewind_silently();
    // rewind_silently() resets local_ to -1, so the time is stored again.
    local_ = local;
    return;
  }
  goto_position(local - delay_);
}

void Tween::advance(double dt) {
  if (killed_ || dt < 0) return;
  if (delay_elapsed_ < delay_) {
    delay_elapsed_ += dt;
    if (delay_elapsed_ < delay_ - TWEEN_EPSILON) return;
    // The part of the step beyond the delay is played at once: delay 0.5 with steps of 0.3 starts
    // at position 0.1 on the second step.
    dt = delay_elapsed_ - delay_;
    if (dt < 0) dt = 0;
    delay_elapsed_ = delay_;
  }
  goto_position(position_ + dt);
  if (completed_) killed_ = true;
}

void Tween::complete() {
  if (killed_ || in_goto_) return;
  if (!completed_) {
    if (loops_ < 0 && duration_ > 0) {
      // Endless: finish the loop being played and stop there.
      const int loop = started_ ? static_cast<int>(std::floor(position_ / duration_)) : 0;
      if (!started_) {
        goto_position(0);
        if (killed_) return;
      }
      // Applied directly, since goto_position() would take this point as the start of the next
      // loop: duration 2 at position 5 ends loop 2 at position 6.
      position_ = (loop + 1) * duration_;
      apply(loop, duration_);
      if (on_update_ && !killed_) on_update_();
      completed_ = true;
      if (on_complete_ && !killed_) on_complete_();
    } else {
      goto_position(full_duration());
    }
  }
  // In a sequence the tween stays alive, so its parent can still rewind and replay it.
  if (!parent_) killed_ = true;
}

void Tween::kill(bool complete_first) {
  if (killed_) return;
  if (complete_first) complete();
  killed_ = true;
}

}  // namespace engine
