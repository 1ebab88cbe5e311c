#pragma once
// MainScreenPuzzleComplete: the end of a level. The completion check decides a
// settled board (won: every target met and nothing left that makes one; lost: no
// move left) and processes it once in the next frame: a loss opens the
// out-of-moves popup; a win turns the power-ups on the board and one drawn
// power-up per remaining move into currency, stores the level reward for the
// reward sequence, gives a life back, records event, daily-challenge and level
// progress, saves once and opens the exit banner. After the banner the end
// sequence flies one marker per remaining move to a basic chip, which becomes its
// drawn power-up, fires every power-up on the board, hides the board and runs the
// reward sequence, after which the game goes back to the meta screens.
//
// Holds `spcv_ns`. Called by the frame step (screen_puzzle_update), the exit
// banner and the tap-to-skip button. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"
#include "core/weighted_probability_list.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainScreenPuzzleComplete {
 public:
  static constexpr const char* KEY_LEVEL_COMPLETE = "economy.reward.level_complete";
  static constexpr const char* KEY_LEVEL_COMPLETE_ENDLESS_LOOP = "economy.reward.level_complete_endless_loop";
  static constexpr const char* MARKER_TEMPLATE = "Puzzle/Remaining_Move_Marker";
  static constexpr int32_t MYSTERY_CHEST_REWARD_ID_BASE = 1000001;

  // One marker flying from the moves counter to the cell that becomes its power-up.
  struct RemainingMoveFlight {
    int16_t cell_index = -1;
    int16_t cid = 0;
    float delay = 0;      // seconds before it starts
    float duration = 0;   // seconds in the air
    float elapsed = 0;    // seconds since the sequence began
    engine::Vec3 origin;  // world points: start, bend, goal
    engine::Vec3 bend;
    engine::Vec3 goal;
    bool started = false;
    bool landed = false;
    engine::Ref<engine::GameObject> marker;
    engine::Ref<engine::GameObject> replaced_view;
  };

  struct ScreenPuzzleCompleteVarsNonSerializable {
    // Forced saves of the won processing (tests read it).
    int32_t won_saves = 0;
    int32_t levels_decided = 0;
    bool rocket_rush = false;
    std::vector<RemainingMoveFlight> flights;
    int32_t num_path_tweens = 0;
    // Counts for the state dump and tests: flights launched, power-ups fired.
    int32_t flights_launched = 0;
    int32_t powerups_queued = 0;
    bool completed_anim_started = false;
    bool rewards_sequence_ended = false;
  };
  ScreenPuzzleCompleteVarsNonSerializable spcv_ns;

  // ---- the completion check ----
  void screen_puzzle_level_complete_check();
  // Whether the board is decided: won, lost or neither.
  bool screen_puzzle_level_is_won();
  bool screen_puzzle_level_is_lost();
  void screen_puzzle_level_complete_process_success();

  // ---- the won level's figures ----
  static std::string screen_puzzle_level_complete_key(bool is_endless_loop);
  // The currency one power-up of that chip id earns under the key set; 0 for others.
  int32_t screen_puzzle_level_complete_currency_for(int16_t cid, const std::string& key);
  // Power-ups on the board, each cell read through its anchor.
  int32_t screen_puzzle_level_complete_board_currency(const std::string& key);
  // The draw of one power-up per remaining move; empty (with a warning) when every
  // weight is below 1.
  WeightedProbabilityList<int16_t> screen_puzzle_level_complete_powerup_draw_list(const std::string& key,
                                                                                  bool rocket_rush);

  // ---- the end sequence ----
  void screen_puzzle_level_exit_banner_completed();
  engine::Task screen_puzzle_powerup_placement_for_remaining_moves();
  WeightedProbabilityList<int16_t> screen_puzzle_powerup_placement_for_remaining_moves_get_basic_chips();
  void screen_puzzle_level_completed_anim();
  engine::Task screen_puzzle_level_completed_anim_co();
  // Steps a flight to the sequence time; true once it has landed.
  bool screen_puzzle_remaining_move_flight_step(RemainingMoveFlight& flight, float now);
  void screen_puzzle_remaining_move_flight_start(RemainingMoveFlight& flight);
  void screen_puzzle_remaining_move_flight_land(RemainingMoveFlight& flight);
  // Queues every power-up on the board for firing, dropping processed entries.
  int32_t screen_puzzle_queue_board_powerups_for_firing();
  void screen_puzzle_level_complete_rewards_callback();

  // Members of the "level" state: the won level's currency and chip list.
  void screen_puzzle_level_complete_state_json(Value& level);

  void register_screen_puzzle_complete_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
};

}  // namespace Tovu
