#pragma once
// MainEconomy: the showroom catalogue (ecv_ns.ecd), read from the shipped
// "_GameData/economy" at start-up (MainShowroom::showroom_init_once). Read by the
// showroom, the reward widget and the analytics showroom events.

#include <cstdint>

#include "core/economy_definition.h"

namespace Tovu {

class MainEconomy {
 public:
  struct EconomyVarsNonSerializable {
    EconomyDefinition ecd;
  };
  EconomyVarsNonSerializable ecv_ns;

  // The first catalogue item with that id, or null; ids of 0 or less are the
  // showroom's pseudo-cards, never items.
  const EconomyDefinition::Item* economy_get_item(int32_t id) const { return id <= 0 ? nullptr : ecv_ns.ecd.item(id); }
};

}  // namespace Tovu
