#pragma once
// MainScreenPuzzle: the puzzle screen as a screen of the screen manager. Its
// handlers by name (init, opened, finit, back key), play mode, the level start
// (enter banner, then the start bonuses: free boosters, extra starting moves, the
// level tutorial, streak and chosen pre-boosters), the board frame built from
// pooled frame pieces, the puzzle HUD (target holders, moves counter, booster
// panel) read from the HUD items, pointer taps routed through the chip views' hit
// areas, and the "start a level from a file" seam of the game option --level.
//
// Holds `sps_ns`. Called by the screen manager and popup manager by name, the
// frame loop (screen_puzzle_update of the board family), the level popups and the
// enter banner. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/mhub_message.h"
#include "core/object_pool.h"
#include "core/random.h"
#include "core/value.h"
#include "core/weighted_probability_list.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "puzzle/board/board.h"
#include "puzzle/board/chip_definition.h"
#include "puzzle/board/chip_definition_set.h"
#include "puzzle/board/level_load_result.h"

namespace engine {
class GameObject;
class Transform;
class ClipPlayer;
class Camera;
}  // namespace engine

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;
class Accessor_Chip;

// Where a target layout is shown.
enum class PuzzlePrepareTargetType : int32_t {
  Level_Enter = 0,
  Level_Failed = 1,
  Level_Enter_Banner = 2,
  Level_Out_Of_Moves = 3,
  Level_Quit = 4,
  Puzzle = 5,
};

class MainScreenPuzzle {
 public:
  // World units per layout pixel of the puzzle camera: the board geometry mixes
  // world values with the HUD's pixel margins, so one unit is one layout pixel.
  static constexpr float PUZZLE_CAMERA_ORTHOGRAPHIC_SIZE = 480;
  static constexpr int32_t FRAME_PIECE_POOL_SIZE = 400;
  static constexpr int32_t NUM_PIECE_KINDS = 20;
  static constexpr const char* FRAME_PIECE_TEMPLATE_PREFIX = "Board/Frame_";
  static constexpr const char* FRAME_FILL_SPRITE = "board/frame_fill";
  static constexpr const char* TWEEN_3MOVES_TEMPLATE = "Puzzle/Tween_3Moves";
  static constexpr const char* ENTER_CLIP = "screen_puzzle_enter";
  static constexpr double LEVEL_CAPTION_SECONDS = 1.0;

  // One drawn frame piece: its kind and the half-cell square it was placed on.
  struct PlacedPiece {
    Board::PieceType kind = Board::PieceType::None;
    int32_t j = 0;
    int32_t u = 0;
  };

  struct ScreenPuzzleScreenVarsNonSerializable {
    // Frame piece templates (kept under an inactive root) and their pools, by kind.
    engine::Ref<engine::GameObject> frame_templates_root;
    std::array<std::unique_ptr<ObjectPool<engine::Transform>>, NUM_PIECE_KINDS> board_pieces_go_pools;
    std::vector<PlacedPiece> placed_pieces;
    // The puzzle HUD's parts, found on the HUD items once the screen opens.
    std::array<engine::Ref<engine::GameObject>, Board::MAX_TARGETS> hud_target_holders;
    std::vector<engine::Ref<engine::GameObject>> txt_remaining_moves;
    engine::Ref<engine::ClipPlayer> animation_remaining_moves;
    engine::Ref<engine::GameObject> go_tap_2_skip;
    // The "Level N" caption; its bound display is live only for a second after the
    // level starts, so the end sequence's next level index never shows there.
    engine::Ref<engine::GameObject> txt_level_str_and_index;
    engine::TaskHandle level_caption_freeze;
    // World stand-ins of the HUD holders that flights aim at, kept over their holders.
    std::array<engine::Ref<engine::GameObject>, Board::MAX_TARGETS> flight_targets;
    // The camera's size and background before the puzzle screen took it over.
    std::optional<float> camera_size_backup;
    std::optional<engine::Color> camera_background_backup;
    bool is_tap_2_skip_clicked = false;
    // A press on the board views this frame (screen pixels, y up), read by the frame step.
    std::optional<engine::Vec2> pending_press;
    bool hud_found = false;
    // Start sequence bookkeeping: the cells given power-ups in this play.
    std::vector<int16_t> placed_cells;
    int32_t start_sequences_run = 0;
    bool start_sequence_running = false;
    // The last display size the board was laid out for (a resize lays it out again).
    int32_t layout_width = 0;
    int32_t layout_height = 0;
    // The level --level asked for (its file's text and the puzzle seed), started in
    // place of the launch screen; its file name for the log.
    std::optional<std::string> level_text;
    int32_t level_seed = 1;
    std::string level_file;
    bool level_loaded = false;
    // The neon event's colour of this level; No_Color without the event.
    ChipDefinition::Color neon_event_cur_level_color = ChipDefinition::Color::No_Color;
    uint64_t purchase_subscription = 0;
    uint64_t virtual_purchase_subscription = 0;
  };
  ScreenPuzzleScreenVarsNonSerializable sps_ns;

  // ---- screen handlers ----
  engine::Task screen_puzzle_init();
  engine::Task screen_puzzle_opened();
  engine::Task screen_puzzle_finit();
  engine::Task screen_puzzle_back_clicked();
  void screen_puzzle_on_purchase_made(const MHubMessage& message);
  void screen_puzzle_start(bool ignore_level_count_record);
  void screen_puzzle_switch_to_play_mode(bool from_editor);
  // "SettingsPuzzle_" + QuitOff below level 7, else QuitOn, + HapticOn or HapticOff.
  static std::string screen_puzzle_settings_clip(int32_t level_index, bool haptic_supported);
  // Poses the screens' enter clip at its start (a fresh level) or its end (a restart).
  void screen_puzzle_pose_enter_clip(bool at_start);
  // Refreshes the level caption and freezes it a second later (unscaled time).
  void screen_puzzle_show_level_caption();
  void on_screen_puzzle_tap_2_skip_clicked();
  void screen_puzzle_hide_inbooster_info();

  // ---- the frame ----
  void screen_puzzle_init_frame_pieces_once();
  // Step 13 of the board construction on the grid the views step left.
  void screen_puzzle_assemble_frame();
  void screen_puzzle_return_frame_pieces();
  // The half-cell squares a piece of that kind covers, relative to its square.
  static std::vector<Board::Int2> screen_puzzle_frame_piece_cover(Board::PieceType kind);

  // ---- neon event ----
  // Step 4 of the board construction: the active neon event's colour of this level,
  // chosen and saved when its custom data holds none.
  void screen_puzzle_update_neon_color();

  // ---- HUD ----
  // Finds the holders and counters on the puzzle HUD items; false without a HUD.
  bool screen_puzzle_find_hud();
  void screen_puzzle_ui_prepare_targets();
  void screen_puzzle_ui_prepare_targets(const std::vector<engine::GameObject*>& holders, int32_t prepare_type);
  // Poses a target holder's look clip at its start; a holder without that clip shows
  // its amount or its tick directly.
  static void screen_puzzle_pose_holder_look(engine::GameObject& holder, std::string_view clip, bool play);
  // Keeps the flights' world targets over the HUD holders.
  void screen_puzzle_update_flight_targets();
  // The world x of a HUD item's corner (0 bottom left .. 2 top right); none without it.
  std::optional<float> screen_puzzle_hud_corner_world_x(int32_t hud_id, int corner);
  engine::Vec3 screen_puzzle_screen_to_world(engine::Vec2 screen) const;

  // ---- targets ----
  bool puzzle_is_target_complete(int16_t target_id);
  bool screen_puzzle_target_generator_exists(int16_t target_id);
  bool puzzle_is_target_complete_extended(int16_t cid);

  // ---- pointer taps ----
  // The cell under a screen point (pixels, y up) by the board views' hit areas,
  // overlays first; (-1, -1) for none.
  Board::Int2 screen_puzzle_calculate_cell_coord_from_screen_pos_via_colliders(engine::Vec2 screen);
  // The screen point (pixels, y up) of a cell's centre as the board is laid out now.
  engine::Vec2 screen_puzzle_cell_screen_pos(int32_t x, int32_t y) const;
  // Reads this frame's primary press when the UI did not take it; true when queued.
  bool screen_puzzle_read_pointer();

  // ---- level start ----
  void screen_puzzle_level_enter_banner_completed();
  engine::Task screen_puzzle_initial_bonus_processing();
  void screen_puzzle_add_free_inboosters();
  engine::Task screen_puzzle_add_extra_starting_moves();
  engine::Task screen_puzzle_streak_prebooster_placement(std::vector<engine::Ref<engine::GameObject>>& animations,
                                                         std::vector<int16_t>& placed);
  int16_t place_prebooster(int16_t cid, WeightedProbabilityList<int16_t>& list,
                           std::vector<engine::Ref<engine::GameObject>>& animations, int16_t index);
  WeightedProbabilityList<int16_t> screen_puzzle_get_basic_chips();
  WeightedProbabilityList<int16_t> screen_puzzle_powerup_placement_for_streak_get_basic_chips();
  bool is_cell_eligible_for_powerup_placement(const Board::Cell& cell);

  // ---- starting a level from a file (--level) ----
  // Reads the file into the board, seeds rnd_puzzle and enters the level as a
  // level tutorial does (no life spent). The reader's error when it fails.
  std::optional<std::string> screen_puzzle_start_level_text(const std::string& level_text, int32_t seed);
  // The "level" member of --state: null until a level is loaded.
  Value screen_puzzle_level_state_json();

  void register_screen_puzzle_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
};

}  // namespace Tovu
