// The priority items of the live events: none is a stand-in now (game/priority_stand_ins.h).

#include "game/priority_stand_ins.h"

namespace Tovu {

const std::vector<std::string_view>& events_priority_stand_ins() {
  static const std::vector<std::string_view> ids;
  return ids;
}

}  // namespace Tovu
