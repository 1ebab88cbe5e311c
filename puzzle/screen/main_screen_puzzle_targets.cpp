#include "puzzle/screen/main_screen_puzzle_targets.h"

#include "game/main.h"

namespace Tovu {

Main& MainScreenPuzzleTargets::main() { return static_cast<Main&>(*this); }

MainScreenPuzzleTargets::Target& MainScreenPuzzleTargets::screen_puzzle_get_target_for_cid(int16_t cid,
                                                                                           int32_t& index) {
  auto& spv = main().spv_ns;
  const int32_t count = std::min<int32_t>(spv.board.pld.num_targets, Board::MAX_TARGETS);
  for (int32_t i = 0; i < count; ++i) {
    if (spv.remaining_targets[i].cid == cid) {
      index = i;
      return spv.remaining_targets[i];
    }
  }
  index = -1;
  spv.invalid_target = {-1, -1};
  return spv.invalid_target;
}

bool MainScreenPuzzleTargets::screen_puzzle_decrease_target(Target& target) {
  if (target.amount <= 0) return false;
  --target.amount;
  return true;
}

void MainScreenPuzzleTargets::screen_puzzle_ui_update_target(int16_t, bool) { ++tgv_ns.target_refreshes; }

void MainScreenPuzzleTargets::screen_puzzle_ui_update_remaining_moves(int32_t remaining_moves, bool) {
  main().spv_ns.remaining_moves = remaining_moves;
  ++tgv_ns.moves_refreshes;
}

engine::GameObject* MainScreenPuzzleTargets::screen_puzzle_get_target_holder(int32_t) { return nullptr; }

void MainScreenPuzzleTargets::screen_puzzle_collect_animation(int16_t, engine::GameObject*, engine::GameObject*,
                                                              const std::function<void()>& on_complete) {
  ++tgv_ns.collect_flights;
  if (on_complete) on_complete();
}

void MainScreenPuzzleTargets::screen_puzzle_ui_refresh_inboosters(bool interactive) {
  ++tgv_ns.inbooster_refreshes;
  tgv_ns.inboosters_interactive = interactive;
}

void MainScreenPuzzleTargets::screen_puzzle_set_inbooster_tint(bool shown) { tgv_ns.inbooster_tint_shown = shown; }

}  // namespace Tovu
