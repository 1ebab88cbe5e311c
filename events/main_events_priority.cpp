// The priority items of the live events:
// stand-ins until those features are built (game/priority_stand_ins.h).

#include "game/priority_stand_ins.h"

namespace Tovu {

const std::vector<std::string_view>& events_priority_stand_ins() {
  static const std::vector<std::string_view> ids = {
      "event4",
      "event4_entry",
      "event4_completion",
      "event4_completion_reward_claim",
      "event4_hud",
      "event7",
      "event7_entry",
      "event7_entry_reward_claim",
      "event7_completion",
      "event7_completion_reward_claim",
      "event7_hud",
      "event8",
      "event8_entry",
      "event8_completion",
      "event8_completion_teamreward_claim",
      "event8_completion_playerreward_claim",
      "event8_hud",
  };
  return ids;
}

}  // namespace Tovu
