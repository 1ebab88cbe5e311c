// The priority items of the shell's own features: every one is built now, so no
// stand-in is left (game/priority_stand_ins.h).

#include "game/priority_stand_ins.h"

namespace Tovu {

const std::vector<std::string_view>& shell_priority_stand_ins() {
  static const std::vector<std::string_view> ids;
  return ids;
}

}  // namespace Tovu
