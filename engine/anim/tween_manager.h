#pragma once
// Owns and advances the running tweens of one engine: once per frame, in the
// update phase after the components' updates (Animation hooks it in), each tween
// moves by the frame's game time or, when it asks, unscaled time. Tweens made
// during an update first move in the next one. Kill, complete and their by-id forms
// act on top-level tweens (a tween inside a sequence goes with its sequence).
//
// Safe mode (on by default): a tween whose target is gone is dropped quietly, with
// no more callbacks. With safe mode off the drop is logged as a warning.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/tween.h"

namespace engine {

class TweenManager {
 public:
  TweenManager() = default;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Takes a new tween into the running list and returns it.
  template <class T>
  std::shared_ptr<T> add(std::shared_ptr<T> tween) {
    if (tween) tweens_.push_back(tween);
    return tween;
  }

  // One frame: dt of game time, unscaled_dt of unscaled time.
  void update(double dt, double unscaled_dt);

  // The number of tweens affected.
  int kill(std::string_view id, bool complete = false);
  int complete(std::string_view id);
  int kill_all(bool complete = false);
  bool is_tweening(std::string_view id) const;
  // Running top-level tweens (delays included).
  size_t active_count() const;

  bool safe_mode() const { return safe_mode_; }
  void set_safe_mode(bool on) { safe_mode_ = on; }
  // The easing a new tween starts with: EaseOutQuad unless changed.
  Ease default_ease() const { return default_ease_; }
  void set_default_ease(Ease ease) { default_ease_ = ease; }

 private:
  // False (and the tween killed) when its target is gone.
  bool check_target(Tween& tween);
  void compact();

  std::vector<TweenPtr> tweens_;
  int depth_ = 0;  // nesting of update / kill calls; compaction waits for 0
  bool safe_mode_ = true;
  Ease default_ease_ = Ease::Ease_Out_Quad;
};

}  // namespace engine
