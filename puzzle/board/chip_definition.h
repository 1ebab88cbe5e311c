#pragma once
// ChipDefinition: the static description of one chip kind (look, life, who may
// damage it, what it does as an overlay, how it counts for targets), read from the
// shipped "Defs" resources (one file per chip id, format in data/Defs/README.md).
// The turn rules and every element kind read it by chip id through
// ChipDefinitionSet.
//
// Also here: the per-chip values a level file gives a chip (ChipCustomData) and the
// interface of the per-kind objects that read and write them
// (IChipCustomDataSerializer), with the shared default that reads nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enum_names.h"
#include "core/value.h"
#include "puzzle/board/chip_settings_view.h"

namespace Tovu {

class ChipDefinition {
 public:
  static constexpr std::string_view static_type_name() { return "ChipDefinition"; }
#define QB_CHIP_COLORS(X) \
  X(No_Color, 0)          \
  X(Random, 1)            \
  X(Blue, 2)              \
  X(Green, 3)             \
  X(Pink, 4)              \
  X(Purple, 5)            \
  X(Red, 6)               \
  X(Yellow, 7)
  QB_MEMBER_ENUM(Color, int32_t, QB_CHIP_COLORS)
#undef QB_CHIP_COLORS

  // Per-chip values from the level file; each kind's serializer gives them meaning.
  struct ChipCustomData {
    int32_t value0 = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    float value4 = 0.0f;
    float value5 = 0.0f;
    friend bool operator==(const ChipCustomData&, const ChipCustomData&) = default;
  };

  // Footprint in cells: width, height.
  using Size = std::pair<int32_t, int32_t>;

  // Reads and writes one kind's custom data. The level file reader calls
  // deserialize, the level editor init and serialize.
  class IChipCustomDataSerializer {
   public:
    virtual ~IChipCustomDataSerializer() = default;
    // True only for the shared default.
    virtual bool is_default() const = 0;
    // Writes the kind's initial values (a chip placed in the editor); returns itself.
    virtual IChipCustomDataSerializer& init(ChipCustomData& custom) = 0;
    // Reads the kind's keys from the chip object's "custom_data" member. The level
    // file is downloaded content: a value out of range is refused with its cause
    // (none when all is well) and leaves the chip for the reader to discard.
    virtual std::optional<std::string> deserialize(ChipCustomData& custom, const Value& chip_object) = 0;
    // Writes the kind's "custom_data" member into the chip object.
    virtual void serialize(const ChipCustomData& custom, Value& chip_object) = 0;
    virtual Size get_size(const ChipDefinition& def, const ChipCustomData& custom) = 0;
    // The level editor's chip settings panel: fill its controls, read them back.
    virtual void to_view(const ChipCustomData&, ChipSettingsView&) const {}
    virtual void from_view(ChipCustomData&, const ChipSettingsView&) const {}
  };

  // Reads and writes nothing; every chip without settings of its own uses it.
  class ChipCustomDataSerializerDefault final : public IChipCustomDataSerializer {
   public:
    bool is_default() const override { return true; }
    IChipCustomDataSerializer& init(ChipCustomData&) override { return *this; }
    std::optional<std::string> deserialize(ChipCustomData&, const Value&) override { return std::nullopt; }
    void serialize(const ChipCustomData&, Value&) override {}
    Size get_size(const ChipDefinition&, const ChipCustomData&) override { return {1, 1}; }
  };

  // The one shared default instance, created on first use.
  static const std::shared_ptr<IChipCustomDataSerializer>& chip_custom_data_serializer_default();

  // Reads one definition file's object. Unknown keys, wrong types and values out
  // of range are refused with their cause.
  static std::optional<ChipDefinition> from_value(const Value& object, std::string& error);
  Value to_value() const;

  int16_t id = 0;
  int16_t product_id = 0;
  int16_t product_level = 0;
  std::string name;
  bool can_be_target = false;
  int16_t target_id = 0;
  int16_t linked_target_id = 0;
  bool auto_collect_at_bottom_row = false;
  bool auto_collect_at_top_row = false;
  // Templates and images are named; the renderer's catalogue resolves the names.
  std::string view_template;
  std::vector<std::string> pool_templates;
  std::string shadow_sprite;
  std::string target_area_sprite;
  std::string target_area_shadow_sprite;
  std::vector<std::string> sprites;
  std::string idle_animation_name;
  std::string reset_animation_name;
  Color color = Color::No_Color;
  int32_t size = 1;
  bool is_group = false;
  bool is_collector = false;
  bool destroy_when_collected = false;
  bool should_fall = false;
  bool should_fly = false;
  bool rocket_permeability = false;
  int16_t generates_cid = 0;
  bool do_not_lock_for_windmill = false;
  int8_t life = 0;
  bool player_can_damage = false;
  bool adjacent_match_can_damage = false;
  bool adjacent_disco_blasted_chip_can_damage = false;
  bool adjacent_disco_activation_can_damage = false;
  bool power_up_can_damage = false;
  // None: one hit per turn at all. Present (even empty): one hit per distinct
  // damager id per turn, and the listed ids may hit any number of times.
  std::optional<std::vector<int16_t>> allow_multiple_damage_from_cids;
  bool dont_take_multiple_damage_from_same_source = false;
  bool dont_take_multiple_damage_from_same_match = false;
  bool is_overlay = false;
  std::vector<int16_t> underlay_cids_can_damage_overlay;
  bool prevents_underlay_player_can_damage = false;
  bool prevents_underlay_fall = false;
  bool prevents_underlay_power_up_damage = false;
  bool prevents_underlay_adjacent_match_damage = false;
  bool prevents_underlay_match_damage = false;
  bool prevents_underlay_grow = false;
  bool prevents_underlay_anim = false;
  bool allows_overlay_spawn = false;
  bool prevents_underlay_state_change = false;
  bool prevents_underlay_targeting = false;
  bool destroy_overlay_next_frame = false;
};

}  // namespace Tovu
