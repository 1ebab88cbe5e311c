#pragma once
// MainDailyChallenge: what the analytics read of the daily challenge. Until the
// daily challenge is built no challenge day is defined: the day's target is -1
// (not unlocked), its type None and the day never complete.
//
// Called by the analytics common properties.

#include <cstdint>

#include "core/enum_names.h"

namespace Tovu {

#define QB_DAILY_CHALLENGE_TYPES(X) X(None, 0)

class MainDailyChallenge {
 public:
  QB_MEMBER_ENUM(DailyChallengeType, int32_t, QB_DAILY_CHALLENGE_TYPES)
  struct DailyChallengeDefinition {
    DailyChallengeType type = DailyChallengeType::None;
  };

  int32_t daily_challenge_get_current_day_target() const { return -1; }
  DailyChallengeDefinition daily_challenge_get_data_of_current_day() const { return {}; }
  bool daily_challenge_is_day_complete() const { return false; }
};

#undef QB_DAILY_CHALLENGE_TYPES

}  // namespace Tovu
