/*
 * Answers store requests with PurchasingUnavailable through the caller's callbacks, and gives the
 * store enums their names. initialize() keeps a pointer to the listener for later purchase
 * failures, so the listener must stay alive while purchases can be initiated. The callbacks run
 * before the call that causes them returns.
 */
#include "engine/platform/desktop_store_service.h"

namespace engine {

// There is no default label, so compilers can warn when an enumerator lacks a case; the last
// return covers values outside the enum.
std::string_view store_product_type_name(StoreProductType type) {
  switch (type) {
    case StoreProductType::Consumable: return "Consumable";
    case StoreProductType::NonConsumable: return "NonConsumable";
    case StoreProductType::Subscription: return "Subscription";
  }
  return "Consumable";
}

std::string_view store_initialization_failure_name(StoreInitializationFailureReason reason) {
  switch (reason) {
    case StoreInitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case StoreInitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case StoreInitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "PurchasingUnavailable";
}

std::string_view store_purchase_failure_name(StorePurchaseFailureReason reason) {
  switch (reason) {
    case StorePurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case StorePurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case StorePurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case StorePurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case StorePurchaseFailureReason::UserCancelled: return "UserCancelled";
    case StorePurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case StorePurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case StorePurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

void DesktopStoreService::initialize(StoreListener& listener, std::vector<StoreProductDefinition>) {
  // Stored before the callback, so a purchase initiated from inside on_initialize_failed already
  // gets its answer.
  listener_ = &listener;
  listener.on_initialize_failed(StoreInitializationFailureReason::PurchasingUnavailable);
}

void DesktopStoreService::initiate_purchase(std::string_view product_id) {
  // Before initialize() there is nobody to tell, so the call does nothing.
  if (!listener_) return;
  StoreProduct product;
  product.definition.id = std::string(product_id);
  product.available_to_purchase = false;
  listener_->on_purchase_failed(product, StorePurchaseFailureReason::PurchasingUnavailable);
}

void DesktopStoreService::fetch_additional_products(std::vector<StoreProductDefinition>, std::function<void()>,
                                                    std::function<void(StoreInitializationFailureReason)> failure) {
  // The success callback is never called. failure may be empty, and calling an empty std::function
  // would throw.
  if (failure) failure(StoreInitializationFailureReason::PurchasingUnavailable);
}

}  // namespace engine
