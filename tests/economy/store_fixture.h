/*
 * Starts the economy on its own config and, on request, brings up a store on top of it. The
 * constructor makes one start without a store; start_store() then restarts, builds a new service
 * over the same store.json, lets the test script it, and only after that attaches it and runs the
 * store's initialisation. Outcomes are read in two ways: recorder() copies a callback's arguments
 * into an Answer, while gems() and parked() look at what has reached data().
 */
#pragma once
// The store tests' fixture: the economy fixture with real-money entries (some with
// an old id, one id twice, one in another case) and a scripted test store whose
// own file lives beside the save.

#include <memory>
#include <string>
#include <vector>

#include "tests/economy/economy_fixture.h"
#include "tests/support/test_store_service.h"

namespace Tovu {

// The id used twice is the old id 30012: both 30002 and 30004 carry it, in two different versions
// of "shop". Entry 30009 is the one whose currency type differs in case. Gems begin at 50, so the
// 40 of pack 30001 would bring them to 90.
inline const char* store_test_config() {
  return R"({
    "economy": {
      "currency": {"coin": {"initial": 100}, "gems": {"initial": 50}, "money": {"initial": 0}},
      "virtual_item": {
        "life": {"initial": 5, "max": 5, "refill_seconds": 1800},
        "prebooster1": {"initial": 0, "max": 5}, "prebooster2": {"initial": 0, "max": 5},
        "prebooster3": {"initial": 0, "max": 5}, "inbooster1": {"initial": 0, "max": 5},
        "inbooster2": {"initial": 0, "max": 5}, "inbooster3": {"initial": 0, "max": 5}
      },
      "spend": {
        "life_refill": {"versions": [{"purchase_id": 10001, "currency_type": "gems", "cost": 12,
                                      "pack": {"fixed": [{"type": "virtual_item", "virtual_item_type": "life",
                                                          "amount": 5}]}}]},
        "gems_small": {"versions": [{"purchase_id": 30001, "name": "small", "currency_type": "realcurrency",
                                     "cost": 199, "pack": {"fixed": [{"type": "currency", "currency_type": "gems",
                                                                     "amount": 40}]}}]},
        "odd_case": {"versions": [{"purchase_id": 30009, "name": "odd", "currency_type": "RealCurrency", "cost": 1,
                                   "pack": {"fixed": []}}]},
        "shop": {"versions": [{"bundles": [
          {"purchase_id": 30002, "old_purchase_id": 30012, "name": "big", "currency_type": "realcurrency",
           "cost": 499, "pack": {"fixed": [{"type": "currency", "currency_type": "gems", "amount": 100}]}},
          {"purchase_id": 30003, "name": "coins", "currency_type": "realcurrency", "cost": 299,
           "pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 1000}]}}]},
                              {"bundles": [
          {"purchase_id": 30004, "old_purchase_id": 30012, "name": "big again", "currency_type": "realcurrency", "cost": 499,
           "pack": {"fixed": [{"type": "currency", "currency_type": "gems", "amount": 100}]}}]}]},
        "purchase_success": {"generic_reward_info": {"header": {"text": "Thanks"}, "reward_display_type": "Items"}}
      }
    }
  })";
}

class StoreTest : public EconomyTest {
 protected:
  StoreTest() {
    config_text = store_test_config();
    start();
  }

  // A start with the store: a fresh test store over the same file, then the
  // economy's and the store's start-up steps.
  Main& start_store(bool init_fails = false) {
    restart();
    // The service is new on each call but the path is not, so a second call meets the file left by
    // the first, as after a relaunch.
    store = std::make_shared<Tovu::Test::TestStoreService>(dir.path() / "store.json");
    // Set ahead of configure_store, so a test's own script has the last word on the failure.
    if (init_fails) store->init_failure = engine::StoreInitializationFailureReason::PurchasingUnavailable;
    configure_store(*store);
    main->stv_ns.service = store;
    main->store_init_once();
    return *main;
  }
  // Stays in place between starts and is applied to each new service, so assign it before the
  // start_store() call it should affect.
  std::function<void(Tovu::Test::TestStoreService&)> configure_store = [](Tovu::Test::TestStoreService&) {};

  // calls separates an answer that never came (0) from a refusal (1 with success false) and shows
  // up a repeated callback; the other fields keep just the latest answer.
  struct Answer {
    int calls = 0;
    bool success = false;
    engine::StorePurchaseFailureReason reason = engine::StorePurchaseFailureReason::Unknown;
    std::vector<Value> items;
  };
  // The callback holds a reference, so the Answer must outlive any request that can still call
  // back.
  MainStore::StoreCallback recorder(Answer& a) {
    return [&a](bool success, engine::StorePurchaseFailureReason reason, const std::vector<Value>& items) {
      ++a.calls;
      a.success = success;
      a.reason = reason;
      a.items = items;
    };
  }
  int32_t gems() { return data().get_currency_amount(GameCurrency::Gems); }
  // Counts the entries of data().rewards that carry the Purchase_Success id; each comparison adds
  // 0 or 1.
  size_t parked() {
    size_t n = 0;
    for (const auto& r : data().rewards) n += r.reward_id == static_cast<int32_t>(RewardId::Purchase_Success);
    return n;
  }

  // Null until the first start_store(), and replaced by each later one.
  std::shared_ptr<Tovu::Test::TestStoreService> store;
};

}  // namespace Tovu
