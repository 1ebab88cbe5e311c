/*
 * Drives the popups around a level with the shipped configuration: the pre-level booster slots,
 * play, booster purchase, play-on offers and the out-of-moves close. Tests set stock, gems and
 * level data directly on the game, call the button handlers, and then read the popup state, the
 * player data or the recording. Handlers may only queue a popup change, so the outcome on screen
 * is awaited with run_until(), while the queue itself is read before any further frame. Slots 0, 1
 * and 2 stand for rocket, bomb and disco throughout, matching Prebooster_1 to Prebooster_3.
 * Preparing the level popup clears the slot choices, so slots are pressed after it and before
 * play.
 */
#include "puzzle/screen/main_popup_level.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/shell/shipped_main_fixture.h"

namespace Tovu {
namespace {

using S = PopupLevelPreLevelBoostState;
using VI = GameVirtualItem;

std::string shipped_config() {
  std::ifstream in(std::string(QB_SOURCE_DIR) + "/data/_GameData/config.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct PopupLevel : test::ShippedMain {
  // The resource folder and the configuration text are set here so that they are in place before
  // start() builds the game.
  PopupLevel() {
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    config = shipped_config();
  }
  Main& start() {
    Main& m = build();
    m.spend_init_once();
    return m;
  }
  // Sets exact stocks whatever the player holds: the present amount is taken away first, then the
  // wanted one is added. With 3 rockets held and 1 wanted, the stock goes 3, 0, 1. INT32_MAX as
  // the cap keeps the addition from being cut off.
  void amounts(Main& m, int32_t rockets, int32_t bombs, int32_t discos) {
    Data& d = *m.ds.data;
    d.dec_vi_amount(VI::Prebooster_1, d.get_vi_amount(VI::Prebooster_1));
    d.dec_vi_amount(VI::Prebooster_2, d.get_vi_amount(VI::Prebooster_2));
    d.dec_vi_amount(VI::Prebooster_3, d.get_vi_amount(VI::Prebooster_3));
    d.inc_vi_amount(VI::Prebooster_1, rockets, INT32_MAX);
    d.inc_vi_amount(VI::Prebooster_2, bombs, INT32_MAX);
    d.inc_vi_amount(VI::Prebooster_3, discos, INT32_MAX);
  }
  int32_t gems(Main& m) { return m.ds.data->get_currency_amount(GameCurrency::Gems); }
  void set_gems(Main& m, int32_t n) { m.ds.data->set_currency_amount(GameCurrency::Gems, n); }
};

TEST_F(PopupLevel, SlotStatesFollowTheLevelAndTheStock) {
  struct Case {
    int32_t level;
    std::array<int32_t, 3> stock;
    std::array<S, 3> states;
    const char* first_clip;
  };
  // The slots are locked at level 7 whatever the stock and usable from level 8. Levels 8 and 9
  // give the first slot the same state, but level 8 has its own clip for it.
  const Case cases[] = {
      {7, {2, 2, 2}, {S::Disabled, S::Disabled, S::Disabled}, "Button_Reset_PreBooster_Locked"},
      {8,
       {1, 0, 3},
       {S::NotSelectedPresent, S::NotSelectedNotPresent, S::NotSelectedPresent},
       "Button_Reset_PreBooster_FreePresent"},
      {9,
       {1, 0, 0},
       {S::NotSelectedPresent, S::NotSelectedNotPresent, S::NotSelectedNotPresent},
       "Button_Reset_PreBooster_Present"},
  };
  // One game serves the three cases, which works because amounts() overwrites the stock and the
  // popup is prepared anew each time.
  Main& m = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    m.spv_ns.board.pld.level_index = c.level;
    amounts(m, c.stock[0], c.stock[1], c.stock[2]);
    m.popup_level_prepare(nullptr, 0);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(m.plv_ns.pre_level_boost_states[i], c.states[i]) << i;
    // The clip depends on the state and the level together, so both are passed in; the expected
    // name is for slot 0.
    EXPECT_STREQ(MainPopupLevel::popup_level_slot_clip(c.states[0], c.level), c.first_clip);
  }
}

TEST_F(PopupLevel, SelectedSurvivesARefreshNotANewOpeningNorTheLastItemSpent) {
  Main& m = start();
  m.spv_ns.board.pld.level_index = 12;
  amounts(m, 1, 1, 0);
  m.popup_level_prepare(nullptr, 0);
  // Selects the rocket and the bomb, with one of each in stock. The disco slot stays empty for the
  // last part of the test.
  m.popup_level_pre_level_boost_switched_state(0);
  m.popup_level_pre_level_boost_switched_state(1);
  ASSERT_EQ(m.plv_ns.pre_level_boost_states[0], S::Selected);
  m.popup_level_prepare_boost_states();
  EXPECT_EQ(m.plv_ns.pre_level_boost_states[0], S::Selected) << "a refresh keeps the choice";
  // The last bomb is spent elsewhere (for example while the buy popup is open).
  m.ds.data->dec_vi_amount(VI::Prebooster_2, 1);
  m.popup_level_prepare_boost_states();
  // The stock fell from 1 to 0, so the refresh drops the selection instead of keeping a booster
  // the player no longer has.
  EXPECT_EQ(m.plv_ns.pre_level_boost_states[1], S::NotSelectedNotPresent);
  m.popup_level_prepare(nullptr, 0);
  EXPECT_EQ(m.plv_ns.pre_level_boost_states[0], S::NotSelectedPresent) << "a new opening clears it";
  // A press again deselects; a press on an empty slot asks to buy and stays empty.
  m.popup_level_pre_level_boost_switched_state(0);
  m.popup_level_pre_level_boost_switched_state(0);
  EXPECT_EQ(m.plv_ns.pre_level_boost_states[0], S::NotSelectedPresent);
  m.popup_level_pre_level_boost_switched_state(2);
  EXPECT_EQ(m.plv_ns.pre_level_boost_states[2], S::NotSelectedNotPresent);
  ASSERT_FALSE(m.pv_ns.popup_open_close_queue.empty());
  // The request is read from the end of the queue before a frame can process it. Its data is the
  // index of the pressed slot, which tells the buy popup what to sell.
  EXPECT_EQ(m.pv_ns.popup_open_close_queue.back().popup_id, PopupID::Level_Booster_Buy);
  EXPECT_EQ(m.pv_ns.popup_open_close_queue.back().data, Value(2));
}

TEST_F(PopupLevel, PlayTurnsTheChosenSlotsIntoPreBoostersWithAFixedSeed) {
  struct Case {
    const char* name;
    int32_t max_moves;
    std::array<bool, 3> chosen;
    int32_t draws;
    int32_t lives_spent;
  };
  // The rocket and the disco take one random draw each and the bomb takes none, so rocket with
  // disco gives 2 and adding the bomb still gives 2. A level with limited moves costs one life; a
  // limit of -1 means unlimited and costs none.
  const Case cases[] = {
      {"rocket and disco, limited", 25, {true, false, true}, 2, 1},
      {"all three, unlimited moves", -1, {true, true, true}, 2, 0},
      {"bomb only", 20, {false, true, false}, 0, 1},
      {"none", 20, {false, false, false}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Main& m = start();
    auto& pld = m.spv_ns.board.pld;
    pld.level_index = 20;
    pld.max_moves = c.max_moves;
    // Only green and red spawn: the disco is one of those two.
    pld.spawn_weights = {};
    pld.spawn_weights[0] = {Board::basic_chip_ids[1], 50};
    pld.spawn_weights[1] = {Board::basic_chip_ids[4], 50};
    amounts(m, 1, 1, 1);
    m.popup_level_prepare(nullptr, 0);
    // Pressed after the popup is prepared, since preparing it clears earlier choices.
    for (int32_t i = 0; i < 3; ++i) {
      if (c.chosen[static_cast<size_t>(i)]) m.popup_level_pre_level_boost_switched_state(i);
    }
    // Must be set before play, which takes its seed from here; last_seed below confirms that it
    // was used.
    m.plv_ns.fixed_seed = 4242;
    const int32_t lives = m.ds.data->get_vi_amount(VI::Life);
    const int32_t input_before = m.iv_ns.all_disabled;
    m.on_popup_level_play_clicked_common();
    EXPECT_EQ(m.plv_ns.last_seed, 4242);
    EXPECT_EQ(m.plv_ns.last_num_draws, c.draws);
    EXPECT_EQ(m.rnd_puzzle.draws(), c.draws);
    EXPECT_EQ(lives - m.ds.data->get_vi_amount(VI::Life), c.lives_spent);
    // Play leaves input disabled by one more level. The call after this check balances it, so the
    // count does not build up over the second play.
    EXPECT_EQ(m.iv_ns.all_disabled, input_before + 1);
    m.input_enable_all();
    // Only the first num_pre_level_boosts entries of the array are in use; the rest must not be
    // compared.
    std::vector<int16_t> ids(pld.pre_level_boosts.begin(), pld.pre_level_boosts.begin() + pld.num_pre_level_boosts);
    // Steps through the placed ids in slot order. Unchosen slots leave no gap: with rocket and
    // disco chosen, the rocket is at 0 and the disco at 1. The final size check then shows that
    // nothing else was added.
    size_t k = 0;
    if (c.chosen[0]) {
      ASSERT_GT(ids.size(), k);
      EXPECT_TRUE(Board::is_power_up_rocket(ids[k++]));
    }
    if (c.chosen[1]) {
      ASSERT_GT(ids.size(), k);
      EXPECT_EQ(ids[k++], Board::power_up_bomb_id);
    }
    if (c.chosen[2]) {
      ASSERT_GT(ids.size(), k);
      const int16_t disco = ids[k++];
      // Indices 1 and 4 match the two chip colours given a spawn weight above, so a disco of
      // another colour would mean that the weights were ignored.
      EXPECT_TRUE(disco == Board::power_up_disco_ids[1] || disco == Board::power_up_disco_ids[4]) << disco;
    }
    EXPECT_EQ(ids.size(), k);
    // The recording: the level and the seed, the slot count, the placed ids, the draws.
    const auto& rec = m.av_ns.ppa.recording;
    const auto chosen_count = static_cast<uint8_t>(c.chosen[0] + c.chosen[1] + c.chosen[2]);
    // The recording is 30 bytes of header, one count, one byte per placed booster and one byte of
    // draws. With rocket and disco that is 30 + 1 + 2 + 1 = 34.
    ASSERT_EQ(m.av_ns.ppa.recording_index, 30 + 1 + chosen_count + 1);
    EXPECT_EQ(rec[0], 'V');
    EXPECT_EQ(rec[2], 20);
    // Only the low byte is compared, so the unlimited value -1 appears as 255.
    EXPECT_EQ(rec[22], static_cast<uint8_t>(c.max_moves & 0xFF));
    // The seed is stored low byte first: 4242 is 146 + 16 * 256, so rec[26] is 146 and rec[27] is
    // 16.
    EXPECT_EQ(rec[26] | rec[27] << 8, 4242);
    EXPECT_EQ(rec[30], chosen_count);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(rec[31 + i], static_cast<uint8_t>(ids[i]));
    // The draw count follows the last placed id, so its position moves with the number of chosen
    // slots: 33 for two, 31 for none.
    EXPECT_EQ(rec[31 + chosen_count], static_cast<uint8_t>(c.draws));
    // The same seed gives the same chips.
    const auto first = ids;
    // Plays again without preparing the popup, so the choices and the seed still stand. The list
    // of boosts is rebuilt, not extended, or the sizes would differ.
    m.on_popup_level_play_clicked_common();
    m.input_enable_all();
    EXPECT_EQ(
        std::vector<int16_t>(pld.pre_level_boosts.begin(), pld.pre_level_boosts.begin() + pld.num_pre_level_boosts),
        first);
  }
}

TEST_F(PopupLevel, ADiscoSlotWithNoColourToSpawnAddsNoChipButStillDraws) {
  Main& m = start();
  auto& pld = m.spv_ns.board.pld;
  pld.level_index = 20;
  // With no spawn weights there is no colour for the disco to take.
  pld.spawn_weights = {};
  amounts(m, 0, 0, 1);
  m.popup_level_prepare(nullptr, 0);
  m.popup_level_pre_level_boost_switched_state(2);
  m.on_popup_level_play_clicked_common();
  m.input_enable_all();
  EXPECT_EQ(pld.num_pre_level_boosts, 0);
  // The draw is made although no chip results, so the number of draws can be larger than the
  // number of boosts placed.
  EXPECT_EQ(m.plv_ns.last_num_draws, 1);
}

TEST_F(PopupLevel, BoosterBuyReportsWhereItWasOpenedAndTakesTheExactCost) {
  struct Case {
    const char* name;
    PopupID beneath;
    PurchaseSource source;
  };
  const Case cases[] = {
      {"alone", PopupID::None, PurchaseSource::Popup_Puzzle_Booster_Buy},
      {"above the failed popup", PopupID::Level_Failed, PurchaseSource::Popup_Level_Failed_Booster_Buy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Main& m = start();
    // Opened first so that it lies beneath the buy popup, which decides the purchase source from
    // it.
    if (c.beneath != PopupID::None) open(c.beneath);
    open(PopupID::Level_Booster_Buy, Value(1));
    ASSERT_EQ(m.plbbv_ns.booster_type, 1);
    const int32_t cost = m.main_spend_get_cost(*m.plbbv_ns.p_data);
    // The player gets exactly the price, so a balance of 0 afterwards shows that the full cost was
    // taken and that an exact amount is enough.
    set_gems(m, cost);
    const int32_t bombs = m.ds.data->get_vi_amount(VI::Prebooster_2);
    m.on_popup_level_booster_buy_buy_clicked();
    EXPECT_EQ(m.plbbv_ns.last_source, c.source);
    EXPECT_EQ(gems(m), 0);
    // Slot 1 is the bomb, and one purchase adds three of them.
    EXPECT_EQ(m.ds.data->get_vi_amount(VI::Prebooster_2), bombs + 3);
    // Closing must bring back what was beneath, or an empty screen, with input enabled again.
    EXPECT_TRUE(run_until(
        [&] { return (c.beneath == PopupID::None ? no_popups() : top_is(c.beneath)) && m.iv_ns.all_disabled == 0; }));
  }
}

TEST_F(PopupLevel, BoosterBuyWithBadDataClosesAndWithoutGemsOpensTheShop) {
  Main& m = start();
  // The popup expects a slot number and gets text. It closes by itself, so the test waits for an
  // empty screen, and booster_type is left at -1.
  m.popup_open(PopupID::Level_Booster_Buy, Value("rocket"));
  ASSERT_TRUE(run_until([&] { return no_popups(); }));
  EXPECT_EQ(m.plbbv_ns.booster_type, -1);
  EXPECT_TRUE(log.contains("the booster-buy popup needs a booster slot"));
  open(PopupID::Level_Booster_Buy, Value(4));
  set_gems(m, 0);
  m.on_popup_level_booster_buy_buy_clicked();
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Shop); }));
  // The shop opens on top and the buy popup stays open beneath it.
  EXPECT_EQ(m.pv_ns.open_popups.size(), 2u);
}

TEST_F(PopupLevel, PlayOnLadderFreeFirstThenRisingGemPrices) {
  Main& m = start();
  Data& d = *m.ds.data;
  d.inc_vi_amount(VI::Extramoves, 1, INT32_MAX);
  // Resets the whole play-on state, so the ladder starts at its first step with the free move
  // unused.
  m.poomv_ns = {};
  // First: the held item makes it free.
  m.poomv_ns.p_data = m.popup_level_out_of_moves_offer();
  EXPECT_FALSE(m.popup_level_out_of_moves_is_paid());
  const int32_t gems_before = gems(m);
  open(PopupID::Level_Out_Of_Moves);
  m.on_popup_level_out_of_moves_play_on_clicked();
  EXPECT_EQ(gems(m), gems_before);
  EXPECT_EQ(d.get_vi_amount(VI::Extramoves), 0);
  // Once this is set, the next offer has to be paid for.
  EXPECT_TRUE(m.poomv_ns.free_extra_moves_used);
  ASSERT_TRUE(run_until([&] { return no_popups() && m.iv_ns.all_disabled == 0; }));
  // Second: the next step of the ladder, for gems.
  auto offer = m.popup_level_out_of_moves_offer();
  ASSERT_TRUE(offer);
  EXPECT_EQ((*offer)["purchase_id"], 10009);
  EXPECT_TRUE(m.popup_level_out_of_moves_is_paid());
  // A ladder without 10010 offers 10009 again.
  m.poomv_ns.num_play_ons = 2;
  // The installed document is shared and constant, so a copy is edited and then installed.
  Value doc = *m.rcv_ns.config;
  auto& versions = doc["economy"]["spend"]["extra_moves"]["versions"];
  for (auto it = versions.begin(); it != versions.end();) {
    // Erasing returns the iterator to the following entry, so the loop moves on by itself only
    // when nothing was erased; advancing in both cases would skip an entry.
    it = (*it)["purchase_id"] == 10010 ? versions.erase(it) : it + 1;
  }
  m.remote_config_set_document(std::make_shared<const Value>(doc));
  offer = m.popup_level_out_of_moves_offer();
  ASSERT_TRUE(offer);
  EXPECT_EQ((*offer)["purchase_id"], 10009);
}

TEST_F(PopupLevel, WarningWalkWithoutEventsFailsOnTheFirstClose) {
  Main& m = start();
  using Def = MainPopupPriority::OutofMovesPriorityListDefinition::OutofMovesPriorityDefinition;
  // The two function names are built from the id: event1_progress gives
  // outofmoves_priority_event1_progress_should_show and the matching _show.
  auto item = [](const char* id, int32_t step, bool postpone) {
    Def d;
    d.id = id;
    d.step = step;
    d.is_active = true;
    d.postpone_if_not_first = postpone;
    d.fn_should_show = std::string("outofmoves_priority_") + id + "_should_show";
    d.fn_show = std::string("outofmoves_priority_") + id + "_show";
    return d;
  };
  // Two active warnings share step 2, but no event is running, so neither has anything to show and
  // the first close runs through the whole list.
  m.oompv_ns.oompld.outofmoves_priorities = {item("event1_progress", 2, false), item("event2_progress", 2, true)};
  open(PopupID::Level_Out_Of_Moves);
  m.on_popup_level_out_of_moves_close_clicked();
  // The index has jumped to the end within the click itself, before a frame is run.
  EXPECT_EQ(m.ev_ns.event_acc.losses_shown_index, Events_EventCommonPopupAccessor::LossesShownIndex::Max);
  EXPECT_TRUE(m.ev_ns.event_acc.is_shown_sequence_over);
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Level_Failed) && m.iv_ns.all_disabled == 0; }));
  EXPECT_TRUE(m.ds.data->last_level_completed);
  // The failed popup uses the same state as the level popup, so go_popup now points to the failed
  // popup's canvas.
  EXPECT_EQ(m.plv_ns.go_popup.get(), m.main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Level_Failed)].get());
  // The state dump names the slots while the failed popup is prepared.
  const Value state = m.popup_level_state_json();
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["slots"].size(), 3u);
}

}  // namespace
}  // namespace Tovu
