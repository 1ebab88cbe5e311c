#pragma once
// MainScreenPuzzleBoard: the board's view side of the puzzle screen. One-time set-up
// (chip definitions, view templates, one view pool per template), taking and
// returning chip views, placing them at their cells and depths, mapping screen and
// world points back to cells, building the board view of a loaded level (measure,
// random chips, large-group breaking, portals, views, frame kinds), the level
// reset, the per-frame step that drives the turn machine, and the tap routing.
//
// Board timed calls (the value tweens with id "SCREEN_PUZZLE" of the chip views) are
// frame tasks kept in spv_ns.coroutines; the level reset stops them all without
// running them. Called by the puzzle screen's lifecycle, the turn rules and the
// chip views. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "puzzle/board/board.h"

namespace engine {
class Transform;
}

namespace Tovu {

class Main;
struct ScreenPuzzleTuning;
class Accessor_Chip;

class MainScreenPuzzleBoard {
 public:
  static constexpr const char* BOARD_TWEEN_ID = "SCREEN_PUZZLE";

  // One-time set-up: turn state, processor table, definitions, templates and pools.
  // The cause when the shipped definitions or templates cannot be read.
  std::optional<std::string> screen_puzzle_init_once();
  std::optional<std::string> screen_puzzle_init_util_once();

  // ---- views ----
  Accessor_Chip* screen_puzzle_get_chip_from_pool(const ChipDefinition& cdef);
  // Back to the pool of its definition's id.
  void screen_puzzle_return_chip_to_pool(Accessor_Chip* view);
  void screen_puzzle_return_chip_to_pool_of(int16_t pool_cid, Accessor_Chip* view);
  void screen_puzzle_prepare_chip(Accessor_Chip* view, int32_t x, int32_t y);
  void screen_puzzle_prepare_chip_for_cd(Board::Cell& cell, Board::ChipData& cd);
  void screen_puzzle_prepare_chip_for_cell(int32_t cell_index);
  void screen_puzzle_prepare_chip_for_cell_overlay(Board::Cell& cell);
  void screen_puzzle_chip_added_to_board(Board::Cell& cell, Board::ChipData& cd);

  // ---- geometry ----
  engine::Vec3 screen_puzzle_calculate_chip_pos(int32_t x, int32_t y, bool is_overlay) const;
  float screen_puzzle_calculate_chip_z(int32_t x, int32_t y, bool is_overlay) const;
  engine::Vec3 screen_puzzle_calculate_pos_on_board(float x, float y, bool is_overlay) const;
  static void screen_puzzle_set_zwindow(engine::Vec3& position, Board::ZWindow zwindow);
  static void screen_puzzle_set_zwindow(engine::Transform& transform, Board::ZWindow zwindow);
  static bool screen_puzzle_is_in_zwindow(float z, Board::ZWindow zwindow);
  void update_c2s();
  // The world point of the main camera shown at a screen pixel (y up) and back.
  engine::Vec2 screen_puzzle_world_to_screen(engine::Vec3 world) const;
  Board::Int2 screen_puzzle_calculate_cell_coord_from_screen_pos(engine::Vec2 screen) const;
  Board::Int2 calculate_cell_coord_from_world_pos(engine::Vec3 world) const;

  // ---- board construction, reset, frame step, taps ----
  void screen_puzzle_construct_board(bool is_starting);
  void screen_puzzle_reset_level(bool is_starting, bool from_editor);
  void screen_puzzle_update();
  // A tap on cell (x, y) for the next frame step (pointer input and tools).
  void screen_puzzle_queue_tap(int32_t x, int32_t y);
  void screen_puzzle_tap_routing(Board::Int2 cell_coord);

  // ---- board timed calls ----
  // Runs fn after `seconds` of game time unless the level is reset first.
  void screen_puzzle_delayed_call(float seconds, std::function<void()> fn);
  void screen_puzzle_kill_board_calls();

  // ---- configuration ----
  float screen_puzzle_cf(std::string_view path);
  std::string screen_puzzle_cs(std::string_view path);
  // Reads spv_ns.tuning from the configuration (overrides first).
  void screen_puzzle_read_tuning();
  // The tuning record, read again first when the configuration document was replaced.
  const ScreenPuzzleTuning& screen_puzzle_tuning();

 private:
  Main& main();
  const Main& main() const;
  // Colour draws of one board's large-group breaking, at most.
  static constexpr int32_t MAX_GROUP_BREAK_DRAWS = 20000;
  void break_large_groups();
  void place_portals();
  // The portal looks over the entry and exit cells (after the board's layout).
  void place_portal_views();
  void compute_scale_and_position();
  void build_views_and_frame_kinds();
};

}  // namespace Tovu
