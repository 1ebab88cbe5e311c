#pragma once
// The toaster (82) and the bunny (56): twin two-life blockers that reload. The
// first hit pops the toast (or the bunny) out; unless a counted hit (anything but
// the in-level boosters) lands again by the end of the next turn with a move, the
// element reloads to two lives at the end of that turn. Its last hit sends a piece
// of it (the bread, the bunny figure) flying to the target counter, which counts
// when the piece lands. Each kind's post-stabilize hook runs its reload pass once
// per turn with a move. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "core/sound_id.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

// What the twins share: the hit look, the piece that flies and the reload pass.
class Accessor_ChipReloadingBlocker : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipReloadingBlocker)

  Accessor_ChipReloadingBlocker() = default;
  Accessor_ChipReloadingBlocker(const Accessor_ChipReloadingBlocker& other) : Accessor_Chip(other) {}

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;

  // A hit that counts against the reload: any damager but the three in-level boosters.
  static bool hit_counts(int16_t damager_cid);
  // Animation event target of clips that call nothing.
  void dummy() {}

  // The piece that flies ("Bread", "Bunny"; made once per view, put back after its flight).
  engine::Ref<engine::GameObject> piece;
  // Placements of this view; a flight that lands after the view was placed again
  // puts its piece back shown, at its rest place.
  int32_t placements = 0;
  // The level (its reset count) in which the piece took off; -1 when it is home. A
  // level reset drops flights without landing them.
  int32_t flight_level = -1;
  static inline int32_t level_resets = 0;

 protected:
  virtual const char* piece_name() const { return "Piece"; }
  virtual const char* idle_after_hit() const { return "Idle2"; }
  virtual SoundID hit_sound() const { return SoundID::Puzzle_Element_Toaster_Out; }
  engine::GameObject* ensure_piece();

  // The reload pass of kind `kind_cid` (its own flag and count), shared by both.
  static void reload_pass(int16_t kind_cid, int32_t num_in_level, bool& done, SoundID reload_sound);
  // Detaches the piece under the board's chip holder (keeping its world place) and
  // flies it; on landing the target of `id` drops and `landed` runs.
  void fly_piece(int16_t fly_cid, engine::GameObject* target, std::function<void()> landed);
};

class Accessor_ChipElementToaster : public Accessor_ChipReloadingBlocker {
  ENGINE_COMPONENT(Accessor_ChipElementToaster)

  static constexpr int16_t cid = 82;
  static inline int32_t num_in_level = 0;
  static inline bool post_stabilize_processing_done = false;

  // The bread (the piece that flies) and the counter it flies to.
  engine::GameObject* go_toaster = nullptr;
  engine::Ref<engine::GameObject> go_target;
  // Set by the toaster's own collection: the clip's collect_bread event then launches.
  bool bread_pending = false;

  Accessor_ChipElementToaster() = default;
  Accessor_ChipElementToaster(const Accessor_ChipElementToaster& other) : Accessor_ChipReloadingBlocker(other) {}

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  // Animation event of the collect clip: the bread leaves for the counter.
  void collect_bread();

  static void pre_board_populate() {
    num_in_level = 0;
    ++level_resets;
  }
  static void on_added_to_board(Board::Cell, Board::ChipData) { ++num_in_level; }
  static void on_turn_started() { post_stabilize_processing_done = false; }
  static void on_post_stabilize();
  static bool post_stabilize_is_complete() { return true; }
  static int16_t get_post_stabilize_order() { return 0; }

 protected:
  const char* piece_name() const override { return "Bread"; }
  const char* idle_after_hit() const override { return "Idle2"; }
  SoundID hit_sound() const override { return SoundID::Puzzle_Element_Toaster_Out; }
};

class Accessor_ChipElementBunny : public Accessor_ChipReloadingBlocker {
  ENGINE_COMPONENT(Accessor_ChipElementBunny)

  static constexpr int16_t cid = 56;
  static inline int32_t num_in_level = 0;
  static inline bool post_stabilize_processing_done = false;

  // The bunny figure, the piece that flies.
  engine::GameObject* go_bunny = nullptr;

  Accessor_ChipElementBunny() = default;
  Accessor_ChipElementBunny(const Accessor_ChipElementBunny& other) : Accessor_ChipReloadingBlocker(other) {}

  void init() override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;

  static void pre_board_populate() {
    num_in_level = 0;
    ++level_resets;
  }
  static void on_added_to_board(Board::Cell, Board::ChipData) { ++num_in_level; }
  static void on_turn_started() { post_stabilize_processing_done = false; }
  static void on_post_stabilize();
  static bool post_stabilize_is_complete() { return true; }
  static int16_t get_post_stabilize_order() { return 0; }

 protected:
  const char* piece_name() const override { return "Bunny"; }
  const char* idle_after_hit() const override { return "Idle1"; }
  SoundID hit_sound() const override { return SoundID::Puzzle_Element_Bunny_Out; }
};

}  // namespace Tovu
