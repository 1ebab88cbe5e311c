/*
 * Connects the shop and offer view records to their template data. For each record, apply_settings
 * replaces default template names with configured ones, set_reference binds a scene object to a
 * field chosen by name, and on_cloned passes the bound references through the clone map. The field
 * and setting names compared here are the same strings that register_economy_components declares
 * in the template schema, so a rename has to be made in both places.
 */
#include "economy/accessor_shop.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace Tovu {

namespace {

// Leaves out untouched when the key is absent or its value is not a string, which is how the
// defaults in the class survive a partial settings object.
void text_setting(const nlohmann::ordered_json& s, const char* key, std::string& out) {
  if (const auto it = s.find(key); it != s.end() && it->is_string()) out = it->get<std::string>();
}

}  // namespace

void Accessor_PopupShop::apply_settings(const nlohmann::ordered_json& s) {
  text_setting(s, "prefab_item_big", prefab_item_big);
  text_setting(s, "prefab_item_small", prefab_item_small);
  text_setting(s, "prefab_item_shop_more", prefab_item_shop_more);
  text_setting(s, "prefab_container", prefab_container);
}

// The result says whether the name is known. An unknown name returns false and changes nothing.
bool Accessor_PopupShop::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "content_fixed") {
    content_fixed = &target;
  } else if (field == "content_scroll") {
    content_scroll = &target;
  } else if (field == "container_fixed") {
    // The containers are kept as transforms, while the content fields keep the object itself.
    container_fixed = &target.transform();
  } else if (field == "container_scroll") {
    container_scroll = &target.transform();
  } else if (field == "anim_btn_more") {
    anim_btn_more = &target;
  } else {
    return false;
  }
  return true;
}

// A reference field added to the class needs its own line here, otherwise it never goes through
// the clone map.
void Accessor_PopupShop::on_cloned(const engine::CloneMap& map) {
  content_fixed = map.remap(content_fixed.get());
  content_scroll = map.remap(content_scroll.get());
  container_fixed = map.remap(container_fixed.get());
  container_scroll = map.remap(container_scroll.get());
  anim_btn_more = map.remap(anim_btn_more.get());
}

void Accessor_PurchasableItem::apply_settings(const nlohmann::ordered_json& s) {
  text_setting(s, "prefab_shop_reward", prefab_shop_reward);
}

// The big and small cards inherit this binding unchanged. For img_package and txt_item_name the
// target is the object carrying the component, and the component is what gets stored; true is
// returned for a known name without testing that lookup.
bool Accessor_PurchasableItem::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "img_package") {
    img_package = target.get_component<engine::UiImage>();
  } else if (field == "go_diamond") {
    go_diamond = &target;
  } else if (field == "go_preboosters") {
    go_preboosters = &target;
  } else if (field == "go_inboosters") {
    go_inboosters = &target;
  } else if (field == "go_life") {
    go_life = &target;
  } else if (field == "txt_item_name") {
    txt_item_name = target.get_component<engine::Text>();
  } else {
    return false;
  }
  return true;
}

// Only object references are remapped; data and prefab_shop_reward are plain values and hold none.
void Accessor_PurchasableItem::on_cloned(const engine::CloneMap& map) {
  img_package = map.remap(img_package.get());
  go_diamond = map.remap(go_diamond.get());
  go_preboosters = map.remap(go_preboosters.get());
  go_inboosters = map.remap(go_inboosters.get());
  go_life = map.remap(go_life.get());
  txt_item_name = map.remap(txt_item_name.get());
}

bool Accessor_PopupShopPurchaseResult::set_reference(std::string_view field, engine::GameObject& target) {
  if (field != "tr_package_root") return false;
  tr_package_root = &target.transform();
  return true;
}

void Accessor_PopupShopPurchaseResult::on_cloned(const engine::CloneMap& map) {
  tr_package_root = map.remap(tr_package_root.get());
}

void Accessor_PopupSpecialOffer::apply_settings(const nlohmann::ordered_json& s) {
  text_setting(s, "prefab_offer_single", prefab_offer_single);
  text_setting(s, "prefab_offer", prefab_offer);
}

// The three texts and the button are looked up as components on the target, while tr_content_root
// takes the target's transform.
bool Accessor_PopupSpecialOffer::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "txt_remaining_time") {
    txt_remaining_time = target.get_component<engine::Text>();
  } else if (field == "txt_original_price") {
    txt_original_price = target.get_component<engine::Text>();
  } else if (field == "txt_discounted_price") {
    txt_discounted_price = target.get_component<engine::Text>();
  } else if (field == "tr_content_root") {
    tr_content_root = &target.transform();
  } else if (field == "btn_purchase_single") {
    btn_purchase_single = target.get_component<engine::Button>();
  } else {
    return false;
  }
  return true;
}

void Accessor_PopupSpecialOffer::on_cloned(const engine::CloneMap& map) {
  txt_remaining_time = map.remap(txt_remaining_time.get());
  txt_original_price = map.remap(txt_original_price.get());
  txt_discounted_price = map.remap(txt_discounted_price.get());
  tr_content_root = map.remap(tr_content_root.get());
  btn_purchase_single = map.remap(btn_purchase_single.get());
}

bool Accessor_PopupSpecialOffer_Item::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "txt_off") {
    txt_off = target.get_component<engine::Text>();
  } else if (field == "btn_purchase") {
    btn_purchase = target.get_component<engine::Button>();
  } else if (field == "txt_btn_purchase") {
    txt_btn_purchase = target.get_component<engine::Text>();
  } else {
    // Names not matched above fall through to the card's fields: "go_life" is bound by the base
    // class, and a name unknown to both still returns false.
    return Accessor_PurchasableItem::set_reference(field, target);
  }
  return true;
}

void Accessor_PopupSpecialOffer_Item::on_cloned(const engine::CloneMap& map) {
  // This override replaces the card's version, so without the base call the six inherited
  // references would not be remapped.
  Accessor_PurchasableItem::on_cloned(map);
  txt_off = map.remap(txt_off.get());
  btn_purchase = map.remap(btn_purchase.get());
  txt_btn_purchase = map.remap(txt_btn_purchase.get());
}

}  // namespace Tovu
