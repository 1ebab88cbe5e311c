#pragma once
// ScreenPuzzleVarsNonSerializable (Main::spv_ns): the run-time state of the puzzle
// screen shared by the turn rules (subsystem 2), the chip views (subsystem 3) and
// the puzzle screen (subsystem 5): the board, the turn state, the four task groups,
// the element processor table, the chip view pools, geometry, targets and moves.
// Built once by the puzzle screen's one-time set-up; never saved.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/enum_names.h"
#include "core/object_pool.h"
#include "core/value.h"
#include "engine/anim/easing.h"
#include "engine/core/task.h"
#include "puzzle/board/board.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/board/chip_definition_set.h"
#include "puzzle/board/puzzle_element_processor.h"
#include "puzzle/board/puzzle_task.h"

namespace engine {
class GameObject;
}

namespace Tovu {

class Accessor_Chip;
class Accessor_ChipElementPortal;
class ChipViewTemplates;

#define QB_SCREEN_PUZZLE_TURN_STATES(X)  \
  X(Shuffle, 0)                          \
  X(Entering_Level, 1)                   \
  X(Waiting_User_Tap, 2)                 \
  X(Waiting_Inbooster_Chip_Selection, 3) \
  X(Inbooster_Anim_Playing, 4)           \
  X(Element_Processing, 5)               \
  X(Fly, 6)                              \
  X(Fall, 7)                             \
  X(Cascade, 8)                          \
  X(Post_Stabilize_Processing, 9)        \
  X(Completing_Level_Success, 10)        \
  X(Completing_Level_Fail, 11)           \
  X(Completed, 12)
QB_ENUM(ScreenPuzzleTurnState, int32_t, QB_SCREEN_PUZZLE_TURN_STATES)
#undef QB_SCREEN_PUZZLE_TURN_STATES

#define QB_SCREEN_PUZZLE_COMPLETE_RESULT_STATES(X) X(Not_Complete, 0) X(Success, 1) X(Fail, 2)
QB_ENUM(ScreenPuzzleCompleteResultState, int32_t, QB_SCREEN_PUZZLE_COMPLETE_RESULT_STATES)
#undef QB_SCREEN_PUZZLE_COMPLETE_RESULT_STATES

// The board's fall, spawn and layout tuning, read from the configuration once per
// level (and again when the document is replaced), so frames look nothing up.
struct ScreenPuzzleTuning {
  struct FallSpeed {
    float start_px_per_secs = 0;
    float max_px_per_secs = 0;
    float curve_apply_time_in_secs = 0;
    // None: the curve name is unknown and the speed grows linearly.
    std::optional<engine::Ease> curve;
  };
  // Frames (at 60 per second) are turned into seconds on reading.
  struct FallStartDelay {
    float initial = 0;
    float decrement = 0;
    float cap = 0;
  };
  FallSpeed fall;
  FallSpeed lantern_fall;
  // By initial_fall_delay_prefix: "" , "powerupcreation.", "bomb.".
  FallStartDelay delay;
  FallStartDelay powerupcreation_delay;
  FallStartDelay bomb_delay;
  int32_t spawn_n_cells_above = 1;
  float position_delta_in_absolute_units = 0;
  float position_delta_in_screen_width_percent = 0;
  // The document the values came from; another one means reading again.
  std::shared_ptr<const Value> document;
  bool read = false;
};

struct ScreenPuzzleVarsNonSerializable {
  static constexpr int32_t LATEST_FORMAT_VERSION = 12;
  // Cells a group search may list: the whole board (a one-colour 11 by 11 board fills it).
  static constexpr int32_t MAX_GROUP_CELLS = Board::NUM_CELLS;

  // The level just played ran under the double-rewards period (the reward reveal
  // lingers then).
  bool is_double_rewards_active = false;
  // The level is a level of the endless-loop event (its own reward keys and progress).
  bool is_endless_loop = false;
  // A won level: the currency its power-ups earn, and the power-up drawn per remaining move.
  int32_t level_complete_currency_from_powerups = 0;
  std::vector<int16_t> level_complete_currency_from_powerups_cid_list;

  // ---- chip definitions, views and geometry ----
  ChipDefinitionSet cdefs;
  ChipCustomDataSerializerRegistry serializers;
  std::shared_ptr<ChipViewTemplates> view_templates;
  int32_t piece_wh = 106;
  Board::Int2 chip_delta;
  float board_scale_up_factor = 1;
  float c2s = 1;
  int32_t screen_width = 1080;
  int32_t screen_height = 1920;
  // Camera half height in world units.
  float camera_orthographic_size = 5;
  // One pool per distinct view template, keyed by the template object's instance id.
  std::map<int64_t, std::unique_ptr<ObjectPool<Accessor_Chip>>> chip_go_pools_internal;
  // The pool of each chip id (ids sharing a template share a pool).
  std::map<int16_t, ObjectPool<Accessor_Chip>*> chip_go_pools;
  // One pool per template named by a definition's pool_templates (pieces that
  // element views spawn), keyed by template name.
  std::map<std::string, std::unique_ptr<ObjectPool<engine::Transform>>, std::less<>> custom_template_pools;
  // The portal looks: a pool of 11 and the views shown, keyed by a cell's portal id
  // in decimal followed by "Entry" or "Exit".
  std::unique_ptr<ObjectPool<Accessor_ChipElementPortal>> portal_pool;
  std::map<std::string, Accessor_ChipElementPortal*, std::less<>> acc_portals;
  engine::Ref<engine::GameObject> go_board_holder;
  engine::Ref<engine::GameObject> go_chips_holder;

  // ---- the board and the turn ----
  Board board;
  uint64_t frame_index = 1;
  int32_t match_index = 1;
  std::array<int16_t, MAX_GROUP_CELLS> will_be_blasted_cells{};
  int32_t num_will_be_blasted_cells = 0;
  std::array<int32_t, 3> pre_level_boost_chip_uids{};
  std::array<CascadingBlast, Board::NUM_CELLS> cascading_blasts{};
  int32_t num_cascading_blasts = 0;
  int32_t num_processed_cascading_blasts = 0;
  bool game_session_end_process_completed = false;
  PuzzleTask pt_for_shuffle;
  ScreenPuzzleTurnState turn_state = ScreenPuzzleTurnState::Entering_Level;
  bool turn_started = false;
  bool turn_ended = true;
  bool move_made_in_turn = false;
  bool move_made_in_level = false;
  int32_t turn_index = 0;
  bool is_powerup_created_this_turn = false;
  bool is_target_collected_this_turn = false;
  bool is_interacted_with_element_this_turn = false;
  int32_t num_consecutive_empty_moves = 0;
  ScheduledActionGroup tasks_element_processing;
  ScheduledActionGroup tasks_fall;
  ScheduledActionGroup tasks_fly;
  ScheduledActionGroup tasks_animplay;
  // The busy count lives on the board (Board::set_cd_busy keeps it); num_busy_prev
  // is the cascade stage's copy of the previous pass.
  int32_t num_busy_prev = 0;
  bool final_test_before_stabilize = false;
  int32_t num_tasks = 0;
  Board::Cell spawn_cell;
  PuzzleTask empty_task;
  int32_t remaining_moves = 0;
  std::array<Board::PuzzleLevelData::Target, Board::MAX_TARGETS> remaining_targets{};
  Board::PuzzleLevelData::Target invalid_target{-1, -1};
  std::array<int32_t, Board::MAX_SIZE> column_spawn_counter{};
  // Columns whose spawning stopped this level because a spawned chip could not fall.
  std::array<bool, Board::MAX_SIZE> column_spawn_stopped{};
  std::string initial_fall_delay_prefix;
  ScreenPuzzleTuning tuning;
  std::array<Board::Int2, 4> neighbour_deltas{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
  std::array<int32_t, 4> neighbour_index_deltas{-11, -1, 1, 11};
  bool editor_mode = false;
  bool from_editor = false;

  // ---- level editor ----
#define QB_EDITOR_MODES(X)     \
  X(Draw, 0)                   \
  X(Erase, 1)                  \
  X(Target1_Selection, 2)      \
  X(Target2_Selection, 3)      \
  X(Target3_Selection, 4)      \
  X(Target4_Selection, 5)      \
  X(SpawnElement_Selection, 6) \
  X(Config, 7)
  QB_MEMBER_ENUM(EditorMode, int32_t, QB_EDITOR_MODES)
#undef QB_EDITOR_MODES
  EditorMode editor_em = EditorMode::Draw;
  // The last cell a pointer event was applied to; x -1 after a release.
  Board::Int2 editor_prev_cell{-1, -1};
  int16_t selected_cd_cid = 0;
  int16_t selected_ocd_cid = 0;
  bool layer_board_visible = true;
  bool layer_board_locked = false;
  bool layer_chips_visible = true;
  bool layer_chips_locked = false;
  bool layer_overlays_visible = true;
  bool layer_overlays_locked = false;
  bool top_panel_open = false;
  bool left_panel_open = false;
  bool right_panel1_open = false;
  bool right_panel2_open = false;
  int32_t spawn_config_column = 0;
  // The custom settings each chip kind places with, kept for the whole run.
  std::map<int16_t, ChipDefinition::ChipCustomData> ccd_mem;
  std::string loaded_level_path;
  // The neon event's colour of this level (No_Color without the event).
  ChipDefinition::Color neon_event_cur_level_color = ChipDefinition::Color::No_Color;
  // Frame tasks of this screen (the board's timed calls among them); stopped by the level reset.
  std::vector<engine::TaskHandle> coroutines;
  int32_t selected_inbooster = -1;
  bool is_tutorial_active = false;
  std::map<int16_t, PuzzleElementProcessor> puzzle_element_processors;
  // Table order of the map above (the map itself sorts by key).
  std::vector<int16_t> puzzle_element_processors_order;
  std::vector<int16_t> sorted_puzzle_element_proccessors;
  int16_t post_stabilize_index = 0;
  ScreenPuzzleCompleteResultState puzzle_complete_result_state = ScreenPuzzleCompleteResultState::Not_Complete;
  // Configuration values that take precedence over the shipped ones (tests, tools).
  std::map<std::string, Value, std::less<>> config_overrides;
  // A tap waiting for the next frame step (cell coordinates), from the pointer or a tool.
  std::optional<Board::Int2> pending_tap;
  // Called for every hit a chip takes (tests and tools watch damage here).
  std::function<void(const Board::Cell& cell, int16_t damager_cid)> chip_damaged_hook;
  // A board timed call that failed: the next frame step ends the turn with it.
  std::optional<std::string> pending_turn_error;
  // Errors that ended parts of this turn (the second one stops the refill too).
  int32_t turn_errors = 0;
  // Logs what holds a turn that has not settled after TURN_WATCHDOG_SECONDS of game
  // time: on in debug builds, and switched on by tests.
  static constexpr float TURN_WATCHDOG_SECONDS = 30;
#ifdef NDEBUG
  bool turn_watchdog = false;
#else
  bool turn_watchdog = true;
#endif
  float turn_start_time = 0;
  bool turn_watchdog_reported = false;
};

}  // namespace Tovu
