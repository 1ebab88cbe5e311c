#pragma once
// The lava lamp (79): a one-life colour blocker whose colour changes. It shows one
// basic colour at a time and only a match of that colour next to it hits it; at the
// end of every turn with a move every lamp steps to the next colour of its own
// sequence (unless an overlay keeps its state). The sequence comes from the level
// file's "color0" (six 3-bit steps, most significant first, 0 an empty step) or,
// with "color0" 0, from the colours the level spawns, last listed first. Main thread
// only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

class Accessor_ChipElementLavaLamp : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementLavaLamp)

  static constexpr int16_t cid = 79;
  static constexpr int32_t NUM_STEPS = 6;
  static constexpr int32_t COLOR0_MAX = 262143;  // six 3-bit digits
  static inline bool post_stabilize_processing_done = false;
  static inline int64_t last_sfx_play_frame = 0;

  std::vector<ChipDefinition::Color> color_seq;
  int32_t color_count = 0;
  int32_t color_index = 0;
  ChipDefinition::Color cur_color = ChipDefinition::Color::No_Color;

  // "custom_data": {"color0": 0..262143}, each step 0 or 2..7.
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

  // The editor panel's drop-down entries per step (0 none, 1 Blue .. 6 Yellow) and
  // the packed value; the two are each other's inverse for valid values.
  static int32_t color0_from_entries(const std::array<int32_t, NUM_STEPS>& entries);
  static std::array<int32_t, NUM_STEPS> entries_from_color0(int32_t color0);
  // Why a "color0" value cannot be played, or none.
  static std::optional<std::string> check_color0(int64_t color0);
  // The sequence and its cycle length for a "color0" value and the level's spawn weights.
  static std::vector<ChipDefinition::Color> sequence_of(int32_t color0, const Board::PuzzleLevelData& pld,
                                                        int32_t& count);

  Accessor_ChipElementLavaLamp() = default;
  Accessor_ChipElementLavaLamp(const Accessor_ChipElementLavaLamp& other) : Accessor_Chip(other) {}

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  bool is_color_match(Board::Cell& cell, Board::ChipData& cd, ChipDefinition::Color color) override;
  void play_idle(bool force_no_overlay_check) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  // {"color": "<Color>", "step": i} ("No_Color" for an empty step)
  Value extra_state(const Board::ChipData& cd) const override;

  void update_color();
  void maybe_play_sfx();

  static void pre_board_populate() {}
  static void on_added_to_board(Board::Cell, Board::ChipData) {}
  static void on_turn_started() { post_stabilize_processing_done = false; }
  static void on_post_stabilize();
  static bool post_stabilize_is_complete() { return true; }
  static int16_t get_post_stabilize_order() { return 0; }
};

}  // namespace Tovu
