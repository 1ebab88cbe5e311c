/*
 * Builds the shop popup, its purchase result and the special-offer popups, and moves the shop
 * cards in and out. Preparing the shop clears both pages, plans them from the configuration and
 * instantiates the planned columns and cards; a card keeps a copy of its package data with its row
 * and column index added. Opening, switching to more offers and closing read the column index to
 * stagger the clips, so preparation must come first. The popup functions are registered by name,
 * and template buttons find their handlers through the same registry.
 */
#include "economy/shop_popup.h"

#include <algorithm>
#include <cctype>

#include "core/accessor_animation_config.h"
#include "core/call_registry.h"
#include "core/util_anim.h"
#include "economy/accessor_shop.h"
#include "economy/accessor_store_button.h"
#include "economy/main_generic_rewards.h"
#include "economy/shop_discount.h"
#include "economy/shop_layout.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/template_library.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/main.h"
#include "shell/accessor_reward.h"
#include "shell/hud_item.h"

namespace Tovu {

namespace {

constexpr const char* TAG = "[shop] ";
// Both the column positions and the width of the scrolled content come from this value, so they
// stay in step.
constexpr float COLUMN_WIDTH = 170;
constexpr float SMALL_ROW_HEIGHT = 290;
// Space before the first and after the last column, inside the scrolled content.
constexpr float PAGE_MARGIN = 15;
constexpr const char* OPEN = "Popup_Shop_Open";
constexpr const char* CLOSE = "Popup_Shop_Close";

// Finds the view inside the popup's canvas, inactive objects included; null when the canvas or the
// view is not there, which callers must test.
Accessor_PopupShop* shop_view(Main& m) {
  const size_t index = static_cast<size_t>(PopupID::Shop);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  engine::GameObject* canvas = m.main_vars_s.popup_canvases[index].get();
  return canvas ? canvas->get_component_in_children<Accessor_PopupShop>(true) : nullptr;
}

// The lookups keep a reference to m, so m must outlive the objects instantiated with them.
engine::HandlerLookup handlers_of(Main& m) {
  engine::HandlerLookup h;
  h.is_known = [&m](std::string_view name) { return m.call_registry().contains(name); };
  h.invoke = [&m](std::string_view name) { m.call_registry().call(m, name, nullptr); };
  return h;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Cards without a player or without the clip are left as they are, so a template need not carry
// the whole set of clips.
void pose_start(engine::ClipPlayer* p, const std::string& clip) {
  if (p && p->has(clip)) Util::anim_sample_zero(*p, clip);
}

// Takes the last child until none is left. The destruction must be immediate: a deferred one would
// leave the count unchanged and the loop would not end.
void destroy_children(engine::Transform* root) {
  if (!root) return;
  while (root->child_count() > 0) engine::GameObject::destroy_now(&root->child(root->child_count() - 1)->game_object());
}

// Every card of the popup, big ones first (inactive ones included).
std::vector<Accessor_PurchasableItem*> cards_of(Accessor_PopupShop& shop) {
  std::vector<Accessor_PurchasableItem*> out;
  for (auto* c : shop.game_object().get_components_in_children<Accessor_PopupShop_BigItem>(true)) out.push_back(c);
  for (auto* c : shop.game_object().get_components_in_children<Accessor_PopupShop_SmallItem>(true)) out.push_back(c);
  return out;
}

void play_later(Main& m, engine::ClipPlayer* p, const std::string& clip, double seconds) {
  if (!p || !p->has(clip)) return;
  // The card can be destroyed before the delay is over, for example when the shop is prepared
  // again. The weak reference then gives null and the clip is skipped.
  engine::Ref<engine::ClipPlayer> ref = p;
  if (engine::Engine* e = engine::Engine::current_or_null()) {
    e->scheduler().delayed_call(
        seconds,
        [ref, clip] {
          if (engine::ClipPlayer* q = ref.get()) q->play(clip);
        },
        &m, true, "shop_card_clip");
  }
}

const Accessor_AnimationConfig* anim_config(Main& m) { return m.main_vars_s.ac.get(); }

void prepare_page(Main& m, Accessor_PopupShop& shop, const std::string& layout_type, int32_t id,
                  engine::Transform* root) {
  if (!root) return;
  const std::string key = "economy.spend.shop.layout_" + layout_type + "_" + std::to_string(id);
  // These shared pointers keep the configuration values alive while the plan points into them.
  std::shared_ptr<Value> layout = m.co(key);
  std::shared_ptr<Value> packages = m.co("economy.spend.shop.packages");
  if (!layout) engine::Log::error(std::string(TAG) + "error: no layout " + key);
  ShopLayoutHooks hooks;
  hooks.should_show = [&m](ShopCustomEntry e) {
    // The registry name is made from the enum name in lower case: Event_Pack asks
    // shop_event_pack_should_show. An entry without such a call does not show.
    const std::string name = "shop_" + lower(std::string(enum_name(e))) + "_should_show";
    return m.call_registry().contains(name) && m.call_registry().call(m, name, nullptr).to_bool();
  };
  // Owns the packages that the hooks return, since the cards keep bare pointers to them. The
  // values sit behind shared pointers, so they do not move when the vector grows.
  std::vector<std::shared_ptr<Value>> held;
  hooks.get_package = [&m, &held](ShopCustomEntry e) -> const Value* {
    const std::string name = "shop_" + lower(std::string(enum_name(e))) + "_get_package";
    if (!m.call_registry().contains(name)) return nullptr;
    const CallResult r = m.call_registry().call(m, name, nullptr);
    if (!r.has_value() || !r.value().is_object()) return nullptr;
    held.push_back(std::make_shared<Value>(r.value()));
    return held.back().get();
  };
  std::vector<std::string> errors;
  // The cards point into the packages: they must outlive the plan.
  static const Value no_packages = Value::object();
  const Value& package_list = packages ? *packages : no_packages;
  const ShopPage page = shop_layout_prepare(layout.get(), package_list, hooks, errors);
  engine::Engine* engine = engine::Engine::current_or_null();
  if (!engine) return;
  engine::TemplateLibrary templates(engine->files());
  const engine::HandlerLookup handlers = handlers_of(m);
  for (size_t c = 0; c < page.columns.size(); ++c) {
    engine::GameObject* column = templates.instantiate(shop.prefab_container, root, handlers);
    if (!column) {
      // Without its column template the page ends here, while a card template that fails below
      // costs just that card.
      engine::Log::error(std::string(TAG) + "error: no column template " + shop.prefab_container);
      return;
    }
    if (auto* r = column->get_component<engine::RectTransform>()) {
      // Columns are placed by their centre: the first at 15 + 85 = 100, the second at 270, the
      // third at 440.
      r->set_anchored_position({PAGE_MARGIN + COLUMN_WIDTH * (static_cast<float>(c) + 0.5f), 0});
    }
    const auto& cards = page.columns[c];
    for (const ShopCard& card : cards) {
      engine::Log::info(std::string(TAG) + "prepare_item for layout: " + layout_type + ",  item id : " + card.id +
                        ", size: " + std::string(enum_name(card.size)));
      // The big size is tested first, so the more-offers template serves "-1" just when that item
      // is small.
      const std::string& tpl = card.size == ShopLayoutContentSize::Big ? shop.prefab_item_big
                               : card.id == "-1"                       ? shop.prefab_item_shop_more
                                                                       : shop.prefab_item_small;
      engine::GameObject* go = templates.instantiate(tpl, &column->transform(), handlers);
      Accessor_PurchasableItem* item = go ? go->get_component<Accessor_PurchasableItem>() : nullptr;
      if (!item) {
        engine::Log::error(std::string(TAG) + "error: the card template " + tpl + " has no card view");
        continue;
      }
      // A lone card is centred; of two small ones, row 0 sits at 145 and row 1 at -145.
      const float y = cards.size() == 1 ? 0 : (card.row_index == 0 ? SMALL_ROW_HEIGHT / 2 : -SMALL_ROW_HEIGHT / 2);
      if (auto* r = go->get_component<engine::RectTransform>()) r->set_anchored_position({0, y});
      // A copy, so that the index keys added below do not end up in the shared configuration.
      Value data = card.package ? *card.package : Value::object();
      // The page name is part of the key, "fixed_column_index" or "scroll_column_index"; opening
      // and closing tell the cards of the two pages apart by which key is present.
      data[layout_type + "_row_index"] = card.row_index;
      data[layout_type + "_column_index"] = card.column_index;
      engine::ClipPlayer* anim = go->get_component<engine::ClipPlayer>();
      // Holds the card in the first frame of its opening clip until popup_shop_opened or the
      // more-offers click plays it.
      pose_start(anim, OPEN);
      spend_prepare_purchasable_item(*item, data, card.id == "-1" ? -1 : card.purchase_id, true);
      if (auto* button = go->get_component_in_children<Accessor_StoreButton>(true)) {
        button->update_store_item(card.purchase_id);
      }
      if (item->txt_item_name) item->txt_item_name->set_text(data.value("name", ""));
      if (card.size == ShopLayoutContentSize::Big) {
        // The order matters: the regular pose comes first and clears what a badge may change, then
        // the badge's own pose, then the basic or welcome look. A later pose may overwrite what an
        // earlier one set.
        pose_start(anim, "ShopBundle_Reset_Regular");
        const std::string badge = data.value("badge", "");
        if (!badge.empty()) pose_start(anim, "ShopBundle_Reset_" + badge);
        pose_start(anim, shop_custom_entry_of(card.id) == ShopCustomEntry::Special_Offer_Welcome
                             ? "ShopBundle_Reset_WelcomeOffer"
                             : "ShopBundle_Reset_Basic");
      }
    }
  }
}

bool plain_name(const std::string& s) { return MainGenericRewards::generic_rewards_is_plain_name(s); }

engine::ScrollRect* scroll_view(const Accessor_PopupShop& shop) {
  return shop.content_scroll ? shop.content_scroll->get_component<engine::ScrollRect>() : nullptr;
}

// The page's content spans its columns, so the scroll view knows how far it goes.
void fit_page(engine::Transform* root, size_t columns) {
  // Three columns give a width of 2 * 15 + 3 * 170 = 540; the height is kept.
  auto* r = root ? root->game_object().get_component<engine::RectTransform>() : nullptr;
  if (!r) return;
  r->set_size_delta({2 * PAGE_MARGIN + COLUMN_WIDTH * static_cast<float>(columns), r->size_delta().y});
}

// A card is on screen when a bottom corner lies strictly inside the popup's width.
bool on_screen(const Accessor_PurchasableItem& card, const engine::RectTransform* screen) {
  const auto* r = card.game_object().get_component<engine::RectTransform>();
  // Without a rectangle to measure, the card counts as visible, so it still takes part in the
  // closing animation.
  if (!r || !screen) return true;
  engine::Vec3 corners[4];
  // The corners come in world space and are taken into the popup's own space, where its rectangle
  // is defined. A corner exactly on the edge counts as outside.
  r->world_corners(corners);
  const engine::RectF view = screen->rect();
  for (const engine::Vec3& c : {corners[0], corners[3]}) {
    const float x = screen->transform().inverse_transform_point(c).x;
    if (x > view.x && x < view.x + view.w) return true;
  }
  return false;
}

}  // namespace

// Fills one card from its package or bundle: picture, stored data, then a group per kind of
// content in pack.fixed. It first undoes the widgets and visible groups of an earlier fill, so a
// card can be filled again. An id of -1 stops after picture and data, which leaves the content
// groups hidden.
void spend_prepare_purchasable_item(Accessor_PurchasableItem& card, const Value& jo, int32_t id, bool is_shop) {
  for (engine::GameObject* group : {card.go_preboosters.get(), card.go_inboosters.get()}) {
    if (!group) continue;
    // Runs backwards because destroying a child shifts the ones after it. Children without a
    // reward view belong to the template and stay.
    for (size_t i = group->child_count(); i-- > 0;) {
      engine::GameObject* child = group->child(i);
      if (child->get_component<Accessor_Reward>()) engine::GameObject::destroy_now(child);
    }
  }
  // The groups start hidden, and the entries below switch on the ones they need; a package without
  // lives thus shows no life group.
  for (engine::GameObject* g :
       {card.go_diamond.get(), card.go_preboosters.get(), card.go_inboosters.get(), card.go_life.get()}) {
    if (g) g->set_active(false);
  }
  if (card.img_package) {
    // Shop cards and offer popups use different pictures of the same data, hence the two keys.
    const std::string name = jo.is_object() ? jo.value(is_shop ? "image_name" : "popup_image_name", "") : "";
    // The name becomes part of a resource path, so just plain names are used; an empty or refused
    // name leaves the template's sprite in place.
    if (plain_name(name)) {
      card.img_package->sprite = "Shop/" + name;
    } else if (!name.empty()) {
      engine::Log::error(std::string(TAG) + "error: picture name '" + name + "' is no plain name");
    }
  }
  // Stored before the early return, because the more-offers card also needs its column index for
  // the animations.
  card.data = jo;
  if (id == -1 || !jo.is_object()) return;
  // Data without a pack object, or without a fixed list in it, yields an empty array and so a card
  // without contents.
  const Value fixed =
      jo.contains("pack") && jo["pack"].is_object() ? jo["pack"].value("fixed", Value::array()) : Value::array();
  engine::Engine* engine = engine::Engine::current_or_null();
  auto first_text = [](engine::GameObject* g) {
    return g ? g->get_component_in_children<engine::Text>(true) : nullptr;
  };
  for (const Value& e : fixed) {
    const std::string type = e.value("type", "");
    const std::string vi = e.value("virtual_item_type", "");
    if (type == "currency" && card.go_diamond) {
      card.go_diamond->set_active(true);
      if (engine::Text* t = first_text(card.go_diamond.get())) {
        // The template's text carries the placeholder, so wording around the amount is kept; a
        // text without the placeholder stays unchanged.
        std::string text = t->text();
        const std::string key = "{DIAMOND_AMOUNT}";
        // A text amount is taken as it is, since dump would put quotes around it; a number is
        // dumped, and a missing amount gives an empty text.
        const std::string amount =
            e.contains("amount") ? (e["amount"].is_string() ? e["amount"].get<std::string>() : e["amount"].dump()) : "";
        if (const size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), amount);
        t->set_text(text);
      }
    } else if (type == "virtual_item" && (vi == "prebooster1" || vi == "prebooster2" || vi == "prebooster3" ||
                                          vi == "inbooster1" || vi == "inbooster2" || vi == "inbooster3")) {
      engine::GameObject* group = vi.starts_with("pre") ? card.go_preboosters.get() : card.go_inboosters.get();
      if (!group || !engine) continue;
      group->set_active(true);
      engine::TemplateLibrary templates(engine->files());
      if (engine::GameObject* w = templates.instantiate(card.prefab_shop_reward, &group->transform(), {})) {
        if (auto* r = w->get_component<Accessor_Reward>()) r->set_reward_record(e);
        // The count already includes the new widget: in a group without other children the first
        // lands at x -60, the second at 0 and the third at 60.
        w->transform().set_local_position({static_cast<float>(group->child_count() - 1) * 60.0f - 60.0f, 0, 0});
        w->transform().set_local_scale({0.5f, 0.5f, 1});
      }
    } else if (type == "virtual_item" && vi == "life" && card.go_life) {
      card.go_life->set_active(true);
      if (engine::Text* t = first_text(card.go_life.get())) {
        std::string text = t->text();
        const std::string key = "{LIFE_TIME}";
        if (const size_t at = text.find(key); at != std::string::npos) {
          text.replace(at, key.size(), Accessor_Reward::format_duration(e.value("duration_in_mins", 0)));
        }
        t->set_text(text);
      }
    }
  }
}

// Rebuilds both pages whenever the shop is prepared, so changed spending, offers and packages show
// up. The fixed page is made visible and the scroll page waits hidden until the more-offers click.
void popup_shop_prepare(Main& m, Value) {
  Accessor_PopupShop* shop = shop_view(m);
  if (!shop) {
    engine::Log::error(std::string(TAG) + "error: the shop popup has no Accessor_PopupShop");
    return;
  }
  if (HudItem* close = HudItem::get(HudId::Close)) {
    if (auto* b = close->game_object().get_component_in_children<engine::Button>(true)) {
      // The close button belongs to the HUD and outlives this popup; without the removal a second
      // opening would add a second listener, and one click would close twice.
      b->on_click.remove_all_listeners();
      b->on_click.add_listener([&m] { on_popup_shop_close_clicked(m); });
    }
  }
  if (shop->content_fixed) shop->content_fixed->set_active(true);
  if (shop->content_scroll) shop->content_scroll->set_active(false);
  HudItem::is_conditions_met(HudId::Panel_Gems_No_Icon, true, true);
  // The old cards must go before the new ones are made, or both sets would show and cards_of would
  // return them together.
  destroy_children(shop->container_fixed.get());
  destroy_children(shop->container_scroll.get());
  // Without saved data the total stays 0, which selects the first scroll layout.
  int32_t spent = 0;
  if (m.ds.data) {
    spent = Data::Analytics::get_currency_tracking_record(m.ds.data->analytics.currencies, GameCurrency::Realcurrency)
                .amount_spent;
  }
  prepare_page(m, *shop, "fixed", 1, shop->container_fixed.get());
  prepare_page(m, *shop, "scroll", shop_scroll_layout_id(spent), shop->container_scroll.get());
  for (engine::Transform* root : {shop->container_fixed.get(), shop->container_scroll.get()}) {
    // After the clearing above, the children of a page root are its columns, so their count gives
    // the width. A missing root counts as 0 and fit_page ignores it.
    fit_page(root, root ? root->child_count() : 0);
  }
  // The scroll page starts at its left end, at rest.
  if (auto* r = shop->container_scroll ? shop->container_scroll->game_object().get_component<engine::RectTransform>()
                                       : nullptr) {
    r->set_anchored_position({0, r->anchored_position().y});
  }
  // Leftover movement from an earlier scroll would otherwise carry the page away from its left
  // end.
  if (engine::ScrollRect* view = scroll_view(*shop)) view->stop_movement();
}

void popup_shop_opened(Main& m) {
  Accessor_PopupShop* shop = shop_view(m);
  if (!shop) return;
  const float delay = anim_config(m) ? anim_config(m)->shop_fixed_open_delay : 0.2f;
  for (Accessor_PurchasableItem* card : cards_of(*shop)) {
    // Cards of the scroll page lack this key and are skipped here; they wait for the more-offers
    // click.
    if (!card->data.is_object() || !card->data.contains("fixed_column_index")) continue;
    // Column 0 starts after one delay, column 1 after two: with 0.2 seconds that is 0.2 and 0.4.
    play_later(m, card->game_object().get_component<engine::ClipPlayer>(), OPEN,
               delay * (card->data["fixed_column_index"].get<int32_t>() + 1));
  }
}

void on_popup_shop_more_offers_clicked(Main& m) {
  Accessor_PopupShop* shop = shop_view(m);
  if (!shop) return;
  m.analytics_button_click("More_Offers");
  // The pages are switched before the clips are scheduled, so the scroll cards are active when
  // they play.
  if (shop->content_fixed) shop->content_fixed->set_active(false);
  if (shop->content_scroll) shop->content_scroll->set_active(true);
  const float delay = anim_config(m) ? anim_config(m)->shop_scroll_open_delay : 0.2f;
  for (Accessor_PurchasableItem* card : cards_of(*shop)) {
    engine::ClipPlayer* anim = card->game_object().get_component<engine::ClipPlayer>();
    // Fixed cards are put in the opening pose as well, but the test below schedules the clip just
    // for cards of the scroll page.
    pose_start(anim, OPEN);
    if (card->data.is_object() && card->data.contains("scroll_column_index")) {
      play_later(m, anim, OPEN, delay * (card->data["scroll_column_index"].get<int32_t>() + 1));
    }
  }
}

// Plays the closing clips of the visible cards from the last column to the first and closes the
// popup once they are done. Input is off in between, so a second click cannot start another close
// or reach what lies below.
void on_popup_shop_close_clicked(Main& m) {
  Accessor_PopupShop* shop = shop_view(m);
  if (!shop) {
    m.popup_close_top(0);
    return;
  }
  m.input_disable_all();
  if (engine::ScrollRect* view = scroll_view(*shop)) view->stop_movement();
  // The active page decides the delay and the index key used throughout the rest of the function.
  const bool fixed = shop->content_fixed && shop->content_fixed->active_self();
  const Accessor_AnimationConfig* ac = anim_config(m);
  const float delay = ac ? (fixed ? ac->shop_fixed_close_delay : ac->shop_scroll_close_delay) : 0.2f;
  const std::string key = fixed ? "fixed_column_index" : "scroll_column_index";
  const auto* screen = shop->game_object().get_component<engine::RectTransform>();
  std::vector<Accessor_PurchasableItem*> shown;
  for (Accessor_PurchasableItem* card : cards_of(*shop)) {
    // Cards scrolled out of view are left out: counting their columns would prolong the wait for
    // clips that nobody sees.
    if (card->game_object().active_in_hierarchy() && card->data.is_object() && card->data.contains(key) &&
        on_screen(*card, screen)) {
      shown.push_back(card);
    }
  }
  // Both ways out use this function, so input comes back on whether or not there was something to
  // animate.
  auto close_now = [&m] {
    m.input_enable_all();
    m.popup_close_top(0);
  };
  // Also guards the code below, which takes the first shown card and a minimum over the columns.
  if (shown.empty()) {
    close_now();
    return;
  }
  int32_t max_i = 0;
  int32_t min_i = INT32_MAX;
  for (auto* c : shown) {
    max_i = std::max(max_i, c->data[key].get<int32_t>());
    min_i = std::min(min_i, c->data[key].get<int32_t>());
  }
  for (auto* c : shown) {
    // The highest column goes first: for columns 0 to 2 and a delay of 0.2 the starts are 0.6, 0.4
    // and 0.2 seconds.
    play_later(m, c->game_object().get_component<engine::ClipPlayer>(), CLOSE,
               delay * (max_i - c->data[key].get<int32_t>() + 1));
  }
  // The length comes from the first big card's close clip, else the first card's.
  float length = 0;
  Accessor_PurchasableItem* timing = shown.front();
  for (auto* c : shown) {
    if (dynamic_cast<Accessor_PopupShop_BigItem*>(c)) {
      timing = c;
      break;
    }
  }
  // A card without the clip leaves the length at 0, so the popup then waits for the column delays
  // alone.
  if (engine::ClipPlayer* p = timing->game_object().get_component<engine::ClipPlayer>(); p && p->has(CLOSE)) {
    length = p->state(CLOSE)->clip().length();
  }
  if (engine::Engine* e = engine::Engine::current_or_null()) {
    // The first column starts last, after delay * (max_i - min_i + 1), and its clip must still
    // play out. With columns 0 to 2, a delay of 0.2 and a clip of 0.5 seconds the wait is 0.6 +
    // 0.5 = 1.1 seconds.
    e->scheduler().delayed_call(length + delay * (max_i - min_i + 1), close_now, &m, true, "shop_close");
  } else {
    // Without a scheduler nothing would turn input back on later, so the popup closes at once.
    close_now();
  }
}

void popup_shop_purchase_complete_prepare(Main& m, Value data) {
  const size_t index = static_cast<size_t>(PopupID::Shop_Purchase_Complete);
  engine::GameObject* canvas =
      index < m.main_vars_s.popup_canvases.size() ? m.main_vars_s.popup_canvases[index].get() : nullptr;
  auto* view = canvas ? canvas->get_component_in_children<Accessor_PopupShopPurchaseResult>(true) : nullptr;
  // The data must be a whole number, as it names the result template: 12 loads
  // PurchaseResultPrefabs/12. Other data leaves the popup as it was.
  if (!view || !view->tr_package_root || !data.is_number_integer()) return;
  destroy_children(view->tr_package_root.get());
  if (engine::Engine* e = engine::Engine::current_or_null()) {
    engine::TemplateLibrary templates(e->files());
    templates.instantiate("PurchaseResultPrefabs/" + std::to_string(data.get<int64_t>()), view->tr_package_root.get(),
                          handlers_of(m));
  }
}

// Holds the offer last prepared, as a copy, so it stays readable when the list of active offers
// changes. It is empty until an offer popup is first prepared, and callers get a reference they
// can also write.
std::optional<MainSpecialOffers::SpecialOfferDefinition>& popup_special_offer_shown() {
  static std::optional<MainSpecialOffers::SpecialOfferDefinition> sod;
  return sod;
}

// Shows one active offer: finds it by id, chooses the variant, walks to the bundles and builds one
// item per bundle with price, discount and buy button. An unknown offer, or a variant without
// bundles, closes the popup again, since nothing could be bought there.
void popup_special_offer_prepare(Main& m, Value data) {
  using Def = MainSpecialOffers::SpecialOfferDefinition;
  const int32_t id = data.is_object() ? data.value("id", -1) : -1;
  const Def* offer = nullptr;
  for (const Def& o : m.sov_ns.active_offers) {
    // The loop does not stop at a match, so of two offers with the same id the later one is used.
    if (o.id == id) offer = &o;
  }
  if (!offer) {
    engine::Log::error(std::string(TAG) + "error: no active special offer " + std::to_string(id));
    m.popup_close_top(0);
    return;
  }
  popup_special_offer_shown() = *offer;
  const PopupID popup_id =
      offer->type == Def::Type::WELCOME ? PopupID::Special_Offer1 : PopupID::Special_Offer_Seasonal;
  const size_t index = static_cast<size_t>(popup_id);
  engine::GameObject* canvas =
      index < m.main_vars_s.popup_canvases.size() ? m.main_vars_s.popup_canvases[index].get() : nullptr;
  auto* view = canvas ? canvas->get_component_in_children<Accessor_PopupSpecialOffer>(true) : nullptr;
  if (!view) {
    engine::Log::error(std::string(TAG) + "error: the offer popup has no Accessor_PopupSpecialOffer");
    return;
  }
  destroy_children(view->tr_content_root.get());
  // The variant: the player's A/B variant, or the first one outside the test.
  std::string key;
  const auto participation = m.ab_test_get_participation_data(MainABTest::ABTestType::Feature, offer->ab_test_id());
  if (participation && !participation->not_included && !participation->variant_data.is_null()) {
    // The keys of variants are text, so a variant given as a number is dumped: 2 looks up "2".
    const Value v = participation->variant_data.write();
    key = v.is_string() ? v.get<std::string>() : v.dump();
  } else if (offer->variants.is_object() && !offer->variants.empty()) {
    key = offer->variants.begin().key();
  }
  const Value* bundles = nullptr;
  // The key is tested before indexing because the test's variant may be absent from this offer;
  // bundles then stays null and the popup closes below.
  if (offer->variants.is_object() && offer->variants.contains(key)) {
    const Value& v = offer->variants[key];
    const Value* p = &v;
    // Walks down one step at a time; a missing step sets p to null and ends the walk, and the
    // result counts just when it is an array.
    for (const char* step : {"variants", "1", "versions", "1", "bundles"}) {
      p = p->is_object() && p->contains(step) ? &(*p)[step] : nullptr;
      if (!p) break;
    }
    if (p && p->is_array()) bundles = p;
  }
  if (!bundles || bundles->empty()) {
    engine::Log::error(std::string(TAG) + "error: offer " + std::to_string(id) + " variant '" + key +
                       "' has no bundles; nothing can be bought");
    m.popup_close_top(0);
    return;
  }
  engine::ClipPlayer* anim = canvas->get_component<engine::ClipPlayer>();
  // The popup has a pose per number of bundles, so three bundles ask for PopupReset_Offer_3Bundle;
  // without that clip the pose is left alone.
  pose_start(anim, "PopupReset_Offer_" + std::to_string(bundles->size()) + "Bundle");
  if (anim && anim->has("Popup_Offer_Basic")) {
    anim->state("Popup_Offer_Basic")->set_layer(10);
    anim->play("Popup_Offer_Basic");
  }
  engine::Engine* engine = engine::Engine::current_or_null();
  if (!engine) return;
  engine::TemplateLibrary templates(engine->files());
  // The list must live as long as the loop below, because the lookup returns pointers into it.
  const std::vector<engine::StoreProduct> products = m.store_get_products();
  auto product = [&products](const Value& pid) -> const engine::StoreProduct* {
    if (!pid.is_number_integer()) return nullptr;
    // The store names its products by text while bundles give numbers, so 10001 is compared as
    // "10001".
    const std::string text = std::to_string(pid.get<int64_t>());
    for (const auto& p : products) {
      if (p.definition.id == text) return &p;
    }
    return nullptr;
  };
  const bool single = bundles->size() == 1;
  for (size_t i = 0; i < bundles->size(); ++i) {
    const Value& bundle = (*bundles)[i];
    const int32_t purchase_id = bundle.value("purchase_id", -1);
    const std::string& tpl = single ? view->prefab_offer_single : view->prefab_offer;
    engine::GameObject* go = templates.instantiate(tpl, view->tr_content_root.get(), handlers_of(m));
    auto* item = go ? go->get_component<Accessor_PopupSpecialOffer_Item>() : nullptr;
    if (!item) {
      engine::Log::error(std::string(TAG) + "error: the offer item template " + tpl + " has no item view");
      continue;
    }
    if (!single) {
      if (auto* r = go->get_component<engine::RectTransform>()) {
        // The first bundle sits at y 170, the second at 0 and the third at -170.
        r->set_anchored_position({0, 170.0f - 170.0f * static_cast<float>(i)});
      }
    }
    if (view->btn_purchase_single) {
      // This button is part of the popup and keeps its listeners between openings, so the old ones
      // are removed or a click would buy again for an earlier offer. The item buttons further down
      // are new with each item and need no clearing.
      view->btn_purchase_single->on_click.remove_all_listeners();
      view->btn_purchase_single->on_click.add_listener(
          [&m, purchase_id] { on_popup_special_offer_buy_clicked(m, purchase_id); });
    }
    const engine::StoreProduct* now = product(bundle.contains("purchase_id") ? bundle["purchase_id"] : Value());
    const bool has_old = bundle.contains("old_purchase_id") && !bundle["old_purchase_id"].is_null();
    const engine::StoreProduct* old = has_old ? product(bundle["old_purchase_id"]) : nullptr;
    // Without the store (it failed to start) nothing can be bought, and the button says so.
    const bool no_store = m.stv_ns.store_initialization_status == MainStore::InitializationStatus::Failed;
    // A known product shows its price. Without one, a store that failed to start gives the
    // not-available text, and a store that is still starting gives an empty one.
    const std::string price_text = now ? now->price_text : no_store ? Accessor_StoreButton::NOT_AVAILABLE : "";
    if (view->txt_discounted_price) view->txt_discounted_price->set_text(price_text);
    if (has_old && view->txt_original_price) view->txt_original_price->set_text(old ? old->price_text : "");
    spend_prepare_purchasable_item(*item, bundle, purchase_id, false);
    if (item->txt_off) {
      std::optional<int64_t> amount;
      if (bundle.contains("discount_amount") && bundle["discount_amount"].is_number_integer()) {
        amount = bundle["discount_amount"].get<int64_t>();
      }
      // An old product that the store does not know counts as 0.0, for which no percentage can be
      // computed; the badge then falls back to discount_amount, and without that it is blank.
      const auto text = shop_discount_text(has_old ? std::optional<double>(old ? old->price : 0.0) : std::nullopt,
                                           now ? now->price : 0.0, amount);
      item->txt_off->set_text(text.value_or(""));
    }
    if (item->btn_purchase) {
      // The id is captured by value because the handler runs long after this loop has ended.
      item->btn_purchase->on_click.add_listener(
          [&m, purchase_id] { on_popup_special_offer_buy_clicked(m, purchase_id); });
    }
    if (item->txt_btn_purchase) item->txt_btn_purchase->set_text(price_text);
  }
}

void on_popup_special_offer_buy_clicked(Main&, int32_t purchase_id) { store_button_buy(purchase_id, true); }

// Registers the popup calls by name. The names must match those used by templates and callers,
// since handlers_of finds button handlers by the same text; a renamed entry compiles but is no
// longer found.
void register_shop_calls(CallRegistry<Main>& calls) {
  using F0 = std::function<void(Main&)>;
  using F1 = std::function<void(Main&, Value)>;
  // Steps without work are registered as empty functions, so a lookup of their names still
  // succeeds.
  calls.add_function<void>("popup_shop_init_once", F0([](Main&) {}));
  calls.add_function<void, Value>("popup_shop_prepare",
                                  F1([](Main& m, Value d) { popup_shop_prepare(m, std::move(d)); }));
  calls.add_function<void>("popup_shop_opened", F0([](Main& m) { popup_shop_opened(m); }));
  calls.add_function<void>("popup_shop_closed", F0([](Main&) {}));
  calls.add_function<void>("on_popup_shop_close_clicked", F0([](Main& m) { on_popup_shop_close_clicked(m); }));
  calls.add_function<void>("on_popup_shop_more_offers_clicked",
                           F0([](Main& m) { on_popup_shop_more_offers_clicked(m); }));
  calls.add_function<void>("popup_shop_purchase_complete_init_once", F0([](Main&) {}));
  calls.add_function<void, Value>("popup_shop_purchase_complete_prepare",
                                  F1([](Main& m, Value d) { popup_shop_purchase_complete_prepare(m, std::move(d)); }));
  calls.add_function<void>("popup_shop_purchase_failed_init_once", F0([](Main&) {}));
  calls.add_function<void, Value>("popup_shop_purchase_failed_prepare", F1([](Main&, Value) {}));
  calls.add_function<void>("popup_special_offer1_init_once", F0([](Main&) {}));
  calls.add_function<void>("popup_special_offer_seasonal_init_once", F0([](Main&) {}));
  calls.add_function<void, Value>("popup_special_offer1_prepare",
                                  F1([](Main& m, Value d) { popup_special_offer_prepare(m, std::move(d)); }));
  calls.add_function<void, Value>("popup_special_offer_seasonal_prepare",
                                  F1([](Main& m, Value d) { popup_special_offer_prepare(m, std::move(d)); }));
  for (const char* name : {"on_popup_shop_purchase_complete_close_clicked",
                           "on_popup_shop_purchase_failed_close_clicked", "on_popup_special_offer_close_clicked"}) {
    calls.add_function<void>(name, F0([](Main& m) { m.popup_close_top(0); }));
  }
  for (const char* name :
       {"on_popup_shop_purchase_complete_continue_clicked", "on_popup_shop_purchase_failed_continue_clicked"}) {
    calls.add_function<void>(name, F0([](Main& m) { m.popup_close_top(1); }));
  }
}

}  // namespace Tovu
