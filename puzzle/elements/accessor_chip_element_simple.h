#pragma once
// The element kinds that need no turn hooks: they react only to their own hits,
// falls and removal through the chip view's operations. Blockers (box, statue,
// macaron, pinata, donut, snow globe, chandelier) stay where they are and take
// adjacent matches and power-ups; collectibles (balloons, cupcakes, lanterns) fall
// or fly and count toward targets. What hits each kind and whether it falls is its
// definition's business (data/Defs); this file holds the looks and the rules that
// follow a hit: kinds whose chip id follows their life, the chandelier's bulbs.
//
// Views of one kind share their static sound frames, so many views hit in one frame
// start a sound once. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <span>

#include "core/sound_id.h"
#include "puzzle/board/chip_definition.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

// After a hit the cell's chip id becomes the id of the life left (entry
// max(0, life - 1) of the kind's table) and the view takes that id's definition, so
// a destroyed chip keeps its one-life id and counts toward it.
void chip_id_follows_life(Accessor_Chip& view, Board::ChipData& cd, std::span<const int16_t> ids);

// A sound started at most once per frame for a throttle slot.
void play_throttled(SoundID sound, int64_t& last_frame);

class Accessor_ChipElementBalloon : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementBalloon)

  std::array<Colour, 7> dots_colors_gradient{};
  std::optional<Colour> dots_ps;
  static inline int64_t last_sound_frame = -1;

  void init() override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
};

// Shared removal of the kinds that never fly to the counter: the target (when
// collected) is lowered at once and the view goes when its last clip ends.
class Accessor_ChipLifeBlocker : public Accessor_Chip {
 public:
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;

 protected:
  // The clip whose length the removal waits.
  virtual const char* removal_clip() const = 0;
};

class Accessor_ChipElementBox : public Accessor_ChipLifeBlocker {
  ENGINE_COMPONENT(Accessor_ChipElementBox)

  static inline int64_t last_sound_frame = -1;

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;

 protected:
  const char* removal_clip() const override { return "Destroy1"; }
};

class Accessor_ChipElementMacaron : public Accessor_ChipLifeBlocker {
  ENGINE_COMPONENT(Accessor_ChipElementMacaron)

  ChipDefinition::Color color = ChipDefinition::Color::Blue;
  static inline std::array<int64_t, 3> last_sound_frames{-1, -1, -1};

  // "custom_data": {"color": 2..7}; another value refuses the level.
  class CustomDataSerializer final : public ChipDefinition::IChipCustomDataSerializer {
   public:
    bool is_default() const override { return false; }
    IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData& c) override;
    std::optional<std::string> deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) override;
    void serialize(const ChipDefinition::ChipCustomData& c, Value& chip) override;
    void to_view(const ChipDefinition::ChipCustomData& c, ChipSettingsView& view) const override;
    void from_view(ChipDefinition::ChipCustomData& c, const ChipSettingsView& view) const override;
    ChipDefinition::Size get_size(const ChipDefinition& def, const ChipDefinition::ChipCustomData& c) override;
  };

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  bool is_color_match(Board::Cell& cell, Board::ChipData& cd, ChipDefinition::Color colour) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  // {"color": "Pink"}
  Value extra_state(const Board::ChipData& cd) const override;

 protected:
  const char* removal_clip() const override { return "Destroy"; }
};

class Accessor_ChipElementStatue : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementStatue)

  bool destroy_completely = false;
  static inline std::array<int64_t, 3> last_sound_frames{-1, -1, -1};

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void play_idle(bool force_no_overlay_check) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
};

class Accessor_ChipElementCupcake : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementCupcake)

  static inline std::array<int64_t, 2> last_sound_frames{-1, -1};

  void started_falling() override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
};

class Accessor_ChipElementLantern : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementLantern)

  static inline int64_t last_sound_frame = -1;

  void started_flying() override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
};

class Accessor_ChipElementSnowGlobe : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementSnowGlobe)

  static inline std::array<int64_t, 2> last_sound_frames{-1, -1};

  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
};

class Accessor_ChipElementPinata : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementPinata)

  static inline int64_t last_layer_sound_frame = -1;
  static inline int64_t last_destroy_sound_frame = -1;

  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
};

class Accessor_ChipElementDonut : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementDonut)

  bool destroy_completely = false;
  static inline std::map<SoundID, int64_t> last_sound_frames;

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
};

// A 2 by 2 blocker whose life is its bulbs (at most 9); every lost life breaks a
// bulb and counts one toward its target. On removal it falls apart: its footprint
// stays busy until its clip's allow_fall event, and the view goes at completed
// (both reach it from its clip player through its clip-event table).
class Accessor_ChipElementChandelier : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementChandelier)

  static constexpr int32_t NUM_BULBS = 9;
  std::array<ChipClips, NUM_BULBS> anim_bulbs;
  int32_t pt_index = -1;
  int32_t cell_index = -1;
  int32_t previous_life = 0;
  static inline int64_t last_bulb_sound_frame = -1;
  static inline int64_t last_destroy_sound_frame = -1;

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;

  void allow_fall();
  void completed();
};

// The look of a portal's entry and exit (not a chip): pooled by the board and kept
// in acc_portals; passages play "Portal_Burst".
class Accessor_ChipElementPortal : public engine::Component {
  ENGINE_COMPONENT(Accessor_ChipElementPortal)

  Accessor_ChipElementPortal() = default;
  // The copy plays on its own object's player.
  Accessor_ChipElementPortal(const Accessor_ChipElementPortal& other) : engine::Component(other) {}

  ChipClips anim{this};

 protected:
  void awake() override;
};

}  // namespace Tovu
