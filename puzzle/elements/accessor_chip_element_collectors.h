#pragma once
// Board elements fed by colour: the canvas (60, a multi-cell picture that flies to
// its target counter when painted in), the soda bottle (78, two cells that pop and
// spray along their direction when full) and the disco floor (81, overlay tiles in
// groups that hold their chips until the group's amount has run out).
//
// Each keeps a list of collectors (sorted by priority, ascending; equals in order of
// placement) and one set of counts per collector: `amount` chips still to land,
// `amount_future` chips still to be promised. A removed basic chip of a
// collector's colour is promised to the first collector of the list that still
// wants it and flies there; the turn is held (num_busy) from the last promise to
// the last landing. Only one collector takes a removed chip: the removal offers it
// to the kinds in table order until one takes it. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/value.h"
#include "engine/anim/value_tween.h"
#include "engine/core/object.h"
#include "puzzle/board/chip_definition.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/corner_tiles.h"

namespace engine {
class GameObject;
class TextLabel;
class Transform;
}  // namespace engine

namespace Tovu {

// The counts, colour and labels every colour-fed collector view carries, and the
// steps of a chip's landing the kinds share.
class Accessor_ChipCollector : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipCollector)

  Accessor_ChipCollector() = default;
  Accessor_ChipCollector(const Accessor_ChipCollector& other) : Accessor_Chip(other) {}

  int32_t amount_initial = 0;
  int32_t amount = 0;
  int32_t amount_future = 0;
  ChipDefinition::Color color = ChipDefinition::Color::No_Color;
  std::vector<engine::TextLabel*> txt_amounts;

  // Where a promised chip flies to.
  virtual engine::GameObject* landing_point();
  // Whether the collector at the live anchor cell takes chips now (an overlay may shield it).
  virtual bool takes_chips_now(const Board::Cell& entry_cell) const;
  // The promise that brought amount_future to 0 (num_busy is already raised).
  virtual void on_fully_promised(const Board::Cell& entry_cell);
  // A promised chip has arrived; `flying` goes back to its pool here.
  virtual void on_landing(const Board::Cell& entry_cell, const Board::ChipData& entry_cd, Accessor_Chip* flying);

  // {"amount", "amount_future", "color"}
  Value extra_state(const Board::ChipData& cd) const override;

  void set_counts(int32_t value);
  void show_amount();
  // Landing steps every kind takes: the flying view back to the default sorting
  // layer and into its pool; the last expected chip releases the turn (true then).
  static void return_flying(Accessor_Chip* flying, bool stop_clips);
  bool release_turn_on_last();
  // Labels "Amount<i>" under parent (made when missing).
  void find_labels(engine::GameObject& parent, int32_t count);
};

// Shared reading of the collectors' "custom_data": integers in a range, required
// or optional, with their cause on failure.
struct CollectorCustomData {
  static std::optional<std::string> read_int(const Value& custom, const char* key, int64_t lo, int64_t hi,
                                             const char* kind, int32_t& out, bool required);
  static std::optional<std::string> read_float(const Value& custom, const char* key, const char* kind, float& out);
  static const Value* custom_of(const Value& chip);
};

class Accessor_ChipElementCanvas : public Accessor_ChipCollector {
  ENGINE_COMPONENT(Accessor_ChipElementCanvas)

  static constexpr int16_t cid = 60;
  static inline int64_t last_sfx_play_frame = 0;
  static inline std::vector<std::pair<Board::Cell, Board::ChipData>> canvases_on_board;

  // "custom_data": {"amount": 0.., "color": 2..7, "priority": 0.. (optional)}
  class CustomDataSerializer final : public ChipDefinition::IChipCustomDataSerializer {
   public:
    bool is_default() const override { return false; }
    IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData& c) override;
    std::optional<std::string> deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) override;
    void serialize(const ChipDefinition::ChipCustomData& c, Value& chip) override;
    ChipDefinition::Size get_size(const ChipDefinition& def, const ChipDefinition::ChipCustomData&) override {
      return {def.size, def.size};
    }
    void to_view(const ChipDefinition::ChipCustomData& c, ChipSettingsView& view) const override;
    void from_view(ChipDefinition::ChipCustomData& c, const ChipSettingsView& view) const override;
  };

  Accessor_ChipElementCanvas() = default;
  Accessor_ChipElementCanvas(const Accessor_ChipElementCanvas& other) : Accessor_ChipCollector(other) {}

  engine::Transform* tr_chip_target = nullptr;
  engine::GameObject* go_collect = nullptr;

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void process_destroyed(PuzzleTask& task) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;

  engine::GameObject* landing_point() override;
  void on_landing(const Board::Cell& entry_cell, const Board::ChipData& entry_cd, Accessor_Chip* flying) override;

  static void chip_collected(const Board::Cell& cell, const Board::ChipData& cd, Accessor_ChipElementCanvas* canvas,
                             float delay);
  void dec_and_update_amount(const Board::Cell& cell, const Board::ChipData& cd, float delay);
  // The clip-event handler the paint clips call (their first event is the reveal delay).
  void dummy() {}

  static void pre_board_populate() { canvases_on_board.clear(); }
  static void on_added_to_board(Board::Cell cell, Board::ChipData cd);
  static void on_turn_started() {}
  static void on_post_stabilize() {}
  static int16_t get_post_stabilize_order() { return 0; }
  static bool post_stabilize_is_complete() { return true; }
  static bool on_chip_being_removed(Board::Cell chip_cell, Accessor_Chip* acc, const ChipDefinition& cdef,
                                    bool dont_collect, bool dont_play_collect_anim);
  static int16_t is_a_valid_target(int16_t chip_cid);
};

class Accessor_ChipElementSodaBottle : public Accessor_ChipCollector {
  ENGINE_COMPONENT(Accessor_ChipElementSodaBottle)

  static constexpr int16_t cid = 78;
  static constexpr int32_t NUM_MARKERS = 1;
  static constexpr int32_t NUM_COLLECT_MARKERS = 1;
  static inline int64_t last_sfx_play_frame = 0;
  static inline std::vector<std::pair<Board::Cell, Board::ChipData>> soda_bottles_on_board;

  // "custom_data": {"amount": 0.., "color": 2..7, "direction": 0..3, "priority": 0.. (optional)};
  // directions 0 up to down, 1 down to up, 2 left to right, 3 right to left.
  class CustomDataSerializer final : public ChipDefinition::IChipCustomDataSerializer {
   public:
    bool is_default() const override { return false; }
    IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData& c) override;
    std::optional<std::string> deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) override;
    void serialize(const ChipDefinition::ChipCustomData& c, Value& chip) override;
    ChipDefinition::Size get_size(const ChipDefinition&, const ChipDefinition::ChipCustomData& c) override {
      return c.value2 == 2 || c.value2 == 3 ? ChipDefinition::Size{2, 1} : ChipDefinition::Size{1, 2};
    }
    void to_view(const ChipDefinition::ChipCustomData& c, ChipSettingsView& view) const override;
    void from_view(ChipDefinition::ChipCustomData& c, const ChipSettingsView& view) const override;
  };

  Accessor_ChipElementSodaBottle() = default;
  Accessor_ChipElementSodaBottle(const Accessor_ChipElementSodaBottle& other) : Accessor_ChipCollector(other) {}

  int32_t pt_index = -1;
  std::vector<engine::GameObject*> collect_markers;
  std::shared_ptr<engine::ValueTween<float>> progress_tween;
  std::vector<engine::Transform*> markers;
  bool activated = false;
  std::vector<Board::Int2> damaged_coords;
  int16_t dummy_pt_index = -1;
  // The pop's clip ended: the spray ends with it if no marker left the board first.
  bool spray_ended = true;

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void process_destroyed(PuzzleTask& task) override;
  // {"amount", "amount_future", "color", "direction"}
  Value extra_state(const Board::ChipData& cd) const override;

  engine::GameObject* landing_point() override;
  void on_fully_promised(const Board::Cell& entry_cell) override;
  void on_landing(const Board::Cell& entry_cell, const Board::ChipData& entry_cd, Accessor_Chip* flying) override;

  static void chip_collected(const Board::Cell& cell, const Board::ChipData& cd, Accessor_ChipElementSodaBottle* bottle,
                             float delay);
  void dec_and_update_amount(const Board::Cell& cell, const Board::ChipData& cd, float delay);
  // The spray, one step per frame while activated.
  void spray_step();
  void end_spray();
  void soda_bottle_routine(const Board::Cell& self_cell);

  static void pre_board_populate() { soda_bottles_on_board.clear(); }
  static void on_added_to_board(Board::Cell cell, Board::ChipData cd);
  static void on_turn_started() {}
  static void on_post_stabilize() {}
  static int16_t get_post_stabilize_order() { return 0; }
  static bool post_stabilize_is_complete() { return true; }
  static bool on_chip_being_removed(Board::Cell chip_cell, Accessor_Chip* acc, const ChipDefinition& cdef,
                                    bool dont_collect, bool dont_play_collect_anim);
  static int16_t is_a_valid_target(int16_t chip_cid);

 protected:
  void update() override;

 private:
  int32_t direction_ = 0;
  int32_t spray_cell_index_ = 0;
  float progress_shown = 0;
};

class Accessor_ChipElementDiscoFloor : public Accessor_ChipCollector {
  ENGINE_COMPONENT(Accessor_ChipElementDiscoFloor)

  static constexpr int16_t cid = 81;
  static inline int64_t last_sfx_play_frame = 0;

  struct DiscoFloorOnBoard {
    Board::Cell cell;
    Board::ChipData cd;
    int32_t controller_index = 0;
    engine::Transform* tr_target = nullptr;
  };
  static inline std::vector<DiscoFloorOnBoard> disco_floors_on_board;

  // "custom_data": {"group_id": 0.., "amount": 0.., "color": 2..7, "priority": 0.. (optional),
  // "offset_x", "offset_y": board cells of the group's counter}
  class CustomDataSerializer final : public ChipDefinition::IChipCustomDataSerializer {
   public:
    bool is_default() const override { return false; }
    IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData& c) override;
    std::optional<std::string> deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) override;
    void serialize(const ChipDefinition::ChipCustomData& c, Value& chip) override;
    ChipDefinition::Size get_size(const ChipDefinition&, const ChipDefinition::ChipCustomData&) override {
      return {1, 1};
    }
    void to_view(const ChipDefinition::ChipCustomData& c, ChipSettingsView& view) const override;
    void from_view(ChipDefinition::ChipCustomData& c, const ChipSettingsView& view) const override;
  };

  Accessor_ChipElementDiscoFloor() = default;
  Accessor_ChipElementDiscoFloor(const Accessor_ChipElementDiscoFloor& other) : Accessor_ChipCollector(other) {}

  // The group's counter, shown on the controller only; it has its own clip player.
  engine::Transform* tr_chip_target = nullptr;
  ChipClips counter_anim;
  engine::Transform* bg = nullptr;
  std::vector<CornerTiles::LentPiece> pieces;
  bool is_controller = false;

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void play_overlay_init(Accessor_Chip* covered) override;
  void play_overlay_finit(Accessor_Chip* covered) override;
  void play_idle(bool force_no_overlay_check) override;
  void damaged_internal(Board::Cell&, Board::ChipData&, int16_t, int32_t, int32_t) override {}
  void process_destroyed(PuzzleTask& task) override;
  bool is_damageable(Board::ChipData& cd) override { return cd.custom.value2 != 1; }
  // {"group": g} on every tile, with "amount", "amount_future", "color" on the controller
  Value extra_state(const Board::ChipData& cd) const override;

  void draw_chip(const Board::Cell& self_cell);
  engine::GameObject* landing_point() override;
  bool takes_chips_now(const Board::Cell&) const override { return true; }
  void on_landing(const Board::Cell& entry_cell, const Board::ChipData& entry_cd, Accessor_Chip* flying) override;

  static void chip_collected(const Board::Cell& cell, const Board::ChipData& cd, Accessor_ChipElementDiscoFloor* floor,
                             float delay);
  void dec_and_update_amount(const Board::Cell& cell, const Board::ChipData& cd, float delay);

  static void pre_board_populate() { disco_floors_on_board.clear(); }
  static void on_added_to_board(Board::Cell cell, Board::ChipData cd);
  static void on_turn_started() {}
  static void on_post_stabilize() {}
  static int16_t get_post_stabilize_order() { return 0; }
  static bool post_stabilize_is_complete() { return true; }
  static bool on_chip_being_removed(Board::Cell chip_cell, Accessor_Chip* acc, const ChipDefinition& cdef,
                                    bool dont_collect, bool dont_play_collect_anim);
  static int16_t is_a_valid_target(int16_t chip_cid);
};

}  // namespace Tovu
