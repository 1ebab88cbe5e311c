/*
 * Plays tweens on one timeline by turning the sequence's own time into a local time for each step.
 * add() takes a step over, sorts it in by start time and stretches the duration; apply() finishes
 * crossed loops one by one, then move_to() sends the steps forwards or backwards to the new time.
 * Callbacks may kill the sequence midway, which is why the loops keep asking is_active().
 */
#include "engine/anim/sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// A step that only runs its callback: no duration, nothing to write.
class CallbackStep : public Tween {
 public:
  explicit CallbackStep(Callback fn) { on_complete(std::move(fn)); }

 protected:
  void apply(int, double) override {}
};

}  // namespace

Sequence& Sequence::append(const TweenPtr& tween) {
  add(duration(), tween);
  return *this;
}

Sequence& Sequence::join(const TweenPtr& tween) {
  add(last_added_at_, tween);
  return *this;
}

Sequence& Sequence::insert(double at, const TweenPtr& tween) {
  add(at < 0 ? 0 : at, tween);
  return *this;
}

Sequence& Sequence::append_interval(double seconds) {
  // A join after this starts where the gap starts, not where it ends.
  last_added_at_ = duration();
  set_duration(duration() + (seconds > 0 ? seconds : 0));
  return *this;
}

Sequence& Sequence::append_callback(Callback fn) { return append(std::make_shared<CallbackStep>(std::move(fn))); }

Sequence& Sequence::join_callback(Callback fn) { return join(std::make_shared<CallbackStep>(std::move(fn))); }

Sequence& Sequence::insert_callback(double at, Callback fn) {
  return insert(at, std::make_shared<CallbackStep>(std::move(fn)));
}

void Sequence::add(double at, const TweenPtr& tween) {
  if (!tween || tween.get() == this) return;
  if (is_started()) {
    Log::warning("[tween] steps cannot be added to a sequence that has started" +
                 (id().empty() ? std::string() : " (" + id() + ")"));
    return;
  }
  if (tween->parent_ || tween->is_started() || !tween->is_active()) {
    Log::warning("[tween] a tween that is running, finished or in a sequence cannot be added to one");
    return;
  }
  if (tween->loops_ < 0) {
    Log::warning("[tween] an endless tween in a sequence plays once");
    tween->loops_ = 1;
  }
  tween->parent_ = this;
  // upper_bound puts a step after those with the same time, which keeps adding order.
  const auto pos = std::upper_bound(steps_.begin(), steps_.end(), at, [](double t, const Step& s) { return t < s.at; });
  steps_.insert(pos, Step{at, tween});
  last_added_at_ = at;
  // With duration 2, a step of span 3 at 1 stretches it to 4; a step that ends earlier leaves it
  // alone.
  set_duration(std::max(duration(), at + tween->span()));
}

void Sequence::on_first_start() {
  current_loop_ = 0;
  current_local_ = 0;
}

void Sequence::move_to(double local) {
  if (local >= current_local_) {
    for (size_t i = 0; i < steps_.size() && is_active(); ++i) {
      // Copies keep the step alive when a callback kills the sequence.
      const Step step = steps_[i];
      Tween& t = *step.tween;
      if (!t.is_active() || local + TWEEN_EPSILON < step.at) continue;
      const double span = t.span();
      const double step_local = std::min(local - step.at, span);
      // A step already finished at its end is left alone, so moving on does not run it again.
      if (t.completed_ && t.local_ >= span - TWEEN_EPSILON) continue;
      t.goto_local(step_local < 0 ? 0 : step_local);
    }
  } else {
    // Going back runs in reverse order, so where steps write the same target the earliest one
    // writes last and its value stands.
    for (size_t i = steps_.size(); i-- > 0 && is_active();) {
      const Step step = steps_[i];
      Tween& t = *step.tween;
      if (!t.is_active() || !t.is_started()) continue;
      const double step_local = std::clamp(local - step.at, 0.0, t.span());
      if (t.local_ >= 0 && step_local >= t.local_ - TWEEN_EPSILON) continue;
      t.goto_local(step_local);
    }
  }
  current_local_ = local;
}

void Sequence::rewind_steps() {
  for (size_t i = steps_.size(); i-- > 0;) steps_[i].tween->rewind_silently();
  current_local_ = 0;
}

void Sequence::apply(int loop, double time_in_loop) {
  const double d = duration();
  const bool yoyo = loop_type() == LoopType::Yoyo;
  // Odd yoyo loops run backwards: with d = 2, t = 0.5 becomes 1.5.
  auto local_of = [&](int l, double t) { return yoyo && l % 2 == 1 ? d - t : t; };
  // A frame may cross loop ends: finish each loop before starting the next.
  while (current_loop_ < loop && is_active()) {
    move_to(local_of(current_loop_, d));
    ++current_loop_;
    // Without yoyo each loop plays from the front again, so the steps must forget their progress.
    if (!yoyo) rewind_steps();
  }
  if (current_loop_ > loop) {
    // Sent back to an earlier loop: start that loop over.
    rewind_steps();
    current_loop_ = loop;
  }
  move_to(local_of(loop, time_in_loop));
}

void Sequence::rewind_silently() {
  if (!is_started()) return;
  rewind_steps();
  current_loop_ = 0;
  // The base would re-apply time 0, which fires the steps placed there.
  position_ = 0;
  completed_ = false;
  local_ = -1;
}

bool Sequence::targets_alive() const {
  if (!target_alive()) return false;
  // Steps that are finished or inactive no longer need a target.
  for (const auto& s : steps_) {
    if (s.tween->is_active() && !s.tween->is_complete() && !s.tween->targets_alive()) return false;
  }
  return true;
}

}  // namespace engine
