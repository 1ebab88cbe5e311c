#pragma once
// Board: the in-memory model of one puzzle level. 121 cells addressed x + 11·y
// (row 0 at the top) whatever the level's size, each with a chip layer and an
// overlay layer, plus the loaded level data and the weighted spawn list.
//
// Every turn rule and every element kind reads and writes the board through the
// cell accessors here; the level file reader fills it, the puzzle screen measures it
// and attaches views, the level editor edits it. The static tables classify chip
// ids and give the depth windows and neighbour offsets of the blast areas.
//
// Multi-cell chips keep their data in the anchor cell (the footprint cell with the
// smallest index); every other footprint cell holds cid = anchor index - own index
// (negative) and is busy. The plain accessors follow that link.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/checked_ref.h"
#include "core/weighted_probability_list.h"
#include "puzzle/board/chip_definition.h"
#include "puzzle/board/level_load_result.h"

namespace Tovu {

class Accessor_Chip;
class ChipDefinitionSet;
class ChipCustomDataSerializerRegistry;

class Board {
 public:
  static constexpr int32_t MAX_SIZE = 11;
  static constexpr int32_t MAX_ROWS = 9;
  static constexpr int32_t NUM_CELLS = MAX_SIZE * MAX_SIZE;
  static constexpr int32_t MAX_TARGETS = 4;
  static constexpr int32_t MAX_PRE_LEVEL_BOOSTS = 3;
  static constexpr int32_t MAX_IN_LEVEL_BOOSTS = 3;
  static constexpr int32_t MAX_COLUMN_SPAWN_CIDS = 36;
  static constexpr int32_t NUM_BASIC_COLORS = 6;
  static constexpr int32_t SORTING_PER_CHIP_WINDOW = 100;
  static constexpr int32_t SORTING_PER_ROW_WINDOW = 1100;
  static constexpr int32_t SORTING_ALLCHIPS_WINDOW = 9900;
  static constexpr int32_t SORTING_CHIPGROUP_DELTA = 20000;
  static constexpr int32_t FRAME_GRID_SIDE = 2 * MAX_SIZE;

  // Chip id ranges and named ids.
  static constexpr int16_t chip_id_min = 2;
  static constexpr int16_t random_basic_chip_id = 1;
  static constexpr std::array<int16_t, 6> basic_chip_ids = {2, 3, 4, 5, 6, 7};
  static constexpr std::array<int16_t, 2> power_up_rocket_ids = {8, 9};
  static constexpr int16_t power_up_bomb_id = 10;
  static constexpr std::array<int16_t, 6> power_up_disco_ids = {11, 12, 13, 14, 15, 16};
  static constexpr std::array<int16_t, 9> power_up_ids = {8, 9, 10, 11, 12, 13, 14, 15, 16};
  static constexpr int16_t power_up_combo_rocket_rocket_id = -6;
  static constexpr int16_t power_up_combo_bomb_rocket_id = -5;
  static constexpr int16_t power_up_combo_bomb_bomb_id = -4;
  static constexpr int16_t power_up_combo_disco_rocket_id = -3;
  static constexpr int16_t power_up_combo_disco_bomb_id = -2;
  static constexpr int16_t power_up_combo_disco_disco_id = -1;
  static constexpr int16_t powerup_fx_disco_ray_id = -10;
  static constexpr int16_t powerup_fx_disco_chip_id = -11;
  static constexpr int16_t inbooster_1 = -12;
  static constexpr int16_t inbooster_2 = -13;
  static constexpr int16_t inbooster_3 = -14;

  static constexpr int16_t collectible_balloon_target_id = 17;
  static constexpr int16_t collectible_cupcake_id = 19;
  static constexpr int16_t collectible_bigcupcake_id = 20;
  static constexpr int16_t collectible_bubble_id = 21;
  static constexpr int16_t collectible_windmill_id = 22;
  static constexpr int16_t collectible_polaroid_id = 23;
  static constexpr int16_t collectible_colored_balloon_target_id = 32;
  static constexpr int16_t collectible_chandelier_target_id = 39;
  static constexpr int16_t collectible_pineapple_id = 40;
  static constexpr int16_t collectible_pineapple_slice1_id = 41;
  static constexpr int16_t collectible_pineapple_slice2_id = 48;
  static constexpr int16_t collectible_chocolate_id = 49;
  static constexpr int16_t collectible_dynamite_box_id = 50;
  static constexpr int16_t collectible_cage_id = 54;
  static constexpr int16_t collectible_candy_jar_id = 55;
  static constexpr int16_t collectible_candy_machine_id = 57;
  static constexpr int16_t collectible_diamond_ring_holder_id = 58;
  static constexpr int16_t collectible_diamond_ring_id = 59;
  static constexpr int16_t collectible_canvas = 60;
  static constexpr int16_t collectible_popcorn_holder_id = 62;
  static constexpr int16_t collectible_popcorn_id = 63;
  static constexpr int16_t collectible_snow_globe_id = 64;
  static constexpr int16_t collectible_jam_jar_id = 65;
  static constexpr int16_t collectible_soap_id = 67;
  static constexpr int16_t collectible_oyster_on_id = 68;
  static constexpr int16_t collectible_oyster_off_id = 69;
  static constexpr int16_t collectible_wall_lamp_id = 70;
  static constexpr int16_t collectible_ivy_id = 71;
  static constexpr int16_t collectible_ice_cream_machine_locked_id = 72;
  static constexpr int16_t collectible_ice_cream_machine_unlocked_id = 73;
  static constexpr int16_t collectible_soda_bottle_id = 78;
  static constexpr int16_t collectible_lava_lamp_id = 79;
  static constexpr int16_t collectible_bird_box_id = 80;
  static constexpr int16_t collectible_disco_floor_id = 81;
  static constexpr int16_t dummy_chip_id = 87;
  static constexpr int16_t collectible_ladybug_id = 88;
  static constexpr int16_t collectible_disco_charger_id = 89;
  static constexpr std::array<int16_t, 3> collectible_dynamite_box_ids = {50, 51, 52};
  static constexpr std::array<int16_t, 3> collectible_box_ids = {18, 24, 25};
  static constexpr std::array<int16_t, 3> collectible_statue_ids = {42, 43, 44};
  static constexpr std::array<int16_t, 3> collectible_ice_ids = {74, 75, 76};
  static constexpr std::array<int16_t, 3> collectible_macaron_ids = {83, 84, 85};

  // Largest chip id with a definition; set when the definitions are loaded.
  static inline int16_t chip_id_max = 0;

  // Depth windows of chip views; a smaller depth is drawn in front.
  enum class ZWindow : int32_t {
    None = -2,
    Zero = -1,
    LAYER7_STANDARD = 0,
    LAYER6_FALL = 1,
    LAYER5_OVERLAY = 2,
    LAYER4_ABOVECHIPS = 3,
    LAYER3_MERGEMOVE = 4,
    LAYER2_MERGETOPCHIP = 5,
    LAYER1_MERGECOMBO = 6,
  };
  static constexpr std::array<int32_t, 7> zwindows = {160000, 140000, 120000, 100000, 80000, 60000, 40000};

  // Pieces of the drawn board frame.
  enum class PieceType : int32_t {
    None = 0,
    Inside = 1,
    Outer_TopLeft = 2,
    Outer_Top = 3,
    Outer_TopRight = 4,
    Outer_Left = 5,
    Outer_Right = 6,
    Outer_BottomLeft = 7,
    Outer_Bottom = 8,
    Outer_BottomRight = 9,
    Inner_TopLeft = 10,
    Inner_Top = 11,
    Inner_TopRight = 12,
    Inner_Left = 13,
    Inner_Right = 14,
    Inner_BottomLeft = 15,
    Inner_Bottom = 16,
    Inner_BottomRight = 17,
    Inner_Special = 18,
    Inner_SpecialFlipped = 19,
    Max = 20,
  };

  struct Delta {
    int32_t dx;
    int32_t dy;
    friend bool operator==(const Delta&, const Delta&) = default;
  };
  static const std::array<Delta, 4> dynamite_box_neighbour_deltas;
  static const std::array<Delta, 20> bomb_neighbour_deltas;
  static const std::array<Delta, 24> combo_bomb_bomb_neighbour_deltas1;
  static const std::array<Delta, 44> combo_bomb_bomb_neighbour_deltas;

  struct Int2 {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Int2&, const Int2&) = default;
  };

  // One layer of a cell. Copied by value; the view is not owned (views are pooled) and
  // reads as null once its scene has gone.
  struct ChipData {
    int16_t cid = 0;   // 0 empty; negative in a linked footprint cell: anchor index - own index
    int16_t life = 0;  // -1: damage cannot destroy it
    CheckedRef<Accessor_Chip> acc;
    bool is_busy = false;
    uint64_t frame_index = 0;  // tap counter value of the last adjacent match or disco hit
    int32_t uid = 0;           // instance id of the attached view
    ChipDefinition::ChipCustomData custom;
  };

  struct Cell {
    bool is_enabled = false;
    int16_t portal_id = 0;
    int16_t portal_exit_index = 0;
    bool portal_is_exit = false;
    int8_t x = 0;
    int8_t y = 0;
    ChipData cd;
    ChipData ocd;
  };

  class PuzzleLevelData {
   public:
    struct Target {
      int16_t cid = 0;
      int32_t amount = 0;
    };
    struct SpawnWeight {
      int16_t cid = 0;
      int32_t weight = 0;
    };
    struct ColumnSpawnSettings {
      std::array<int16_t, MAX_COLUMN_SPAWN_CIDS> cids{};
      int32_t num_cids = 0;
      bool is_random = false;
      bool should_loop = false;
    };
    struct ColumnPortalSettings {
      int16_t enter_id = 0;
      int16_t exit_id = 0;
    };

    // The defaults of a new board.
    PuzzleLevelData();

    std::array<Target, MAX_TARGETS> targets{};
    int32_t num_targets = 2;
    std::array<SpawnWeight, NUM_BASIC_COLORS> spawn_weights{};
    std::array<bool, NUM_BASIC_COLORS> allow_color_randomization{};
    std::array<ColumnSpawnSettings, MAX_SIZE> css{};
    std::array<ColumnPortalSettings, MAX_SIZE> cps{};
    int32_t level_index = 0;
    int32_t endless_loop_level_index = 0;
    int32_t curve_group = -1;
    int32_t curve_variant = -1;
    int32_t variant = 1;
    int32_t version = 1;
    bool control = false;
    std::optional<std::string> tutorial_id;
    // Move limit; NO_MOVE_LIMIT means the level has none.
    int32_t max_moves = 30;
    std::array<int16_t, MAX_PRE_LEVEL_BOOSTS> pre_level_boosts{};
    int32_t num_pre_level_boosts = 0;
    // Keyed by the virtual item number (Inbooster_1..3 are 6..8).
    std::map<int32_t, bool> timed_free_vi_available;
    // 1 normal, 2 hard, 3 very hard; 4..6 the same for endless-loop levels.
    int32_t difficulty = 1;
    int32_t type = 1;

    static constexpr int32_t NO_MOVE_LIMIT = -1;
  };

  Board();

  // Classification of chip ids; the tables above must stay sorted and gap-free.
  static bool is_basic_chip(int16_t cid) { return cid >= basic_chip_ids.front() && cid <= basic_chip_ids.back(); }
  static bool is_power_up(int16_t cid) { return cid >= power_up_ids.front() && cid <= power_up_ids.back(); }
  static bool is_power_up_disco(int16_t cid) {
    return cid >= power_up_disco_ids.front() && cid <= power_up_disco_ids.back();
  }
  static bool is_power_up_rocket(int16_t cid) {
    return cid >= power_up_rocket_ids.front() && cid <= power_up_rocket_ids.back();
  }
  static bool is_dynamitebox(int16_t cid) {
    return cid >= collectible_dynamite_box_ids.front() && cid <= collectible_dynamite_box_ids.back();
  }
  static bool is_combo(int16_t cid) {
    return cid >= power_up_combo_rocket_rocket_id && cid <= power_up_combo_disco_disco_id;
  }
  static bool is_disco_combo(int16_t cid) {
    return cid >= power_up_combo_disco_rocket_id && cid <= power_up_combo_disco_disco_id;
  }
  static bool is_inbooster(int16_t cid) { return cid == inbooster_1 || cid == inbooster_2 || cid == inbooster_3; }
  static bool is_puzzle_element(int16_t cid) { return cid > 1 && !is_basic_chip(cid) && !is_power_up(cid); }
  static bool is_basic_chip(const Cell& cell) { return is_basic_chip(cell.cd.cid); }
  static bool is_power_up(const Cell& cell) { return is_power_up(cell.cd.cid); }
  static bool is_power_up_disco(const Cell& cell) { return is_power_up_disco(cell.cd.cid); }
  static bool is_power_up_rocket(const Cell& cell) { return is_power_up_rocket(cell.cd.cid); }
  static bool is_dynamitebox(const Cell& cell) { return is_dynamitebox(cell.cd.cid); }
  static bool is_combo(const Cell& cell) { return is_combo(cell.cd.cid); }
  static bool is_disco_combo(const Cell& cell) { return is_disco_combo(cell.cd.cid); }
  static bool is_inbooster(const Cell& cell) { return is_inbooster(cell.cd.cid); }
  static bool is_puzzle_element(const Cell& cell) { return is_puzzle_element(cell.cd.cid); }

  // Cell access. Every form returns a reference into `cells`; "link" follows a
  // negative cd.cid to the anchor. The unchecked forms expect a valid index.
  static int16_t get_cell_index(int32_t x, int32_t y) { return static_cast<int16_t>(x + MAX_SIZE * y); }
  static int16_t get_cell_index(const Cell& cell) { return get_cell_index(cell.x, cell.y); }
  Cell& get_cell_at(int32_t x, int32_t y) { return get_cell_at_index(x + MAX_SIZE * y); }
  Cell& get_cell_at_index(int32_t index);
  Cell& get_cell_at_index_ocd(int32_t index);
  Cell& get_cell_at_no_link(int32_t x, int32_t y) { return cells[x + MAX_SIZE * y]; }
  Cell& get_cell_at_index_no_link(int32_t index) { return cells[index]; }
  // empty_cell outside min..max; never write into the result of a safe read.
  Cell& get_cell_at_safe(int32_t x, int32_t y);
  Cell& get_cell_at_safe_no_link(int32_t x, int32_t y);
  // empty_cell below 0 or beyond max.x + 11·max.y.
  Cell& get_cell_at_index_safe(int32_t index);
  std::array<Cell, NUM_CELLS>& get_cells() { return cells; }

  // The frame grid at half-cell resolution.
  PieceType get_pt_from_ch_at_safe(int32_t x, int32_t y) const;
  void set_pt_at(int32_t x, int32_t y, PieceType pt) { visual_construction_helper_grid[y * FRAME_GRID_SIDE + x] = pt; }

  // The depth of a view at rest in a window: window start + 1100·y + 100·x.
  static int32_t depth_at_rest(ZWindow window, int32_t x, int32_t y);

  // Busy flags change only here. A change of the flag moves num_busy by one,
  // except for the linked footprint cells of a multi-cell chip (for_size_pusposes).
  void set_cd_busy(ChipData& cd, bool value, bool for_size_pusposes);
  // The chip layer of the cell at that index, link followed.
  void set_cd_busy(int32_t cell_index, bool value, bool for_size_pusposes);

  // The first enabled cell whose chip view or overlay view has that uid (no link).
  Cell& find_chip_by_uid(int32_t uid);
  // Every cell zeroed, with its own coordinates written.
  void clear();
  void copy_cells_to_loaded_cells();
  void copy_loaded_cells_to_cells();
  bool is_chip_target(int16_t cid) const;
  bool get_timed_free_vi_available(int32_t item);
  void set_timed_free_vi_available(int32_t item, bool value) { pld.timed_free_vi_available[item] = value; }
  void randomize_basic_chip_colors();
  void reset_basic_chip_color_randomization();

  // The column in which chips falling in `column` leave the board after passing
  // through column portals; none when the chain is broken or longer than the board.
  std::optional<int32_t> portal_exit_column(int32_t column) const;

  // The 1..3 rule: normal, hard (last digit 6, or 0 below the hard threshold),
  // very hard (last digit 0 from the hard threshold).
  static int32_t calculate_level_difficulty(int32_t level_index, bool is_endless_loop);
  // The value stored in pld.difficulty by the level flow: the rule above with the
  // normal thresholds, or for an endless-loop position 3 + the endless rule (4..6).
  static int32_t level_difficulty(int32_t level_index, bool is_endless_loop);

  // Everything a new board holds: level data defaults, empty cells, identity colour
  // maps, an empty spawn list, the whole grid as extent, busy counts zero.
  void reset();

  // Reads a level file into the board (see LevelFileReader). On failure the board
  // is left reset and the result names the cause.
  static LevelLoadResult load_level_from_string(std::string_view level_json_text, Board& board,
                                                const ChipDefinitionSet& defs,
                                                const ChipCustomDataSerializerRegistry& serializers);

  // The shared cell for every position outside the board.
  Cell empty_cell;
  Int2 min;
  Int2 max;
  Int2 size;
  std::array<Cell, NUM_CELLS> cells_loaded{};
  std::array<Cell, NUM_CELLS> cells{};
  std::array<PieceType, FRAME_GRID_SIDE * FRAME_GRID_SIDE> visual_construction_helper_grid{};
  std::array<int32_t, NUM_BASIC_COLORS> file_chip_cid_2_visual_chip_cid{};
  std::array<int32_t, NUM_BASIC_COLORS> visual_chip_cid_2_file_chip_cid{};
  // Per column: first and last enabled row; per row: first and last enabled column.
  std::array<std::pair<int32_t, int32_t>, MAX_SIZE> column_min_max{};
  std::array<std::pair<int32_t, int32_t>, MAX_SIZE> row_min_max{};
  PuzzleLevelData pld;
  WeightedProbabilityList<int16_t> spawn_prob;

  // Chips made busy through set_cd_busy (not counting footprint links), and pieces
  // still in flight that hold the level's end. The turn state machine waits for both.
  int32_t num_busy = 0;
  int32_t num_busy_for_level_complete = 0;
};

}  // namespace Tovu
