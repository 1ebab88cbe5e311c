/*
 * Steps the tweens that no sequence drives and kills or completes them by id. Callbacks may call
 * back in here during a pass, so each pass raises depth_, works by index up to the count it began
 * with, and leaves dead entries in place until the outermost pass has ended.
 */
#include "engine/anim/tween_manager.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// Kills a tween whose target is gone, without callbacks; the loss is logged only when safe mode is
// off.
bool TweenManager::check_target(Tween& tween) {
  if (tween.targets_alive()) return true;
  if (!safe_mode_) {
    Log::warning("[tween] the target of a tween is gone; dropped" +
                 (tween.id().empty() ? std::string() : " (" + tween.id() + ")"));
  }
  tween.killed_ = true;
  return false;
}

void TweenManager::update(double dt, double unscaled_dt) {
  ++depth_;
  // Tweens added by callbacks during this pass wait for the next one.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // The copied pointer keeps the tween alive and stays valid if a callback makes the list
    // reallocate.
    const TweenPtr tween = tweens_[i];
    if (!tween->is_active() || tween->in_sequence()) continue;
    if (!check_target(*tween)) continue;
    tween->advance(tween->is_unscaled() ? unscaled_dt : dt);
  }
  --depth_;
  compact();
}

int TweenManager::kill(std::string_view id, bool complete) {
  ++depth_;
  int n = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    const TweenPtr tween = tweens_[i];
    if (!tween->is_active() || tween->in_sequence() || tween->id() != id) continue;
    ++n;
    if (complete && check_target(*tween)) tween->complete();
    // Still needed after complete(), which returns early when called from the tween's own
    // callback.
    tween->kill();
  }
  --depth_;
  compact();
  return n;
}

int TweenManager::complete(std::string_view id) {
  ++depth_;
  int n = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    const TweenPtr tween = tweens_[i];
    if (!tween->is_active() || tween->in_sequence() || tween->id() != id) continue;
    // Counts matches, including those dropped because their target is gone.
    ++n;
    if (check_target(*tween)) tween->complete();
  }
  --depth_;
  compact();
  return n;
}

int TweenManager::kill_all(bool complete) {
  ++depth_;
  int n = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    const TweenPtr tween = tweens_[i];
    if (!tween->is_active() || tween->in_sequence()) continue;
    ++n;
    if (complete && check_target(*tween)) tween->complete();
    tween->kill();
  }
  --depth_;
  compact();
  return n;
}

bool TweenManager::is_tweening(std::string_view id) const {
  // Killed tweens can linger in the list during a pass, hence the activity test.
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const TweenPtr& t) { return t->is_active() && !t->in_sequence() && t->id() == id; });
}

size_t TweenManager::active_count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                           [](const TweenPtr& t) { return t->is_active() && !t->in_sequence(); }));
}

void TweenManager::compact() {
  // A kill() from a callback inside update() gets here with depth_ at 1; erasing then would shift
  // entries under the outer loop's index.
  if (depth_ > 0) return;
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->is_active() || t->in_sequence(); });
}

}  // namespace engine
