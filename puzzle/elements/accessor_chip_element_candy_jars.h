#pragma once
// Jar-like blockers holding coloured pieces that break one per hit, each broken
// piece counting one toward the kind's target.
//
// The candy jar (55, 2 by 2, four jars) and the disco charger (89, 2 by 2, eight
// batteries, two per colour value). A match of basic chips hits them only when a
// standing piece has the match's colour, and breaks the last standing piece of
// that colour; any other hit (power-ups, combos, boosters, other elements) breaks
// a random standing piece (one draw of Main::rnd_puzzle). A disco charger that
// leaves the board hits every occupied cell once its turn comes: the chargers
// leaving in one turn blast 0.5 s apart, each holding element processing until
// 0.5 s after its blast. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "puzzle/board/chip_definition.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/chip_clips.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Tovu {

// N pieces, each a root with six colour children (Blue .. Yellow, child colour - 2)
// that play "JarReset" when placed and "JarDestroy" when the piece breaks.
template <size_t N>
struct ColourPieceSet {
  static constexpr int32_t NUM_COLOURS = 6;
  std::array<engine::Transform*, N> roots{};
  std::array<bool, N> states{};
  std::array<std::array<engine::GameObject*, NUM_COLOURS>, N> children{};
  std::array<std::array<ChipClips, NUM_COLOURS>, N> clips;

  // Finds or makes "<prefix><i>/<Colour>" under the view, once per view; each
  // child's player gets the view's two piece clips.
  void build(Accessor_Chip& view, const char* prefix);
  // Every piece standing, showing its colour child.
  void place(const std::array<int32_t, N>& colours);
  bool has_standing(const std::array<int32_t, N>& colours, int32_t colour) const;
  // Breaks one piece for a hit by damager_cid (the rule above); its index, or -1
  // when nothing could break.
  int32_t break_piece(const std::array<int32_t, N>& colours, int16_t damager_cid, const char* log_prefix);
  // A colour name per standing piece, null for a broken one.
  Value describe(const std::array<int32_t, N>& colours) const;
};

// "custom_data": {"color0".."color3": 2..7}; both kinds are `size` by `size`.
class ColourPiecesSerializer : public ChipDefinition::IChipCustomDataSerializer {
 public:
  explicit ColourPiecesSerializer(std::array<int32_t, 4> defaults, const char* kind)
      : defaults_(defaults), kind_(kind) {}
  bool is_default() const override { return false; }
  IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData& c) override;
  std::optional<std::string> deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) override;
  void serialize(const ChipDefinition::ChipCustomData& c, Value& chip) override;
  void to_view(const ChipDefinition::ChipCustomData& c, ChipSettingsView& view) const override;
  void from_view(ChipDefinition::ChipCustomData& c, const ChipSettingsView& view) const override;
  ChipDefinition::Size get_size(const ChipDefinition& def, const ChipDefinition::ChipCustomData&) override {
    return {def.size, def.size};
  }

 private:
  std::array<int32_t, 4> defaults_;
  const char* kind_;
};

class Accessor_ChipElementCandyJar : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementCandyJar)

  static constexpr int32_t NUM_JARS = 4;
  static inline int64_t last_sfx_play_frame = 0;

  // Blue, Green, Red, Purple.
  class CustomDataSerializer final : public ColourPiecesSerializer {
   public:
    CustomDataSerializer() : ColourPiecesSerializer({2, 3, 6, 5}, "a candy jar") {}
  };

  Accessor_ChipElementCandyJar() = default;
  Accessor_ChipElementCandyJar(const Accessor_ChipElementCandyJar& other) : Accessor_Chip(other) {}

  // The jars (tr_jar_roots and jar_states).
  ColourPieceSet<NUM_JARS> jars;

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  bool is_color_match(Board::Cell& cell, Board::ChipData& cd, ChipDefinition::Color color) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  // {"pieces": [colour name or null, ...]}
  Value extra_state(const Board::ChipData& cd) const override;

  static std::array<int32_t, NUM_JARS> colours(const Board::ChipData& cd);
  static void maybe_play_sfx();
  void process_damage(Board::ChipData& cd, int16_t damager_cid);
};

class Accessor_ChipElementDiscoCharger : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipElementDiscoCharger)

  static constexpr int16_t cid = 89;
  static constexpr int32_t NUM_BATTERIES = 8;
  static constexpr float explosion_delay = 0.5f;
  // Cell indexes of the chargers that started leaving in this turn.
  static inline std::vector<int32_t> exploding_disco_chargers;

  // Blue, Green, Yellow, Pink.
  class CustomDataSerializer final : public ColourPiecesSerializer {
   public:
    CustomDataSerializer() : ColourPiecesSerializer({2, 3, 7, 4}, "a disco charger") {}
  };

  Accessor_ChipElementDiscoCharger() = default;
  Accessor_ChipElementDiscoCharger(const Accessor_ChipElementDiscoCharger& other) : Accessor_Chip(other) {}

  // The batteries (tr_battery_roots and battery_states).
  ColourPieceSet<NUM_BATTERIES> batteries;
  int32_t pt_index = -1;

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  bool is_color_match(Board::Cell& cell, Board::ChipData& cd, ChipDefinition::Color color) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  Value extra_state(const Board::ChipData& cd) const override;

  // Battery i takes custom value i / 2 (0 outside 0..7).
  static int32_t disco_charger_get_custom_value_for_index(const Board::ChipData& cd, int32_t i);
  static std::array<int32_t, NUM_BATTERIES> colours(const Board::ChipData& cd);
  void process_damage(Board::ChipData& cd, int16_t damager_cid);
  void blast(int32_t cell_index);

  static void pre_board_populate() { exploding_disco_chargers.clear(); }
  static void on_added_to_board(Board::Cell, Board::ChipData) { exploding_disco_chargers.clear(); }
  static void on_turn_started() { exploding_disco_chargers.clear(); }
  static void on_post_stabilize() {}
  static bool post_stabilize_is_complete() { return true; }
  static int16_t get_post_stabilize_order() { return 0; }

 private:
  // Takes the task that holds the turn and queues the look and the blast.
  void leave(int32_t cell_index, std::function<void()> look);
};

}  // namespace Tovu
