/*
 * Time jumps and real enable changes both rearm the inclusive start and hold, and raise the
 * generation.
 */
#include "engine/anim/clip_state.h"

namespace engine {

void ClipState::set_time(double seconds) {
  time_ = seconds;
  inclusive_ = hold_ = true;
  ++generation_;
}

void ClipState::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  inclusive_ = hold_ = true;
  ++generation_;
}

}  // namespace engine
