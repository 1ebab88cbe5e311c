#pragma once
// MainDailyChallenge: what the analytics and the shell's displays read of the daily
// challenge. Until the daily challenge is built no challenge day is defined: the
// day's target is -1 (not unlocked), its type None, the day never complete and no
// time left.
//
// Called by the analytics common properties and the bound value displays.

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

  // Today's progress target; -1 while the challenge's first level is not passed.
  int32_t daily_challenge_get_current_day_target() const { return -1; }
  // Seconds until the current challenge day ends.
  int64_t daily_challenge_get_remaining_time_of_day() const { return 0; }
  // Seconds until the current 30-day loop ends.
  int64_t daily_challenge_get_remaining_time_of_loop() const { return 0; }
  DailyChallengeDefinition daily_challenge_get_data_of_current_day() const { return {}; }
  bool daily_challenge_is_day_complete() const { return false; }
};

#undef QB_DAILY_CHALLENGE_TYPES

}  // namespace Tovu
