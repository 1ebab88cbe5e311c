#pragma once
// Frame time of the engine. The clock is injected: the runner (or a test) calls
// advance() once per frame with the real seconds the frame took.

#include <cstdint>

namespace engine {

class Time {
 public:
  // Starts a new frame: unscaled time moves by dt, game time by dt * time_scale.
  // real_dt is the wall time the frame really took (the windowed runner clamps dt
  // but not real_dt); by default the two are the same.
  void advance(double dt) { advance(dt, dt); }
  void advance(double dt, double real_dt);

  double time() const { return time_; }
  double delta_time() const { return delta_; }
  double unscaled_time() const { return unscaled_time_; }
  double unscaled_delta_time() const { return unscaled_delta_; }
  double real_time_since_startup() const { return real_time_; }
  int64_t frame_count() const { return frame_; }

  double time_scale() const { return scale_; }
  // Negative scales are treated as 0.
  void set_time_scale(double scale) { scale_ = scale < 0 ? 0 : scale; }

  // The global speed of tweens (engine/anim reads it): a second factor on top of
  // the time scale for game-time tweens, the only one for real-time tweens.
  double tween_time_scale() const { return tween_scale_; }
  void set_tween_time_scale(double scale) { tween_scale_ = scale < 0 ? 0 : scale; }

 private:
  double time_ = 0;
  double delta_ = 0;
  double unscaled_time_ = 0;
  double unscaled_delta_ = 0;
  double real_time_ = 0;
  double scale_ = 1;
  double tween_scale_ = 1;
  int64_t frame_ = 0;
};

}  // namespace engine
