#pragma once
// MainDailyGift: the server-driven daily gift calendar. The server client's daily
// gift wrappers store the granted gift and ask daily_gift_give_rewards to queue it;
// the gift popup's state pdgv_ns tells whether the granted gift has been shown.
//
// Until the gift's rewards are built, daily_gift_give_rewards only records the call
// (and logs it) so the gift stays in the save data for the real one.

#include <cstdint>

namespace Tovu {

class Main;

class MainDailyGift {
 public:
  struct PopupDailyGiftVarsNonSerialized {
    int32_t weekly_package_id = 0;
    // The granted gift has been shown, or needs no showing.
    bool processed_waiting_claim = false;
  };
  PopupDailyGiftVarsNonSerialized pdgv_ns;

  // Queues the rewards of the stored weekly package and progress.
  void daily_gift_give_rewards();
  // Calls of the stand-in above.
  int32_t daily_gift_give_rewards_calls = 0;

 private:
  Main& main();
};

}  // namespace Tovu
