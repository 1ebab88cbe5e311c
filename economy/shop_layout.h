#pragma once
// The shop's page plan, built from the configuration as the shop popup lays out
// its cards: a layout ("economy.spend.shop.layout_<type>_<id>") is a list of
// element types that consume its list of items in order; a static element shows the
// first item of its size (dropping what it passes), a dynamic one shows items of its
// size while they come. Big cards take a column of their own; small cards share a
// column two by two. Custom entries (the special offers, the event pack) ask their
// hooks whether they show and which package they sell.
//
// A missing layout, package or size leaves that item out with an error line; the
// rest of the page is planned. No window or scene is needed (the "shop layout"
// command uses it as the popup does).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enum_names.h"
#include "core/value.h"

namespace Tovu {

#define QB_SHOP_LAYOUT_ELEMENT_TYPES(X) X(Small_Static, 0) X(Small_Dynamic, 1) X(Big_Static, 2) X(Big_Dynamic, 3)
QB_ENUM(ShopLayoutElementType, int32_t, QB_SHOP_LAYOUT_ELEMENT_TYPES)
#define QB_SHOP_LAYOUT_CONTENT_SIZES(X) X(Small, 0) X(Big, 1)
QB_ENUM(ShopLayoutContentSize, int32_t, QB_SHOP_LAYOUT_CONTENT_SIZES)
#define QB_SHOP_CUSTOM_ENTRIES(X) X(None, 0) X(Special_Offer_Seasonal, 1) X(Special_Offer_Welcome, 2) X(Event_Pack, 3)
QB_ENUM(ShopCustomEntry, int32_t, QB_SHOP_CUSTOM_ENTRIES)

// The real-money spend total from which the second scroll layout is used.
inline constexpr int32_t SHOP_SCROLL_LAYOUT_2_SPENT = 199;
inline int32_t shop_scroll_layout_id(int32_t real_money_spent) {
  return real_money_spent < SHOP_SCROLL_LAYOUT_2_SPENT ? 1 : 2;
}

struct ShopCard {
  std::string id;
  ShopLayoutContentSize size = ShopLayoutContentSize::Small;
  // The package shown (the configuration's object, or a custom entry's); null for
  // the more-offers card "-1".
  const Value* package = nullptr;
  int32_t purchase_id = -1;
  int32_t row_index = 0;
  int32_t column_index = 0;
};

struct ShopPage {
  std::vector<std::vector<ShopCard>> columns;
};

struct ShopLayoutHooks {
  // Whether a custom entry shows; none: it does not.
  std::function<bool(ShopCustomEntry)> should_show;
  // The package a custom entry sells; none or null: the packages' own.
  std::function<const Value*(ShopCustomEntry)> get_package;
};

// The entry an item id names, matched ignoring case ("event_pack") or by number
// ("3"); None for any other id.
ShopCustomEntry shop_custom_entry_of(std::string_view id);
// The package at <id>.variants."1".versions."1" of the packages, or null.
const Value* shop_package_of(const Value& packages, const std::string& id);

// Plans one page; each problem is appended to errors (and logged).
ShopPage shop_layout_prepare(const Value* layout, const Value& packages, const ShopLayoutHooks& hooks,
                             std::vector<std::string>& errors);

// {"fixed": [[card, ...], ...], "scroll": [...], "scroll_layout": N}; each card
// {"id", "size", "purchase_id"}.
Value shop_layout_plan_json(const Value& shop_config, int32_t real_money_spent, const ShopLayoutHooks& hooks,
                            std::vector<std::string>& errors);

}  // namespace Tovu
