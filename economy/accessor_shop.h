#pragma once
// The shop popup's view records: the popup with its two pages (Accessor_PopupShop),
// a card (Accessor_PurchasableItem, as a big or a small card) and the purchase
// result popup's package root. The shop popup (economy/shop_popup.h) fills them.

#include <string>

#include "core/value.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine

namespace Tovu {

class Accessor_PopupShop final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupShop)

  engine::Ref<engine::GameObject> content_fixed;
  engine::Ref<engine::GameObject> content_scroll;
  engine::Ref<engine::Transform> container_fixed;
  engine::Ref<engine::Transform> container_scroll;
  engine::Ref<engine::GameObject> anim_btn_more;
  // Templates of the cards and the column.
  std::string prefab_item_big = "Shop/Item_Big";
  std::string prefab_item_small = "Shop/Item_Small";
  std::string prefab_item_shop_more = "Shop/Item_More";
  std::string prefab_container = "Shop/Column";

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PurchasableItem : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PurchasableItem)

  engine::Ref<engine::UiImage> img_package;
  engine::Ref<engine::GameObject> go_diamond;
  engine::Ref<engine::GameObject> go_preboosters;
  engine::Ref<engine::GameObject> go_inboosters;
  engine::Ref<engine::GameObject> go_life;
  std::string prefab_shop_reward = "Rewards/Reward";
  // The card's package (a copy; the layout keys are written into it).
  Value data;
  engine::Ref<engine::Text> txt_item_name;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PopupShop_BigItem final : public Accessor_PurchasableItem {
  ENGINE_COMPONENT(Accessor_PopupShop_BigItem)
};

class Accessor_PopupShop_SmallItem final : public Accessor_PurchasableItem {
  ENGINE_COMPONENT(Accessor_PopupShop_SmallItem)
};

class Accessor_PopupShopPurchaseResult final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupShopPurchaseResult)

  engine::Ref<engine::Transform> tr_package_root;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

}  // namespace Tovu

namespace Tovu {

// A special-offer popup: its prices, the countdown and the bundle items' root.
class Accessor_PopupSpecialOffer final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupSpecialOffer)

  engine::Ref<engine::Text> txt_remaining_time;
  engine::Ref<engine::Text> txt_original_price;
  engine::Ref<engine::Text> txt_discounted_price;
  engine::Ref<engine::Transform> tr_content_root;
  engine::Ref<engine::Button> btn_purchase_single;
  std::string prefab_offer_single = "Offers/Item_Single";
  std::string prefab_offer = "Offers/Item";

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

// One bundle of an offer popup.
class Accessor_PopupSpecialOffer_Item final : public Accessor_PurchasableItem {
  ENGINE_COMPONENT(Accessor_PopupSpecialOffer_Item)

  engine::Ref<engine::Text> txt_off;
  engine::Ref<engine::Button> btn_purchase;
  engine::Ref<engine::Text> txt_btn_purchase;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

}  // namespace Tovu
