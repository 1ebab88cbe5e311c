// The cascade stage of the turn machine (MainScreenPuzzleTurn): fires the pending
// chain blasts (power-ups a disco combo made) in board order with growing delays,
// and decides whether the board has come to rest: the turn goes on to the
// post-stabilize stage only at the second quiet pass.

#include <algorithm>

#include "game/main.h"
#include "puzzle/board/main_screen_puzzle_turn.h"

namespace Tovu {

using TS = ScreenPuzzleTurnState;

// Orders blasts by row, then by column, using the cell where each chip sits now. A chip no longer
// on the board counts as (-1, -1) and so sorts ahead of those still there. For chips at (3, 2) and
// (1, 2) the result is 2, so the second goes first; a difference in y outweighs any difference in
// x.
int32_t MainScreenPuzzleTurn::screen_puzzle_cascading_blast_compare(const CascadingBlast& a, const CascadingBlast& b) {
  auto& board = spv_ns.board;
  const Board::Cell& ca = board.find_chip_by_uid(a.uid);
  const Board::Cell& cb = board.find_chip_by_uid(b.uid);
  const int32_t ax = &ca == &board.empty_cell ? -1 : ca.x;
  const int32_t ay = &ca == &board.empty_cell ? -1 : ca.y;
  const int32_t bx = &cb == &board.empty_cell ? -1 : cb.x;
  const int32_t by = &cb == &board.empty_cell ? -1 : cb.y;
  return (ay - by) * Board::MAX_SIZE + (ax - bx);
}

void MainScreenPuzzleTurn::screen_puzzle_turn_operation_cascade() {
  Main& m = main();
  auto& spv = spv_ns;
  auto& board = spv.board;
  const auto& tuning = m.pu_ns.tuning;
  const std::array<float, 4> delays = {tuning.powerup_disco_combo_activation_delay_first_chip,
                                       tuning.powerup_disco_combo_activation_delay_second_chip,
                                       tuning.powerup_disco_combo_activation_delay_third_chip,
                                       tuning.powerup_disco_combo_activation_delay_subsequent_chips};
  // Sorted again on each pass because chips may have moved since the last one. Entries change
  // index, so progress is kept in each entry's processed flag and not in a position.
  std::sort(spv.cascading_blasts.begin(), spv.cascading_blasts.begin() + spv.num_cascading_blasts,
            [&](const CascadingBlast& a, const CascadingBlast& b) {
              return screen_puzzle_cascading_blast_compare(a, b) < 0;
            });
  if (spv.num_cascading_blasts > 0 && spv.num_processed_cascading_blasts < spv.num_cascading_blasts) {
    float d = delays[0];
    int32_t budget = 999;
    for (int32_t p = 0; p < spv.num_cascading_blasts && budget > 0; ++p) {
      CascadingBlast& blast = spv.cascading_blasts[p];
      if (blast.processed) continue;
      Board::Cell& cell = board.find_chip_by_uid(blast.uid);
      if (&cell == &board.empty_cell) {
        blast.processed = true;
        ++spv.num_processed_cascading_blasts;
        continue;
      }
      // An empty or busy cell leaves the blast unprocessed, so a later pass tries it again.
      if (cell.cd.cid == 0 || cell.cd.is_busy) continue;
      blast.processed = true;
      ++spv.num_processed_cascading_blasts;
      // Cleared first so that a hit which queues no activation cannot retime one queued earlier.
      m.pu_ns.last_activated_task = -1;
      m.damage_chip(cell, blast.damager_cid, blast.uid, false, false, false, false, false, -1);
      // The activation this hit queued starts after the pending delay.
      const int32_t activated = m.pu_ns.last_activated_task;
      auto& ep = spv.tasks_element_processing;
      if (activated >= 0 && activated < static_cast<int32_t>(ep.actions.size()) && !ep.actions[activated].deleted) {
        ep.actions[activated].time = screen_puzzle_now() + d;
      }
      --budget;
      // Delays add up: blasts fired at positions 0, 1 and 2 start after d0, d0+d1 and d0+d1+d2,
      // and from position 3 on each step adds the last delay. The step is picked by position in
      // the sorted list, counting entries that were skipped.
      if (p + 1 < spv.num_cascading_blasts) d += delays[std::min(p + 1, 3)];
    }
  }
  // The busy count of the previous pass is included, so a board that has only just gone idle still
  // counts as busy once more.
  const bool busy = spv.num_busy_prev != 0 || board.num_busy != 0 || spv.tasks_fall.num_actions > 0 ||
                    spv.tasks_fly.num_actions > 0 || spv.tasks_element_processing.num_actions > 0;
  if (busy) {
    screen_puzzle_set_turn_state(TS::Element_Processing, false);
  } else if (spv.final_test_before_stabilize) {
    spv.final_test_before_stabilize = false;
    screen_puzzle_set_turn_state(TS::Post_Stabilize_Processing, false);
  } else {
    // The first quiet pass only sets the flag and runs element processing again, giving late work
    // a chance to show up before the turn moves on.
    spv.final_test_before_stabilize = true;
    screen_puzzle_set_turn_state(TS::Element_Processing, false);
  }
  spv.num_busy_prev = board.num_busy;
}

}  // namespace Tovu
