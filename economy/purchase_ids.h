#pragma once
// Main::PurchaseId and Main::PurchaseSource: the purchase ids that code names (all
// others come only from the configuration's spend entries) and the places where a
// payment starts, which the spend analytics record.

#include <cstdint>

#include "core/enum_names.h"

namespace Tovu {

// clang-format off
#define QB_PURCHASE_IDS(X) \
  X(Life_Refill, 10001) X(Prebooster_1, 10002) X(Prebooster_2, 10003) X(Prebooster_3, 10004) \
  X(Inbooster_1, 10005) X(Inbooster_2, 10006) X(Inbooster_3, 10007) X(Extramoves, 10008) \
  X(Create_Team, 11000) X(ShowroomItem, 100000)
#define QB_PURCHASE_SOURCES(X) \
  X(Popup_Level_Enter_Booster_Buy, 1) X(Popup_Level_Failed_Booster_Buy, 2) X(Popup_Out_Of_Moves, 3) \
  X(Popup_Meta_Lives3, 4) X(Popup_Puzzle_Booster_Buy, 5) X(Popup_Shop, 6) X(Popup_Showroom_Shop, 7) \
  X(Popup_Team_Create, 8) X(NONE, 9999)
// clang-format on
QB_ENUM(PurchaseId, int32_t, QB_PURCHASE_IDS)
QB_ENUM(PurchaseSource, int32_t, QB_PURCHASE_SOURCES)

}  // namespace Tovu
