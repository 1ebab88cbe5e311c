// The priority items of the economy: stand-ins until comeback rewards are built (game/priority_stand_ins.h).

#include "game/priority_stand_ins.h"

namespace Tovu {

const std::vector<std::string_view>& economy_priority_stand_ins() {
  static const std::vector<std::string_view> ids = {"comeback_rewards"};
  return ids;
}

}  // namespace Tovu
