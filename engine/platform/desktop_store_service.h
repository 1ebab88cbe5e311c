#pragma once
// The desktop has no store: initialisation answers that purchasing is
// unavailable, there are no products and nothing can be bought.

#include "engine/platform/store_service.h"

namespace engine {

class DesktopStoreService final : public StoreService {
 public:
  void initialize(StoreListener& listener, std::vector<StoreProductDefinition> products) override;
  std::vector<StoreProduct> products() const override { return {}; }
  const StoreProduct* product(std::string_view) const override { return nullptr; }
  void initiate_purchase(std::string_view product_id) override;
  void confirm_pending_purchase(const StoreProduct&) override {}
  void fetch_additional_products(std::vector<StoreProductDefinition> products, std::function<void()> success,
                                 std::function<void(StoreInitializationFailureReason)> failure) override;

 private:
  StoreListener* listener_ = nullptr;
};

}  // namespace engine
