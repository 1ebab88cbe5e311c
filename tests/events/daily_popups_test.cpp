// The daily gift and daily challenge popups on the shipped templates: what each view
// shows from the saved state, and what its buttons grant and hand back.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "events/accessor_popup_daily_challenge.h"
#include "events/accessor_popup_daily_gift.h"
#include "shell/monitor_and_display_values.h"
#include "tests/shell/shipped_main_fixture.h"

namespace Tovu {
namespace {

// 2026-12-29 09:00 on the local scale.
constexpr int64_t MORNING = 1766998800;

// Copies the whole file through the stream buffer. A file that cannot be opened raises no error
// here: nothing is inserted, and the fixture gets an empty configuration text.
std::string shipped_config() {
  std::ifstream in(std::string(QB_SOURCE_DIR) + "/data/_GameData/config.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Scans the rewards held in the save data. One match is enough, so a duplicate id looks the same
// as a single entry; tests that need nothing left over also check that the list is empty.
bool has_reward(const Data& data, int32_t id) {
  for (const auto& r : data.rewards) {
    if (r.reward_id == id) return true;
  }
  return false;
}

// The constructor prepares resources, components, configuration and clock, and start() then builds
// the Main. The two clocks name the same instant: now counts seconds, the override milliseconds,
// and with offset 0 local time equals UTC. A test that moves time has to keep this difference in
// units.
struct DailyPopups : test::ShippedMain {
  DailyPopups() {
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    register_events_components(engine.components(), nullptr);
    config = shipped_config();
    now = static_cast<int32_t>(MORNING);
    Util::set_clock_override(Util::ClockOverride{MORNING * 1000, 0});
  }
  // The Main is built before the init calls, which run on it, and the overlay root gets its
  // components before the scene is built under it. A failed scene build marks the test as failed
  // but still returns, because EXPECT does not leave the function.
  Main& start() {
    Main& m = build();
    m.spend_init_once();
    m.generic_rewards_init_once();
    // The reward overlay the boot scene makes, under a shown root: its clips advance.
    engine::GameObject* root = engine::GameObject::create("Overlay_Root");
    root->add_component<engine::RectTransform>();
    root->add_component<engine::Canvas>();
    EXPECT_TRUE(m.generic_rewards_build_scene(&root->transform()));
    return m;
  }
  Data& data() { return *main->ds.data; }
  // Indexes by the enum's numeric value, so the array and PopupID have to keep the same order. The
  // raw pointer carries no ownership.
  engine::GameObject* canvas(PopupID id) { return main->main_vars_s.popup_canvases[static_cast<size_t>(id)].get(); }
  // Input back and nothing presenting; a presentation waiting for the player is tapped on.
  bool settled() {
    // Tapping is a side effect of this check. Used as a run_until condition it walks a waiting
    // presentation forward, one tap for each evaluation that finds a tap asked for.
    if (main->grv_ns.waiting_for_tap > 0) {
      ui.events().pointer_down(0, {270, 480});
      ui.events().pointer_up(0, {270, 480});
    }
    return main->iv_ns.all_disabled == 0 && !main->grv_ns.in_progress;
  }
};

// ---------------------------------------------------------------- gift

struct DailyGiftPopup : DailyPopups {
  // The rewards are cleared right before the grant, so what has_reward finds afterwards comes from
  // this call and not from an earlier case. daily_gift_give_rewards takes no arguments and works
  // from the saved state, so the gift fields are filled in first.
  Main& grant(int32_t package, int32_t week, int32_t month) {
    Main& m = start();
    auto& gift = data().daily_gift;
    gift.waiting_claim = true;
    gift.weekly_package_id = package;
    gift.weekly_progress = week;
    gift.monthly_progress = month;
    data().rewards.clear();
    m.daily_gift_give_rewards();
    return m;
  }
  Accessor_PopupDailyGift& view() {
    auto* v = canvas(PopupID::Daily_Gift)->get_component<Accessor_PopupDailyGift>();
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // The view's array holds the slots' animation components; the reward component is looked up on
  // the same game object. The result is null when the object lacks one, so the caller asserts
  // before using it.
  Accessor_PopupDailyGift_MonthlyReward* slot(size_t i) {
    return view().anim_monthly_rewards[i]->game_object().get_component<Accessor_PopupDailyGift_MonthlyReward>();
  }
};

// The expected days fit prizes on days 7, 14, 21 and 29. At month 10 the second slot reads 14 - 10
// = 4, the third 21 - 10 = 11 and the last 29 - 10 = 19. A prize reached exactly today already
// counts as completed.
TEST_F(DailyGiftPopup, MonthlySlotsCountTheDaysToEachPrize) {
  struct Case {
    int32_t month;
    // Slot index of a prize due exactly today, or -1 when the day has none: month 14 gives 1,
    // month 10 gives -1.
    int32_t prize_today;
    std::array<bool, 4> completed;
    // Days in the texts of the slots not yet passed.
    std::array<const char*, 4> days;
  };
  const Case cases[] = {
      {14, 1, {true, true, false, false}, {nullptr, "0", "7", "15"}},
      {10, -1, {true, false, false, false}, {nullptr, "4", "11", "19"}},
      {0, -1, {false, false, false, false}, {"7", "14", "21", "29"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    Main& m = grant(1, 2, c.month);
    open(PopupID::Daily_Gift);
    EXPECT_EQ(m.pdgv_ns.monthly_reward_index, c.prize_today);
    // Opening granted the weekly gift.
    EXPECT_FALSE(has_reward(data(), 16));
    for (size_t i = 0; i < 4; ++i) {
      Accessor_PopupDailyGift_MonthlyReward* s = slot(i);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->completed, c.completed[i]) << i;
      // A null entry skips the text of a passed slot. At month 14 the second slot is completed yet
      // still checked, since today's prize reads "0".
      if (!c.days[i]) continue;
      ASSERT_TRUE(s->txt_days_remaining);
      // Searching with the words on both sides of the number keeps "4" from matching inside "14".
      EXPECT_NE(s->txt_days_remaining->text().find(std::string("Play again ") + c.days[i] + " more days"),
                std::string::npos)
          << s->txt_days_remaining->text();
    }
    EXPECT_FLOAT_EQ(view().sl_monthly_progress->value(), m.popup_daily_gift_calculate_progress_value(0));
    // Closing and waiting leaves no popup or running presentation behind when the next row starts.
    m.on_popup_daily_gift_close_clicked();
    ASSERT_TRUE(run_until([&] { return no_popups() && settled(); }));
  }
}

// Month 14 leaves reward 11 waiting after the grant. It has to be there before the popup opens and
// be gone after the closing presentation, with nothing else left in the list.
TEST_F(DailyGiftPopup, ClosingPresentsTodaysMonthlyPrizeOnce) {
  Main& m = grant(0, 4, 14);
  ASSERT_TRUE(has_reward(data(), 11));
  open(PopupID::Daily_Gift);
  EXPECT_FALSE(m.pdgv_ns.processed_waiting_claim);
  m.on_popup_daily_gift_claim_clicked();
  // The flag is set in the click itself, before a frame runs; the presentation needs frames, hence
  // the wait after it.
  EXPECT_TRUE(m.pdgv_ns.processed_waiting_claim);
  ASSERT_TRUE(run_until([&] { return no_popups() && settled(); }, 3000));
  EXPECT_FALSE(has_reward(data(), 11));
  EXPECT_TRUE(data().rewards.empty());
  // The slot that presented the prize was hidden for the flight.
  EXPECT_FALSE(view().anim_monthly_rewards[1]->game_object().active_self());
}

// Weekly progress counts from zero: with 6, stickers 0 to 5 are earlier days and sticker 6 is
// today's. The earlier ones are open once the popup is, while today's cover is checked after the
// popup's clip has stopped, because the clip is what removes it.
TEST_F(DailyGiftPopup, StickersBeforeTodayOpenAndTheClipOpensTodays) {
  Main& m = grant(2, 6, 3);
  open(PopupID::Daily_Gift);
  for (size_t i = 0; i < 6; ++i) {
    engine::GameObject& sticker = view().anim_weekly_rewards[i]->game_object();
    EXPECT_FALSE(sticker.find_child("Cover")->active_self()) << i;
    EXPECT_TRUE(sticker.find_child("Check")->active_self()) << i;
  }
  // Today's large sticker shows both rewards of its day and opens with the clip.
  engine::GameObject& today = view().anim_weekly_rewards[6]->game_object();
  EXPECT_GE(today.get_components_in_children<Accessor_Reward>(true).size(), 2u);
  ASSERT_TRUE(
      run_until([&] { return !canvas(PopupID::Daily_Gift)->get_component<engine::ClipPlayer>()->is_playing(); }));
  EXPECT_FALSE(today.find_child("Cover")->active_self());
  m.on_popup_daily_gift_close_clicked();
  ASSERT_TRUE(run_until([&] { return no_popups() && settled(); }));
}

// ---------------------------------------------------------------- challenge

struct DailyChallengePopup : DailyPopups {
  // Order matters: definitions are loaded before their targets are overwritten, the level index is
  // set before the update, and the flags and rewards are written after it, so whatever it left
  // there is replaced. The assign keeps the number of targets and changes their values only.
  Main& begin() {
    Main& m = start();
    m.daily_challenge_load_definitions();
    data().level_progress[0].index = 30;
    m.daily_challenge_update();
    // A target of 10 every day; the intro and the day's type already seen.
    for (auto& def : m.dcv_ns.daily_challenge_defs) def.targets.assign(def.targets.size(), 10);
    auto& dc = data().daily_challenge;
    // Saves of earlier cases leave nothing waiting.
    data().rewards.clear();
    dc.intro_seen = true;
    std::fill(dc.first_type_progress_seen.begin(), dc.first_type_progress_seen.end(), true);
    dc.lifetime_total_contributed_days = 25;
    return m;
  }
  Data::DailyChallengeData& dc() { return data().daily_challenge; }
  Accessor_PopupDailyChallenge& view() {
    auto* v = canvas(PopupID::Daily_Challenge)->get_component<Accessor_PopupDailyChallenge>();
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // Finds a child of the panel by name, so the timer test also uses it for "Timer" and "LoopTimer"
  // and checks the result for null.
  engine::GameObject* action(const char* name) {
    return canvas(PopupID::Daily_Challenge)->find_child(std::string("Root/Panel/") + name);
  }
  // Id 26 is the day reward. Other ids name a milestone by subtracting 22, so 22 becomes
  // monthly[0]; an id below 22 would give a negative index.
  void pend(int32_t id) {
    main->reward_add_pending(static_cast<RewardId>(id),
                             id == 26 ? "economy.reward.daily_challenge.day_complete"
                                      : "economy.reward.daily_challenge.monthly[" + std::to_string(id - 22) + "]",
                             {Value{{"type", "currency"}, {"currency_type", "coin"}, {"amount", 5}}}, true);
  }
};

// Each row changes the state left by begin() and names the clip and the button that prepare must
// choose. With a target of 10, progress 10 is a finished day; whether it shows as running,
// claimable or done then depends on the last seen progress and on which rewards wait.
TEST_F(DailyChallengePopup, PrepareChoosesTheView) {
  struct Case {
    const char* name;
    std::function<void(DailyChallengePopup&)> setup;
    const char* clip;
    const char* button;
  };
  const Case cases[] = {
      {"first open of the cycle", [](DailyChallengePopup& t) { t.dc().intro_seen = false; },
       "PopupReset_DailyEvent_Intro", "ActionIntro"},
      {"a day running", [](DailyChallengePopup& t) { t.dc().current_progress = 4; },
       "PopupReset_DailyEvent_In_Progress", "ActionInProgress"},
      {"a new type",
       [](DailyChallengePopup& t) {
         std::fill(t.dc().first_type_progress_seen.begin(), t.dc().first_type_progress_seen.end(), false);
       },
       "PopupReset_DailyEvent_In_Progress", "ActionInProgress"},
      {"completed since the last look",
       [](DailyChallengePopup& t) {
         // Progress 10 reaches the target, but the last look saw 6. The view therefore stays on
         // the running day, with the rise from 6 to 10 still to show, even though the claim is
         // waiting.
         t.dc().current_progress = 10;
         t.dc().last_seen_progress_in_popup = 6;
         t.pend(26);
       },
       "PopupReset_DailyEvent_In_Progress", "ActionInProgress"},
      {"completed and seen, claim waiting",
       [](DailyChallengePopup& t) {
         // Same progress and same waiting reward as the row above; the last seen value of 10 alone
         // switches to the claim view.
         t.dc().current_progress = 10;
         t.dc().last_seen_progress_in_popup = 10;
         t.pend(26);
       },
       "PopupReset_DailyEvent_Completed_Daily", "ActionComplete"},
      {"only a milestone waiting",
       [](DailyChallengePopup& t) {
         // The waiting reward is milestone 22 and not day reward 26, so the claim button is not
         // offered although the day is finished and seen.
         t.dc().current_progress = 10;
         t.dc().last_seen_progress_in_popup = 10;
         t.pend(22);
       },
       "PopupReset_DailyEvent_In_Progress", "ActionInProgress"},
      {"claimed already",
       [](DailyChallengePopup& t) {
         t.dc().current_progress = 10;
         t.dc().last_seen_progress_in_popup = 10;
       },
       "PopupReset_DailyEvent_Completed_No_Claim", "ActionContinue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Main& m = begin();
    c.setup(*this);
    // Both flags are read before prepare, which sets intro_seen; afterwards the row's starting
    // state could no longer be told.
    const bool intro = !dc().intro_seen;
    const bool new_type = !dc().first_type_progress_seen[0];
    m.popup_daily_challenge_prepare();
    EXPECT_EQ(m.pdcv_ns.view_clip, c.clip);
    EXPECT_TRUE(dc().intro_seen);
    // A new type asks for its target tooltip, but not on the intro view. In this table only the
    // row "a new type" gives true.
    EXPECT_EQ(m.pdcv_ns.auto_open_target_tooltip, new_type && !intro);
    // Comparing all four buttons also checks that the other three are hidden.
    for (const char* b : {"ActionIntro", "ActionInProgress", "ActionComplete", "ActionContinue"})
      EXPECT_EQ(action(b)->active_self(), std::string(b) == c.button) << b;
    // The day's own target icon is the one shown.
    const auto type = m.daily_challenge_get_data_of_current_day().type;
    // Icons are matched by object name, so a target object has to be named exactly as enum_name
    // spells its type.
    for (const auto& t : view().go_targets) EXPECT_EQ(t->active_self(), t->name() == enum_name(type)) << t->name();
    // Prepare runs here without the popup being opened, so the request is put back by hand before
    // the next row.
    m.pdcv_ns.auto_open_target_tooltip = false;
  }
}

TEST_F(DailyChallengePopup, OpeningAnimatesTheProgressSinceTheLastLook) {
  Main& m = begin();
  dc().last_seen_progress_in_popup = 4;
  dc().current_progress = 7;
  m.popup_open(PopupID::Daily_Challenge);
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Daily_Challenge); }));
  // Read as soon as the popup is on top, while it still shows the last look: 4 of 10 gives "4/10"
  // and 0.4. The animation then moves both to 7 of 10.
  EXPECT_EQ(view().progress_text->text(), "4/10");
  EXPECT_FLOAT_EQ(view().sl_progress_daily->value(), 0.4f);
  ASSERT_TRUE(run_until([&] { return view().progress_text->text() == "7/10"; }, 120));
  // The wait ends on the text alone; the extra frames give the bar time to arrive before its value
  // is compared.
  frames(20);
  EXPECT_FLOAT_EQ(view().sl_progress_daily->value(), 0.7f);
  m.on_popup_daily_challenge_close_clicked();
  ASSERT_TRUE(run_until([&] { return no_popups() && settled(); }));
  EXPECT_EQ(dc().last_seen_progress_in_popup, 7);
}

// complete_day returns in the middle of a claim: the button has been pressed and input is still
// disabled. A test has to wait for the claim or the presentation itself.
struct DailyChallengeClaim : DailyChallengePopup {
  // A level that completes the day whatever its type, after completed_before days.
  Main& complete_day(int32_t completed_before) {
    Main& m = begin();
    // One short of the target of 10, so the level finishes the day. The last seen values equal the
    // saved ones, which leaves just this level's change for the popup to show.
    dc().current_progress = 9;
    dc().completed_days = completed_before;
    dc().last_seen_completed_days_in_popup = completed_before;
    dc().last_seen_progress_in_popup = 9;
    // Reset first, so that no tally of an earlier level stays in a field not set below.
    m.dcv_ns.level = {};
    m.dcv_ns.level.num_chip_col = {50, 50};
    m.dcv_ns.level.num_powerup_gen = {5, 5, 5};
    m.dcv_ns.level.num_powerupcombo_used = {1, 1, 1, 1, 1, 5};
    m.dcv_ns.level.remaining_moves = 10;
    m.dcv_ns.level.difficulty = 3;
    m.dcv_ns.level.converted = {8, 10, 11};
    m.daily_challenge_progress(true);
    EXPECT_EQ(dc().completed_days, completed_before + 1);
    m.daily_challenge_update();
    m.popup_open(PopupID::Daily_Challenge);
    // The pre-claim clip turns the action into the claim and gives input back.
    EXPECT_TRUE(run_until([&] { return action("ActionComplete")->active_self() && m.iv_ns.all_disabled == 0; }));
    m.on_popup_daily_challenge_action_complete_clicked();
    EXPECT_GT(m.iv_ns.all_disabled, 0);
    return m;
  }
};

// Completed days go from 2 to 3, which reaches no milestone, so the recorded one is 0 and the
// cycle bar stands at 3/30 = 0.1.
TEST_F(DailyChallengeClaim, ClaimGrantsTheDayAndMovesTheCycleBar) {
  Main& m = complete_day(2);
  // The short circuit evaluates settled() only once the claim is done, so this wait sends no taps
  // while the claim runs. The day reward has to finish without one.
  ASSERT_TRUE(run_until([&] { return m.pdcv_ns.claim.done() && settled(); }, 3000));
  EXPECT_FALSE(has_reward(data(), 26));
  EXPECT_TRUE(data().rewards.empty());
  EXPECT_EQ(dc().last_seen_completed_days_in_popup, 3);
  EXPECT_EQ(dc().last_seen_progress_in_popup, 10);
  EXPECT_EQ(m.pdcv_ns.claimed_milestone, 0);
  EXPECT_FLOAT_EQ(view().sl_progress_monthly->value(), 3.0f / 30.0f);
  EXPECT_TRUE(action("ActionContinue")->active_self());
  EXPECT_FALSE(action("ActionComplete")->active_self());
  m.on_popup_daily_challenge_action_continue_clicked();
  ASSERT_TRUE(run_until([&] { return no_popups() && settled(); }));
  // Claimed: the next open shows the day done without a claim.
  m.popup_daily_challenge_prepare();
  EXPECT_EQ(m.pdcv_ns.view_clip, "PopupReset_DailyEvent_Completed_No_Claim");
}

// Starting from 6, this becomes the seventh day and adds reward 22 beside 26. The checks made
// while the milestone is being presented fix the order: day reward gone, bar at 7/30, then the
// milestone.
TEST_F(DailyChallengeClaim, TheSeventhDayPresentsTheFirstMilestoneAfterTheBar) {
  Main& m = complete_day(6);
  ASSERT_TRUE(has_reward(data(), 22));
  // This condition does not call settled(), so it sends no tap and the presentation stays up for
  // the checks that follow.
  ASSERT_TRUE(run_until(
      [&] { return m.grv_ns.in_progress && m.grv_ns.reward_id == RewardId::Daily_Challenge_Monthly_1; }, 600));
  EXPECT_EQ(m.pdcv_ns.claimed_milestone, 22);
  EXPECT_FALSE(has_reward(data(), 26)) << "the day reward first";
  EXPECT_EQ(dc().last_seen_completed_days_in_popup, 7);
  EXPECT_FLOAT_EQ(view().sl_progress_monthly->value(), 7.0f / 30.0f);
  // The milestone's slot shows it being claimed; other unreached slots still open their tooltip.
  EXPECT_TRUE(view().go_monthly_rewards[0]->find_child("Done")->active_self());
  engine::GameObject* next = view().go_monthly_rewards[1].get();
  m.on_popup_daily_challenge_monthly_reward_clicked(next->find_child("Tooltip_DailyGift_WeeklyReward"), 1);
  EXPECT_EQ(m.pdcv_ns.cur_open_tooltip.get(), next->find_child("Tooltip_DailyGift_WeeklyReward"));
  m.popup_daily_challenge_close_cur_tooltip();
  // The box opens on a tap, its items fly on the next (taps only while asked for);
  // then the popup is back.
  int presented = 0;
  // Starts false although the milestone is already being presented, so the first evaluation counts
  // the running presentation. A second rise of in_progress would bring the count to 2.
  bool was_presenting = false;
  ASSERT_TRUE(run_until(
      [&] {
        const bool presenting = m.grv_ns.in_progress;
        if (presenting && !was_presenting) ++presented;
        was_presenting = presenting;
        // Called before claim.done() is looked at, so taps are sent while the claim still runs.
        // With the order used in the plain claim test they would be skipped and the box would keep
        // waiting.
        const bool calm = settled();
        return calm && m.pdcv_ns.claim.done();
      },
      3000))
      << "waiting for tap " << m.grv_ns.waiting_for_tap << ", presenting " << m.grv_ns.in_progress;
  EXPECT_EQ(presented, 1);
  EXPECT_FALSE(has_reward(data(), 22));
  EXPECT_TRUE(data().rewards.empty());
  EXPECT_TRUE(top_is(PopupID::Daily_Challenge));
  EXPECT_TRUE(action("ActionContinue")->active_self());
  EXPECT_TRUE(dc().monthly_rewards_claimed[0]);
  m.on_popup_daily_challenge_action_continue_clicked();
  ASSERT_TRUE(run_until([&] { return no_popups() && settled(); }));
}

// MORNING is 09:00 local, which leaves 15 hours to midnight. Adding 14:59:30 gives 23:59:30 and 30
// seconds left; adding 5 hours gives 14:00 and 10 hours left, in either zone.
TEST_F(DailyChallengePopup, TheTimersCountDownToLocalMidnightEverySecond) {
  Main& m = begin();
  m.daily_challenge_init_once();
  open(PopupID::Daily_Challenge);
  // A missing object, component or text yields "(none)", so a failed comparison prints a readable
  // value instead of crashing.
  auto text_of = [&](const char* name) {
    engine::GameObject* go = action(name);
    auto* values = go ? go->get_component<MonitorAndDisplayValues>() : nullptr;
    return values && values->txt ? values->txt->text() : std::string("(none)");
  };
  struct Case {
    int64_t local;
    int32_t offset;
    const char* day;
  };
  // Local seconds: a zone's offset moves the true time, not the day's end.
  const Case cases[] = {
      {MORNING, 0, "15:00:00"},
      {MORNING + 14 * 3600 + 59 * 60 + 30, 0, "00:00:30"},
      {MORNING + 5 * 3600, 19800, "10:00:00"},
      {MORNING + 5 * 3600, -18000, "10:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.local);
    // The override takes true time in milliseconds, so the offset is subtracted from the local
    // seconds: 14:00 local at offset 19800 is 08:30 UTC.
    Util::set_clock_override(Util::ClockOverride{(c.local - c.offset) * 1000, c.offset});
    frames(70);
    EXPECT_EQ(text_of("Timer"), c.day);
    EXPECT_EQ(m.daily_challenge_state_json()["day"], 0);
  }
  EXPECT_NE(text_of("LoopTimer"), "");
  m.on_popup_daily_challenge_close_clicked();
  ASSERT_TRUE(run_until([&] { return no_popups() && settled(); }));
}

// The claimed flag is set before prepare, which marks the slot as done from it. Adding reward 22
// later changes the answer to the same tap without another prepare, so the click handler looks at
// the waiting rewards itself.
TEST_F(DailyChallengePopup, AGrantedMilestoneAnswersNoTap) {
  Main& m = begin();
  dc().monthly_rewards_claimed[0] = true;
  m.popup_daily_challenge_prepare();
  engine::GameObject* slot = view().go_monthly_rewards[0].get();
  EXPECT_TRUE(slot->find_child("Done")->active_self());
  m.on_popup_daily_challenge_monthly_reward_clicked(slot->find_child("Tooltip_DailyGift_WeeklyReward"), 0);
  EXPECT_FALSE(m.pdcv_ns.cur_open_tooltip);
  // Claimed in this cycle but still waiting: the tap shows it.
  pend(22);
  m.on_popup_daily_challenge_monthly_reward_clicked(slot->find_child("Tooltip_DailyGift_WeeklyReward"), 0);
  EXPECT_TRUE(m.pdcv_ns.cur_open_tooltip);
  m.popup_daily_challenge_close_cur_tooltip();
}

// Both the intro and the type are unseen. The first open shows the intro and marks it as seen, so
// the reopen takes the running view and, with the type still unseen, opens the target tooltip.
TEST_F(DailyChallengePopup, IntroActionReopensOnANewTypeAndInfoOpensItsPopup) {
  Main& m = begin();
  dc().intro_seen = false;
  std::fill(dc().first_type_progress_seen.begin(), dc().first_type_progress_seen.end(), false);
  open(PopupID::Daily_Challenge);
  EXPECT_EQ(m.pdcv_ns.view_clip, "PopupReset_DailyEvent_Intro");
  m.on_popup_daily_challenge_info_clicked();
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Daily_Challenge_Info); }));
  m.on_popup_daily_challenge_info_tap_to_continue_clicked();
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Daily_Challenge) && settled(); }));
  m.on_popup_daily_challenge_action_intro_clicked();
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Daily_Challenge) && settled(); }));
  EXPECT_EQ(m.pdcv_ns.view_clip, "PopupReset_DailyEvent_In_Progress");
  // The day's target tooltip opened with the popup.
  ASSERT_TRUE(m.pdcv_ns.cur_open_tooltip);
  EXPECT_EQ(m.pdcv_ns.cur_open_tooltip->name(), "Tooltip_DailyTrick_Target");
  m.on_popup_daily_challenge_close_clicked();
  ASSERT_TRUE(run_until([&] { return no_popups() && settled(); }));
}

}  // namespace
}  // namespace Tovu
