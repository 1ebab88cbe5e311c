#pragma once
// A tween made of other tweens placed on one timeline: appended one after another,
// joined to start with the step added last, or inserted at a time. The sequence
// drives its steps itself (they leave the manager's list when added), so its
// loops, delay, id and kill apply to all of them. Steps are added before the
// sequence starts; a step's own delay shifts it within the sequence, its time
// setting (scaled or not) is the sequence's.

#include <vector>

#include "engine/anim/tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  Sequence() = default;

  // At the end of everything added so far.
  Sequence& append(const TweenPtr& tween);
  // At the start time of the step added last (0 for the first step).
  Sequence& join(const TweenPtr& tween);
  Sequence& insert(double at, const TweenPtr& tween);
  // The same for a tween held by the manager (as the tweens:: functions return them).
  Sequence& append(Tween& tween) { return append(tween.shared_from_this()); }
  Sequence& join(Tween& tween) { return join(tween.shared_from_this()); }
  Sequence& insert(double at, Tween& tween) { return insert(at, tween.shared_from_this()); }
  // An empty stretch of time at the end.
  Sequence& append_interval(double seconds);
  Sequence& append_callback(Callback fn);
  Sequence& join_callback(Callback fn);
  Sequence& insert_callback(double at, Callback fn);

  size_t step_count() const { return steps_.size(); }

 protected:
  void on_first_start() override;
  void apply(int loop, double time_in_loop) override;
  void rewind_silently() override;
  bool targets_alive() const override;

 private:
  struct Step {
    double at;
    TweenPtr tween;
  };

  void add(double at, const TweenPtr& tween);
  // Moves every step to the sequence's local time.
  void move_to(double local);
  void rewind_steps();

  std::vector<Step> steps_;  // sorted by start time, equal times in adding order
  double last_added_at_ = 0;
  int current_loop_ = 0;
  double current_local_ = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace engine
