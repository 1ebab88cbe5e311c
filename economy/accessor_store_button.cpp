/*
 * Runs the store price button and the purchase it starts, and registers the economy components.
 * The button begins in a waiting state set by awake, and refresh, called on enabling and on each
 * update, polls the store until it can settle on a price or a failure text. A tap goes through
 * on_click to store_button_buy, which holds input, hands over to the store and releases input
 * again in the result callback. Registration at the end pairs each component with the setting and
 * reference names its template may use.
 */
#include "economy/accessor_store_button.h"

#include "economy/accessor_shop.h"

#include "core/util_services.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/template_schema.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {

// A missing or non-integer purchase_id, such as the text "12", keeps the current id.
void Accessor_StoreButton::apply_settings(const nlohmann::ordered_json& settings) {
  if (const auto it = settings.find("purchase_id"); it != settings.end() && it->is_number_integer()) {
    purchase_id = it->get<int32_t>();
  }
}

// Finds the child objects by path and puts the button in its waiting state: indicator on, price
// blank, taps off. Each child may be missing, so every later use tests its reference.
void Accessor_StoreButton::awake() {
  if (engine::GameObject* l = game_object().find_child("Button/Loading")) loading = l;
  if (engine::GameObject* t = game_object().find_child("Button/Text/TxtValue")) {
    txt_store = t->get_component<engine::Text>();
  }
  btn_store = game_object().get_component_in_children<engine::Button>(true);
  if (loading) loading->set_active(true);
  if (txt_store) txt_store->set_text("");
  if (btn_store) btn_store->set_interactable(false);
}

void Accessor_StoreButton::on_enable() {
  // Clearing the latch makes each enabling look up the price afresh.
  initialized_once = false;
  // Without this flag a second registration would start two purchases from one tap.
  if (btn_store && !listening_) {
    // The listener holds a Ref and tests it on each tap, so it does nothing once the Ref yields
    // null.
    engine::Ref<Accessor_StoreButton> self(this);
    btn_store->on_click.add_listener([self] {
      if (Accessor_StoreButton* b = self.get()) b->on_click();
    });
    listening_ = true;
  }
  refresh();
}

void Accessor_StoreButton::on_disable() {
  if (btn_store && listening_) btn_store->on_click.remove_all_listeners();
  // Cleared so that the next on_enable registers the listener again.
  listening_ = false;
}

void Accessor_StoreButton::update_store_item(int32_t id) {
  purchase_id = id;
  initialized_once = false;
  refresh();
}

// initialized_once is a latch: it is set on failure or once the store is ready, and later
// per-frame calls then return at once.
void Accessor_StoreButton::refresh() {
  if (initialized_once) return;
  Main* m = Main::instance;
  if (!m) return;
  if (m->stv_ns.store_initialization_status == MainStore::InitializationStatus::Failed) {
    initialized_once = true;
    if (loading) loading->set_active(false);
    if (txt_store) txt_store->set_text(NOT_AVAILABLE);
    if (btn_store) btn_store->set_interactable(false);
    return;
  }
  // Still starting: the latch stays open, so the next update tries again.
  if (!m->store_is_initialized()) return;
  initialized_once = true;
  // Depends on payments being allowed, not on the product lookup, so a price can show on a
  // disabled button.
  if (btn_store) btn_store->set_interactable(m->store_can_make_payments());
  // Store product ids are text, so purchase id 7 is matched as "7".
  const std::string id = std::to_string(purchase_id);
  for (const engine::StoreProduct& p : m->store_get_products()) {
    if (p.definition.id != id) continue;
    if (txt_store) txt_store->set_text(p.price_text);
    if (loading) loading->set_active(false);
    return;
  }
}

void Accessor_StoreButton::on_click() {
  // on_click is public, so it checks the button's state itself instead of relying on the tap
  // having been filtered.
  if (!btn_store || !btn_store->is_interactable()) return;
  store_button_buy(purchase_id);
}

void store_button_buy(int32_t purchase_id, bool for_offer_popup) {
  Main* m = Main::instance;
  if (!m) return;
  // Each outcome must undo this: failure does so in the callback, success in later().
  m->input_disable_all();
  Util::show_purchase_in_progress_blocker();
  m->store_buy(purchase_id, [m, purchase_id, for_offer_popup](bool success, MainStore::PurchaseFailureReason,
                                                              const std::vector<Value>&) {
    Util::hide_purchase_in_progress_blocker();
    if (!success) {
      m->input_enable_all();
      m->popup_open(PopupID::Shop_Purchase_Failed, Value(purchase_id), {}, std::string(), PopupSubID::None);
      return;
    }
    // The HUD state is applied before further requests are suppressed; later() allows them again.
    HudItem::apply_hvgd(m->pv_ns.hvgd_all_hidden, true);
    HudItem::suppress_apply_hvgd_requests();
    if (for_offer_popup) m->popup_priority_disable();
    m->popup_close_top(1);
    engine::Engine* e = engine::Engine::current_or_null();
    // Input, HUD requests and popup priority are released before the rewards presentation starts.
    auto later = [m, for_offer_popup] {
      m->input_enable_all();
      HudItem::allow_apply_hvgd_requests();
      if (for_offer_popup) m->popup_priority_enable();
      // A bought offer's HUD button goes away once the presentation is over.
      MainGenericRewards::Callback done;
      // For an ordinary purchase done stays empty.
      if (for_offer_popup) done = [m] { m->special_offer_update_buttons(); };
      m->generic_rewards_execute("Purchase_Success", true, true, std::move(done), std::nullopt, RewardId::NONE, {});
    };
    if (e) {
      e->scheduler().delayed_call(0.5, later, m, true, "store_button_purchase_success");
    } else {
      // With no engine there is no scheduler, so the release and the rewards run at once instead
      // of being lost.
      later();
    }
  });
}

void register_economy_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_StoreButton>();
  registry.add<Accessor_PopupShop>();
  // The shared base Accessor_PurchasableItem is not registered, only its concrete cards.
  registry.add<Accessor_PopupShop_BigItem>();
  registry.add<Accessor_PopupShop_SmallItem>();
  registry.add<Accessor_PopupShopPurchaseResult>();
  registry.add<Accessor_PopupSpecialOffer>();
  registry.add<Accessor_PopupSpecialOffer_Item>();
  // The schema is optional; the components above are registered either way.
  if (!schema) return;
  using K = engine::PropertyKind;
  schema->declare({"Accessor_StoreButton", {{"purchase_id", K::Integer}}, {}, {}, {}});
  schema->declare({"Accessor_PopupShop",
                   {{"prefab_item_big", K::Text},
                    {"prefab_item_small", K::Text},
                    {"prefab_item_shop_more", K::Text},
                    {"prefab_container", K::Text}},
                   {"content_fixed", "content_scroll", "container_fixed", "container_scroll", "anim_btn_more"},
                   {},
                   {}});
  // Both cards add no fields of their own, so one declaration serves them.
  for (const char* card : {"Accessor_PopupShop_BigItem", "Accessor_PopupShop_SmallItem"}) {
    schema->declare({card,
                     {{"prefab_shop_reward", K::Text}},
                     {"img_package", "go_diamond", "go_preboosters", "go_inboosters", "go_life", "txt_item_name"},
                     {},
                     {}});
  }
  schema->declare({"Accessor_PopupShopPurchaseResult", {}, {"tr_package_root"}, {}, {}});
  schema->declare(
      {"Accessor_PopupSpecialOffer",
       {{"prefab_offer_single", K::Text}, {"prefab_offer", K::Text}},
       {"txt_remaining_time", "txt_original_price", "txt_discounted_price", "tr_content_root", "btn_purchase_single"},
       {},
       {}});
  // Lists the six inherited card references as well as the offer item's own three.
  schema->declare({"Accessor_PopupSpecialOffer_Item",
                   {{"prefab_shop_reward", K::Text}},
                   {"img_package", "go_diamond", "go_preboosters", "go_inboosters", "go_life", "txt_item_name",
                    "txt_off", "btn_purchase", "txt_btn_purchase"},
                   {},
                   {}});
}

}  // namespace Tovu
