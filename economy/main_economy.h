#pragma once
// MainEconomy: the economy definition as the analytics read it. Until the economy
// start-up is built no definition is loaded and no item is found.
//
// Called by the analytics showroom events.

#include <cstdint>

#include "core/economy_definition.h"

namespace Tovu {

class MainEconomy {
 public:
  struct EconomyVarsNonSerializable {
    EconomyDefinition ecd;
  };
  EconomyVarsNonSerializable ecv_ns;

  // The economy item of that id, or null. Items carry no id of their own: an item's
  // id is its place in the shipped list counted from 1, so 0 is never an item.
  const EconomyDefinition::Item* economy_get_item(int32_t id) const {
    if (id <= 0 || static_cast<size_t>(id) > ecv_ns.ecd.items.size()) return nullptr;
    return &ecv_ns.ecd.items[static_cast<size_t>(id - 1)];
  }
};

}  // namespace Tovu
