// The offer rules of the rate-us and update popups as tables, and the update
// reward's grant on a Main with a save on a test folder.

#include <gtest/gtest.h>

#include <memory>

#include "core/datastore.h"
#include "core/reward_id.h"
#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "shell/main_popup_rate_us.h"
#include "shell/main_popup_update.h"
#include "shell/preloader.h"
#include "tests/shell/shipped_main_fixture.h"
#include "tests/support/fixture_saves.h"
#include "tests/support/temp_dir.h"

namespace Tovu::test {

namespace {

constexpr int32_t DAY = 86400;
// 2026-12-29 12:00 UTC.
constexpr int32_t NOON = 1798545600;

TEST(UtcDays, CountsDatesNotHours) {
  // NOON less twelve hours is 1798502400, an exact multiple of 86400 and so the start of a UTC
  // date.
  const int32_t midnight = NOON - 12 * 3600;
  // These two moments are 120 seconds apart but on either side of midnight, which makes one day.
  // The next pair is 86399 seconds apart within one date and makes none.
  EXPECT_EQ(MainPopupRateUs::utc_days_between(midnight - 60, midnight + 60), 1);  // 23:59 to 00:01
  EXPECT_EQ(MainPopupRateUs::utc_days_between(midnight, midnight + DAY - 1), 0);
  EXPECT_EQ(MainPopupRateUs::utc_days_between(NOON, NOON - DAY), -1);  // the clock set back
  EXPECT_EQ(MainPopupRateUs::utc_days_between(NOON, NOON + 2 * DAY), 2);
}

TEST(RateUsRule, SpacesTheOffersOut) {
  using F = MainPopupRateUs::RateUsFacts;
  // Builds the facts of one row. The running version is fixed at 1.0.1 and the version of the last
  // showing defaults to 1.0.0, so a row counts as a newer version unless it passes "1.0.1" itself.
  const auto facts = [](int shown, int answer, int32_t last, int level, int wins, bool late_win, int secs,
                        const char* last_version = "1.0.0") {
    F f;
    f.num_shown = shown;
    f.last_shown_user_action = answer;
    f.last_shown_at_ut = last;
    f.last_shown_app_version = last_version;
    f.app_version = "1.0.1";
    f.main_level = level;
    f.now_ut = NOON;
    f.session_level_wins = wins;
    f.session_win_after_8_mins = late_win;
    f.session_secs = secs;
    return f;
  };
  struct Case {
    const char* name;
    F f;
    bool offered;
  };
  // A first offer waits for level 28. Answer 1, five stars, ends the offers for that version.
  // After answer 3, closed, the second showing needs another date and two wins, and the third
  // needs two days, a win after minute eight and 480 seconds of play. A clock set back gives a day
  // count of -1: that is another date, so the second showing passes, but it is less than two days,
  // so the third does not.
  const Case cases[] = {
      {"never asked, level 27", facts(0, 0, 0, 27, 0, false, 0, ""), false},
      {"never asked, level 28", facts(0, 0, 0, 28, 0, false, 0, ""), true},
      {"five stars in this version", facts(1, 1, NOON - 5 * DAY, 40, 5, true, 900, "1.0.1"), false},
      {"five stars, a newer version", facts(1, 1, NOON - 5 * DAY, 40, 5, true, 900), true},
      {"closed, same version, next day, two wins", facts(1, 3, NOON - DAY, 40, 2, false, 10, "1.0.1"), true},
      {"closed, same day", facts(1, 3, NOON - 60, 40, 2, false, 10, "1.0.1"), false},
      {"closed, next day, one win", facts(1, 3, NOON - DAY, 40, 1, false, 10, "1.0.1"), false},
      {"second showing with the clock set back a day", facts(1, 3, NOON + DAY, 40, 2, false, 10, "1.0.1"), true},
      {"third showing, two days, late win, 480 s", facts(2, 3, NOON - 2 * DAY, 40, 1, true, 480, "1.0.1"), true},
      {"third showing, 479 s", facts(2, 3, NOON - 2 * DAY, 40, 1, true, 479, "1.0.1"), false},
      {"third showing, no win after minute eight", facts(2, 3, NOON - 2 * DAY, 40, 3, false, 900, "1.0.1"), false},
      {"third showing, one day", facts(2, 3, NOON - DAY, 40, 1, true, 900, "1.0.1"), false},
      {"third showing with the clock set back", facts(2, 3, NOON + DAY, 40, 1, true, 900, "1.0.1"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(MainPopupRateUs::rate_us_offer_rule(c.f), c.offered) << c.name;
}

TEST(UpdateRule, OncePerDayUnlessForcedWithAStorePage) {
  // A last showing of 0 stands for a version not shown yet, since it lies far from today's date.
  const auto nv = [](int32_t code, bool forced, int32_t last) {
    data_record::NewVersionAvailableData d;
    d.new_version_code = code;
    d.is_forced = forced;
    d.last_shown_at_ut = last;
    return d;
  };
  struct Case {
    const char* name;
    data_record::NewVersionAvailableData d;
    bool store_page;
    bool offered;
  };
  // The running build is 7, so codes 7 and 6 are refused even when forced. Beyond that the day
  // decides: NOON - 60 is the same UTC date and NOON - DAY the one before. Being forced lifts the
  // daily limit just where a store page exists; without one a forced version waits for the next
  // day like an optional one.
  const Case cases[] = {
      {"the running build", nv(7, true, 0), true, false},
      {"an older build", nv(6, false, 0), true, false},
      {"newer, shown today", nv(8, false, NOON - 60), true, false},
      {"newer, shown yesterday", nv(8, false, NOON - DAY), true, true},
      {"forced, shown today", nv(8, true, NOON - 60), true, true},
      {"forced without a store page, shown today", nv(8, true, NOON - 60), false, false},
      {"forced without a store page, yesterday", nv(8, true, NOON - DAY), false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainPopupUpdate::update_offer_rule(c.d, 7, NOON, c.store_page), c.offered) << c.name;
  }
  // The forced layout needs a store page; the options can force it too.
  EXPECT_TRUE(MainPopupUpdate::update_shows_forced(nv(8, true, 0), false, true));
  // The arguments after the data are the force asked for by the caller and whether a store page
  // exists. Either force is enough with a page, and both together are not enough without one.
  EXPECT_TRUE(MainPopupUpdate::update_shows_forced(nv(8, false, 0), true, true));
  EXPECT_FALSE(MainPopupUpdate::update_shows_forced(nv(8, false, 0), false, true));
  EXPECT_FALSE(MainPopupUpdate::update_shows_forced(nv(8, true, 0), true, false));
}

// Holds a Main whose save lives in a temporary folder. Preloader::instance is a plain global
// pointer to a member of this fixture, so it has to be set before Main starts and cleared before
// the fixture's memory goes.
struct UpdateReward : ::testing::Test {
  UpdateReward() {
    // Build 12 is the running build that the rows below compare the installed and announced builds
    // with.
    preloader.build_number = 12;
    Preloader::instance = &preloader;
    Util::set_clock_override(Util::ClockOverride{static_cast<int64_t>(now) * 1000, 0});
  }
  ~UpdateReward() override {
    // Main goes first, while the preloader pointer, the pinned clock and the folder are still
    // valid. Left to the member order, it would be destroyed after this body, with the pointer
    // already null.
    main.reset();
    Preloader::instance = nullptr;
    Util::set_clock_override(std::nullopt);
  }
  Main& start(int32_t install_build, int32_t announced, bool has_reward) {
    main = start_main_on_folder(dir.path(), config, now);
    main->spend_init_once();
    Data& d = *main->ds.data;
    // These facts are written after the start, over whatever the new save holds, and before the
    // reward question is asked.
    d.analytics.install_build_number = install_build;
    d.new_version_available_data.new_version_code = announced;
    d.new_version_available_data.has_reward = has_reward;
    return *main;
  }
  // Counts the reward records that wait for a claim. Each comparison adds 0 or 1.
  size_t pending() const {
    size_t n = 0;
    for (const auto& r : main->ds.data->rewards) n += r.reward_id == static_cast<int32_t>(RewardId::App_Update);
    return n;
  }

  // The pack is fixed, so a claim pays exactly 250 coins and the test can compare the balance with
  // a plain sum.
  std::string config = R"({"economy": {"currency": {"coin": {"initial": 100}, "gems": {"initial": 0},
      "money": {"initial": 0}}, "reward": {"app_update": {"pack": {"fixed": [
      {"type": "currency", "currency_type": "coin", "amount": 250}]}}}}})";
  engine::LogCapture log;
  engine::Engine engine;
  Tovu::Test::TempDir dir;
  Preloader preloader;
  int32_t now = NOON;
  std::unique_ptr<Main> main;
};

TEST_F(UpdateReward, AnUpdateToTheAnnouncedBuildIsRewardedOncePerBuild) {
  // Installed with build 10, announced 12 and running 12: the player has updated to the very build
  // that promised the gift.
  Main& m = start(10, 12, true);
  ASSERT_TRUE(m.priority_update_rewards_should_show());
  EXPECT_EQ(pending(), 1u);
  // The checked build is stored as soon as the question is answered, not at the claim. That is
  // what turns the second question below into a no, even though the reward is still waiting.
  EXPECT_EQ(m.ds.data->new_version_available_data.last_app_version_code_checked_for_reward, 12);
  // Not shown, asked again: nothing more.
  EXPECT_FALSE(m.priority_update_rewards_should_show());
  EXPECT_EQ(pending(), 1u);
  // The claim applies the pending record.
  const int32_t coins = m.ds.data->get_currency_amount(GameCurrency::Coin);
  // Asking for the popup just files the record. The coins arrive here, and the record has to
  // disappear with them, or a second claim could pay again.
  m.on_popup_update_rewards_claim_clicked();
  EXPECT_EQ(pending(), 0u);
  EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), coins + 250);
}

TEST_F(UpdateReward, NoRewardForAFreshInstallAnotherBuildOrNoGift) {
  struct Case {
    const char* name;
    int32_t install;
    int32_t announced;
    bool has_reward;
  };
  // Each row differs from the rewarded case of 10, 12 and a gift in a single fact, so each refusal
  // has one possible cause.
  for (const Case& c : {Case{"fresh install of the announced build", 12, 12, true},
                        Case{"an older announcement", 10, 11, true}, Case{"no gift announced", 10, 12, false}}) {
    Main& m = start(c.install, c.announced, c.has_reward);
    EXPECT_FALSE(m.priority_update_rewards_should_show()) << c.name;
    EXPECT_EQ(pending(), 0u) << c.name;
    // An assignment in start() would build the new Main before it destroys the old one. Dropping
    // it here keeps two of them from sharing the folder.
    main.reset();
  }
}

}  // namespace

}  // namespace Tovu::test

namespace Tovu::test {

namespace {

struct UpdatePopups : ShippedMain {
  // Looks an object up by its path below the popup's panel. The canvas pointer is followed without
  // a check, so build() has to come first.
  engine::GameObject* part(PopupID id, const std::string& path) {
    return main->main_vars_s.popup_canvases[static_cast<size_t>(id)]->find_child("Root/Panel/" + path);
  }
};

}  // namespace

TEST_F(UpdatePopups, ARefusedDataVersionWithoutAStorePageIsOfferedOnceADayWithItsCloseButton) {
  // Everything expected below follows from the missing store page, so the test stops here if a
  // build names one.
  ASSERT_FALSE(MainPopupUpdate::store_page_available());  // test builds name no store page
  Main& m = build();
  m.bv_ns.shell->popup_update_open(PopupUpdateOptions{true, "Reset_B_DataVersionMismatch"});
  // The popup is on top before it can be used: input stays disabled until the opening is done, so
  // both are waited for.
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Update) && m.iv_ns.all_disabled == 0; }));
  EXPECT_TRUE(part(PopupID::Update, "Close")->active_self());
  EXPECT_TRUE(part(PopupID::Update, "Mismatch")->active_self());
  EXPECT_FALSE(part(PopupID::Update, "BodyForced")->active_self());
  // The time is stamped when the popup opens, not when it is closed. The requests below are
  // refused because of it.
  EXPECT_EQ(m.ds.data->new_version_available_data.last_shown_at_ut, now);
  m.on_popup_update_close_clicked();
  ASSERT_TRUE(run_until([&] { return no_popups(); }));
  // The same day: not again, and said once.
  m.bv_ns.shell->popup_update_open(PopupUpdateOptions{true, "Reset_B_DataVersionMismatch"});
  m.bv_ns.shell->popup_update_open(PopupUpdateOptions{true, "Reset_B_DataVersionMismatch"});
  // A popup that opened by mistake would need a few frames to appear, so the check for none can't
  // follow the call directly.
  frames(5);
  EXPECT_TRUE(no_popups());
  size_t warnings = 0;
  // The count runs over the log of the whole test, so the three requests together may leave one
  // warning.
  for (const auto& line : log.lines()) warnings += line.text.find("asks for a newer build") != std::string::npos;
  EXPECT_EQ(warnings, 1u);
}

TEST_F(UpdatePopups, TheRewardedLayoutAndTheForcedAnnouncementWithoutAStorePage) {
  Main& m = build();
  auto& nv = m.ds.data->new_version_available_data;
  nv.is_forced = true;
  nv.has_reward = true;
  nv.new_version_code = 99;
  open(PopupID::Update);
  EXPECT_TRUE(part(PopupID::Update, "Gift")->active_self());
  // The announcement is forced, yet without a store page the optional body and the close button
  // are used, since the player could not get past the popup otherwise.
  EXPECT_TRUE(part(PopupID::Update, "BodyOptional")->active_self());
  EXPECT_TRUE(part(PopupID::Update, "Close")->active_self());
  // No store page: the update button opens nothing.
  m.on_popup_update_update_clicked();
  EXPECT_TRUE(m.pgv_ns.urls_opened.empty());
  EXPECT_TRUE(top_is(PopupID::Update));
}

TEST_F(UpdatePopups, RatingAnswersAreKeptAndFewerStarsThank) {
  Main& m = build();
  open(PopupID::RateUs);
  // The showing is counted on opening, before there is an answer.
  EXPECT_EQ(m.ds.data->rateus_data.num_shown, 1);
  EXPECT_EQ(m.ds.data->rateus_data.last_shown_at_ut, now);
  m.on_popup_rateus_1_4_stars_clicked();
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::RateUsThanks); }));
  EXPECT_EQ(m.ds.data->rateus_data.last_shown_user_action, MainPopupRateUs::ANSWER_ONE_TO_FOUR_STARS);
  m.on_popup_rateus_thanks_continue_clicked();
  ASSERT_TRUE(run_until([&] { return no_popups(); }));

  // The offer rule would refuse a second showing on the same date. Opening the popup directly does
  // not ask the rule, so the second answer can be tested at once.
  open(PopupID::RateUs);
  m.on_popup_rateus_5_stars_clicked();
  // Five stars closes straight to no popup, while fewer stars passed through the thanks popup
  // above.
  ASSERT_TRUE(run_until([&] { return no_popups(); }));
  EXPECT_EQ(m.ds.data->rateus_data.last_shown_user_action, MainPopupRateUs::ANSWER_FIVE_STARS);
  EXPECT_EQ(m.ds.data->rateus_data.num_shown, 2);
  EXPECT_TRUE(m.pgv_ns.urls_opened.empty());  // no store page on this build
}

}  // namespace Tovu::test
