#pragma once
// Accessor_StoreButton: the price button of a shop card. It shows a loading
// indicator until the store has started, then the product's localized price, and
// buys the product when tapped. On the desktop the store never starts: once it has
// failed the button says "Not available" and stays disabled.
//
// Scene layout: "Button/Loading" (indicator), "Button/Text/TxtValue" (price text) and
// the first button below the component's object. Main thread.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class TemplateSchema;
class Text;
}  // namespace engine

namespace Tovu {

class Accessor_StoreButton final : public engine::Component {
  ENGINE_COMPONENT(Accessor_StoreButton)

  enum class ButtonTypes { None = 0, Product = 1, RestorePurchases = 2 };
  static constexpr const char* NOT_AVAILABLE = "Not available";

  engine::Ref<engine::Button> btn_store;
  engine::Ref<engine::Text> txt_store;
  engine::Ref<engine::GameObject> loading;
  int32_t purchase_id = 0;
  bool initialized_once = false;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  // Sells another product; its price is looked up again.
  void update_store_item(int32_t id);
  void on_click();
  // The per-frame check until the price has been looked up.
  void refresh();

 protected:
  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void update() override { refresh(); }

 private:
  bool listening_ = false;
};

// The purchase of a price button or an offer popup: input off and the blocker shown,
// then the store; success closes the top popup (button 1) and 0.5 s later presents
// "Purchase_Success", which applies the bought items; failure opens
// Shop_Purchase_Failed with the purchase id.
// From an offer popup (for_offer_popup) the popup priority engine is held during the
// half second and the offers' HUD buttons are refreshed after the presentation.
void store_button_buy(int32_t purchase_id, bool for_offer_popup = false);

void register_economy_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
