#pragma once
// The oyster: a one-cell collectible with two states that are two chip kinds, on (68,
// hit by adjacent matches and power-ups) and off (69, not hit). At the end of every
// turn with a move each oyster on the board switches state (a new view of the other
// kind), unless an overlay keeps its state; collected, its pearl flies to the 68
// counter and the target drops when it lands. Both kinds run the switch from their
// post-stabilize hook (order 1); it runs once per turn. Main thread only.

#include <cstdint>

#include "engine/core/game_object.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

class Accessor_ChipElementOyster : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementOyster)

  // The pearl inside the view ("Pearl", made once per view).
  engine::GameObject* go_pearl = nullptr;

  Accessor_ChipElementOyster() = default;
  Accessor_ChipElementOyster(const Accessor_ChipElementOyster& other) : Accessor_Chip(other) {}

  void init() override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  virtual int16_t get_cid() const { return 0; }

  // The switch pass of the turn (the argument is not used).
  static void post_stabilize_oyster(int16_t cid);
};

class Accessor_ChipElementOysterOn : public Accessor_ChipElementOyster {
  ENGINE_COMPONENT(Accessor_ChipElementOysterOn)
  static constexpr int16_t cid = 68;
  // Shared by both kinds: the switch of this turn ran / is finished.
  static inline bool post_stabilize_processing_done = false;
  static inline bool is_put_back_complete = false;
  // Switch passes that played the open sound (tools and tests read it).
  static inline int32_t num_open_sounds = 0;

  Accessor_ChipElementOysterOn() = default;
  Accessor_ChipElementOysterOn(const Accessor_ChipElementOysterOn& other) : Accessor_ChipElementOyster(other) {}
  int16_t get_cid() const override { return cid; }

  static void pre_board_populate() {}
  static void on_added_to_board(Board::Cell, Board::ChipData) {}
  static void on_turn_started() {
    is_put_back_complete = false;
    post_stabilize_processing_done = false;
  }
  static void on_post_stabilize() { post_stabilize_oyster(0); }
  static bool post_stabilize_is_complete() { return is_put_back_complete; }
  static int16_t get_post_stabilize_order() { return 1; }
};

class Accessor_ChipElementOysterOff : public Accessor_ChipElementOyster {
  ENGINE_COMPONENT(Accessor_ChipElementOysterOff)
  static constexpr int16_t cid = 69;

  Accessor_ChipElementOysterOff() = default;
  Accessor_ChipElementOysterOff(const Accessor_ChipElementOysterOff& other) : Accessor_ChipElementOyster(other) {}
  int16_t get_cid() const override { return cid; }

  static void pre_board_populate() {}
  static void on_added_to_board(Board::Cell, Board::ChipData) {}
  static void on_turn_started() { Accessor_ChipElementOysterOn::on_turn_started(); }
  static void on_post_stabilize() { post_stabilize_oyster(0); }
  static bool post_stabilize_is_complete() { return Accessor_ChipElementOysterOn::is_put_back_complete; }
  static int16_t get_post_stabilize_order() { return 1; }
};

}  // namespace Tovu
