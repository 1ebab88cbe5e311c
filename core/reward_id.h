#pragma once
// Main::RewardId: why a reward is granted, kept in every pending reward record
// (Data::RewardData.reward_id). Besides the named rewards the value carries ranges:
// event stage rewards (event kind * 1000 + stage + 1), mystery chests
// [Mystery_Chest, Mystery_Chest_End], comeback rewards (Comeback_Reward_Start + id).
// NONE stands for no reward, or for every reward where a reward is looked for.

#include <cstdint>
#include <string>

#include "core/enum_names.h"

namespace Tovu {

// clang-format off
#define QB_REWARD_IDS(X) \
  X(Level_Complete, 1) X(Episode_Progress_Box, 2) X(Episode_Complete_Box, 3) X(App_Update, 8) X(Team_Help, 9) \
  X(Dailygift_Monthly_1, 10) X(Dailygift_Monthly_2, 11) X(Dailygift_Monthly_3, 12) X(Dailygift_Monthly_4, 13) \
  X(Dailygift_Weekly_1, 14) X(Dailygift_Weekly_2, 15) X(Dailygift_Weekly_3, 16) X(Dailygift_Weekly_4, 17) \
  X(Dailygift_Weekly_5, 18) X(Dailygift_Weekly_6, 19) X(Dailygift_Weekly_7, 20) X(Episode_Progress_Box_2, 21) \
  X(Daily_Challenge_Monthly_1, 22) X(Daily_Challenge_Monthly_2, 23) X(Daily_Challenge_Monthly_3, 24) \
  X(Daily_Challenge_Monthly_4, 25) X(Daily_Challenge_Day_Complete, 26) \
  X(Events_Reward_Window, 1000) X(Events_Reward_Start, 1001) \
  X(Mystery_Chest, 1000000) X(Mystery_Chest_End, 2000000) \
  X(Comeback_Reward_Start, 2000001) X(Comeback_Reward_End, 2010001) \
  X(Purchase_Success, 999999999) X(NONE, 1000000000)
// clang-format on
QB_ENUM(RewardId, int32_t, QB_REWARD_IDS)

// The declared name, or the number for a value inside one of the ranges.
inline std::string reward_id_text(RewardId id) {
  const std::string_view name = enum_name(id);
  return name.empty() ? std::to_string(static_cast<int32_t>(id)) : std::string(name);
}

}  // namespace Tovu
