#pragma once
// Elements that release a collectible for each hit: the bird box (80) lets a bird
// fly to the 80 counter, the polaroid (23) shoots a photo to the 23 counter. The
// flown pieces are pooled objects of the definitions' pool_templates, and the target
// is lowered only when one lands; each piece on its way holds
// num_busy_for_level_complete. When the target is met every releaser of the kind
// shuts: bird boxes are destroyed, polaroids close and stay.
//
// The soap (67) covers the 3 by 3 square around it with bubbles when it goes; the
// bubble (21) is an overlay that covers without blocking, and its level target always
// equals the number of bubbles on the board.
//
// Clip events reach the views through their clip-event tables; delays, flights and
// spawns are board frame tasks, which the level reset stops. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "puzzle/elements/accessor_chip.h"

namespace engine {
class Transform;
}

namespace Tovu {

// A piece an element sends to a target counter (a photo, an ice cream): not a chip,
// a pooled object that plays its own clips on its clip player.
class Accessor_CollectPiece : public engine::Component {
  ENGINE_COMPONENT(Accessor_CollectPiece)
};

// A bird: posed by "Reset_Bird", flown with "Collect" or "Collect2".
class Accessor_BirdPiece : public Accessor_CollectPiece {
  ENGINE_COMPONENT(Accessor_BirdPiece)
};

class Accessor_ChipElementBirdBox : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementBirdBox)

  static constexpr const char* BIRD_TEMPLATE = "Piece_Bird";

  std::string template_bird = BIRD_TEMPLATE;
  // The release point ("BirdMarker", made once per view).
  engine::GameObject* transform_bird = nullptr;
  int32_t num_birds = 0;
  int32_t num_birds_in_flight = 0;
  static inline bool destroy_all = false;
  static inline int64_t last_break_sfx_play_frame = -1;
  static inline int64_t last_collect_sfx_play_frame = -1;

  Accessor_ChipElementBirdBox() = default;
  Accessor_ChipElementBirdBox(const Accessor_ChipElementBirdBox& other) : Accessor_Chip(other) {}

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void play_idle(bool force_no_overlay_check) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;

  void anim_completed();
  void maybe_play_sfx(bool is_break);
  static int32_t get_total_birds_in_flight();
  void collect_bird();
  void collect_bird_internal(float delay, engine::Transform* bird);
};

class Accessor_ChipElementPolaroid : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementPolaroid)

  static constexpr const char* PHOTO_TEMPLATE = "Piece_Photo";

  std::string template_photo = PHOTO_TEMPLATE;
  // The release point ("PhotoMarker", made once per view).
  engine::GameObject* transform_photo = nullptr;
  int32_t num_photos = 0;

  Accessor_ChipElementPolaroid() = default;
  Accessor_ChipElementPolaroid(const Accessor_ChipElementPolaroid& other) : Accessor_Chip(other) {}

  void init() override;
  void play_idle(bool force_no_overlay_check) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;

  void anim_completed();
  void collect_photo();
  void collect_photo_internal(float delay, int32_t z_delta);
};

class Accessor_ChipElementSoap : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementSoap)

  int32_t anim_counter = 0;
  std::vector<engine::TaskHandle> bubble_spawn_co_list;
  bool fall = true;
  static inline int64_t last_sfx_play_frame = -1;

  Accessor_ChipElementSoap() = default;
  Accessor_ChipElementSoap(const Accessor_ChipElementSoap& other) : Accessor_Chip(other) {}

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void process_destroyed(PuzzleTask& task) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;

  void maybe_play_sfx();
  void allow_fall() { fall = true; }
  // Whether a clip of the soap still plays.
  bool is_animating() const;

 protected:
  void on_disable() override;

 private:
  friend engine::Task soap_spawn_bubbles(Accessor_ChipElementSoap* soap, int32_t cell_index);
  friend engine::Task soap_spawn_bubble(Accessor_ChipElementSoap* soap, int32_t x, int32_t y, int32_t left,
                                        int32_t top);
  void start_frame_task(engine::Task task);
};

class Accessor_ChipElementBubble : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementBubble)

  static constexpr int16_t cid = 21;
  static inline int32_t num_in_level = 0;
  static inline bool is_any_turn_started = false;
  static inline int64_t last_sfx_play_frame = 0;
  static inline int64_t last_destroy_sfx_play_frame = -1;

  void maybe_play_sfx();
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  // A bubble broken by a match or a power-up goes a frame after the hit.
  void process_destroyed(PuzzleTask& task) override;

  // Element hooks (key 21).
  static void pre_board_populate();
  static void on_added_to_board(Board::Cell cell, Board::ChipData cd);
  static void on_turn_started();
  static void on_post_stabilize() {}
  static bool post_stabilize_is_complete() { return true; }
  static int16_t get_post_stabilize_order() { return 0; }
};

}  // namespace Tovu
