#pragma once
// PuzzleTask and its groups: every scheduled board action of a turn (a merge, a
// power-up's activation, a destroyed element's remaining work, a fall, a flight, a
// timed clip) is one fixed slot of one of four ScheduledActionGroups of 500
// slots, created once with the puzzle screen. Tasks are written in place by
// reference; a full group hands out the shared empty task, which no stage runs.
//
// The turn rules (Main, screen_puzzle_* family) take and free slots; element views
// (Accessor_Chip kinds) keep their own task's index and free it when done.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/checked_ref.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace Tovu {

class Accessor_Chip;
class ChipClips;

struct ElementProcessingRocketHelperRecord {
  static constexpr int32_t MAX_UIDS = 10;
  std::array<int32_t, 2> coord{};
  std::array<int32_t, MAX_UIDS> uids{};
  int32_t num_uids = 0;
};

struct CascadingBlast {
  bool processed = false;
  int32_t uid = 0;
  int16_t damager_cid = 0;
};

struct PuzzleTask {
  // A whole-board blast lists every cell of an 11 by 11 board.
  static constexpr int32_t MAX_COMBO_POWERUPS = 121;
  static constexpr int32_t MAX_COORDS = 121;
  // Task ids of the stages (chip ids otherwise).
  static constexpr int16_t POWERUP_CREATION_CID = -500;

  bool deleted = true;
  int16_t index = -1;
  // Counts the slot's takings, so a reference kept past a free sees the slot as gone.
  uint32_t generation = 0;
  float time = 0;
  int16_t cid = 0;
  int16_t pool_cid = 0;
  int16_t cell_index = 0;
  engine::Vec3 target_pos;
  int16_t fall_next_cell_index = 0;
  CheckedRef<Accessor_Chip> acc;
  int16_t bomb_size = 0;
  int16_t disco_neighbour_cid = 0;
  int32_t state = 0;
  // The task's clip: its name on the view's player.
  const char* ast = nullptr;
  // The clip player of acc: lives as long as that view.
  CheckedRef<ChipClips> anim;
  float progressTime = 0;
  float timeAtLastFrame = 0;
  // Only the element-processing slots have room here (100 each); others stay empty.
  std::vector<CheckedRef<Accessor_Chip>> combo_powerups;
  int32_t num_combo_powerups = 0;
  int32_t num_combo_powerups_persistent = 0;
  std::vector<ElementProcessingRocketHelperRecord> coords;
  int32_t num_coords = 0;

  // Scratch lists shared by every user.
  static inline std::array<int32_t, 100> int_list1{};
  static inline std::array<int32_t, 100> int_list2{};

  // Everything a fresh task starts with; the slot's index and buffers are kept.
  void clear_for_reuse() {
    time = 0;
    cid = 0;
    pool_cid = 0;
    cell_index = 0;
    target_pos = {};
    fall_next_cell_index = 0;
    acc.reset();
    bomb_size = 0;
    disco_neighbour_cid = 0;
    state = 0;
    ast = nullptr;
    anim.reset();
    progressTime = 0;
    timeAtLastFrame = 0;
    for (auto& c : combo_powerups) c.reset();
    num_combo_powerups = 0;
    num_combo_powerups_persistent = 0;
    for (auto& c : coords) c = {};
    num_coords = 0;
  }
};

// A task slot kept across frames (a view's own task): the slot and its taking.
struct PuzzleTaskRef {
  int16_t index = -1;
  uint32_t generation = 0;

  PuzzleTaskRef() = default;
  explicit PuzzleTaskRef(const PuzzleTask& task) : index(task.index), generation(task.generation) {}
  bool is_set() const { return index >= 0; }
  void reset() { *this = PuzzleTaskRef(); }
};

struct ScheduledActionGroup {
  static constexpr int32_t SIZE = 500;
  // Logged when the group is full.
  const char* name = "";
  std::vector<PuzzleTask> actions;
  // One past the highest slot that may be live.
  int16_t insert_index = 0;
  int32_t num_actions = 0;

  // The task ref names while its slot is still that taking; null (logged) once it
  // was freed or taken again.
  PuzzleTask* find(const PuzzleTaskRef& ref) {
    if (!ref.is_set()) return nullptr;
    if (ref.index < static_cast<int32_t>(actions.size())) {
      PuzzleTask& task = actions[ref.index];
      if (!task.deleted && task.generation == ref.generation) return &task;
    }
    engine::Log::error(std::string("[puzzle] a kept ") + name + " task (slot " + std::to_string(ref.index) +
                       ") has ended; treated as empty");
    return nullptr;
  }
};

}  // namespace Tovu
