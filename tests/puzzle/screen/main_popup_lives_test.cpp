/*
 * Checks the popups for lives, quitting a level, shuffle compensation and running out of levels
 * against the shipped configuration. A test sets lives, gifts or gems on the player data, opens a
 * popup, calls its button handler, and compares the player data and the popups left open. Data
 * changes are expected as soon as the handler returns, whereas opening and closing takes frames
 * and is awaited with run_until(). Loops call start() for each case, so the popup state of one
 * case does not carry into the next.
 */
#include "puzzle/screen/main_popup_lives.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/shell/shipped_main_fixture.h"

namespace Tovu {
namespace {

using VI = GameVirtualItem;
using Sub = PopupSubID;

std::string shipped_config() {
  std::ifstream in(std::string(QB_SOURCE_DIR) + "/data/_GameData/config.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct LevelLoopPopups : test::ShippedMain {
  LevelLoopPopups() {
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    config = shipped_config();
  }
  Main& start() {
    Main& m = build();
    m.spend_init_once();
    return m;
  }
  static void set_lives(Main& m, int32_t n) { m.ds.data->set_vi_amount(VI::Life, n); }
  static int32_t lives(Main& m) { return m.ds.data->get_vi_amount(VI::Life); }
  // Replaces the gift list with n entries from one sender; the size of the list is the number of
  // lives on offer.
  static void set_gifts(Main& m, int32_t n) { m.ds.data->team.life_gifts.assign(static_cast<size_t>(n), "mate"); }
};

TEST_F(LevelLoopPopups, UsingGiftedLivesStopsAtTheMaximumAndKeepsTheRest) {
  struct Case {
    int32_t gifts;
    int32_t lives_before;
    const char* look;
    int32_t lives_after;
    size_t gifts_left;
  };
  // The shipped maximum is 5.
  const Case cases[] = {
      {5, 0, "Popup_Reset_Lives_A1_NoLives_UseFreeLives5", 5, 0},
      {7, 0, "Popup_Reset_Lives_A1_NoLives_UseFreeLives5", 5, 2},
      {2, 0, "Popup_Reset_Lives_A1_NoLives_UseFreeLives2", 2, 0},
      {3, 4, "Popup_Reset_Lives_A1_NoLives_UseFreeLives3", 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gifts);
    Main& m = start();
    // The expected numbers depend on this maximum, so a changed configuration stops the test here.
    ASSERT_EQ(m.ci("economy.virtual_item.life.max"), 5);
    set_lives(m, c.lives_before);
    set_gifts(m, c.gifts);
    m.popup_open(PopupID::Lives, {}, {}, {}, Sub::Lives_A1_NoLives_UseFreeLives);
    ASSERT_TRUE(run_until([&] { return top_is(PopupID::Lives); }));
    EXPECT_EQ(m.plivesv_ns.look, c.look);
    m.on_popup_lives_use_free_lives_clicked();
    EXPECT_EQ(lives(m), c.lives_after);
    EXPECT_EQ(m.ds.data->team.life_gifts.size(), c.gifts_left);
    EXPECT_TRUE(run_until([&] { return no_popups() && m.iv_ns.all_disabled == 0; }));
  }
}

TEST_F(LevelLoopPopups, RefillBuysLivesOnlyWhenAffordableAndNotFull) {
  struct Case {
    const char* name;
    int32_t lives_before;
    bool enough_gems;
    bool shop;
  };
  // Full lives lead to the shop even with enough gems, so affordability alone does not allow the
  // refill.
  const Case cases[] = {
      {"no lives, gems enough", 0, true, false},
      {"full lives", 5, true, true},
      {"too few gems", 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Main& m = start();
    set_lives(m, c.lives_before);
    m.popup_open(PopupID::Lives, {}, {}, {}, Sub::Lives_A2_NoLives_NoFreeLife);
    ASSERT_TRUE(run_until([&] { return top_is(PopupID::Lives); }));
    EXPECT_EQ(m.plivesv_ns.look, "Popup_Reset_Lives_A2_NoLives_NoFreeLife");
    ASSERT_TRUE(m.plivesv_ns.p_data) << "the shipped refill entry";
    const int32_t cost = m.main_spend_get_cost(*m.plivesv_ns.p_data);
    // Must be above zero, because the case with too few gems uses cost - 1.
    ASSERT_GT(cost, 0);
    m.ds.data->set_currency_amount(GameCurrency::Gems, c.enough_gems ? cost : cost - 1);
    m.on_popup_lives_refill_clicked();
    if (c.shop) {
      EXPECT_TRUE(run_until([&] { return top_is(PopupID::Shop); }));
      EXPECT_EQ(lives(m), c.lives_before);
    } else {
      EXPECT_TRUE(run_until([&] { return no_popups() && m.iv_ns.all_disabled == 0; }));
      // One refill goes from 0 straight to the maximum, and the exact price leaves no gems.
      EXPECT_EQ(lives(m), 5);
      EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Gems), 0);
    }
  }
}

TEST_F(LevelLoopPopups, FreeLivesLeadsToTheTeamLivesPopup) {
  Main& m = start();
  set_gifts(m, 1);
  open(PopupID::Lives);
  m.on_popup_lives_free_lives_clicked();
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Team_Lives); }));
  const auto top = m.popup_get_top_info();
  // The sub-popup depends on whether the player is in a team, so the expectation asks the game
  // instead of assuming one.
  ASSERT_TRUE(top);
  EXPECT_EQ(top->popup_sub_id, m.team_is_player_in_team() ? Sub::Lives_B2_Inbox_AvailableLives
                                                          : Sub::Lives_B4_Inbox_NoTeamMember_WithLife);
}

TEST_F(LevelLoopPopups, GivingUpWithoutEventsOpensTheFailedPopupAtOnce) {
  Main& m = start();
  // With no warnings to walk through, the first press on quit reaches the end of the sequence.
  m.oompv_ns.oompld.outofmoves_priorities.clear();
  const int32_t lives_before = lives(m);
  open(PopupID::Level_Quit);
  m.on_popup_level_quit_quit_clicked();
  EXPECT_EQ(m.ev_ns.event_acc.losses_shown_index, Events_EventCommonPopupAccessor::LossesShownIndex::Max);
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Level_Failed) && m.iv_ns.all_disabled == 0; }));
  EXPECT_EQ(m.pv_ns.open_popups.size(), 1u) << "the quit popup closed";
  EXPECT_EQ(lives(m), lives_before) << "no life given back";
  EXPECT_TRUE(m.ds.data->last_level_completed);
}

TEST_F(LevelLoopPopups, KeepPlayingClosesTheQuitPopupAndResetsItsWalkNextTime) {
  Main& m = start();
  open(PopupID::Level_Quit);
  // Puts the warning walk part-way through, so the reset at the next opening can be seen.
  m.ev_ns.event_acc.losses_shown_index = Events_EventCommonPopupAccessor::LossesShownIndex::Step3;
  m.on_popup_level_quit_continue_clicked();
  ASSERT_TRUE(run_until([&] { return no_popups() && m.iv_ns.all_disabled == 0; }));
  open(PopupID::Level_Quit);
  EXPECT_EQ(m.ev_ns.event_acc.losses_shown_index, Events_EventCommonPopupAccessor::LossesShownIndex::Start);
  EXPECT_FALSE(m.ev_ns.event_acc.is_shown_sequence_over);
}

TEST_F(LevelLoopPopups, ShuffleCompensationRefundsWhatTheLevelUsedAsItOpens) {
  Main& m = start();
  Data& d = *m.ds.data;
  // The arrays are indexed by slot: entry 0 is Prebooster_1 with 2 used, and entry 1 of the second
  // is Inbooster_2 with 1 used.
  m.av_ns.ppa.num_prebooster_used = {2, 0, 0};
  m.av_ns.ppa.num_inbooster_used = {0, 1, 0};
  // One life leaves room below the maximum, so the returned life is visible as 2.
  set_lives(m, 1);
  const int32_t pre1 = d.get_vi_amount(VI::Prebooster_1), pre2 = d.get_vi_amount(VI::Prebooster_2);
  const int32_t in2 = d.get_vi_amount(VI::Inbooster_2), in3 = d.get_vi_amount(VI::Inbooster_3);
  open(PopupID::Shuffle_Compensation);
  // Before any press.
  EXPECT_EQ(d.get_vi_amount(VI::Prebooster_1), pre1 + 2);
  EXPECT_EQ(d.get_vi_amount(VI::Prebooster_2), pre2);
  EXPECT_EQ(d.get_vi_amount(VI::Inbooster_2), in2 + 1);
  // A booster that was not used is not refunded.
  EXPECT_EQ(d.get_vi_amount(VI::Inbooster_3), in3);
  EXPECT_EQ(lives(m), 2);
}

TEST_F(LevelLoopPopups, NoMoreLevelsClosesWithItsButtonId) {
  for (const int32_t button : {0, 1}) {
    SCOPED_TRACE(button);
    Main& m = start();
    open(PopupID::No_More_Levels);
    if (button == 0) {
      m.on_popup_no_more_levels_close_clicked();
    } else {
      m.on_popup_no_more_levels_continue_clicked();
    }
    // The queue is read before another frame runs, while the close request is still waiting in it.
    ASSERT_FALSE(m.pv_ns.popup_open_close_queue.empty());
    EXPECT_FALSE(m.pv_ns.popup_open_close_queue.back().should_open);
    // The close button reports 0 and the continue button 1; the id is what tells the two ways of
    // closing apart.
    EXPECT_EQ(m.pv_ns.popup_open_close_queue.back().button_id, button);
    EXPECT_TRUE(run_until([&] { return no_popups() && m.iv_ns.all_disabled == 0; }));
  }
}

}  // namespace
}  // namespace Tovu
