#pragma once
// AnimatedStateSwitcher: two looks of a control, each a clip (press / release,
// selected / unselected). start() picks the first pair of clips the player holds,
// searching from the last added pair back to the first; transition() plays the
// target state's clip after snapping the other one to its end pose. Owned by the
// control that made it; main thread only.
//
// Timing: the first transition always counts as a change. A transition to the
// state that is still playing does nothing; one on an inactive object poses the
// target clip's end at once instead of playing it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/core/object.h"

namespace Tovu {

class AnimatedStateSwitcher {
 public:
  enum class State { UNSET = -1, ST1 = 0, ST2 = 1, Max = 2 };

  struct StateAnimNames {
    std::array<std::string, 2> anim_names;
  };

  std::vector<StateAnimNames> anim_name_alternatives;
  std::optional<StateAnimNames> anim_names;
  std::array<engine::ClipState*, 2> asts{};
  engine::Ref<engine::ClipPlayer> anim;
  State st = State::UNSET;

  void add_anim_names(std::string anim_st1, std::string anim_st2);
  // Keeps the player and picks the pair; none found leaves the switcher without clips.
  void start(engine::ClipPlayer* player);
  void transition(State to_st);
  static State get_other_st(State st);

  // Poses a clip state at its end and leaves it stopped, weight 0.
  static void pose_at_end(engine::ClipPlayer& player, engine::ClipState& state);

 private:
  // The states, or null when the player is gone or has no pair.
  engine::ClipState* state_of(State s) const;
};

}  // namespace Tovu
