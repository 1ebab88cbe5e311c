#pragma once
// The overlay kinds with views of their own: the cage, the grass and the ice. An
// overlay lies over a cell's chip (or an empty cell); what it blocks is its
// definition's business (data/Defs) and the board rules apply it. These views add
// the looks on the covered chip, the removal a frame after the last hit (the board
// queues an element-processing task that holds the covered chip busy), the
// bottom-row rule that frees a collectible when its cover goes, and the ice's
// cascade: a broken or cascade-hit ice passes one hit, ring by ring, to every ice
// orthogonally connected to it, at most one cascade hit per ice and turn.
//
// Cascades are board frame tasks: the level reset stops them with the board's
// timed calls. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

// Frees a bottom-row collectible under a removed cover: when the column is its own
// exit column, the chip ends on the column's last row and its definition collects
// it at the bottom row, the chip is removed (and collected) at once.
void overlay_bottom_row_rule(int32_t cell_index);

class Accessor_ChipElementCage : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementCage)

  static inline int64_t last_sound_frame = -1;

  void play_overlay_init(Accessor_Chip* covered) override;
  void play_overlay_finit(Accessor_Chip* covered) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void process_destroyed(PuzzleTask& task) override;
};

class Accessor_ChipElementGrass : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementGrass)

  std::string tap_anim_name = "Tap_GrassA";
  static inline int64_t last_sound_frame = -1;
  static inline int64_t last_destroy_sound_frame = -1;

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void play_overlay_finit(Accessor_Chip* covered) override;
  void play_tap() override;
  void process_destroyed(PuzzleTask& task) override;
  void play_underlay_pass_anim() override;
};

class Accessor_ChipElementIce : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementIce)

  static constexpr int16_t cid = 74;
  static constexpr float ice_fall_delay = 0.02f;
  static constexpr int32_t sfx_interval_in_frames = 30;
  // The bomb_size of a cascade's hold task: process_destroyed leaves it alone.
  static constexpr int16_t CASCADE_HOLD = 32767;
  static inline int64_t last_break_sfx_play_frame = 0;
  static inline int64_t last_crack_sfx_play_frame = 0;

  // The overlay's remaining life as its label shows it.
  std::string txt_life;
  // Uids of the cascades that hit this ice in the current turn.
  std::vector<int32_t> ice_damager_uid_list;

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void play_overlay_init(Accessor_Chip* covered) override;
  void play_overlay_finit(Accessor_Chip* covered) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  void process_destroyed(PuzzleTask& task) override;

  // Element hooks (key 74): the damager lists empty after each turn.
  static void on_post_stabilize();
  static bool post_stabilize_is_complete() { return true; }
  static int16_t get_post_stabilize_order() { return 0; }

  static bool is_ice_id(int16_t id);

 private:
  // Holds the element-processing stage and starts a cascade from the cell.
  void begin_cascade(const Board::Cell& cell, int32_t damager_uid);
};

}  // namespace Tovu
