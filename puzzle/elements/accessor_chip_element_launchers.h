#pragma once
// Elements that, destroyed, send projectiles across the board: the windmill (22, two
// lives) launches its propeller at one cell, the dynamite box (52/51/50 by life,
// counting toward 50) fires three rockets at up to three cells.
//
// Flow: the removal marks the view targetted, busies its cell and adds an
// element-processing task; the task's first frame scans the board into weighted
// lists (cells a target still needs, blockers, and for the windmill cells that only
// indirectly block a pending bottom- or top-row collectible), draws the landing cells,
// busies them and flies. Each landing hits its cell through damage_chip with the
// launcher's id (22, 50) and the projectile's uid, not as a player hit. Chosen views
// are targetted and chosen cells busy until landing, so no second launcher takes them;
// num_busy and num_busy_for_level_complete hold the turn and the level's end for the
// whole flight. Nothing to hit: the projectile flies half a cell past the board's edge.
//
// Landings and ends are board timed calls (the level reset stops them); the looks
// fly on the engine's path and value tweens. Main thread only.

#include <array>
#include <cstdint>
#include <functional>

#include "core/weighted_probability_list.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

// The three candidate lists of one launch (cell indexes, anchors of multi-cell chips).
struct LaunchCandidates {
  WeightedProbabilityList<int32_t> target;
  WeightedProbabilityList<int32_t> blocker;
  // Windmill only: cells blocking a pending collectible only indirectly.
  WeightedProbabilityList<int32_t> indirect;
};

// A remaining target with amount > 0 whose kind is collected at the bottom (top) row.
bool launcher_bottom_row_collect_target_available();
bool launcher_top_row_collect_target_available();

// The board scan of a launcher at own_index (windmill: is_windmill; else dynamite box).
void scan_launch_candidates(int32_t own_index, bool is_windmill, bool bottom_pending, bool top_pending,
                            LaunchCandidates& out);

// The landing point (board-local) of a projectile: the cell's position, or for -1 half
// a cell beyond a random edge of the board (three draws of rnd_puzzle).
engine::Vec3 launch_landing_point(int32_t target_index);

class Accessor_ChipLauncher : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipLauncher)

  using end_condition_delegate = std::function<bool(int32_t cur, int32_t end)>;
  using chip_collect_condition_delegate = std::function<bool(const ChipDefinition&)>;

  // Index of the element-processing task being run, -1 before the launch.
  int32_t pt_index = -1;

  Accessor_ChipLauncher() = default;
  Accessor_ChipLauncher(const Accessor_ChipLauncher& other) : Accessor_Chip(other) {}

  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  void collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim, int32_t target_index,
                 bool dont_decrease_target) override;
  void process_destroyed(PuzzleTask& task) override;

 protected:
  virtual bool is_windmill() const { return true; }
  // The launch after the own cell's busy flag was cleared.
  virtual void launch(PuzzleTask&, int32_t, LaunchCandidates&) {}
  virtual void before_launch() {}
  // Ends the task at pt_index and lowers both counters.
  void finish_task();
};

class Accessor_ChipElementWindmill : public Accessor_ChipLauncher {
  ENGINE_COMPONENT(Accessor_ChipElementWindmill)

  // The flying part ("Propeller", made once per view).
  engine::GameObject* go_propeller = nullptr;

  Accessor_ChipElementWindmill() = default;
  Accessor_ChipElementWindmill(const Accessor_ChipElementWindmill& other) : Accessor_ChipLauncher(other) {}

  void init() override;
  void play_idle(bool force_no_overlay_check) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;

  // The windmill's choice: target list, then blocker list, then indirect list; -1 when all are empty.
  static int32_t choose_target(LaunchCandidates& lists);

 protected:
  bool is_windmill() const override { return true; }
  void launch(PuzzleTask& task, int32_t own_index, LaunchCandidates& lists) override;
};

class Accessor_ChipElementDynamiteBox : public Accessor_ChipLauncher {
  ENGINE_COMPONENT(Accessor_ChipElementDynamiteBox)
  static constexpr int32_t NUM_ROCKETS = 3;
  // Per rocket, the chance (of 100) that it prefers the target list.
  static constexpr std::array<int32_t, NUM_ROCKETS> TARGET_CHANCE = {100, 20, 5};

  // The rockets ("Rocket0".."Rocket2", made once per view).
  std::array<engine::Transform*, NUM_ROCKETS> rockets{};

  Accessor_ChipElementDynamiteBox() = default;
  Accessor_ChipElementDynamiteBox(const Accessor_ChipElementDynamiteBox& other) : Accessor_ChipLauncher(other) {}

  void init() override;
  void cell_init(Board::Cell& cell, Board::ChipData& cd) override;
  void damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                        int32_t match_id) override;
  void destroyed(int32_t cell_index, bool dont_play_destroy_anim) override;
  // Receiver of "Destroy1"'s timing marks (the rockets land at the first three, the task ends at the fourth).
  void dummy() {}

  // Rocket r's choice (one chance draw, then a draw that removes the cell from both lists).
  static int32_t choose_target(LaunchCandidates& lists, int32_t rocket);

 protected:
  bool is_windmill() const override { return false; }
  void before_launch() override;
  void launch(PuzzleTask& task, int32_t own_index, LaunchCandidates& lists) override;
};

}  // namespace Tovu
