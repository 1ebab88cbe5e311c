// The priority items of the live events:
// stand-ins until those features are built (game/priority_stand_ins.h).

#include "game/priority_stand_ins.h"

namespace Tovu {

const std::vector<std::string_view>& events_priority_stand_ins() {
  static const std::vector<std::string_view> ids = {
      "daily_challenge_intro",
      "daily_challenge_progress",
      "daily_challenge_completion_today",
      "daily_challenge_completion_previousdays",
  };
  return ids;
}

}  // namespace Tovu
