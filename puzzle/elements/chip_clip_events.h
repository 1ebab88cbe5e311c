#pragma once
// ChipClipEvents: the clip events and marker poses of a chip view's clip. ChipClips
// keeps no poses and calls no methods, so the views that act on their clips'
// events (power-ups, combos, boosters) start their clips through this: the clip
// plays on the view's ChipClips, each event is delivered to the view's
// on_clip_event at its time as a board timed call (a level reset drops them), and
// marker objects are posed from the clip's position tracks by elapsed time.
//
// Each start takes a new serial; events of an earlier start (a replaced clip, a
// view back in its pool) are dropped. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"

namespace engine {
class GameObject;
}

namespace Tovu {

class Accessor_Chip;

// Views whose clips call methods by name.
class ChipClipEventReceiver {
 public:
  virtual ~ChipClipEventReceiver() = default;
  virtual void on_clip_event(const std::string& method) = 0;
  // The clip-event table's answer for these views: their events arrive as board
  // timed calls (ChipClipEvents), so the engine player's dispatch of the same event
  // is claimed and left alone.
  void clip_event_taken_as_timed_call() {}
};

class ChipClipEvents {
 public:
  // Plays `clip` on the view (unless already_playing) and schedules its events for
  // the view, which must be a ChipClipEventReceiver. False when the view lacks the clip.
  bool play(Accessor_Chip& view, std::string_view clip, bool already_playing = false);
  // Drops the pending events of the current clip.
  void cancel() { ++serial_; }

  const std::string& clip_name() const { return clip_name_; }
  const engine::Clip* clip() const { return clip_.get(); }
  // Seconds since the clip started (game time).
  float elapsed() const;
  bool running() const { return clip_ != nullptr; }

  // Poses the markers from the clip's tracks of path "Marker<i>" at time t
  // (position; activity when the clip has an active track, else active until the end).
  static void pose_markers(const engine::Clip& clip, float t, const std::vector<engine::GameObject*>& markers);

 private:
  uint32_t serial_ = 0;
  float started_at_ = 0;
  std::string clip_name_;
  engine::ClipPtr clip_;
};

// The child objects "Marker0".."Marker<count-1>" of a view (null where missing).
std::vector<engine::GameObject*> find_marker_children(engine::GameObject& object, int32_t count);

}  // namespace Tovu
