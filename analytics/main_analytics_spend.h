#pragma once
// MainAnalyticsSpend: the spend record around every grant of the economy. A payment
// or a reward opens the record (analytics_message_spend_start), each granted
// currency and item is reported into it and into the saved flow counters of
// Data.analytics, and the end closes it and writes the save. The record stays in
// av_ns.spend_p until the next start: the Purchase hub messages read the currency
// and purchase id of a payment from it.
//
// Called by the economy's payment and grant operations, in the order start, items,
// end. The end builds "reward", "virtual_currency_spend" or "purchase" (which also
// goes to the attribution service) from the record; a failed store purchase builds
// "purchase_fail". Receipts only ever go into the (discarded) event map.
//
// The conversion value, one saved byte for ad-network attribution, is written here
// too: the spend bucket (bits 4-5) when real money is spent, the core level bucket
// (bits 0-3) by the level flow.

#include <cstdint>
#include <string>

#include "core/game_currency.h"
#include "core/game_virtual_item.h"
#include "core/reward_id.h"
#include "core/value.h"
#include "economy/purchase_ids.h"

namespace Tovu {

class Main;

class MainAnalyticsSpend {
 public:
  // p_data: a spend entry or null; reads "currency_type", "cost", "purchase_id",
  // "variant" and "version" (0 or None when absent) and calls the second form.
  void analytics_message_spend_start(const Value* p_data, PurchaseSource p_source, RewardId reward_id);
  void analytics_message_spend_start(GameCurrency currency, int32_t cost, int32_t purchase_id, int32_t purchase_variant,
                                     int32_t purchase_version, PurchaseSource p_source, RewardId reward_id);
  // result_of_spent_or_reward: true for a bought item, false for a rewarded one.
  void analytics_message_spend_currency_gained(GameCurrency currency, int32_t amount, bool result_of_spent_or_reward);
  // duration_in_mins -1 for a count; an unlimited period of items 1..8 counts under
  // the item's timed key. id: the showroom element's id, else 0.
  void analytics_message_spend_virtual_item_gained(GameVirtualItem vi, int32_t amount, int32_t duration_in_mins,
                                                   bool result_of_spent_or_reward, int32_t id);
  void analytics_message_spend_end(bool result_of_spent_or_reward, double amount, const std::string& iso_currency,
                                   const std::string& receipt_str);
  // The real-money close: price, currency code and the receipt's keys.
  void analytics_purchase(const std::string& receipt_str, double amount, const std::string& iso_currency);
  void analytics_virtual_currency_spend();
  void analytics_reward();
  // A store purchase that failed or was cancelled.
  void analytics_purchase_failed(const std::string& transaction_id, double amount, const std::string& iso_currency,
                                 const std::string& reason);

  // Writes conversion_value into the num_bits wide field at shiftl_amount of the
  // saved byte (not clipped to the field) and offers the byte to the platform's
  // update on the day of installation.
  void analytics_message_io14_conversion_value(uint8_t conversion_value, uint8_t shiftl_amount, uint8_t num_bits);
  static constexpr uint8_t SPEND_BUCKET_SHIFT = 4;
  static constexpr uint8_t SPEND_BUCKET_BITS = 2;
  // 1 up to 199, 2 up to 399, 3 from 400 (configuration costs, not store prices).
  static uint8_t spend_bucket(int32_t amount_spent);
  // The core level bucket (bits 0-3) from the core progress index before the
  // level end advances it; a bucket of 0 writes nothing.
  void analytics_conversion_value_write_level_bucket(int32_t core_level_index);
  static uint8_t level_bucket(int32_t core_level_index);
  // "[ios14-conversion]     [bbbb bb]": bits 5..2, a blank, bits 1..0.
  static std::string conversion_bit_line(uint8_t value);

 private:
  Main& main();
};

}  // namespace Tovu
