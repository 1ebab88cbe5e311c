#pragma once
// The shop popup (Shop) and its purchase result popups, called by name through the
// popup framework: preparing lays both pages out from the configuration
// (economy/shop_layout.h) as columns of big and small cards, each filled from its
// package (picture "Shop/<image_name>", name, contents) with a price button;
// opening plays the fixed page's columns in one after the other, more offers swaps
// to the scroll page, closing plays the columns out from the right.

#include <cstdint>
#include <optional>

#include "core/value.h"
#include "economy/main_special_offers.h"

namespace Tovu {

class Accessor_PurchasableItem;
class Main;
template <class Target>
class CallRegistry;

void popup_shop_prepare(Main& main, Value data);
void popup_shop_opened(Main& main);
void on_popup_shop_close_clicked(Main& main);
void on_popup_shop_more_offers_clicked(Main& main);
// Fills a card's picture and contents from a package (is_shop: "image_name", else
// the offer popups' "popup_image_name"); -1 fills the picture only.
void spend_prepare_purchasable_item(Accessor_PurchasableItem& card, const Value& store_item_jo, int32_t id,
                                    bool is_shop);
// Removes the previous result template and adds "PurchaseResultPrefabs/<id>".
void popup_shop_purchase_complete_prepare(Main& main, Value data);

// The offer popups (Special_Offer1, Special_Offer_Seasonal): data {"id": offer id}.
// The player's variant's bundles become items (one: the single template, several:
// the other), each with its picture, contents, price and discount; an offer without
// bundles closes the popup at once.
void popup_special_offer_prepare(Main& main, Value data);
void on_popup_special_offer_buy_clicked(Main& main, int32_t purchase_id);
// The offer the popup showed last (none before the first).
std::optional<MainSpecialOffers::SpecialOfferDefinition>& popup_special_offer_shown();

void register_shop_calls(CallRegistry<Main>& calls);

}  // namespace Tovu
