#include "economy/main_store.h"

#include <gtest/gtest.h>

#include "tests/economy/store_fixture.h"

namespace Tovu {
namespace {

using Outcome = Tovu::Test::TestStoreService::Outcome;
using Reason = engine::StorePurchaseFailureReason;

TEST_F(StoreTest, RegistersRealMoneyProductsOnceWithOldIds) {
  start_store();
  for (const char* id : {"30001", "30002", "30012", "30003", "30004"}) {
    EXPECT_EQ(log.count(std::string("[store] add_product ") + id + " Consumable com.tovu.quenbarrow." + id), 1u) << id;
  }
  EXPECT_EQ(log.count("[store] Product 30012-big"), 1u);
  // Another case is another currency; a gems entry is no product.
  EXPECT_EQ(log.count("30009"), 0u);
  EXPECT_EQ(log.count("add_product 10001"), 0u);
  EXPECT_EQ(store->products().size(), 5u);
  EXPECT_TRUE(main->store_is_initialized());
  EXPECT_TRUE(main->store_can_make_payments());
  EXPECT_EQ(MainStore::store_product_id_2_store_id("7"), "com.tovu.quenbarrow.7");
}

TEST_F(StoreTest, BuyingBeforeOrAfterAFailedStartIsRefusedAtOnce) {
  struct Case {
    bool started;
    const char* status;
  };
  for (const Case c : {Case{false, "Initializing"}, Case{true, "Failed"}}) {
    if (c.started) {
      start_store(true);
    } else {
      restart();
    }
    Answer a;
    main->store_buy(30001, recorder(a));
    EXPECT_EQ(a.calls, 1) << c.status;
    EXPECT_FALSE(a.success);
    EXPECT_EQ(a.reason, Reason::Unknown);
    EXPECT_TRUE(a.items.empty());
    EXPECT_EQ(log.count(std::string("[store] Buy failed. ") + c.status), 1u);
    EXPECT_FALSE(main->stv_ns.store_is_user_transaction);
    EXPECT_TRUE(main->store_get_products().empty());
    Answer r;
    main->store_restore(recorder(r));
    EXPECT_EQ(r.calls, c.started ? 0 : 1) << c.status;
  }
}

TEST_F(StoreTest, CompletedPurchaseIsParkedForThePresentationAndConfirmed) {
  start_store();
  Answer a;
  main->store_buy(30002, recorder(a));
  ASSERT_EQ(a.calls, 1);
  EXPECT_TRUE(a.success);
  ASSERT_EQ(a.items.size(), 1u);
  EXPECT_EQ(a.items[0]["amount"], 100);
  // Parked, not applied: the presentation applies it.
  EXPECT_EQ(gems(), 50);
  EXPECT_EQ(parked(), 1u);
  EXPECT_EQ(data().store_data.confirmed_transactions, std::vector<std::string>{"GPA.1"});
  EXPECT_TRUE(store->pending().empty());
  EXPECT_FALSE(main->stv_ns.store_is_user_transaction);
  EXPECT_EQ(main->stv_ns.values_updates_suspended, 0);
  // The grant is on disk.
  const std::string saved = saved_json().dump();
  EXPECT_NE(saved.find("\"GPA.1\""), std::string::npos);
  EXPECT_NE(saved.find("economy.spend.purchase_success"), std::string::npos);
  main->spend_ensure_rewards_taken(RewardId::Purchase_Success, false);
  EXPECT_EQ(gems(), 150);
  EXPECT_EQ(Data::Analytics::get_currency_tracking_record(data().analytics.currencies, GameCurrency::Realcurrency)
                .amount_spent,
            499);
}

TEST_F(StoreTest, CancelledOrFailedPurchaseGrantsAndSavesNothing) {
  struct Case {
    Outcome outcome;
    Reason reason;
    Reason expected;
  };
  for (const Case c : {Case{Outcome::Cancel, Reason::Unknown, Reason::UserCancelled},
                       Case{Outcome::Fail, Reason::PaymentDeclined, Reason::PaymentDeclined}}) {
    start_store();
    store->script.push_back({c.outcome, c.reason});
    const size_t writes_before = writes();
    Answer a;
    main->store_buy(30001, recorder(a));
    EXPECT_EQ(a.calls, 1);
    EXPECT_FALSE(a.success);
    EXPECT_EQ(a.reason, c.expected);
    EXPECT_TRUE(a.items.empty());
    EXPECT_EQ(parked(), 0u);
    EXPECT_TRUE(data().store_data.confirmed_transactions.empty());
    EXPECT_EQ(writes(), writes_before);
    EXPECT_FALSE(main->stv_ns.store_is_user_transaction);
    EXPECT_EQ(main->stv_ns.values_updates_suspended, 0);
  }
}

TEST_F(StoreTest, PendingPassConfirmsKnownSkipsEmptyAndConfirmsOnlyGrants) {
  configure_store = [](Tovu::Test::TestStoreService& s) { s.deliver_pending_on_init = false; };
  start_store();
  // A known transaction, an empty id before a good one, and one whose grant fails.
  const std::string known = store->add_paid_pending("30001");
  data().store_data.confirmed_transactions.push_back(known);
  store->add_pending_without_transaction("30002");
  store->add_paid_pending("30003");
  main->store_check_pending_transactions();
  EXPECT_EQ(log.count("[store] Already confirmed. id: 30001"), 1u);
  EXPECT_EQ(log.count("[store] No transaction id. id: 30002"), 1u);
  EXPECT_EQ(log.count("[store] Confirming... id: 30003"), 1u);
  // The known one is let go without a grant; the good one after the empty id is granted
  // at once (not the player's) and let go; the empty one stays.
  EXPECT_EQ(data().get_currency_amount(GameCurrency::Coin), 1100);
  EXPECT_EQ(gems(), 50);
  EXPECT_EQ(parked(), 0u);
  ASSERT_EQ(store->pending().size(), 1u);
  EXPECT_EQ(store->pending()[0].id, "30002");
}

TEST_F(StoreTest, PendingPurchaseWhoseGrantFailsIsNotConfirmed) {
  configure_store = [](Tovu::Test::TestStoreService& s) { s.deliver_pending_on_init = false; };
  start_store();
  store->add_paid_pending("30001");
  // The entry is gone from the configuration (a bad download): no grant.
  config_text = R"({"economy": {"currency": {}, "virtual_item": {"life": {"max": 5}}, "spend": {}}})";
  main->remote_config_set_document(std::make_shared<const Value>(Value::parse(config_text)));
  main->store_check_pending_transactions();
  EXPECT_EQ(store->pending().size(), 1u);
  EXPECT_EQ(store->confirmations, 0);
  EXPECT_TRUE(data().store_data.confirmed_transactions.empty());
  EXPECT_EQ(log.count("[store] exception: no spend entry for purchase id 30001"), 1u);
}

TEST_F(StoreTest, AnotherDeliveryDuringThePlayersPurchaseIsNotThePlayers) {
  start_store();
  store->add_paid_pending("30003");
  store->script.push_back({Outcome::DeliverLater});
  Answer a;
  main->store_buy(30002, recorder(a));
  EXPECT_EQ(a.calls, 0);
  EXPECT_TRUE(main->stv_ns.store_is_user_transaction);
  // The pass waits while the player's purchase is open.
  run_seconds(6);
  EXPECT_EQ(data().get_currency_amount(GameCurrency::Coin), 100);
  store->deliver_pending();
  // The coins were applied at once and did not end the player's purchase; the
  // player's gems are parked for the presentation.
  EXPECT_EQ(data().get_currency_amount(GameCurrency::Coin), 1100);
  ASSERT_EQ(a.calls, 1);
  EXPECT_TRUE(a.success);
  EXPECT_EQ(a.items[0]["amount"], 100);
  EXPECT_EQ(parked(), 1u);
  EXPECT_EQ(gems(), 50);
  EXPECT_TRUE(store->pending().empty());
}

TEST_F(StoreTest, NonPlayersPurchaseLeavesTheParkedRecordWaiting) {
  start_store();
  Answer a;
  main->store_buy(30002, recorder(a));
  ASSERT_EQ(parked(), 1u);
  store->add_paid_pending("30001");
  run_seconds(6);
  // Applied at once; the player's record still waits for its presentation.
  EXPECT_EQ(gems(), 90);
  EXPECT_EQ(parked(), 1u);
  EXPECT_EQ(data().rewards[0].rewards[0]["amount"], 100);
}

TEST_F(StoreTest, RestoreAndRestartDeliverWhatTheStoreStillHolds) {
  start_store();
  store->script.push_back({Outcome::DeliverLater});
  Answer a;
  main->store_buy(30001, recorder(a));
  EXPECT_EQ(a.calls, 0);
  // The game ends before the store delivers; the next start gets it.
  start_store();
  EXPECT_EQ(gems(), 90);
  EXPECT_TRUE(store->pending().empty());
  // A purchase paid elsewhere comes with a restore.
  store->add_paid_pending("30001");
  store->restore();
  EXPECT_EQ(gems(), 130);
  EXPECT_TRUE(store->pending().empty());
  // Once the store has started, restore leaves the work to the pending pass.
  Answer r;
  main->store_restore(recorder(r));
  EXPECT_EQ(r.calls, 0);
  EXPECT_EQ(log.count("[store] Restore"), 1u);
}

TEST_F(StoreTest, StoreDeliveringAGrantedTransactionAgainOnlyConfirms) {
  configure_store = [](Tovu::Test::TestStoreService& s) { s.deliver_pending_on_init = false; };
  start_store();
  const std::string t = store->add_paid_pending("30001");
  data().store_data.confirmed_transactions.push_back(t);
  store->restore();
  EXPECT_EQ(gems(), 50);
  EXPECT_TRUE(store->pending().empty());
}

}  // namespace
}  // namespace Tovu
