#pragma once
// ChipClips: a chip view's engine clip player as the board rules use it. The clips
// live in the `engine::ClipPlayer` on the view object (the view template builds it
// with the template's clips; pools copy it), so they really play: the animation
// layer advances them, their tracks pose the view's children, and a once clip
// stops at its end. This handle adds what the rules need on top: a silent answer
// for a clip the view lacks (no clip means no clip is played), lengths in seconds,
// posing one clip at a fraction of its length, and the play history the tests read
// when they switch it on.
//
// The handle finds the player on its owner's object on first use (a handle of a
// copied view finds the copy's player); a view made without a template gets a
// player when its first clip is added. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/clip_state.h"

namespace engine {
class ClipPlayer;
class Component;
class GameObject;
}  // namespace engine

namespace Tovu {

class ChipClips {
 public:
  static constexpr std::string_view static_type_name() { return "ChipClips"; }
  using State = engine::ClipState;

  // The player of owner's object.
  explicit ChipClips(const engine::Component* owner) : owner_(owner) {}
  // The player of a fixed object (sub-players such as a chandelier's bulbs).
  ChipClips() = default;
  // A copy belongs to no view until rebound: it must not reach the original's player.
  ChipClips(const ChipClips&) : owner_(nullptr) {}
  ChipClips& operator=(const ChipClips&) = delete;
  void rebind(const engine::Component* owner) {
    owner_ = owner;
    object_ = nullptr;
    player_ = nullptr;
  }
  void bind_object(engine::GameObject* object) {
    owner_ = nullptr;
    object_ = object;
    player_ = nullptr;
  }
  bool bound() const { return owner_ != nullptr || object_ != nullptr; }

  // The engine player; null when the object has none yet.
  engine::ClipPlayer* player() const;

  // Adds the clip to the player (made when missing). Needs a bound, attached owner.
  void add_clip(engine::ClipPtr clip);
  bool has(std::string_view name) const { return find(name) != nullptr; }
  // The state of a clip, or null when the view has no such clip.
  State* state(std::string_view name);
  const State* find(std::string_view name) const;
  // Seconds; 0 for a clip the view does not have.
  float length(std::string_view name) const;

  // False when the view has no such clip. Stops the other clips of its layer.
  bool play(std::string_view name);
  // Plays after the current clip of its layer (at once when none plays).
  bool play_queued(std::string_view name);
  void stop();
  void stop(std::string_view name);
  bool is_playing(std::string_view name) const;
  void set_layer(std::string_view name, int32_t layer);
  // Poses the clip at a fraction of its length (0 start, 1 end), also when it is
  // not playing; playing on keeps that time.
  void sample(std::string_view name, float normalized_time);
  // Seconds the clip has played (0 when it is not playing or the view lacks it).
  float time(std::string_view name) const;
  // Back to the look the view had before any clip played (its template's), all
  // clips stopped: a view going back to its pool.
  void rest();

  // The last HISTORY_SIZE play, queue and sample requests, oldest first; kept only
  // while keep_history is on (tests), so play allocates nothing for it.
  static constexpr size_t HISTORY_SIZE = 32;
  static inline bool keep_history = false;
  const std::vector<std::string>& history() const { return history_; }
  void clear_history() { history_.clear(); }

 private:
  void record(const char* verb, std::string_view name);
  engine::GameObject* object() const;

  const engine::Component* owner_ = nullptr;
  engine::GameObject* object_ = nullptr;
  // Lives on the same object as the owner, so as long as this handle's view.
  mutable engine::ClipPlayer* player_ = nullptr;
  std::vector<std::string> history_;
};

// The child objects "Marker0".."Marker<count-1>" of a view (null where missing);
// its clips' tracks of those paths move them.
std::vector<engine::GameObject*> find_marker_children(engine::GameObject& object, int32_t count);

}  // namespace Tovu
