#pragma once
// The playback state of one clip in a ClipPlayer, reached by the clip's name:
// time (seconds, keeps growing while a loop plays), normalised time (time / length),
// weight, speed (negative plays backwards), layer, enabled (playing) and wrap mode.
// Setting the time jumps: the events in between do not fire.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

class ClipState {
 public:
  ClipState(std::string name, ClipPtr clip) : name_(std::move(name)), clip_(std::move(clip)) {}

  const std::string& name() const { return name_; }
  const Clip& clip() const { return *clip_; }
  const ClipPtr& clip_ptr() const { return clip_; }
  double length() const { return clip_->length(); }

  double time() const { return time_; }
  void set_time(double seconds);
  double normalized_time() const { return length() > 0 ? time_ / length() : 0; }
  void set_normalized_time(double t) { set_time(t * length()); }

  float weight() const { return weight_; }
  void set_weight(float weight) { weight_ = weight; }
  float speed() const { return speed_; }
  void set_speed(float speed) { speed_ = speed; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }
  bool enabled() const { return enabled_; }
  // Enabling starts playback from the current time (its events there included).
  void set_enabled(bool enabled);
  // Default means the clip's own mode.
  WrapMode wrap_mode() const { return wrap_; }
  void set_wrap_mode(WrapMode mode) { wrap_ = mode; }
  WrapMode effective_wrap_mode() const { return wrap_ == WrapMode::Default ? clip_->wrap_mode() : wrap_; }

 private:
  friend class ClipPlayer;

  std::string name_;
  ClipPtr clip_;
  double time_ = 0;
  float weight_ = 1;
  float speed_ = 1;
  int layer_ = 0;
  bool enabled_ = false;
  WrapMode wrap_ = WrapMode::Default;

  // Playback bookkeeping of the player.
  bool inclusive_ = true;    // the next step fires the events at the current time too
  bool hold_ = true;         // the next step does not move the time (just started by code)
  uint64_t generation_ = 0;  // changes whenever code moves or stops the state
  bool removed_ = false;
  bool bound_ = false;
  std::vector<Ref<GameObject>> targets_;  // one per clip track
};

}  // namespace engine
