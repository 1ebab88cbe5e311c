// The priority items of the meta game: stand-ins until episodes and cinematics are
// built (game/priority_stand_ins.h).

#include "game/priority_stand_ins.h"

namespace Tovu {

const std::vector<std::string_view>& meta_priority_stand_ins() {
  static const std::vector<std::string_view> ids = {};
  return ids;
}

}  // namespace Tovu
