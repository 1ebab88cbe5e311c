#pragma once
// Elements that change shape or kind as they are hit: the ice-cream machine (2 by 2,
// five lives; the first hit breaks its glass and turns 72 into 73, every hit clip
// sends ice creams to the 73 counter from its `collect` events), the candy machine
// (a line of 1..11 cells whose length is its life; it shrinks toward its head) and
// the jam jar, which breaks into a jam chip in its own cell.
//
// Their views play on the view object's clip player; the ice-cream machine's
// `collect` and `dummy` events reach it through its clip-event table. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/board/chip_definition.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

class Accessor_ChipElementIceCreamMachine : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementIceCreamMachine)

  static constexpr int32_t NUM_SLOTS = 5;
  // The pooled template of a flying ice cream (a definition's pool_templates entry).
  static constexpr const char* ICE_CREAM_TEMPLATE = "Piece_IceCream";

  Accessor_ChipElementIceCreamMachine() = default;
  Accessor_ChipElementIceCreamMachine(const Accessor_ChipElementIceCreamMachine& other) : Accessor_Chip(other) {}

  std::string template_ice_cream_collect = ICE_CREAM_TEMPLATE;
  // The slots of the view ("IceCream0".."IceCream4"), in collect order; made once per view.
  std::vector<engine::GameObject*> ice_creams;
  int32_t cell_index = -1;
  bool destroy_completely = false;
  int32_t previous_life = 0;
  int32_t ice_cream_collect_index = 0;
  // Set while a collected machine holds num_busy_for_level_complete for its last ice cream.
  bool holds_level_complete = false;
  static inline int64_t last_glass_sound_frame = -1;
  static inline int64_t last_drop_sound_frame = -1;

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;

  // Clip events.
  void collect(const std::string& clip_name);
  void dummy() {}

  // The time of the third event of "Destroy" (when the footprint frees), 0 without one.
  float footprint_free_time() const;
};

class Accessor_ChipElementCandyMachine : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementCandyMachine)

  static constexpr int32_t MAX_HEIGHT = 11;
  static constexpr std::array<const char*, 4> DIRECTION_CHILDREN = {"Root/TopToBottom", "Root/BottomToTop",
                                                                    "Root/LeftToRight", "Root/RightToLeft"};
  static constexpr std::array<const char*, 4> DIRECTION_RESETS = {"Reset_UpToDown", "Reset_DownToUp",
                                                                  "Reset_LeftToRight", "Reset_RightToLeft"};

  Accessor_ChipElementCandyMachine() = default;
  Accessor_ChipElementCandyMachine(const Accessor_ChipElementCandyMachine& other) : Accessor_Chip(other) {}

  // "custom_data": {"height": 1..11, "direction": 0..3}; direction defaults to 0.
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

  // The root clip player (the reset poses by direction).
  ChipClips root_reset_anim;
  int16_t previous_life = 0;
  int32_t direction = 0;
  static inline int64_t last_move_sound_frame = -1;
  static inline int64_t last_collect_sound_frame = -1;

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  // {"height": h, "direction": d}
  Value extra_state(const Board::ChipData& cd) const override;

  engine::GameObject* candy(int32_t i);

 protected:
  void awake() override;

 private:
  // The direction children and the candies, made once per view; the direction
  // children's players get the hit clips of the root player.
  void build_children();
};

class Accessor_ChipElementJamBase : public Accessor_Chip {
 public:
  // Set by the soda bottle's spray: jar and jam go together.
  bool destroy_completely = false;

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
};

class Accessor_ChipElementJamJar : public Accessor_ChipElementJamBase {
  ENGINE_COMPONENT(Accessor_ChipElementJamJar)

  static inline int64_t last_sound_frame = -1;

  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
};

class AccessorChipElementJam : public Accessor_ChipElementJamBase {
  ENGINE_COMPONENT(AccessorChipElementJam)

  static inline int64_t last_sound_frame = -1;

  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
};

}  // namespace Tovu
