#pragma once
// MainScreenPuzzleTargets: the level's targets and moves as the turn rules need
// them: finding a chip's target, lowering it, the moves counter, and the collect
// flight of a chip to its target holder. The HUD side (counters) comes with the
// puzzle screen; until then the refresh requests are counted and the target holders
// are stand-in objects above the board, which the flights aim at.
//
// Called by the removal rule, the chip views' collect flow, the tap rules (moves)
// and the level reset.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/object.h"
#include "puzzle/board/board.h"

namespace engine {
class GameObject;
}

namespace Tovu {

class Main;

class MainScreenPuzzleTargets {
 public:
  using Target = Board::PuzzleLevelData::Target;

  struct TargetsVarsNonSerializable {
    int32_t target_refreshes = 0;
    int32_t moves_refreshes = 0;
    int32_t collect_flights = 0;
    int32_t inbooster_refreshes = 0;
    bool inboosters_interactive = false;
    bool inbooster_tint_shown = false;
    // Stand-ins for the HUD's target counters, made on first use under the chips holder.
    std::array<engine::Ref<engine::GameObject>, Board::MAX_TARGETS> target_holders;
  };
  TargetsVarsNonSerializable tgv_ns;

  // The first remaining target of that chip id and its index; the invalid target and -1 when none.
  Target& screen_puzzle_get_target_for_cid(int16_t cid, int32_t& index);
  // Lowers a remaining target by one (never below 0); true when it was lowered.
  bool screen_puzzle_decrease_target(Target& target);
  void screen_puzzle_ui_update_target(int16_t cid, bool animate);
  // Sets the moves left and shows them.
  void screen_puzzle_ui_update_remaining_moves(int32_t remaining_moves, bool immediate);
  // The holder object of a target slot's counter; none for an index outside 0..3.
  engine::GameObject* screen_puzzle_get_target_holder(int32_t target_index);
  // Flies a chip view to the target's world position, timed and shaped by cid's
  // collect configuration; plays clip_name (else "Collect") when the view has it.
  // The flight holds num_busy_for_level_complete until it lands and then calls
  // on_complete. A board frame task: the level reset drops it (and its completion).
  void screen_puzzle_collect_animation(int16_t cid, engine::GameObject* view, engine::GameObject* target,
                                       const std::function<void()>& on_complete, std::string_view clip_name = {});
  // The booster buttons' look and whether they take clicks; the booster target tint.
  void screen_puzzle_ui_refresh_inboosters(bool interactive);
  void screen_puzzle_set_inbooster_tint(bool shown);

 private:
  Main& main();
};

}  // namespace Tovu
