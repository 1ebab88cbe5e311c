#pragma once
// ChipAnim: the clip player of a chip view as the turn rules use it: clips by name
// with their lengths, which of them play, their layers, and the clips played so far
// (the tests read that list, when they switch it on). It keeps no poses: board logic only needs lengths and
// play state, and the views are moved by the turn rules themselves.
//
// Owned by Accessor_Chip (`anim`); filled from the view template's clip list when
// the template is built.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"

namespace Tovu {

class ChipAnim {
 public:
  static constexpr std::string_view static_type_name() { return "ChipAnim"; }
  struct State {
    engine::ClipPtr clip;
    int32_t layer = 0;
    bool playing = false;
    bool enabled = false;
    float weight = 0;
    float normalized_time = 0;
  };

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
  // Poses the clip at a fraction of its length (0 start, 1 end).
  void sample(std::string_view name, float normalized_time);

  // The last HISTORY_SIZE play, queue and sample requests, oldest first; kept only
  // while keep_history is on (tests), so play allocates nothing for it.
  static constexpr size_t HISTORY_SIZE = 32;
  static inline bool keep_history = false;
  const std::vector<std::string>& history() const { return history_; }
  void clear_history() { history_.clear(); }

 private:
  void record(const char* verb, std::string_view name);
  std::vector<State> states_;
  std::vector<std::string> history_;
};

}  // namespace Tovu
