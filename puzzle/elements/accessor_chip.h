#pragma once
// Accessor_Chip: the view and behaviour base of every board chip (basic chips,
// power-ups, combos, boosters, blockers, overlays, collectibles). It owns the
// chip's look (sprites, clips) and its per-placement state, above all the hits it
// took in the current turn, and answers the board rules through the virtual
// operations below, which the element kinds override.
//
// Views are pooled per chip id (the puzzle screen's chip_go_pools): taken when a
// chip is placed (init, cell_init, play_idle) and returned when it leaves the board
// (destroyed, collected, or the kind's own path). Hits always enter through the
// non-virtual `damaged`, which refuses repeated hits within a turn by the chip
// definition's rules. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "puzzle/board/board.h"
#include "puzzle/board/puzzle_task.h"
#include "puzzle/elements/chip_clips.h"

namespace engine {
class GameObject;
}

namespace Tovu {

class Accessor_Chip : public engine::Component {
  ENGINE_COMPONENT(Accessor_Chip)

  struct DamageRecord {
    int32_t turn_index = 0;
    int32_t damager_uid = -1;
    int16_t damager_cid = 0;
    int32_t match_id = -1;
  };

  enum CellGroupFlag : uint8_t { Basic = 0, Rocket = 1, Bomb = 2, Disco = 4, Neon = 8 };

  struct Colour {
    float r = 1, g = 1, b = 1, a = 1;
  };

  Accessor_Chip();
  Accessor_Chip(const Accessor_Chip& other);
  ~Accessor_Chip() override = default;

  // Sprite names; the renderer's catalogue draws them.
  std::string chip_sprite;
  std::string shadow_sprite;
  engine::GameObject* go_chip_common_mergeidle = nullptr;
  std::array<Colour, 6> fx_dust_start_colors{};
  // The dust effect's start colour (set by init for coloured chips).
  std::optional<Colour> fx_dust_ps;
  // The view object's engine clip player (built by the view template).
  ChipClips anim{this};
  // The clip named by the definition's reset_animation_name, when the view has it.
  std::string reset_anim_state;
  // Reads null once the definitions were loaded again.
  CheckedRef<const ChipDefinition> cdef;
  bool is_targetted = false;
  std::vector<engine::Vec3> initial_marker_positions;
  int32_t cell_index_for_powerup = -1;
  std::vector<DamageRecord> damage_records;
  uint8_t cell_group_flags = Basic;

  // The view object's instance id, as the board stores it (ChipData::uid).
  int32_t uid() const;

  // ---- virtual operations, in slot order ----
  virtual void init();
  virtual void cell_init(Board::Cell& cell, Board::ChipData& cd);
  virtual void play_overlay_init(Accessor_Chip* covered);
  virtual void play_overlay_finit(Accessor_Chip* covered);
  virtual void play_tap();
  virtual bool is_color_match(Board::Cell& cell, Board::ChipData& cd, ChipDefinition::Color color);
  virtual void play_idle(bool force_no_overlay_check);
  virtual void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                                int32_t match_id);
  virtual void destroyed(int32_t cell_index, bool dont_play_destroy_anim);
  virtual void process_destroyed(PuzzleTask& task);
  virtual void started_falling();
  virtual void started_flying();
  virtual void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim,
                         int32_t target_index, bool dont_decrease_target);
  virtual void play_underlay_pass_anim();
  virtual bool is_damageable(Board::ChipData& cd);
  virtual void reset();
  virtual std::vector<engine::GameObject*>* get_markers();
  virtual void get_marker_indexes(int32_t& start, int32_t& end);

  // What the tools show of a chip beyond its id and life (`level run --json`'s
  // "extra"): null for most kinds; kinds with more state return an object.
  virtual Value extra_state(const Board::ChipData& cd) const;

  // ---- non-virtual ----
  // The hit entry: false when the de-duplication rules refuse the hit this turn.
  bool damaged(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid, int32_t match_id);
  void initialize_marker_positions();

  // The per-kind sound throttle: true (and the frame stored) when the sound may
  // start in this frame; last_frame is the kind's static slot for that sound.
  static bool sound_throttle_allows(int64_t& last_frame);

 protected:
  void awake() override;
  void on_cloned(const engine::CloneMap& map) override;

  // Returns the view to the pool of its definition's id.
  void return_to_pool();
  // Times clip `clip` with a board-timed call and then returns the view (the
  // destroy flow's scale tween); `then` runs after the return when set.
  void play_and_return_after(const char* clip, std::function<void()> then = {});
};

}  // namespace Tovu
