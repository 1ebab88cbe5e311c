// The priority items of the shell's own features: stand-ins until the
// change-name, rate-us and update popups are built
// (game/priority_stand_ins.h).

#include "game/priority_stand_ins.h"

namespace Tovu {

const std::vector<std::string_view>& shell_priority_stand_ins() {
  static const std::vector<std::string_view> ids = {
      "update", "update_rewards", "change_name", "event4_forcename", "event7_forcename", "rate_us",
  };
  return ids;
}

}  // namespace Tovu
