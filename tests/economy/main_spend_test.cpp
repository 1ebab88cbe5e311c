/*
 * Exercises the economy through the fixture's main object: packs are expanded into items, paid
 * for, granted, or kept as pending records across a restart. Tests call one entry point and then
 * read the effects back from the balances, the analytics records, the log, the messages and the
 * saved JSON. The totals they expect build on a fresh save of 100 coins, 50 gems and 5 lives, so a
 * change to those starting values moves many numbers here. A second fixture at the end repeats the
 * payment and life checks on the shipped configuration instead of the fixture's small one.
 */
#include "economy/main_spend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/economy/economy_fixture.h"

namespace Tovu {
namespace {

// Builds the same JSON shape that a pack holds, so results can be compared by value. An item drawn
// from the variable list keeps its "weight" key, which is why such items are parsed from text in
// the tests below and not built here.
Value coin(int32_t amount) { return {{"type", "currency"}, {"currency_type", "coin"}, {"amount", amount}}; }
Value item(const char* name, int32_t amount) {
  return {{"type", "virtual_item"}, {"virtual_item_type", name}, {"amount", amount}};
}

// Starts the spend code and records every hub message in sent_, so that a test can prove that a
// message was sent and also that none was. The handler captures this, and sent_ doubles as the
// subscriber's key.
class MainSpendTest : public EconomyTest {
 protected:
  MainSpendTest() {
    main->spend_init_once();
    // Type None, no category, no id: every message.
    main->mhub_sub({}, {&sent_, "record", [this](const MHubMessage& message) { sent_.push_back(message); }});
  }
  std::vector<MHubMessage>& sent() { return sent_; }

 private:
  std::vector<MHubMessage> sent_;
};

TEST_F(MainSpendTest, NameMapsRunBothWays) {
  const auto& m = main->main_vars_ns;
  // The sizes are pinned so that a name added to or dropped from a map shows up here; the lookups
  // after them check the way back, from configuration name to enum value.
  EXPECT_EQ(m.game_virtual_item_to_config_virtual_item_mapping.size(), 16u);
  EXPECT_EQ(m.game_currency_to_config_currency_mapping.size(), 4u);
  EXPECT_EQ(m.config_virtual_item_to_game_virtual_item_mapping.at("double_rewards"),
            GameVirtualItem::DoubleRewards_Analytics);
  EXPECT_EQ(m.config_currency_to_game_currency_mapping.at("realcurrency"), GameCurrency::Realcurrency);
  EXPECT_EQ(m.config_showroom_source_to_game_source_mapping.at("episode_progress"),
            EconomyDefinition::SourceType::EpisodeProgress);
}

// Each pack is expanded without being applied, so the returned list is the whole result. In the
// second case 3 picks are asked for, but weight 0 rules out the first candidate and the list ends
// after one item. The third pack has no variable part at all, which is accepted.
TEST_F(MainSpendTest, PackExpansion) {
  struct Case {
    const char* pack;
    std::vector<Value> expected;  // in order
  };
  const Case cases[] = {
      // Fixed items first, in order, then the picks.
      {R"({"fixed": [{"type": "currency", "currency_type": "coin", "amount": 10},
                     {"type": "virtual_item", "virtual_item_type": "prebooster1", "amount": 1}],
           "variable_select": 1,
           "variable": [{"type": "currency", "currency_type": "coin", "amount": 7, "weight": 3}]})",
       {coin(10), item("prebooster1", 1), Value::parse(R"({"type": "currency", "currency_type": "coin", "amount": 7,
                                                         "weight": 3})")}},
      // More picks than positive candidates: picking stops.
      {R"({"fixed": [], "variable_select": 3,
           "variable": [{"type": "currency", "currency_type": "coin", "amount": 1, "weight": 0},
                        {"type": "currency", "currency_type": "coin", "amount": 2, "weight": 4}]})",
       {Value::parse(R"({"type": "currency", "currency_type": "coin", "amount": 2, "weight": 4})")}},
      // A showroom unlock grants nothing; an unknown type is kept but grants nothing.
      {R"({"fixed": [{"type": "virtual_item", "virtual_item_type": "showroom_unlock", "source": "level",
                      "id1": "{level_id}", "id2": -1},
                     {"type": "sticker", "amount": 3}]})",
       {Value::parse(R"({"type": "sticker", "amount": 3})")}},
  };
  for (const auto& c : cases) {
    const int32_t coins = data().get_currency_amount(GameCurrency::Coin);
    const auto items = main->reward_and_spend_pack_execute(Value::parse(c.pack), GameCurrency::Coin, false, true, true);
    // Both sides become JSON arrays, so the order of the items counts as well as their content.
    EXPECT_EQ(Value(items), Value(c.expected)) << c.pack;
    EXPECT_EQ(data().get_currency_amount(GameCurrency::Coin), coins) << "dont_apply_rewards changes nothing";
  }
}

// Two picks from weights 1, 0 and 5 must give amounts 1 and 3 each time, because the zero weight
// is out and a picked item is not drawn again. Only their order is left to chance.
TEST_F(MainSpendTest, WeightedPicksNeverRepeatAndSkipZeroWeights) {
  const Value pack = Value::parse(R"({"fixed": [], "variable_select": 2, "variable": [
      {"type": "currency", "currency_type": "coin", "amount": 1, "weight": 1},
      {"type": "currency", "currency_type": "coin", "amount": 2, "weight": 0},
      {"type": "currency", "currency_type": "coin", "amount": 3, "weight": 5}]})");
  std::set<std::vector<int32_t>> orders;
  // If the first pick follows the weights, amount 1 comes first in about one round of six. Sixty
  // rounds that all start with amount 3 then have a chance of about 0.00002, so the check for both
  // orders hardly ever fails by bad luck.
  for (int round = 0; round < 60; ++round) {
    const auto items = main->reward_and_spend_pack_execute(pack, GameCurrency::Coin, false, true, true);
    ASSERT_EQ(items.size(), 2u);
    std::vector<int32_t> amounts = {items[0]["amount"], items[1]["amount"]};
    // The drawn order has to be stored before the sort below, which would make all rounds look
    // alike.
    orders.insert(amounts);
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(amounts, (std::vector<int32_t>{1, 3}));
  }
  EXPECT_EQ(orders.size(), 2u) << "both orders occur";
}

// The changed currency leaves its place in the list and comes back as one last entry with the
// final amount: 10 coins times 3 give coin(30) after the gems. With no coins in the pack the entry
// is still appended, as coin(0). An extra of 5 turns 10 coins into 15, and an empty pack into
// coin(5).
TEST_F(MainSpendTest, MultiplierAndExtraAmountAreAppendedAndReportedOnce) {
  struct Case {
    const char* fixed;
    GameCurrency multiplied;
    int32_t multiplier;
    int32_t extra;
    // The last entry must be the coin entry, since the analytics check below reads its amount
    // through back().
    std::vector<Value> expected;
  };
  const Case cases[] = {
      {R"([{"type": "currency", "currency_type": "coin", "amount": 10}, {"type": "currency", "currency_type": "gems",
           "amount": 2}])",
       GameCurrency::Coin,
       3,
       0,
       {Value::parse(R"({"type": "currency", "currency_type": "gems", "amount": 2})"), coin(30)}},
      {R"([{"type": "currency", "currency_type": "gems", "amount": 2}])",
       GameCurrency::Coin,
       3,
       0,
       {Value::parse(R"({"type": "currency", "currency_type": "gems", "amount": 2})"), coin(0)}},
      {R"([{"type": "currency", "currency_type": "coin", "amount": 10}, {"type": "virtual_item",
           "virtual_item_type": "prebooster1", "amount": 1}])",
       GameCurrency::None,
       0,
       5,
       {item("prebooster1", 1), coin(15)}},
      {R"([])", GameCurrency::None, 0, 5, {coin(5)}},
  };
  for (const auto& c : cases) {
    const Value pack = {{"fixed", Value::parse(c.fixed)}};
    // This is a reference to the live record, so reading amount_r again after the call shows the
    // new total; the old one is copied out first.
    auto& coins = Data::Analytics::get_currency_tracking_record(data().analytics.currencies, GameCurrency::Coin);
    const int32_t rewarded_before = coins.amount_r;
    const int32_t held = data().get_currency_amount(GameCurrency::Coin);
    const auto items = main->reward_execute_pack(pack, RewardId::Level_Complete, c.multiplied, c.multiplier, c.extra,
                                                 GameCurrency::Coin, true);
    EXPECT_EQ(Value(items), Value(c.expected)) << c.fixed;
    // The record must grow by the final amount alone, 30 and not 10 plus 30 in the first case. It
    // grows even though the balance stays as it was, because reporting and applying are separate
    // steps.
    EXPECT_EQ(coins.amount_r - rewarded_before, c.expected.back()["amount"].get<int32_t>()) << c.fixed;
    EXPECT_EQ(data().get_currency_amount(GameCurrency::Coin), held) << c.fixed;
  }
  // Applied at once, the final amount is what the balance gains.
  const int32_t held = data().get_currency_amount(GameCurrency::Coin);
  // The last argument is now false, so the reward reaches the balance: 10 coins times 3 add 30.
  main->reward_execute_pack(Value::parse(R"({"fixed": [{"type": "currency", "currency_type": "coin", "amount": 10}]})"),
                            RewardId::Level_Complete, GameCurrency::Coin, 3, 0, GameCurrency::None, false);
  EXPECT_EQ(data().get_currency_amount(GameCurrency::Coin), held + 30);
  EXPECT_TRUE(sent().empty()) << "a reward sends no purchase message";
}

// A grant is added to the held count and the sum is then limited: 4 + 3 = 7 is cut to the cap of
// 5, the same sum stays 7 where the cap is 0, and 2 - 5 = -3 becomes 0.
TEST_F(MainSpendTest, CountedItemsStopAtTheirCap) {
  struct Case {
    const char* name;
    GameVirtualItem vi;
    int32_t held;
    int32_t granted;
    int32_t expected;
  };
  const Case cases[] = {
      {"prebooster1", GameVirtualItem::Prebooster_1, 4, 3, 5},   // cap 5
      {"extra_moves", GameVirtualItem::Extramoves, 4, 3, 7},     // cap 0: no cap
      {"prebooster2", GameVirtualItem::Prebooster_2, 2, -5, 0},  // never below 0
  };
  for (const auto& c : cases) {
    data().set_vi_amount(c.vi, c.held);
    main->main_spend_pack_item_execute(item(c.name, c.granted), GameCurrency::None, false, false, true);
    EXPECT_EQ(data().get_vi_amount(c.vi), c.expected) << c.name;
  }
  // A count grows while the item's unlimited period runs; an item without a cap
  // setting is refused.
  main->timed_vi_add_unlimited_time(GameVirtualItem::Prebooster_3, 30);
  main->main_spend_pack_item_execute(item("prebooster3", 2), GameCurrency::None, false, false, true);
  EXPECT_EQ(data().get_vi_amount(GameVirtualItem::Prebooster_3), 2);
  // The refusal leaves the count at 0 and names the absent setting in the log, so a missing cap is
  // not treated like a cap of 0.
  main->main_spend_pack_item_execute(item("dailygift_jackpot", 2), GameCurrency::None, false, false, true);
  EXPECT_EQ(data().get_vi_amount(GameVirtualItem::Dailygift_Jackpot), 0);
  EXPECT_TRUE(log.contains("no economy.virtual_item.dailygift_jackpot.max"));
}

// A query's answer counts when it matches one entry. Several matches are as good as none, so the
// lookup moves on to the next query, and an id that neither query can settle gives an empty
// result.
TEST_F(MainSpendTest, SpendEntryLookup) {
  struct Case {
    int32_t purchase_id;
    const char* expected_name;  // null: no entry
  };
  const Case cases[] = {
      {10001, nullptr},   // found, no name: checked by cost below
      {90001, "gems"},    // once, inside bundles: the first query answers
      {80001, "bundle"},  // three times under versions: falls through to the bundles, where it is once
      {55555, nullptr},
  };
  for (const auto& c : cases) {
    const auto entry = main->main_spend_get_data_by_purchase_id(static_cast<PurchaseId>(c.purchase_id));
    if (c.purchase_id == 10001) {
      // This entry carries no name to compare, so its cost of 12 shows that the right one was
      // found.
      ASSERT_TRUE(entry);
      EXPECT_EQ(main->main_spend_get_cost(*entry), 12);
    } else if (c.expected_name) {
      ASSERT_TRUE(entry) << c.purchase_id;
      EXPECT_EQ((*entry)["name"], c.expected_name) << c.purchase_id;
    } else {
      EXPECT_FALSE(entry) << c.purchase_id;
    }
  }
  // The versions query comes first: a unique id never asks the bundles query.
  const uint64_t queries = main->rcv_ns.query_count;
  EXPECT_TRUE(main->main_spend_get_data_by_purchase_id(PurchaseId::Prebooster_1));
  // The counter may grow by one. A second query for an id that the first has already settled would
  // make it two.
  EXPECT_EQ(main->rcv_ns.query_count, queries + 1);
  // Variant and version change nothing.
  EXPECT_EQ(*main->main_spend_get_data_by_purchase_id(PurchaseId::Life_Refill, 5, 9),
            *main->main_spend_get_data_by_purchase_id(PurchaseId::Life_Refill));
}

// The refill's pack holds lives, so the element test accepts Life and turns down a booster. An
// entry with nothing in its pack, a null entry and an entry without a "pack" key all give an empty
// result, so a caller has to test it before use.
TEST_F(MainSpendTest, PackZeroAndElementTests) {
  const auto refill = main->main_spend_get_data_by_purchase_id(PurchaseId::Life_Refill);
  const auto pack0 = main->main_spend_get_pack0(refill.get());
  ASSERT_TRUE(pack0);
  EXPECT_TRUE(main->main_spend_is_pack_element_vi(*pack0, GameVirtualItem::Life));
  EXPECT_FALSE(main->main_spend_is_pack_element_vi(*pack0, GameVirtualItem::Prebooster_1));
  const auto empty = main->main_spend_get_data_by_purchase_id(PurchaseId::Extramoves);
  EXPECT_FALSE(main->main_spend_get_pack0(empty.get()));
  EXPECT_FALSE(main->main_spend_get_pack0(nullptr));
  const Value no_pack = {{"cost", 1}};
  EXPECT_FALSE(main->main_spend_get_pack0(&no_pack));
}

// Follows one save through four steps, each building on the gems left by the one before: 50 - 12 =
// 38, a refund back to 50, a bundle up to 90, and a booster for 16 down to 74.
TEST_F(MainSpendTest, PayingTakesTheCostGrantsThePackAndWritesOnce) {
  data().set_vi_amount(GameVirtualItem::Life, 2);
  const auto refill = main->main_spend_get_data_by_purchase_id(PurchaseId::Life_Refill);
  ASSERT_TRUE(main->main_spend_can_buy(*refill));
  // Counted after the setup, so the difference belongs to the payment alone.
  const size_t before = writes();
  const auto items = main->purchase_execute_pack(*refill, PurchaseSource::Popup_Meta_Lives3, "", 0, "", "", false);
  EXPECT_EQ(Value(items), Value::parse(R"([{"type": "virtual_item", "virtual_item_type": "life", "amount": 5}])"));
  EXPECT_EQ(data().get_currency_amount(GameCurrency::Gems), 38);
  // The pack grants 5 lives on top of 2, and the cap holds the count at 5. With the lives full no
  // refill is due, which next_life_at_ut shows as -1.
  EXPECT_EQ(lives(), 5);
  EXPECT_EQ(data().next_life_at_ut, -1);
  EXPECT_EQ(writes() - before, 1u) << "the lives' own save folds into the payment's write";
  // Read from the saved document, not from memory, to show that the single write already contains
  // the new balance.
  EXPECT_EQ(saved_json()["currencies"]["Gems"], 38);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].type, MHubMessageType::Virtual_Purchase);
  EXPECT_EQ(sent()[0].category, "3");
  EXPECT_EQ(sent()[0].id, "10001");
  EXPECT_EQ(main->av_ns.spend_p["purchase_variant"], 2);
  const auto& gems = Data::Analytics::get_currency_tracking_record(data().analytics.currencies, GameCurrency::Gems);
  EXPECT_EQ(gems.amount_spent, 12);

  // Refunding gives the cost back exactly and writes at once.
  main->main_spend_refund(*refill);
  EXPECT_EQ(data().get_currency_amount(GameCurrency::Gems), 50);
  EXPECT_EQ(saved_json()["currencies"]["Gems"], 50);

  // A real-money bundle: Purchase with the real currency's number, no balance test.
  const auto bundle = main->main_spend_get_data_by_purchase_id(static_cast<PurchaseId>(90001));
  main->purchase_execute_pack(*bundle, PurchaseSource::Popup_Shop, "t1", 1.99, "EUR", "", false);
  EXPECT_EQ(data().get_currency_amount(GameCurrency::Gems), 90);
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[1].type, MHubMessageType::Purchase);
  EXPECT_EQ(sent()[1].category, "1");
  EXPECT_EQ(sent()[1].id, "90001");

  // Computed only: the cost goes, the items stay to be recorded, no message.
  const auto booster = main->main_spend_get_data_by_purchase_id(PurchaseId::Prebooster_1);
  const auto computed = main->purchase_execute_pack(*booster, PurchaseSource::Popup_Shop, "", 0, "", "", true);
  EXPECT_EQ(computed.size(), 1u);
  EXPECT_EQ(data().get_currency_amount(GameCurrency::Gems), 74);
  // The booster is in the returned list but not in the inventory. The caller that asked for a
  // computed purchase has to record or apply it, as the gems are already gone.
  EXPECT_EQ(data().get_vi_amount(GameVirtualItem::Prebooster_1), 0);
  EXPECT_EQ(sent().size(), 2u);
}

// Each entry can be looked up, so the refusal comes from the payment itself. Everything is checked
// before the cost is taken: a broken pack must leave both balances alone and return an empty list,
// with the reason in the log.
TEST_F(MainSpendTest, PaymentsThatCannotBeMadeTakeNothing) {
  data().set_currency_amount(GameCurrency::Gems, 5);
  struct Case {
    int32_t purchase_id;
    const char* error;
  };
  const Case cases[] = {
      {10001, "5 gems held, 12 asked"},
      {70001, "unknown currency_type 'stars'"},
      {70002, "no pack"},
      {70003, "unknown virtual_item_type"},
  };
  for (const auto& c : cases) {
    const auto entry = main->main_spend_get_data_by_purchase_id(static_cast<PurchaseId>(c.purchase_id));
    ASSERT_TRUE(entry) << c.purchase_id;
    const int32_t coins = data().get_currency_amount(GameCurrency::Coin);
    EXPECT_TRUE(main->purchase_execute_pack(*entry, PurchaseSource::Popup_Shop, "", 0, "", "", false).empty());
    EXPECT_EQ(data().get_currency_amount(GameCurrency::Coin), coins) << c.purchase_id;
    EXPECT_EQ(data().get_currency_amount(GameCurrency::Gems), 5) << c.purchase_id;
    EXPECT_TRUE(log.contains(c.error)) << c.purchase_id;
  }
  EXPECT_TRUE(sent().empty());
  // A cost of 0 can always be paid.
  data().set_currency_amount(GameCurrency::Coin, 0);
  EXPECT_TRUE(main->main_spend_can_buy(*main->main_spend_get_data_by_purchase_id(PurchaseId::Extramoves)));
  // A list bought outside a payment has no purchase to report: a warning, no message.
  main->spend_execute_list({coin(1)}, RewardId::NONE, false, true);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(log.contains("[spend] warning: no purchase message"));
}

// Five records are saved and the start-up pass decides on each. Coins go from 100 to 113 through
// 10, 1 and 2, and lives from 3 to 4. The record added with true waits for its owner, and the one
// with the unknown item is kept whole.
TEST_F(MainSpendTest, LedgerAcrossARestart) {
  const Value bad = item("crown", 1);
  main->reward_add_pending(RewardId::App_Update, "economy.reward.app_update", {coin(10)}, false);
  main->reward_add_pending(RewardId::Daily_Challenge_Day_Complete, "economy.reward.daily_challenge.day_complete",
                           {item("prebooster1", 2)}, true);
  main->reward_add_pending(RewardId::Level_Complete, "level", {coin(1), item("life", 1)}, false);
  main->reward_add_pending(RewardId::Level_Complete, "level", {coin(2)}, false);
  // Checked whole: the coins of a record with a bad item are not applied either.
  main->reward_add_pending(RewardId::Team_Help, "economy.reward.team_help", {coin(100), bad}, false);
  data().set_vi_amount(GameVirtualItem::Life, 3);
  data().next_life_at_ut = now + 600;
  // The edits above were made in memory, so they are written out before start() for the new run to
  // find them.
  main->ds.save(true);

  start();
  log.clear();
  main->spend_init_once();
  EXPECT_EQ(data().get_currency_amount(GameCurrency::Coin), 113);
  EXPECT_EQ(lives(), 4);
  EXPECT_EQ(data().next_life_at_ut, now + 600) << "the refill clock is kept";
  ASSERT_EQ(data().rewards.size(), 2u);
  EXPECT_EQ(data().rewards[0].reward_id, static_cast<int32_t>(RewardId::Daily_Challenge_Day_Complete));
  EXPECT_EQ(data().rewards[1].reward_id, static_cast<int32_t>(RewardId::Team_Help));
  EXPECT_TRUE(log.contains("pending reward Team_Help kept"));
  EXPECT_TRUE(log.contains("crown"));
  // Two records share this id and each is applied on its own; an equal id does not merge them or
  // drop one.
  EXPECT_EQ(log.count("spend_ensure_rewards_taken:: rd.reward_id: Level_Complete"), 2u);
  EXPECT_EQ(writes(), 1u) << "one write for the pass, the lives' save folded in";
  EXPECT_EQ(saved_json()["rewards"]["$values"].size(), 2u);

  // The owner applies its own record by id; the bad one stays through restarts.
  restart();
  main->spend_ensure_rewards_taken(RewardId::Daily_Challenge_Day_Complete, false);
  EXPECT_EQ(data().get_vi_amount(GameVirtualItem::Prebooster_1), 2);
  ASSERT_EQ(data().rewards.size(), 1u);
  EXPECT_EQ(saved_json()["rewards"]["$values"].size(), 1u);
  EXPECT_EQ(main->spend_state_json()["pending"], Value::parse(R"(["Team_Help"])"));
}

// 4003 has no name in RewardId, so the pending list shows it as a number, where a named id such as
// Team_Help appears as text. An item held zero times is still listed.
TEST_F(MainSpendTest, WalletState) {
  main->reward_add_pending(static_cast<RewardId>(4003), "$.events[?(@.id == 4)].stages[2]", {coin(1)}, false);
  const Value wallet = main->spend_state_json();
  EXPECT_EQ(wallet["coin"], 100);
  EXPECT_EQ(wallet["gems"], 50);
  EXPECT_EQ(wallet["money"], 0);
  EXPECT_EQ(wallet["items"]["life"], 5);
  EXPECT_EQ(wallet["items"]["extra_moves"], 0);
  EXPECT_FALSE(wallet["items"].contains("showroom_item"));
  EXPECT_EQ(wallet["pending"], Value::parse("[4003]"));
}

}  // namespace
}  // namespace Tovu

namespace Tovu {
namespace {

// The shipped configuration: every purchase id that code names has a payable entry,
// and the start-up of a save with lives missing brings them up to date.
class ShippedEconomyTest : public EconomyTest {
 protected:
  // The base class has already started with its own configuration, so the text is replaced and the
  // game restarted to read it. The path is relative: run from another directory, the file does not
  // open and the text is empty.
  ShippedEconomyTest() {
    std::ifstream in("data/_GameData/config.json");
    config_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    restart();
  }
};

// The two balances of 1000 have to cover all purchases together, since they are not topped up
// inside the loop. A new PurchaseId without a payable entry fails here under its own name.
TEST_F(ShippedEconomyTest, EveryNamedPurchaseCanBePaid) {
  data().set_currency_amount(GameCurrency::Gems, 1000);
  data().set_currency_amount(GameCurrency::Coin, 1000);
  std::vector<MHubMessage> sent;
  main->mhub_sub({}, {&sent, "record", [&sent](const MHubMessage& message) { sent.push_back(message); }});
  for (const auto& entry : enum_entries<PurchaseId>()) {
    if (entry.value == PurchaseId::ShowroomItem) continue;  // the showroom prices its own items
    const auto spend = main->main_spend_get_data_by_purchase_id(entry.value);
    ASSERT_TRUE(spend) << entry.name;
    std::string error;
    ASSERT_TRUE(main->spend_check_pack((*spend)["pack"], error)) << entry.name << ": " << error;
    EXPECT_GT(main->main_spend_get_cost(*spend), 0) << entry.name;
    EXPECT_TRUE(main->main_spend_can_buy(*spend)) << entry.name;
    main->purchase_execute_pack(*spend, PurchaseSource::Popup_Shop, "", 0, "", "", false);
  }
  EXPECT_FALSE(log.contains("[spend] error")) << "no entry is refused";
  // One message per purchase, less the one id that the loop skips.
  EXPECT_EQ(sent.size(), enum_entries<PurchaseId>().size() - 1);
}

// Two refills fell due while away, at saved and 1800 seconds later, so 2 lives become 4. The next
// is due at saved + 3600, which is 1600 seconds from now: the schedule continues from the saved
// time and does not begin again at the start.
TEST_F(ShippedEconomyTest, LivesDueWhileAwayAreGrantedAtStart) {
  data().set_vi_amount(GameVirtualItem::Life, 2);
  const int32_t saved = now - 2000;
  data().next_life_at_ut = saved;
  main->ds.save(true);
  restart();
  main->timed_vi_update(GameVirtualItem::Life);
  const Value lives = main->life_state_json();
  EXPECT_EQ(lives["count"], 4);
  EXPECT_EQ(lives["max"], 5);
  EXPECT_EQ(lives["next_life_at_ut"], saved + 3600);
  EXPECT_EQ(lives["unlimited_until_ut"], 0);
  EXPECT_EQ(main->spend_state_json()["items"]["life"], 4);
}

}  // namespace
}  // namespace Tovu
