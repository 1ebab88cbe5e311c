#pragma once
// The base of every tween: a timeline of one or more loops of `duration` seconds,
// started after a delay, advanced by the TweenManager on game time (or unscaled
// time when asked), with an easing, callbacks and a string id. Value tweens
// (ValueTween), path tweens (PathTween), sequences (Sequence) and delayed calls are
// tweens. Game code makes them through the functions of tweens.h and configures
// them by chaining the setters below; the manager owns them.
//
// Lifecycle: created (waits for the next manager update) -> delay -> started (start
// values captured, on_start) -> each update: values written, on_update -> after the
// last loop: on_complete, then killed. A tween appended to a sequence is driven by
// the sequence instead of the manager.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/anim/easing.h"

namespace engine {

class Sequence;
class TweenManager;

enum class LoopType {
  Restart,      // every loop runs from the start
  Yoyo,         // every other loop runs backwards
  Incremental,  // every loop continues from the previous end (value tweens)
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;

  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // ---- settings ----
  Tween& set_id(std::string id);
  Tween& set_delay(double seconds);
  // loops: 1 plays once, -1 forever; 0 counts as 1.
  Tween& set_loops(int loops, LoopType type = LoopType::Restart);
  Tween& set_ease(Ease ease);
  // An exact easing name; an unknown name keeps the current easing and is logged.
  Tween& set_ease(std::string_view name);
  // A curve that maps the time to the fraction of the way (0 start, 1 end); its
  // keys' time span, from 0 to its last key, stands for the whole loop.
  Tween& set_ease(AnimationCurve curve);
  // The end value counts from the start value (end = start + given end).
  Tween& set_relative(bool relative = true);
  // Unscaled (real) time instead of game time.
  Tween& set_unscaled(bool unscaled = true);
  // Safe mode: once the target's life token has expired the tween is dropped
  // without further callbacks.
  Tween& set_target(std::weak_ptr<const void> life);
  Tween& on_start(Callback fn);
  Tween& on_update(Callback fn);
  Tween& on_complete(Callback fn);

  // ---- state ----
  const std::string& id() const { return id_; }
  double delay() const { return delay_; }
  // One loop, without the delay.
  double duration() const { return duration_; }
  int loops() const { return loops_; }
  // All loops; infinite for endless loops.
  double full_duration() const;
  // Seconds played since the start, without the delay.
  double elapsed() const { return position_; }
  bool is_active() const { return !killed_; }
  bool is_started() const { return started_; }
  bool is_complete() const { return completed_; }
  bool is_unscaled() const { return unscaled_; }
  bool in_sequence() const { return parent_ != nullptr; }
  // False once a target was given and it is gone.
  bool target_alive() const;

  // Jumps to the end (starting first if needed), fires on_complete, then kills the
  // tween unless it sits in a sequence. An endless tween ends its current loop.
  void complete();
  // Stops the tween where it is; with complete, completes it first.
  void kill(bool complete = false);

 protected:
  Tween() = default;

  // Called once when the tween starts, before on_start: capture start values.
  virtual void on_first_start() {}
  // Writes the state of one loop: loop index and the time within that loop
  // (0..duration). t is that time as a fraction, before easing.
  virtual void apply(int loop, double time_in_loop) = 0;
  // Puts the tween back to its start without callbacks (sequence loops).
  virtual void rewind_silently();
  // Safe-mode test of this tween and whatever it drives.
  virtual bool targets_alive() const { return target_alive(); }

  // The fraction 0..1 of a loop after easing and loop direction.
  float eased(int loop, double time_in_loop) const;
  void set_duration(double seconds) { duration_ = seconds < 0 ? 0 : seconds; }
  // Back to the first moment of the first loop, keeping the start values.
  void restart_from_zero() {
    position_ = 0;
    completed_ = false;
  }
  LoopType loop_type() const { return loop_type_; }
  bool relative() const { return relative_; }

 private:
  friend class Sequence;
  friend class TweenManager;

  // Advances by dt seconds of the tween's clock (delay first). Top level only.
  void advance(double dt);
  // Moves to a position after the delay (0..full), firing the callbacks.
  void goto_position(double position);
  // Moves to a local time of a parent sequence, which includes the delay.
  void goto_local(double local);
  double span() const { return delay_ + full_duration(); }

  std::string id_;
  double delay_ = 0;
  double duration_ = 0;
  int loops_ = 1;
  LoopType loop_type_ = LoopType::Restart;
  Ease ease_ = Ease::Ease_Out_Quad;
  std::shared_ptr<const AnimationCurve> curve_;
  bool relative_ = false;
  bool unscaled_ = false;
  bool has_target_ = false;
  std::weak_ptr<const void> target_;
  Callback on_start_, on_update_, on_complete_;

  double delay_elapsed_ = 0;
  double position_ = 0;
  double local_ = -1;  // last local time set by a parent sequence; -1 before that
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool in_goto_ = false;
  Sequence* parent_ = nullptr;
};

using TweenPtr = std::shared_ptr<Tween>;

// Time comparisons allow for the rounding of summed frame steps.
inline constexpr double TWEEN_EPSILON = 1e-6;

}  // namespace engine
