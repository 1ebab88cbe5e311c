/*
 * Generates the GameVirtualItem enumeration and its name table from a single list, so values and
 * names cannot drift apart.
 */
#pragma once
// Main::GameVirtualItem: the virtual items the economy counts (counts in
// Data.virtual_items; unlimited periods under their timed item key in
// Data.unlimited_end_time_at_ut_by_vi). Reached as Main::GameVirtualItem.

#include <cstdint>

#include "core/enum_names.h"

namespace Tovu {

// Both halves of an entry can end up in stored JSON: a field holds the number, a map key the name,
// so Life is 1 in a field but "Life" as a key. Renumbering or renaming an entry therefore breaks
// reading older data; a new entry needs an unused number.
#define QB_GAME_VIRTUAL_ITEMS(X)     \
  X(None, 0)                         \
  X(Life, 1)                         \
  X(Star_Obsolete, 2)                \
  X(Prebooster_1, 3)                 \
  X(Prebooster_2, 4)                 \
  X(Prebooster_3, 5)                 \
  X(Inbooster_1, 6)                  \
  X(Inbooster_2, 7)                  \
  X(Inbooster_3, 8)                  \
  X(Extramoves, 9)                   \
  X(Timed_Infinite_Life, 10)         \
  X(Dailygift_Jackpot, 11)           \
  X(Showroom_Category_Unlock, 12)    \
  X(Showroom_Subcategory_Unlock, 13) \
  X(Showroom_Item_Unlock, 14)        \
  X(Showroom_Item, 15)               \
  X(Showroom_Unlock, 16)             \
  X(Prebooster_1_Analytics, 17)      \
  X(Prebooster_2_Analytics, 18)      \
  X(Prebooster_3_Analytics, 19)      \
  X(Inbooster_1_Analytics, 20)       \
  X(Inbooster_2_Analytics, 21)       \
  X(Inbooster_3_Analytics, 22)       \
  X(Extra_Starting_Moves, 23)        \
  X(DoubleRewards_Analytics, 24)
QB_ENUM(GameVirtualItem, int32_t, QB_GAME_VIRTUAL_ITEMS)

}  // namespace Tovu
