#pragma once
// MainDailyChallenge: what the shell reads of the 30-day daily challenge. Until the
// challenge is built it is never active: no target today (-1) and no time left.

#include <cstdint>

namespace Tovu {

class MainDailyChallenge {
 public:
  // Today's progress target; -1 while the challenge's first level is not passed.
  int32_t daily_challenge_get_current_day_target() const { return -1; }
  // Seconds until the current challenge day ends.
  int64_t daily_challenge_get_remaining_time_of_day() const { return 0; }
  // Seconds until the current 30-day loop ends.
  int64_t daily_challenge_get_remaining_time_of_loop() const { return 0; }
};

}  // namespace Tovu
