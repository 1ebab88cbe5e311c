#pragma once
// ValueRefresh: the notice that a currency or item amount changed, sent by Data's
// amount operations so that every text or icon showing the value redraws. The heads-up
// display installs its handlers at start-up; until then (and in tests) the handlers
// are whatever was installed, by default none.

#include <functional>

#include "core/game_currency.h"
#include "core/game_virtual_item.h"

namespace Tovu {

class ValueRefresh {
 public:
  using CurrencyHandler = std::function<void(GameCurrency)>;
  using ItemHandler = std::function<void(GameVirtualItem)>;

  static void currency(GameCurrency type) {
    if (currency_handler()) currency_handler()(type);
  }
  static void vi(GameVirtualItem type) {
    if (item_handler()) item_handler()(type);
  }

  // Replace the handlers and return the previous ones.
  static CurrencyHandler set_currency_handler(CurrencyHandler handler) {
    std::swap(handler, currency_handler());
    return handler;
  }
  static ItemHandler set_item_handler(ItemHandler handler) {
    std::swap(handler, item_handler());
    return handler;
  }

 private:
  static CurrencyHandler& currency_handler() {
    static CurrencyHandler handler;
    return handler;
  }
  static ItemHandler& item_handler() {
    static ItemHandler handler;
    return handler;
  }
};

}  // namespace Tovu
