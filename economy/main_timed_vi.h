#pragma once
// MainTimedVi: the unlimited periods of timed virtual items (unlimited lives, timed
// boosters) as the rest of the game asks for them. The periods live in the saved
// data under each item's timed key; Data keeps the rules, so its own amount
// operations and these methods always agree. Called by the session timer, the lives
// display and the boosters.

#include <cstdint>

#include "core/game_virtual_item.h"

namespace Tovu {

class Main;

class MainTimedVi {
 public:
  // The end of vi's unlimited period (Unix seconds), 0 for none; an expired period
  // is cleared, and a clock set back behind the last session tick answers 0.
  int32_t timed_vi_get_unlimited_end_time(GameVirtualItem vi);
  // Whether now is before the end of the period of vi's timed key.
  bool timed_vi_is_unlimited_active(GameVirtualItem vi);

 private:
  Main& main();
};

}  // namespace Tovu
