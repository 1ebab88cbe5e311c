#pragma once
// Accessor_Combo and its kinds: the view that takes the place of two or more
// touching power-ups for their combined blast. Each kind is pooled under its
// combo id: rocket+rocket -6 and bomb+rocket -5 sweep their markers once per frame
// (a horizontal and a vertical sweep, or three of each), bomb+bomb -4 hits two
// rings on its clip's "blast1" and "blast2" events, and the disco combos -3..-1
// (Accessor_ComboDisco) carry the disco look; disco+disco hits the whole board on
// its clip's "blast" event and goes back to its pool when its clip ends.
//
// Taken by the combo merge (Main::screen_puzzle_merge_powerups_into_combo); the
// combo's element-processing task stays live until the view frees it.

#include <map>
#include <string>
#include <vector>

#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

class Accessor_Combo : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_Combo)

  // The view's own element-processing task while it runs.
  PuzzleTaskRef pt_index;
  // The pool the view came from (its combo id).
  int16_t pool_cid = 0;

  void init() override;
  // The end event of the sweeping and bomb combos' clips.
  void blast_anim_ended();

 protected:
  PuzzleTask* task();
  void free_task();
};

// Rocket+rocket and bomb+rocket: sweeps of marker pairs.
class Accessor_ComboRockets : public Accessor_Combo {
  ENGINE_COMPONENT(Accessor_ComboRockets)

  static constexpr int32_t MAX_MARKERS = 12;
  std::vector<engine::GameObject*> go_markers;

  Accessor_ComboRockets();
  void init() override;
  std::vector<engine::GameObject*>* get_markers() override { return &go_markers; }
  // The per-frame sweep (the stage hands the combo's task here every frame).
  void process_destroyed(PuzzleTask& task) override;

 protected:
  // Marker pairs: horizontal ones with the view's uid, vertical ones with uid + 1.
  virtual int32_t num_sweeps_per_direction() const { return 1; }
  const char* reset_clips[2] = {nullptr, nullptr};
};

class Accessor_ComboRocketRocket : public Accessor_ComboRockets {
  ENGINE_COMPONENT(Accessor_ComboRocketRocket)

  Accessor_ComboRocketRocket();
  void reset() override;
  void get_marker_indexes(int32_t& start, int32_t& end) override;

 protected:
  int32_t num_sweeps_per_direction() const override { return 1; }
};

class Accessor_ComboRocketBomb : public Accessor_ComboRockets {
  ENGINE_COMPONENT(Accessor_ComboRocketBomb)

  Accessor_ComboRocketBomb();
  void reset() override;
  void get_marker_indexes(int32_t& start, int32_t& end) override;

 protected:
  int32_t num_sweeps_per_direction() const override { return 3; }
};

class Accessor_ComboBombBomb : public Accessor_Combo {
  ENGINE_COMPONENT(Accessor_ComboBombBomb)

  void reset() override {}
  void blast1();
  void blast2();
};

class Accessor_ComboDisco : public Accessor_Combo {
  ENGINE_COMPONENT(Accessor_ComboDisco)

  // The look's animator flags ("transition_to_blast", "transition_to_no_target_blast",
  // "transition_to_rainbow_blast").
  std::map<std::string, bool> animator;
  ChipDefinition::Color color = ChipDefinition::Color::No_Color;
  // The board hold of the blast, until allow_move.
  bool busy_held = false;

  bool flag(const std::string& name) const;
  void reset() override {}
  void init() override;

  void transition_to_rainbow_material();
  // Disco+disco: every occupied cell of the board.
  void blast();
  void allow_move();
  void allow_fall();
  // The end of the disco+disco clip: back to the pool of -1.
  void clip_ended();
};

}  // namespace Tovu
