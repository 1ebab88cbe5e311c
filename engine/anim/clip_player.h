#pragma once
// The clip player of a scene object (legacy style): a set of clip states by name,
// played, queued, stopped, rewound and sampled by code. While it is enabled on an
// active object, the animation layer advances it once per frame (after the frame
// tasks): each enabled state moves by dt * speed, the clips' tracks pose the objects
// below the player (by child path; states of higher layers over lower ones, a
// weight below 1 blending with what is there), and the events that playback passed
// are then dispatched, in the order met, to the components of the player's object
// through their ClipEventTable.
//
// Rules:
// - play(name) stops the other clips of the clip's layer (or all clips) and starts
//   the clip; a clip already playing keeps its time. A clip started by code is
//   posed at its current time in the next step and moves from the step after.
// - A once clip stops at its end (or at 0 when playing backwards) after posing its
//   last frame; its time goes back to 0. A loop starts over; clamp_forever holds
//   the last frame and keeps playing.
// - Each event fires once each time playback passes it, also when one step passes
//   several events or loops (at most MAX_LOOPS_PER_STEP loops), backwards as well.
//   An event at the time a clip starts from fires when it starts.
// - An event that no component handles is logged once per clip and name.
// - Disabling the player or deactivating its object stops every clip.
// - The rest pose is what the clips' tracks start from: capture_rest_pose records
//   the current value of every property a track of the player's clips animates,
//   restore_rest_pose writes those values back (a pooled object then does not keep
//   the last frame of the clip it left with). Copies take the recorded pose along
//   and apply it to their own objects.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip_state.h"
#include "engine/core/component.h"
#include "engine/core/task.h"

namespace engine {

class Animation;

class ClipPlayer : public Component {
  ENGINE_COMPONENT(ClipPlayer)

  enum class PlayMode { Stop_Same_Layer, Stop_All };
  enum class QueueMode { Complete_Others, Play_Now };
  static constexpr int MAX_LOOPS_PER_STEP = 100;

  // The animation layer steps it; it has no update of its own.
  ClipPlayer() { skip_frame_callbacks(); }
  // Copies the clips and settings; the copy plays nothing.
  ClipPlayer(const ClipPlayer& other);
  ~ClipPlayer() override;

  // Adds a state for the clip under name (default: the clip's name), replacing a
  // state of that name. Returns the state.
  ClipState* add_clip(ClipPtr clip, std::string name = {});
  // A clip of the animation layer's library; null (logged) when it cannot be read.
  ClipState* add_clip(const std::string& clip_name);
  void remove_clip(std::string_view name);
  bool has(std::string_view name) const { return state(name) != nullptr; }
  ClipState* state(std::string_view name) const;
  std::vector<ClipState*> states() const;

  // The clip that play() without a name and play_automatically use.
  const std::string& default_clip() const { return default_clip_; }
  void set_default_clip(std::string name) { default_clip_ = std::move(name); }
  bool play_automatically() const { return play_automatically_; }
  void set_play_automatically(bool on) { play_automatically_ = on; }

  // False (logged) when the player has no such clip.
  bool play(std::string_view name = {}, PlayMode mode = PlayMode::Stop_Same_Layer);
  // Plays the clip once the other clips of its layer have stopped (at once when
  // none plays). Play_Now starts it from the beginning without stopping others.
  ClipState* play_queued(std::string_view name, QueueMode queue = QueueMode::Complete_Others,
                         PlayMode mode = PlayMode::Stop_Same_Layer);
  // Stopping rewinds: the state's time goes back to 0. Queued clips are dropped.
  void stop();
  void stop(std::string_view name);
  void rewind();
  void rewind(std::string_view name);
  bool is_playing() const;
  bool is_playing(std::string_view name) const;
  // Poses every enabled state at its current time now; no time passes, no events.
  void sample();

  // One frame of dt seconds (the animation layer calls it).
  void step(double dt);

  // Records the rest pose from the objects as they stand (targets missing now are
  // left out); replaces an earlier record.
  void capture_rest_pose();
  // Poses the recorded rest pose; nothing when none was recorded. No events.
  void restore_rest_pose();
  bool has_rest_pose() const { return !rest_.empty(); }

  // {"clips": ["Tap", "Idle"], "clip": "Idle", "play_automatically": true}
  void apply_settings(const nlohmann::ordered_json& settings) override;

  // Forgets which missing event handlers were already reported.
  static void reset_event_warnings();

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class Animation;

  struct Queued {
    ClipState* state;
    PlayMode mode;
  };
  struct Fire {
    ClipState* state;
    ClipPtr clip;
    uint64_t generation;
    size_t event;
  };
  struct RestValue {
    std::string path;
    TrackProperty property;
    TrackSample value;
    std::string sprite;
  };

  void stop_state(ClipState& st);
  void start_state(ClipState& st, bool hold);
  // Moves one state by dt; collects its passed events; true when a once clip ended.
  bool advance(ClipState& st, double dt);
  void pose_states();
  void bind(ClipState& st);
  void dispatch(const Clip& clip, const ClipEvent& event);
  void start_queued();
  void erase_removed();
  void register_player();
  void unregister_player();

  std::vector<std::unique_ptr<ClipState>> states_;
  std::vector<Queued> queue_;
  std::string default_clip_;
  bool play_automatically_ = false;

  Animation* animation_ = nullptr;
  int stepping_ = 0;
  bool stop_after_step_ = false;
  bool any_removed_ = false;            // states wait in states_ to be erased
  std::vector<Fire> fires_;             // scratch of step()
  std::vector<ClipState*> ended_;       // scratch of step()
  std::vector<ClipState*> pose_order_;  // scratch of pose_states()
  std::vector<RestValue> rest_;
  std::vector<Ref<GameObject>> rest_targets_;  // one per rest_ entry, bound on first restore
  bool rest_bound_ = false;
};

// A frame-task wait that lasts while the clip (or, with no name, any clip) of the
// player is playing, and ends when the player is gone.
WaitUntil wait_while_playing(ClipPlayer& player, std::string name = {});

}  // namespace engine
