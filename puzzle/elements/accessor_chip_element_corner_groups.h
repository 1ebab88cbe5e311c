#pragma once
// Corner-tiled groups: one-cell chips that belong together through the level's
// "group_id" (custom.value0) and draw as one shape with the corner pieces of
// CornerTiles.
//
// The wall lamp (70): a hit lights one lamp and counts one toward its target; the
// hit that lights the last lamp of the group (every lamp of the board with that
// group id, touching or not) destroys the whole group at once, in cell-index order.
// A lit lamp ignores hits, and targeting rules that ask is_damageable skip it.
//
// The ivy (71): each cell has the level's "life" (custom.value1) and loses one per
// hit; the hit that finds a cell at life 1 dooms the group (which must be connected
// through the index steps -11, -1, +1, +11): a frame task spreads the doom from the
// hit cell layer by layer, then destroys every cell of the group in one frame. Its
// element-processing task holds the turn meanwhile; other blasts of the turn may
// still hit doomed cells (a doomed cell goes at its next hit). Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/core/task.h"
#include "puzzle/board/chip_definition.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/corner_tiles.h"

namespace Tovu {

class Accessor_ChipElementWallLamp : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementWallLamp)

  static constexpr int16_t cid = 70;
  static inline int64_t last_sfx_play_frame = 0;

  // "custom_data": {"group_id": g} (g at least 0).
  class CustomDataSerializer final : public ChipDefinition::IChipCustomDataSerializer {
   public:
    bool is_default() const override { return false; }
    IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData& c) override;
    std::optional<std::string> deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) override;
    void serialize(const ChipDefinition::ChipCustomData& c, Value& chip) override;
    void to_view(const ChipDefinition::ChipCustomData& c, ChipSettingsView& view) const override;
    void from_view(ChipDefinition::ChipCustomData& c, const ChipSettingsView& view) const override;
    ChipDefinition::Size get_size(const ChipDefinition&, const ChipDefinition::ChipCustomData&) override {
      return {1, 1};
    }
  };

  Accessor_ChipElementWallLamp() = default;
  Accessor_ChipElementWallLamp(const Accessor_ChipElementWallLamp& other) : Accessor_Chip(other) {}

  // Parent of the corner pieces ("BG", made once per view).
  engine::Transform* bg = nullptr;
  bool suppress_damage = false;
  std::vector<CornerTiles::LentPiece> pieces;

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  bool is_damageable(Board::ChipData& cd) override;
  // {"group": g, "lit": bool}
  Value extra_state(const Board::ChipData& cd) const override;

  static void maybe_play_sfx();
  void draw_chip(Board::Cell& cell, Board::ChipData& cd);

  static void pre_board_populate() {}
  static void on_added_to_board(Board::Cell, Board::ChipData) {}
  static void on_turn_started() {}
  static void on_post_stabilize() {}
  static bool post_stabilize_is_complete() { return true; }
  static int16_t get_post_stabilize_order() { return 0; }
};

class Accessor_ChipElementIvy : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementIvy)

  static constexpr int16_t cid = 71;
  static constexpr int32_t MAX_LIFE = 127;
  // Link pieces toward the right, left, upper and lower neighbour: pool_templates 32..35.
  static constexpr int32_t LINK_PIECES = CornerTiles::NUM_CORNER_PIECES;
  static inline int64_t last_grow_sfx_play_frame = 0;
  static inline int64_t last_destroy_sfx_play_frame = 0;
  // Group ids whose destruction started in this turn (emptied at each turn start).
  static inline std::vector<int32_t> destroy_routine_started_groups;

  // "custom_data": {"group_id": g, "life": 0..127}.
  class CustomDataSerializer final : public ChipDefinition::IChipCustomDataSerializer {
   public:
    bool is_default() const override { return false; }
    IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData& c) override;
    std::optional<std::string> deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) override;
    void serialize(const ChipDefinition::ChipCustomData& c, Value& chip) override;
    void to_view(const ChipDefinition::ChipCustomData& c, ChipSettingsView& view) const override;
    void from_view(ChipDefinition::ChipCustomData& c, const ChipSettingsView& view) const override;
    ChipDefinition::Size get_size(const ChipDefinition&, const ChipDefinition::ChipCustomData&) override {
      return {1, 1};
    }
  };

  Accessor_ChipElementIvy() = default;
  Accessor_ChipElementIvy(const Accessor_ChipElementIvy& other) : Accessor_Chip(other) {}

  engine::Transform* bg = nullptr;
  // Slot of the group's element-processing task while its destruction runs, else -1.
  int32_t dummy_pt_index = -1;
  std::vector<CornerTiles::LentPiece> pieces;

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  // {"group": g, "doomed": bool}
  Value extra_state(const Board::ChipData& cd) const override;

  static void maybe_play_sfx(bool is_grow);
  void draw_chip(Board::Cell& cell);

  // The doom layers from the first entry of `cells` over the cells of the group,
  // through the index steps `deltas` (plain index arithmetic); ends when every cell
  // is reached or a layer comes out empty.
  static std::vector<std::vector<int32_t>> doom_layers(const std::vector<int32_t>& cells,
                                                       const std::array<int32_t, 4>& deltas);

  static void pre_board_populate() {}
  static void on_added_to_board(Board::Cell, Board::ChipData) {}
  static void on_turn_started() { destroy_routine_started_groups.clear(); }
  static void on_post_stabilize() {}
  static bool post_stabilize_is_complete() { return true; }
  static int16_t get_post_stabilize_order() { return 0; }
};

}  // namespace Tovu
