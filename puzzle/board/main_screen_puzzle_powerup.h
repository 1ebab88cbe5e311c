#pragma once
// MainScreenPuzzlePowerup: the power-up rules of a turn. Which power-up a tapped
// group leaves, the merge of the group into it and of touching power-ups into a
// combo, which combo a touching set makes, the activation of a destroyed power-up
// into an element-processing task, the two damage routines the views use (the
// rocket sweep and the bomb area), the disco's target colour, its rays and
// conversions, and the pools of the combo and disco-effect views.
//
// Holds `pu_ns`. Called by the tap rules, damage_chip, the element-processing
// stage and the power-up and combo views. Main thread only.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"
#include "puzzle/board/board.h"
#include "puzzle/board/puzzle_task.h"

namespace engine {
class GameObject;
}

namespace Tovu {

class Main;
class Accessor_Chip;
class Accessor_Inbooster;
template <class T>
class ObjectPool;

class MainScreenPuzzlePowerup {
 public:
  static constexpr int16_t NO_COMBO = -7;
  static constexpr int16_t COMBO_DISCO_DISCO = -1;
  static constexpr int16_t COMBO_DISCO_BOMB = -2;
  static constexpr int16_t COMBO_DISCO_ROCKET = -3;
  static constexpr int16_t COMBO_BOMB_BOMB = -4;
  static constexpr int16_t COMBO_BOMB_ROCKET = -5;
  static constexpr int16_t COMBO_ROCKET_ROCKET = -6;
  // Seconds a plain disco without a target plays before the board may go on (85 frames).
  static constexpr float DISCO_NO_TARGET_LIMIT = 85.0f / 60.0f;

  // Animation tuning of the merges and of the cascade (seconds; easing by name).
  struct PowerupTuning {
    std::string powerup_creation_merge_curve = "EaseInBack";
    float powerup_creation_animation_start_time = 0.2f;
    std::string powerup_combo_merge_curve = "EaseInQuad";
    float powerup_combo_animation_start_time = 0.2f;
    float powerup_disco_combo_activation_delay_first_chip = 0.1f;
    float powerup_disco_combo_activation_delay_second_chip = 0.15f;
    float powerup_disco_combo_activation_delay_third_chip = 0.1f;
    float powerup_disco_combo_activation_delay_subsequent_chips = 0.05f;
  };

  struct PowerupVarsNonSerializable {
    PowerupTuning tuning;
    // The element-processing slot of the last activation (cascade delays it); -1 none.
    int32_t last_activated_task = -1;
    // Board shakes and music fades asked for, newest last (no audio or shake player here).
    std::vector<std::string> shakes;
    float music_volume = 1;
    // Uids of the chips the last ray pass aimed at, in firing order (tests, tools).
    std::vector<int32_t> last_disco_targets;
    std::vector<int32_t> last_disco_target_cells;
    // Popups the board asked for (PopupID values), newest last.
    std::vector<int32_t> popups_requested;
    // Shuffles since the player's last turn (turn_index when counted).
    int32_t shuffle_turn_index = -1;
    int32_t shuffles_without_a_turn = 0;
  };
  PowerupVarsNonSerializable pu_ns;

  // The in-level boosters' views and items (kept across levels).
  struct InboosterVarsNonSerializable {
    // Pools of the four booster templates: maracas, whistle row, whistle column, shuffle.
    std::array<ObjectPool<Accessor_Chip>*, 4> pools{};
    // The player's booster items (Inbooster_1..3) as this screen counts them.
    std::array<int32_t, 3> amounts{};
    std::vector<CheckedRef<Accessor_Inbooster>> sweeping;
    std::vector<CheckedRef<Accessor_Inbooster>> sweeping_scratch;
  };
  InboosterVarsNonSerializable ib_ns;

  // A tap on a cell while a booster is selected (spv_ns.selected_inbooster 0..2).
  void on_inbooster_tapped(Board::Cell& cell, Board::Int2 cell_coord);
  Accessor_Inbooster* screen_puzzle_get_inbooster_view(int32_t template_index);
  void screen_puzzle_return_inbooster_view(Accessor_Inbooster* view);
  void screen_puzzle_add_sweeping_inbooster(Accessor_Inbooster* view);
  void screen_puzzle_remove_sweeping_inbooster(Accessor_Inbooster* view);
  // The per-frame steps of the sweeping boosters.
  void screen_puzzle_step_inboosters();

  // ---- the kinds ----
  // The power-up a tapped group of n leaves (0 for none): 9+ the disco of the
  // colour, 7-8 the bomb, 5-6 the rocket (vertical or horizontal).
  static int16_t powerup_for_group_size(int32_t n, ChipDefinition::Color colour, bool vertical_rocket);
  // The combo two power-up ids make, or NO_COMBO.
  static int16_t combo_for_pair(int16_t a, int16_t b);
  // The best combo of the listed cells' chip ids (first n), with the pair that made it.
  static int16_t best_combo(std::span<const int16_t> cids, int32_t n, int32_t& first, int32_t& second);
  // Cells (x + 11y) a bomb area hits around centre, in hit order, board cells only.
  std::vector<int32_t> screen_puzzle_bomb_area_cells(Board::Int2 centre, bool bomb_bomb) const;

  // The level reset's part: everything of the last level but the tuning.
  void screen_puzzle_reset_powerups();

  // Combo and disco-effect view pools (-6..-1, -10, -11), once with the puzzle screen.
  void screen_puzzle_init_powerup_pools_once();
  // A view from the pool of a combo or effect id, under the chip holder.
  Accessor_Chip* screen_puzzle_get_view_from_pool_of(int16_t pool_cid);

  // ---- merges ----
  void screen_puzzle_merge_chips_into_powerup(PuzzleTask& pt, const std::string& curve, float anim_start_time);
  void screen_puzzle_merge_powerups_into_combo(PuzzleTask& pt, const std::string& curve, float anim_start_time);
  void puzzle_select_disco_target_chip_id(PuzzleTask& pt);

  // ---- activation ----
  int16_t blast_powerup(Board::Cell& cell, bool is_damager_player);
  PuzzleTask& screen_puzzle_powerup_activate(Board::Cell& cell, int16_t cid, int16_t pool_cid,
                                             int32_t num_combo_powerups, std::span<const int16_t> combo_powerups);
  PuzzleTask& screen_puzzle_powerup_bomb_activate(int16_t size, Board::Cell& cell, int16_t cid,
                                                  int32_t num_combo_powerups, std::span<const int16_t> combo_powerups);
  PuzzleTask& screen_puzzle_powerup_disco_activate(Board::Cell& cell, int16_t disco_cid, int16_t neighbour_cid,
                                                   int16_t combo_cid, int32_t num_combo_powerups,
                                                   std::span<const int16_t> combo_powerups);

  // ---- damage routines of the views ----
  bool screen_puzzle_rocket_helper(PuzzleTask& pt, int16_t cid, int32_t uid, int32_t marker_start_index,
                                   int32_t marker_end_index, const std::vector<engine::GameObject*>& go_markers);
  bool screen_puzzle_rocket_helper_did_rocket_already_damaged_cell(PuzzleTask& pt, Board::Int2 coord, int32_t uid);
  template <size_t N>
  void screen_puzzle_bomb_helper(int16_t cid, int32_t uid, const std::array<Board::Delta, N>& deltas,
                                 Board::Int2 coord) {
    screen_puzzle_bomb_helper(cid, uid, std::span<const Board::Delta>(deltas.data(), N), coord);
  }
  void screen_puzzle_bomb_helper(int16_t cid, int32_t uid, std::span<const Board::Delta> deltas, Board::Int2 coord);

  // ---- the disco's part of the element-processing stage ----
  void screen_puzzle_process_disco_task(PuzzleTask& task);

  void screen_puzzle_shake(const std::string& clip);
  void screen_puzzle_music_fade(bool in);
  // A configuration number of the power-ups (overrides first, then the shipped value).
  float screen_puzzle_powerup_cf(std::string_view path);

 private:
  Main& main();
  const Main& main() const;
  bool disco_cell_blocked(const Board::Cell& cell) const;
  void disco_ray_pass(PuzzleTask& task);
  void disco_shoot_ray(PuzzleTask& task, int32_t cell_index, int16_t rocket_id, engine::Vec3 origin);
};

}  // namespace Tovu
