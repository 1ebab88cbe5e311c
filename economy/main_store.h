#pragma once
// MainStore: the phone store's purchase flow. At start-up it registers every
// real-money product of the configuration and starts the store; it starts the
// player's purchases (store_buy), grants what was bought (purchase_cb: pays the
// spend entry and parks the items as a Purchase_Success record), and keeps the
// transaction ids already granted so that a purchase the store reports again is
// confirmed without a second grant. A frame task looks every five seconds for
// purchases the store still holds.
//
// Grants rest on the store's word: there is no server to check receipts. A grant
// (record, offer pair, transaction id) reaches the save file in one write before
// the store is told, so a crash either loses nothing or repeats nothing.
//
// Called by the price buttons and offer popups (store_buy), the special offers
// (store_add_special_offer_products, store_is_initialized). Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/core/task.h"
#include "engine/platform/store_service.h"

namespace Tovu {

class Main;

class MainStore {
 public:
  using PurchaseFailureReason = engine::StorePurchaseFailureReason;
  // (success, reason, the granted items; empty on failure).
  using StoreCallback = std::function<void(bool, PurchaseFailureReason, const std::vector<Value>&)>;

  struct StoreVarsNonSerializable {
    enum class InitializationStatus { Initializing = 0, Initialized = 1, Failed = 2 };
    struct Receipt {
      std::string Store;
      std::string TransactionID;
      std::string Payload;
    };
    struct PayloadAndroid {
      std::string json;
      std::string signature;
    };

    StoreCallback store_cb;
    // The running store once it reported success; null before and after a failure.
    engine::StoreService* store_controller = nullptr;
    InitializationStatus store_initialization_status = InitializationStatus::Initializing;
    bool store_is_user_transaction = false;
    // The product of the player's purchase: only its delivery ends the purchase.
    std::string store_user_product_id;
    bool store_can_make_payments_flag = false;
    std::vector<engine::StoreProductDefinition> store_configuration_builder;
    // Live value displays held still during a player's purchase.
    int32_t values_updates_suspended = 0;
    // The store; the desktop's unless one was given (tests) before start-up.
    std::shared_ptr<engine::StoreService> service;
    std::shared_ptr<engine::StoreListener> listener;
    engine::TaskHandle store_task;
  };
  StoreVarsNonSerializable stv_ns;
  using InitializationStatus = StoreVarsNonSerializable::InitializationStatus;

  static constexpr const char* STORE_NAME = "GooglePlay";

  void store_init_once();
  void store_add_product_helper(const std::string& product_id, engine::StoreProductType type);
  void store_add_product_helper(const std::string& product_id, engine::StoreProductType type,
                                std::vector<engine::StoreProductDefinition>& products);
  static std::string store_product_id_2_store_id(const std::string& product_id);
  engine::Task store_co();
  void store_add_special_offer_products(std::function<void(bool)> cb);
  void store_check_pending_transactions();
  void store_buy(int32_t product_id, StoreCallback cb);
  bool purchase_cb(const engine::StoreProduct& product, bool success, PurchaseFailureReason reason);
  void store_restore(StoreCallback cb);
  std::vector<engine::StoreProduct> store_get_products();
  bool store_is_initialized() const;
  bool store_can_make_payments() const;
  void store_log_products();

  // The store's calls into the game.
  void store_on_initialized();
  void store_on_initialize_failed(engine::StoreInitializationFailureReason reason);
  void store_on_purchase_failed(const engine::StoreProduct& product, PurchaseFailureReason reason);
  engine::StoreProcessingResult store_process_purchase(const engine::StoreProduct& product);

  static std::string store_status_name(InitializationStatus status);
  // "store" of the session state: status and product count.
  Value store_state_json();

 private:
  Main& main();
  bool store_is_confirmed(const std::string& transaction_id);
};

}  // namespace Tovu
