#pragma once
// Elements that break open and throw pieces into other cells: the pineapple (40)
// throws two slices (41, 48), the popcorn holder (62, 2 by 2, 3 lives) four
// popcorns (63), the diamond ring holder (58) two rings (59). A thrown piece hits the
// chip it lands on and then stays in that cell as a one-life collectible.
//
// Flow: the thrower's removal busies its cell(s) and adds an element-processing
// task; the task picks the target cells (cells no target needs first, then target
// chips; the thrower's own cells are candidates too) and plays the destroy clip,
// whose "throw_slices" event sends the pieces. Thrower and target cells stay busy
// until each piece's release, so nothing falls through them and no two throwers
// pick one cell; every piece in flight holds num_busy_for_level_complete. With too
// few cells the thrower stays with one life and tries again at its next removal.
//
// Flights and releases are board timed calls (the level reset stops them). Main
// thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/sound_id.h"
#include "core/weighted_probability_list.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

// Candidate cells of a throw (entries x + 11·y, weight 1). row -1: the whole board.
// Non-target: empty free cells and free, untargetted, unshielded basic chips whose
// target is complete; target: the same basic chips whose target is still open.
void get_non_target_and_not_targetted_basic_chips(WeightedProbabilityList<int16_t>& out, int32_t row = -1);
void get_target_and_not_targetted_basic_chips(WeightedProbabilityList<int16_t>& out, int32_t row = -1);

// What the three throwers share; the kinds differ only in the data below and in
// the popcorn holder's tutorial rule and footprint.
class Accessor_ChipThrower : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipThrower)

  // Index of the running element-processing task, -1 when none.
  int32_t pt_throw_slices_index = -1;
  // Target cell per piece (-1 = none).
  std::vector<int32_t> indexes;

  Accessor_ChipThrower() = default;
  Accessor_ChipThrower(const Accessor_ChipThrower& other) : Accessor_Chip(other) {}

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  void process_destroyed(PuzzleTask& task) override;
  // The destroy clip's event: sends the pieces.
  void throw_slices();

  // ---- per kind ----
  virtual int32_t num_slices() const { return 2; }
  virtual int16_t own_id() const { return 0; }
  // The view shown for piece n, and the id the cell records for it.
  virtual int16_t piece_view_id(int32_t) const { return 0; }
  virtual int16_t piece_cell_id() const { return 0; }
  virtual SoundID break_sound() const { return SoundID::Puzzle_Element_Pineapple_Stage1; }
  virtual int32_t side() const { return 1; }
  // The ring keeps its flight depth until its release, the others drop at landing.
  virtual bool keeps_depth_in_flight() const { return false; }
  virtual const char* log_tag() const { return "[thrower]"; }

 protected:
  // The tutorial's cells for the pieces; returns the first piece left to the random choice.
  virtual int32_t apply_tutorial(WeightedProbabilityList<int16_t>& non_target,
                                 WeightedProbabilityList<int16_t>& target);
  void throw_slice_to_cell(int32_t cell_index, int32_t x, int32_t y, int32_t piece);
  // The footprint cells (anchor first).
  std::vector<int32_t> footprint(int32_t anchor) const;
};

class Accessor_ChipElementPineapple : public Accessor_ChipThrower {
  ENGINE_COMPONENT(Accessor_ChipElementPineapple)
  static constexpr int32_t NUM_SLICES = 2;

  Accessor_ChipElementPineapple() = default;
  Accessor_ChipElementPineapple(const Accessor_ChipElementPineapple& other) : Accessor_ChipThrower(other) {}

  int32_t num_slices() const override { return NUM_SLICES; }
  int16_t own_id() const override { return Board::collectible_pineapple_id; }
  int16_t piece_view_id(int32_t piece) const override {
    return piece == 0 ? Board::collectible_pineapple_slice1_id : Board::collectible_pineapple_slice2_id;
  }
  int16_t piece_cell_id() const override { return Board::collectible_pineapple_slice1_id; }
  SoundID break_sound() const override { return SoundID::Puzzle_Element_Pineapple_Stage1; }
  const char* log_tag() const override { return "[pineapple]"; }
};

class Accessor_ChipElementDiamondRingHolder : public Accessor_ChipThrower {
  ENGINE_COMPONENT(Accessor_ChipElementDiamondRingHolder)
  static constexpr int32_t NUM_SLICES = 2;

  Accessor_ChipElementDiamondRingHolder() = default;
  Accessor_ChipElementDiamondRingHolder(const Accessor_ChipElementDiamondRingHolder& other)
      : Accessor_ChipThrower(other) {}

  int32_t num_slices() const override { return NUM_SLICES; }
  int16_t own_id() const override { return Board::collectible_diamond_ring_holder_id; }
  int16_t piece_view_id(int32_t) const override { return Board::collectible_diamond_ring_id; }
  int16_t piece_cell_id() const override { return Board::collectible_diamond_ring_id; }
  SoundID break_sound() const override { return SoundID::Puzzle_Element_Diamond_Break; }
  bool keeps_depth_in_flight() const override { return true; }
  const char* log_tag() const override { return "[diamond-ring]"; }
};

class Accessor_ChipElementPopcornHolder : public Accessor_ChipThrower {
  ENGINE_COMPONENT(Accessor_ChipElementPopcornHolder)
  static constexpr int32_t NUM_SLICES = 4;

  // The remaining lives, as the label shows them.
  std::string txt_amount;
  static inline int64_t last_pop_sfx_play_frame = -1;

  Accessor_ChipElementPopcornHolder() = default;
  Accessor_ChipElementPopcornHolder(const Accessor_ChipElementPopcornHolder& other) : Accessor_ChipThrower(other) {}

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void play_sfx_throttled();

  int32_t num_slices() const override { return NUM_SLICES; }
  int16_t own_id() const override { return Board::collectible_popcorn_holder_id; }
  int16_t piece_view_id(int32_t) const override { return Board::collectible_popcorn_id; }
  int16_t piece_cell_id() const override { return Board::collectible_popcorn_id; }
  SoundID break_sound() const override { return SoundID::Puzzle_Element_Popcorn_Break; }
  int32_t side() const override { return 2; }
  const char* log_tag() const override { return "[popcorn]"; }

 protected:
  int32_t apply_tutorial(WeightedProbabilityList<int16_t>& non_target,
                         WeightedProbabilityList<int16_t>& target) override;
};

// A thrown piece: a one-life collectible; removed, it goes back to its pool at once.
class Accessor_ChipThrownPiece : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipThrownPiece)

  Accessor_ChipThrownPiece() = default;
  Accessor_ChipThrownPiece(const Accessor_ChipThrownPiece& other) : Accessor_Chip(other) {}

  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  // Receiver of the "Fly" clip's timing marks.
  void dummy() {}

  virtual SoundID collect_sound() const { return SoundID::Puzzle_Element_Pineapple_Stage2; }
};

class Accessor_ChipElementPineappleSlice : public Accessor_ChipThrownPiece {
  ENGINE_COMPONENT(Accessor_ChipElementPineappleSlice)
  Accessor_ChipElementPineappleSlice() = default;
  Accessor_ChipElementPineappleSlice(const Accessor_ChipElementPineappleSlice& other)
      : Accessor_ChipThrownPiece(other) {}
  SoundID collect_sound() const override { return SoundID::Puzzle_Element_Pineapple_Stage2; }
};

class Accessor_ChipElementPopcorn : public Accessor_ChipThrownPiece {
  ENGINE_COMPONENT(Accessor_ChipElementPopcorn)
  Accessor_ChipElementPopcorn() = default;
  Accessor_ChipElementPopcorn(const Accessor_ChipElementPopcorn& other) : Accessor_ChipThrownPiece(other) {}
  SoundID collect_sound() const override { return SoundID::Puzzle_Element_Popcorn_Collect; }
};

class Accessor_ChipElementDiamondRing : public Accessor_ChipThrownPiece {
  ENGINE_COMPONENT(Accessor_ChipElementDiamondRing)
  Accessor_ChipElementDiamondRing() = default;
  Accessor_ChipElementDiamondRing(const Accessor_ChipElementDiamondRing& other) : Accessor_ChipThrownPiece(other) {}
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  SoundID collect_sound() const override { return SoundID::Puzzle_Element_Diamond_Collect; }
};

}  // namespace Tovu
