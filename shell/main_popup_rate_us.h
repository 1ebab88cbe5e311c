#pragma once
// MainPopupRateUs: the star-rating request RateUs (33) and its thank-you popup
// RateUsThanks (34), offered only by the priority item "rate_us". Five stars go on
// to the store's review prompt; one to four stars to the thank-you popup.
//
// The offer is spaced out by the player's main level, UTC calendar days since the
// last showing, the app version and the current session's wins. Day differences
// are signed and taken between UTC dates, so a clock set back a day is "not the
// same day" but never "two days later".

#include <cstdint>
#include <string>

#include "core/value.h"

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainPopupRateUs {
 public:
  // The answers kept in RateUsData.last_shown_user_action.
  static constexpr int32_t ANSWER_NONE = 0;
  static constexpr int32_t ANSWER_FIVE_STARS = 1;
  static constexpr int32_t ANSWER_ONE_TO_FOUR_STARS = 2;
  static constexpr int32_t ANSWER_CLOSED = 3;
  static constexpr int32_t FIRST_OFFER_ABOVE_LEVEL = 27;
  static constexpr int32_t THIRD_OFFER_MIN_SESSION_SECS = 480;

  // What the offer rule reads, gathered so that the rule can be checked alone.
  struct RateUsFacts {
    int32_t num_shown = 0;
    int32_t last_shown_at_ut = 0;
    std::string last_shown_app_version;
    int32_t last_shown_user_action = 0;
    std::string app_version;
    int32_t main_level = 0;
    int32_t now_ut = 0;
    int32_t session_level_wins = 0;
    bool session_win_after_8_mins = false;
    int32_t session_secs = 0;
  };
  static bool rate_us_offer_rule(const RateUsFacts& f);
  // Whole days from the UTC date of from_ut to that of to_ut (negative when to_ut's is earlier).
  static int64_t utc_days_between(int64_t from_ut, int64_t to_ut);

  bool priority_rate_us_should_show();
  void priority_rate_us_show();
  int32_t priority_rate_us_is_complete();

  void popup_rateus_prepare();
  void on_popup_rateus_5_stars_clicked();
  void on_popup_rateus_1_4_stars_clicked();
  void on_popup_rateus_close_clicked();
  void on_popup_rateus_thanks_close_clicked();
  void on_popup_rateus_thanks_continue_clicked();

  void register_popup_rate_us_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  void rate_us_answer(int32_t answer);
};

}  // namespace Tovu
