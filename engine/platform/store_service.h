#pragma once
// The phone store's purchase service, narrowed to what the game uses: consumable
// products registered with store-specific ids, initialisation with the game as
// listener, the product list, starting a purchase, confirming a pending one and
// fetching more products later. The desktop build has no store and answers with
// DesktopStoreService; tests install a scripted store.
//
// Every call is on the game thread. The store calls its listener back either
// inside the call that caused it or later from update(); the listener must cope
// with both.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class StoreProductType { Consumable, NonConsumable, Subscription };
enum class StoreInitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class StorePurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};
// Whether the game has finished with a delivered purchase; Pending makes the
// store keep it and deliver it again.
enum class StoreProcessingResult { Complete, Pending };

std::string_view store_product_type_name(StoreProductType type);
std::string_view store_initialization_failure_name(StoreInitializationFailureReason reason);
std::string_view store_purchase_failure_name(StorePurchaseFailureReason reason);

struct StoreProductDefinition {
  std::string id;
  StoreProductType type = StoreProductType::Consumable;
  // Store name ("GooglePlay") to the id that store knows the product by.
  std::map<std::string, std::string> store_ids;
};

struct StoreProduct {
  StoreProductDefinition definition;
  std::string title;
  std::string description;
  std::string price_text;
  double price = 0;
  std::string iso_currency_code;
  // Set while the store holds a purchase of it.
  std::string transaction_id;
  std::string receipt;
  bool has_receipt = false;
  bool available_to_purchase = true;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  // The store is ready; products() is valid from now on.
  virtual void on_initialized() = 0;
  virtual void on_initialize_failed(StoreInitializationFailureReason reason) = 0;
  // A paid purchase: at once after buying, later, or at a later start.
  virtual StoreProcessingResult process_purchase(const StoreProduct& product) = 0;
  virtual void on_purchase_failed(const StoreProduct& product, StorePurchaseFailureReason reason) = 0;
};

class StoreService {
 public:
  virtual ~StoreService() = default;
  // Once; the listener outlives the service's use.
  virtual void initialize(StoreListener& listener, std::vector<StoreProductDefinition> products) = 0;
  virtual std::vector<StoreProduct> products() const = 0;
  // The product of that id, or null.
  virtual const StoreProduct* product(std::string_view id) const = 0;
  virtual void initiate_purchase(std::string_view product_id) = 0;
  // The game has granted a pending purchase: the store lets it go.
  virtual void confirm_pending_purchase(const StoreProduct& product) = 0;
  virtual void fetch_additional_products(std::vector<StoreProductDefinition> products, std::function<void()> success,
                                         std::function<void(StoreInitializationFailureReason)> failure) = 0;
  // Once per frame.
  virtual void update() {}
};

}  // namespace engine
