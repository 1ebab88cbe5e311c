/*
 * Decides when to ask the player for a star rating, then records the showing and the answer.
 * priority_rate_us_should_show gathers facts from the save, the clock and the running session, and
 * rate_us_offer_rule judges them. Once an offer is made, popup_rateus_prepare counts the showing
 * and the click handlers store the answer through rate_us_answer. Both write to rateus_data and
 * save at once, and the rule reads those same values before the next offer.
 */
#include "shell/main_popup_rate_us.h"

#include "core/util_services.h"
#include "core/util_time.h"
#include "core/util_version.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "shell/main_popup_update.h"
#include "shell/store_pages.h"

namespace Tovu {

using engine::Log;

// The cast relies on this object being the base part of a Main; a MainPopupRateUs created on its
// own must not reach it.
Main& MainPopupRateUs::main() { return static_cast<Main&>(*this); }

int64_t MainPopupRateUs::utc_days_between(int64_t from_ut, int64_t to_ut) {
  constexpr int64_t DAY = 86400;
  // Floor division: dates before 1970 still fall on their own day.
  const auto day_of = [](int64_t t) { return t >= 0 ? t / DAY : -((-t + DAY - 1) / DAY); };
  // From 86399 to 86400 gives 1 - 0 = 1 though only a second has passed, and from -1 to 0 gives 0
  // - (-1) = 1.
  return day_of(to_ut) - day_of(from_ut);
}

bool MainPopupRateUs::rate_us_offer_rule(const RateUsFacts& f) {
  // Asked at most once per version, unless the last showing was closed unanswered.
  if (f.last_shown_user_action != ANSWER_CLOSED && f.app_version == f.last_shown_app_version) return false;
  // Level 27 is still refused and 28 passes; the session and the date play no part in the first
  // offer.
  if (f.num_shown == 0) return f.main_level > FIRST_OFFER_ABOVE_LEVEL;
  const int64_t days = utc_days_between(f.last_shown_at_ut, f.now_ut);
  // Any other UTC date will do, a negative difference included, but the session also needs two
  // wins.
  if (f.num_shown == 1) return days != 0 && f.session_level_wins >= 2;
  // From the third offer on, all three must hold: with 3 days passed and a late win, 479 seconds
  // is refused and 480 accepted.
  return days >= 2 && f.session_win_after_8_mins && f.session_secs >= THIRD_OFFER_MIN_SESSION_SECS;
}

bool MainPopupRateUs::priority_rate_us_should_show() {
  Main& m = main();
  if (!m.ds.data) return false;
  const Data& d = *m.ds.data;
  RateUsFacts f;
  f.num_shown = d.rateus_data.num_shown;
  f.last_shown_at_ut = d.rateus_data.last_shown_at_ut;
  // A save with no recorded version yields "", which differs from any real version and so does not
  // block the offer.
  f.last_shown_app_version = d.rateus_data.last_shown_app_version.value_or("");
  f.last_shown_user_action = d.rateus_data.last_shown_user_action;
  f.app_version = Util::get_app_version();
  f.main_level = d.level_progress.empty() ? 0 : d.level_progress[0].index;
  f.now_ut = Util::time_unix();
  f.session_level_wins = d.analytics.session.num_level_success;
  f.session_win_after_8_mins = d.analytics.session.is_level_success_after_8mins;
  f.session_secs = d.analytics.session.duration;
  return rate_us_offer_rule(f);
}

void MainPopupRateUs::priority_rate_us_show() { main().popup_open(PopupID::RateUs); }

// Gives 1 only when nothing is open and nothing is queued, so the thank-you popup also holds the
// priority item at 0 until it is closed.
int32_t MainPopupRateUs::priority_rate_us_is_complete() {
  const auto& pv = main().pv_ns;
  return pv.popup_open_close_queue.empty() && pv.open_popups.empty() ? 1 : 0;
}

// The showing is stored before any answer, so leaving the game with the popup open still counts.
// Until a click, last_shown_user_action keeps the answer of the showing before.
void MainPopupRateUs::popup_rateus_prepare() {
  Main& m = main();
  if (!m.ds.data) return;
  data_record::RateUsData& r = m.ds.data->rateus_data;
  ++r.num_shown;
  r.last_shown_app_version = Util::get_app_version();
  r.last_shown_at_ut = Util::time_unix();
  m.ds.save(false);
}

void MainPopupRateUs::rate_us_answer(int32_t answer) {
  Main& m = main();
  if (!m.ds.data) return;
  m.ds.data->rateus_data.last_shown_user_action = answer;
  m.ds.save(false);
}

void MainPopupRateUs::on_popup_rateus_5_stars_clicked() {
  Main& m = main();
  // The answer is saved before the player is sent to the store, so it does not depend on their
  // coming back.
  rate_us_answer(ANSWER_FIVE_STARS);
  // The review is written on the store page; without one the answer only closes.
  if (MainPopupUpdate::store_page_available()) {
    Util::request_store_review(store_app_id());
    m.update_open_store_page();
  } else {
    Log::info("[rateus] no store page on this build: no review asked for");
  }
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
}

void MainPopupRateUs::on_popup_rateus_1_4_stars_clicked() {
  Main& m = main();
  rate_us_answer(ANSWER_ONE_TO_FOUR_STARS);
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  // Opened after the close, because popup_close_top works on the top popup and must meet the
  // rating request there.
  m.popup_open(PopupID::RateUsThanks);
}

void MainPopupRateUs::on_popup_rateus_close_clicked() {
  // This is the one answer that lets the rule ask again within the same app version.
  rate_us_answer(ANSWER_CLOSED);
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

void MainPopupRateUs::on_popup_rateus_thanks_close_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

void MainPopupRateUs::on_popup_rateus_thanks_continue_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

namespace {

template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupRateUs::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

void MainPopupRateUs::register_popup_rate_us_calls(CallRegistry<Main>& calls) {
  add_call(calls, "priority_rate_us_should_show", &MainPopupRateUs::priority_rate_us_should_show);
  add_call(calls, "priority_rate_us_show", &MainPopupRateUs::priority_rate_us_show);
  add_call(calls, "priority_rate_us_is_complete", &MainPopupRateUs::priority_rate_us_is_complete);
  add_call(calls, "popup_rateus_prepare", &MainPopupRateUs::popup_rateus_prepare);
  add_call(calls, "on_popup_rateus_5_stars_clicked", &MainPopupRateUs::on_popup_rateus_5_stars_clicked);
  add_call(calls, "on_popup_rateus_1_4_stars_clicked", &MainPopupRateUs::on_popup_rateus_1_4_stars_clicked);
  add_call(calls, "on_popup_rateus_close_clicked", &MainPopupRateUs::on_popup_rateus_close_clicked);
  add_call(calls, "on_popup_rateus_thanks_close_clicked", &MainPopupRateUs::on_popup_rateus_thanks_close_clicked);
  add_call(calls, "on_popup_rateus_thanks_continue_clicked", &MainPopupRateUs::on_popup_rateus_thanks_continue_clicked);
}

}  // namespace Tovu
