/*
 * Follows a purchase or reward from its start through the goods gained to its end, and checks the
 * event sent, the running totals in the save data and the conversion value. The start opens a
 * record in spend_p, the gains add keys to it, and the end sends it and saves. Keys with a _p
 * suffix that hold totals show the state before the purchase, while the tracking records have
 * moved on by the end. Real money also moves the spend bucket and queues an event for the
 * attribution client. The last tests write the conversion value directly, field by field.
 */
#include "analytics/main_analytics_spend.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

class SpendTracking : public AnalyticsTest {
 protected:
  // A reference to the stored record, so a test can set an earlier total through it before the
  // spend starts.
  Data::Analytics::TrackingRecord& coins() {
    return Data::Analytics::get_currency_tracking_record(data().analytics.currencies, GameCurrency::Coin);
  }
  Data::Analytics::TrackingRecord& real_money() {
    return Data::Analytics::get_currency_tracking_record(data().analytics.currencies, GameCurrency::Realcurrency);
  }
  // Both are needed: the level index alone adds no level keys while another screen is active.
  void on_puzzle_screen(int32_t level_index) {
    main->pv_ns.active_screen_id = ScreenID::Puzzle;
    main->spv_ns.board.pld.level_index = level_index;
  }
  // A real-money purchase of a spend entry costing cost.
  void buy_with_money(int32_t cost, const std::string& receipt = "") {
    main->analytics_message_spend_start(GameCurrency::Realcurrency, cost, 7, 1, 1, PurchaseSource::Popup_Shop,
                                        RewardId::NONE);
    main->analytics_message_spend_currency_gained(GameCurrency::Gems, 500, true);
    main->analytics_message_spend_end(true, 1.99, "EUR", receipt);
  }
};

TEST_F(SpendTracking, RewardPackOfCoins) {
  // An earlier total of 120 tells before from after: the event must report 120, the record must
  // end at 170.
  coins().amount_r = 120;
  main->analytics_message_spend_start(nullptr, PurchaseSource::NONE, RewardId::Level_Complete);
  main->analytics_message_spend_currency_gained(GameCurrency::Coin, 50, false);
  main->analytics_message_spend_end(false, 0, "", "");
  ASSERT_EQ(sent_names(), std::vector<std::string>{"reward"});
  const Value& p = sent.back().properties;
  EXPECT_EQ(p["purchase_id"], static_cast<int32_t>(RewardId::Level_Complete));
  EXPECT_EQ(p["total_coins_p"], 120);
  EXPECT_EQ(p["amount_coins_p"], 50);
  EXPECT_TRUE(p.contains("build_number")) << "the record starts with the common properties";
  EXPECT_FALSE(p.contains("purchase_source"));
  EXPECT_EQ(coins().trx_r, 1);
  EXPECT_EQ(coins().amount_r, 170);
  const auto& core = Data::Analytics::get_currency_tracking_record(
      data().analytics.get_episode_tracking_record(Data::LevelProgressType::Core).currencies, GameCurrency::Coin);
  // The episode's record is kept apart from the overall one and did not get the 120, so it holds
  // just this reward.
  EXPECT_EQ(core.amount_r, 50);
  EXPECT_FALSE(main->ds.is_dirty) << "the end writes the save at once";
}

TEST_F(SpendTracking, ExtraMovesForGemsOnThePuzzleScreen) {
  on_puzzle_screen(41);
  // One earlier purchase in this level, so the event has to say 1 and the stored count has to
  // become 2.
  data().analytics.inc_numtrx_extra_moves_for_level_index(41);
  main->analytics_message_spend_start(GameCurrency::Gems, 900, 3, 1, 1, PurchaseSource::Popup_Out_Of_Moves,
                                      RewardId::NONE);
  // A duration of -1 means the item is not timed.
  main->analytics_message_spend_virtual_item_gained(GameVirtualItem::Extramoves, 5, -1, true, 0);
  main->analytics_message_spend_end(true, 0, "", "");
  ASSERT_EQ(sent_names(), std::vector<std::string>{"virtual_currency_spend"});
  const Value& p = sent.back().properties;
  EXPECT_EQ(p["level_numtrx_extramoves_p"], 1) << "the count before this purchase";
  EXPECT_EQ(p["num_extramoves_p"], 5);
  EXPECT_EQ(p["amount_spent"], 900);
  EXPECT_EQ(p["purchase_source"], static_cast<int32_t>(PurchaseSource::Popup_Out_Of_Moves));
  EXPECT_EQ(data().analytics.get_numtrx_extra_moves_for_level_index(41), 2);
  const auto& gems = Data::Analytics::get_currency_tracking_record(data().analytics.currencies, GameCurrency::Gems);
  EXPECT_EQ(gems.trx_spent, 1);
  EXPECT_EQ(gems.amount_spent, 900);
}

TEST_F(SpendTracking, GemsBoughtInALevelCountPerLevel) {
  on_puzzle_screen(12);
  for (int i = 0; i < 2; ++i) {
    main->analytics_message_spend_start(GameCurrency::Realcurrency, 199, 7, 1, 1, PurchaseSource::Popup_Shop,
                                        RewardId::NONE);
    main->analytics_message_spend_currency_gained(GameCurrency::Gems, 500, true);
    // Read while the spend is still open: the first round sees 0 earlier purchases in this level,
    // the second sees 1.
    EXPECT_EQ(main->av_ns.spend_p["total_diamonds_inlevel_p"], i);
    EXPECT_EQ(main->av_ns.spend_p["amount_diamonds_p"], 500);
    main->analytics_message_spend_end(true, 1.99, "EUR", "");
  }
  // The stored number counts purchases, not gems; two purchases of 500 leave 2.
  EXPECT_EQ(data().analytics.get_amount_gems_purchased_for_level_index(12), 2);
}

TEST_F(SpendTracking, RealMoneyMovesTheSpendBucketAndReachesAttribution) {
  buy_with_money(199);
  EXPECT_EQ(real_money().amount_spent, 199);
  // The spend bucket sits above the four bits of the level bucket, so shifting by 4 leaves it
  // alone.
  EXPECT_EQ(data().conversion_value >> 4, 1);
  buy_with_money(199);
  EXPECT_EQ(real_money().amount_spent, 398);
  // The bucket follows the total and not the single price: 199 + 199 = 398 is in bucket 2, while
  // another 199 taken alone would still be in bucket 1.
  EXPECT_EQ(data().conversion_value >> 4, 2);
  ASSERT_EQ(count("purchase"), 2u);
  const Value& p = last("purchase")->properties;
  EXPECT_EQ(p["iso_currency"], "EUR");
  EXPECT_DOUBLE_EQ(p["amount_spent_iso_currency"].get<double>(), 1.99);
  EXPECT_FALSE(p.contains("transaction_id")) << "no receipt, no receipt keys";
  ASSERT_TRUE(main->mmpv_ns.queued_events);
  const auto& queued = main->mmpv_ns.queued_events->back();
  EXPECT_EQ(queued.name, "af_purchase");
  EXPECT_EQ(queued.parameters->at("af_revenue"), "1.99");
}

TEST_F(SpendTracking, RevenueTextIgnoresACommaDecimalLocale) {
  // Copied into a string because a later setlocale call may overwrite the text the pointer refers
  // to.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale on this machine";
  buy_with_money(199);
  // The locale belongs to the whole process, so it is put back before the check and later tests
  // don't inherit it.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(main->mmpv_ns.queued_events->back().parameters->at("af_revenue"), "1.99");
}

TEST_F(SpendTracking, ReceiptKeysAndABrokenReceipt) {
  // JSON text nested twice: the payload is text inside the receipt, and its json field is text
  // again. The android_json key must hold that inner text with the escapes removed, not a parsed
  // object.
  const std::string payload = R"({"json": "{\"orderId\":\"GPA.1\"}", "signature": "SIG=="})";
  const Value receipt = {{"Store", "GooglePlay"}, {"TransactionID", "T-42"}, {"Payload", payload}};
  buy_with_money(199, receipt.dump());
  const Value& p = last("purchase")->properties;
  EXPECT_EQ(p["transaction_id"], "T-42");
  EXPECT_EQ(p["receipt_store"], "GooglePlay");
  EXPECT_EQ(p["receipt_payload"], payload);
  EXPECT_EQ(p["receipt_payload_android_json"], R"({"orderId":"GPA.1"})");
  EXPECT_EQ(p["receipt_payload_android_signature"], "SIG==");

  // The purchase is still reported when the receipt can't be read, just without the receipt keys.
  // This send may move the stored events, so p from above must not be used from here on.
  buy_with_money(199, "not a receipt SECRET-RECEIPT");
  const Value& broken = last("purchase")->properties;
  EXPECT_FALSE(broken.contains("transaction_id"));
  EXPECT_FALSE(broken.contains("receipt_payload"));
  EXPECT_TRUE(log.contains("[analytics] a purchase receipt is not a receipt record"));
  EXPECT_FALSE(log.contains("SECRET-RECEIPT")) << "receipts never reach the log";
  EXPECT_FALSE(log.contains("SIG=="));
}

// A timed item is reported and tracked differently from a counted one. Prebooster_2 with amount 1
// and 30 minutes reports 30 under its unlimited key and is booked on a separate item, while a
// duration of -1 reports the amount.
TEST_F(SpendTracking, ItemKeysByDuration) {
  struct Case {
    GameVirtualItem vi;
    int32_t amount;
    int32_t minutes;
    const char* key;
    int32_t value;
    GameVirtualItem tracked;
  };
  const Case cases[] = {
      {GameVirtualItem::Life, 60, 60, "num_unlimitedlives_p", 60, GameVirtualItem::Timed_Infinite_Life},
      {GameVirtualItem::Life, 2, -1, "num_lives_p", 2, GameVirtualItem::Life},
      {GameVirtualItem::Prebooster_2, 1, 30, "num_unlimited_prebooster_2_p", 30,
       GameVirtualItem::Prebooster_2_Analytics},
      {GameVirtualItem::Inbooster_3, 3, -1, "num_inbooster_3_p", 3, GameVirtualItem::Inbooster_3},
      {GameVirtualItem::Dailygift_Jackpot, 1, -1, "num_dailygiftjackpot_p", 1, GameVirtualItem::Dailygift_Jackpot},
  };
  for (const auto& c : cases) {
    // A new spend for each case, so that its key is looked up in a record that holds no other
    // case's item.
    main->analytics_message_spend_start(nullptr, PurchaseSource::NONE, RewardId::Level_Complete);
    main->analytics_message_spend_virtual_item_gained(c.vi, c.amount, c.minutes, false, 0);
    EXPECT_EQ(main->av_ns.spend_p[c.key], c.value) << c.key;
    main->analytics_message_spend_end(false, 0, "", "");
    EXPECT_GT(Data::Analytics::get_resource_tracking_record(data().analytics.resources, c.tracked).trx_r, 0) << c.key;
  }
}

TEST_F(SpendTracking, AwayFromThePuzzleScreenNoLevelKeys) {
  // The board still holds level 5, as it would after leaving a level. The active screen decides,
  // so neither the level keys nor the count for level 5 may change.
  main->spv_ns.board.pld.level_index = 5;
  main->analytics_message_spend_start(GameCurrency::Gems, 900, 3, 1, 1, PurchaseSource::Popup_Shop, RewardId::NONE);
  main->analytics_message_spend_virtual_item_gained(GameVirtualItem::Extramoves, 5, -1, true, 0);
  main->analytics_message_spend_currency_gained(GameCurrency::Gems, 10, true);
  main->analytics_message_spend_end(true, 0, "", "");
  const Value& p = last("virtual_currency_spend")->properties;
  EXPECT_FALSE(p.contains("level_numtrx_extramoves_p"));
  EXPECT_FALSE(p.contains("total_diamonds_inlevel_p"));
  EXPECT_EQ(data().analytics.get_numtrx_extra_moves_for_level_index(5), 0);
}

TEST_F(SpendTracking, NestedStartIsWarnedAndUnknownShowroomIdLoggedOnce) {
  main->analytics_message_spend_start(nullptr, PurchaseSource::NONE, RewardId::Level_Complete);
  // The second start throws away the open record, which is why the purchase_id checked below is
  // that of App_Update.
  main->analytics_message_spend_start(nullptr, PurchaseSource::NONE, RewardId::App_Update);
  EXPECT_TRUE(log.contains("[analytics] a spend started inside an open spend replaces it"));
  // Granted twice, warned about once. The unknown id is also left out of the list of items.
  for (int i = 0; i < 2; ++i) {
    main->analytics_message_spend_virtual_item_gained(GameVirtualItem::Showroom_Item, 1, -1, false, 987654);
  }
  EXPECT_EQ(log.count("showroom id 987654 has no economy item"), 1u);
  EXPECT_TRUE(main->av_ns.spend_p["showroom_elements_p"]["showroom_items"].empty());
  EXPECT_EQ(main->av_ns.spend_p["purchase_id"], static_cast<int32_t>(RewardId::App_Update));
  main->analytics_message_spend_end(false, 0, "", "");
  // The total is added by the end call, and the record can still be read after it.
  EXPECT_TRUE(main->av_ns.spend_p.contains("total_showroom_elements_p"));
}

TEST_F(SpendTracking, FailedPurchase) {
  // Needs no open spend: the failure is reported by this one call.
  main->analytics_purchase_failed("T-9", 4.99, "USD", "UserCancelled");
  ASSERT_EQ(sent_names(), std::vector<std::string>{"purchase_fail"});
  const Value& p = sent.back().properties;
  EXPECT_EQ(p["transaction_id"], "T-9");
  EXPECT_EQ(p["purchase_fail_reason"], "UserCancelled");
  EXPECT_DOUBLE_EQ(p["amount_spent_iso_currency"].get<double>(), 4.99);
}

// ---- the conversion value ----

class ConversionValue : public AnalyticsTest {};

TEST_F(ConversionValue, FieldWritesAndTheirLogLines) {
  // Level bucket 2 twice: the second write changes nothing.
  main->analytics_message_io14_conversion_value(2, 0, 4);
  EXPECT_TRUE(log.contains("[ios14-conversion] Updated conversion_value: 2"));
  main->analytics_message_io14_conversion_value(2, 0, 4);
  EXPECT_TRUE(log.contains("[ios14-conversion] Skipped sending to ad-network, because conversion value is still: 2"));
  // Core bucket 5 and spend bucket 2 make 37.
  main->analytics_message_io14_conversion_value(5, 0, 4);
  main->analytics_message_io14_conversion_value(2, 4, 2);
  EXPECT_EQ(data().conversion_value, 37);
  // 0x1A is 011010 in six binary digits, printed from the highest bit with a blank after the
  // fourth.
  EXPECT_EQ(MainAnalyticsSpend::conversion_bit_line(0x1A), "[ios14-conversion]     [0110 10]");
}

TEST_F(ConversionValue, SpendBuckets) {
  // The cases fit total / 200 rounded down, plus 1: 399 gives 1 + 1 = 2, and 400 gives 3, the most
  // that two bits hold.
  const std::pair<int32_t, uint8_t> cases[] = {{199, 1}, {200, 2}, {399, 2}, {400, 3}};
  for (const auto& [total, bucket] : cases) EXPECT_EQ(MainAnalyticsSpend::spend_bucket(total), bucket) << total;
}

TEST_F(ConversionValue, OnlyTheInstallationDayReachesThePlatform) {
  // Set by hand because no resume runs here to fill in the install record.
  data().analytics.install_date = now;
  main->analytics_message_io14_conversion_value(3, 0, 4);
  // The log keeps its earlier lines, so the absence has to be checked before the write of day 2.
  EXPECT_FALSE(log.contains("because days from install is"));
  advance(2 * 86400);
  // A different bucket than before, so the value does change and the days since install are the
  // reason for the skip.
  main->analytics_message_io14_conversion_value(4, 0, 4);
  EXPECT_TRUE(log.contains("[ios14-conversion] Skipped sending to ad-network, because days from install is: 2"));
}

}  // namespace
}  // namespace Tovu
