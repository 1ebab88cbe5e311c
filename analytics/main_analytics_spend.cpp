/*
 * Builds one event map per grant in av_ns.spend_p and raises the saved counters of spent and
 * gained amounts beside it. The start replaces the map with fresh user properties and, when save
 * data exists, fills in zero amounts and the totals so far. The gained calls then write amounts
 * and append showroom elements, so they have to follow the start. The end saves, adds level keys
 * and picks the event from its flag and the map's currency_id. A real-money start also updates the
 * conversion byte, through the same bit-field writer that the level bucket uses.
 */
#include "analytics/main_analytics_spend.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "analytics/main_analytics_level.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

using engine::Log;

namespace {

using TrackingRecord = Data::Analytics::TrackingRecord;

// The sum is formed in 64 bits and then limited to the 32-bit range, so a saved counter sticks at
// its limit and does not wrap: 2147483647 plus 1 stays 2147483647.
int32_t add_clamped(int32_t a, int64_t b) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{a} + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A missing key and a value of another type both read as 0, so 3.5 or the text "5" gives 0 and a
// caller cannot tell that from a stored 0.
int32_t int_member(const Value& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number_integer() ? it->get<int32_t>() : 0;
}

// The overall record and those of the Core and Event progress types, which every
// grant and spend change alike.
template <class Key, class Get>
void for_each_record(Data::Analytics& a, Key key, Get get) {
  get(a, key);
  get(a.get_episode_tracking_record(Data::LevelProgressType::Core), key);
  get(a.get_episode_tracking_record(Data::LevelProgressType::Event), key);
}

// The trx field counts calls and the amount field counts units: a gain of 5 adds 1 to the first
// and 5 to the second. Bought gains go to the _p pair and rewarded ones to the _r pair, so the two
// never mix.
void count_gain(TrackingRecord& r, int32_t amount, bool purchased) {
  if (purchased) {
    r.trx_p = add_clamped(r.trx_p, 1);
    r.amount_p = add_clamped(r.amount_p, amount);
  } else {
    r.trx_r = add_clamped(r.trx_r, 1);
    r.amount_r = add_clamped(r.amount_r, amount);
  }
}

// One row ties a tracked currency or item to its two keys in the spend event. The number in value
// only has meaning together with the currency flag, because the two enums are numbered
// independently.
struct TotalKey {
  // Holds what the current grant gives; the start sets it to 0 and the gained calls overwrite it.
  const char* amount_key;
  // Holds what the saved counters stood at before the grant.
  const char* total_key;
  bool currency;
  int32_t value;  // GameCurrency or GameVirtualItem
};

// Both enums are cast to int32_t so that one field type can hold either in the table below.
constexpr auto C = [](GameCurrency c) { return static_cast<int32_t>(c); };
constexpr auto V = [](GameVirtualItem v) { return static_cast<int32_t>(v); };

// The start walks all rows, and gained_key searches the item rows, so a new item row gets its
// zero, its total and its amount from one entry. The array size must match the number of rows: a
// larger size would leave rows with null keys, which the start would then use as map keys.
const std::array<TotalKey, 21> TOTAL_KEYS = {{
    {"amount_coins_p", "total_coins_p", true, C(GameCurrency::Coin)},
    {"amount_money_p", "total_money_p", true, C(GameCurrency::Money)},
    {"amount_diamonds_p", "total_diamonds_p", true, C(GameCurrency::Gems)},
    {"num_lives_p", "total_lives_p", false, V(GameVirtualItem::Life)},
    {"num_unlimitedlives_p", "total_unlimitedlives_p", false, V(GameVirtualItem::Timed_Infinite_Life)},
    {"num_prebooster_1_p", "total_prebooster_1_p", false, V(GameVirtualItem::Prebooster_1)},
    {"num_prebooster_2_p", "total_prebooster_2_p", false, V(GameVirtualItem::Prebooster_2)},
    {"num_prebooster_3_p", "total_prebooster_3_p", false, V(GameVirtualItem::Prebooster_3)},
    {"num_inbooster_1_p", "total_inbooster_1_p", false, V(GameVirtualItem::Inbooster_1)},
    {"num_inbooster_2_p", "total_inbooster_2_p", false, V(GameVirtualItem::Inbooster_2)},
    {"num_inbooster_3_p", "total_inbooster_3_p", false, V(GameVirtualItem::Inbooster_3)},
    {"num_unlimited_prebooster_1_p", "total_unlimited_prebooster_1_p", false,
     V(GameVirtualItem::Prebooster_1_Analytics)},
    {"num_unlimited_prebooster_2_p", "total_unlimited_prebooster_2_p", false,
     V(GameVirtualItem::Prebooster_2_Analytics)},
    {"num_unlimited_prebooster_3_p", "total_unlimited_prebooster_3_p", false,
     V(GameVirtualItem::Prebooster_3_Analytics)},
    {"num_unlimited_inbooster_1_p", "total_unlimited_inbooster_1_p", false, V(GameVirtualItem::Inbooster_1_Analytics)},
    {"num_unlimited_inbooster_2_p", "total_unlimited_inbooster_2_p", false, V(GameVirtualItem::Inbooster_2_Analytics)},
    {"num_unlimited_inbooster_3_p", "total_unlimited_inbooster_3_p", false, V(GameVirtualItem::Inbooster_3_Analytics)},
    {"num_extra_starting_moves_p", "total_extra_starting_moves_p", false, V(GameVirtualItem::Extra_Starting_Moves)},
    {"num_double_rewards_p", "total_double_rewards_p", false, V(GameVirtualItem::DoubleRewards_Analytics)},
    {"num_extramoves_p", "total_extramoves_p", false, V(GameVirtualItem::Extramoves)},
    {"num_dailygiftjackpot_p", "total_dailygiftjackpot_p", false, V(GameVirtualItem::Dailygift_Jackpot)},
}};

// The spend record's key of a granted item (by tracked item), or null.
const char* gained_key(GameVirtualItem tracked) {
  for (const auto& k : TOTAL_KEYS) {
    // Currency rows are skipped because a currency and an item may share the same number.
    if (!k.currency && k.value == static_cast<int32_t>(tracked)) return k.amount_key;
  }
  // Null tells the caller that the item has no amount key, as with the showroom kinds, which are
  // kept in lists.
  return nullptr;
}

// The loaded level's index while the puzzle screen is active.
std::optional<int32_t> puzzle_level_index(Main& m) {
  if (m.pv_ns.active_screen_id != ScreenID::Puzzle) return std::nullopt;
  // Callers test whether an index is present and not its value, so index 0 counts as a level like
  // any other.
  return m.spv_ns.board.pld.level_index;
}

// The level in which the spend happened, from the level-start and level-complete
// keys of a won level; nothing without a loaded level.
void add_level_keys(Main& m, Value& p) {
  // The level parameters go into a scratch map first, so that only the keys picked below reach the
  // spend event.
  Value level = m.analytics_prepare_user_properties();
  m.analytics_puzzle_add_level_start_parameters(level);
  m.analytics_puzzle_add_level_complete_parameters(true, level, {}, {});
  if (!analytics_level_is_loaded(m)) return;
  const auto copy = [&](std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
      // A key the level did not produce is passed over, so the event has no entry for it, not a
      // null one.
      if (const auto it = level.find(k); it != level.end()) p[k] = *it;
    }
  };
  copy({"num_moves_s", "target_1_name", "num_target_1_s", "target_2_name", "num_target_2_s", "target_3_name",
        "num_target_3_s", "target_4_name", "num_target_4_s"});
  // An extra-moves purchase has already written its count by now, since the end runs after the
  // gained calls. The 0 is only for spends without one.
  if (!p.contains("level_numtrx_extramoves_p")) p["level_numtrx_extramoves_p"] = 0;
  copy({"target_all_050", "target_all_066", "target_all_075", "target_1_last5", "target_2_last5", "target_3_last5",
        "target_4_last5", "target_all_last5", "target_1_last", "target_2_last", "target_3_last", "target_4_last",
        "target_all_last"});
}

// Each distinct message once per run: the data behind it is the same every time.
void log_once(const std::string& message) {
  static std::set<std::string> logged;
  // insert reports true only for a text not yet in the set. As the message includes the id, each
  // showroom id gets its own single warning.
  if (logged.insert(message).second) Log::warning(message);
}

std::string string_member(const Value& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The store's receipt record {Store, TransactionID, Payload} and, inside Payload,
// {json, signature}. The texts go only into the event map, never to a log.
void add_receipt_keys(Value& p, const std::string& receipt_str) {
  // Parsing with exceptions turned off gives a discarded value for malformed text. That is not an
  // object, so the check below catches it together with records that lack a key.
  const Value receipt = Value::parse(receipt_str, nullptr, false);
  if (!receipt.is_object() || !receipt.contains("Store") || !receipt.contains("TransactionID")) {
    Log::warning("[analytics] a purchase receipt is not a receipt record; its keys are left out");
    return;
  }
  p["transaction_id"] = string_member(receipt, "TransactionID");
  p["receipt_store"] = string_member(receipt, "Store");
  const std::string payload = string_member(receipt, "Payload");
  p["receipt_payload"] = payload;
  // Payload is a string that may itself contain JSON, hence the second parse. If it is not a JSON
  // object, only the raw text is kept, and the two android keys are not added.
  const Value android = Value::parse(payload, nullptr, false);
  if (android.is_object()) {
    p["receipt_payload_android_json"] = string_member(android, "json");
    p["receipt_payload_android_signature"] = string_member(android, "signature");
  }
}

}  // namespace

// The downcast holds only while this object is the base part of a Main; a MainAnalyticsSpend
// created on its own must not call it.
Main& MainAnalyticsSpend::main() { return static_cast<Main&>(*this); }

// Null or non-object data still opens a spend, with currency None and zeros. The same defaults
// apply key by key, so a currency name that the mapping does not know leaves None while the cost
// is still read.
void MainAnalyticsSpend::analytics_message_spend_start(const Value* p_data, PurchaseSource p_source,
                                                       RewardId reward_id) {
  GameCurrency currency = GameCurrency::None;
  int32_t cost = 0, purchase_id = 0, variant = 0, version = 0;
  if (p_data && p_data->is_object()) {
    if (const auto it = p_data->find("currency_type"); it != p_data->end() && it->is_string()) {
      const auto& names = main().main_vars_ns.config_currency_to_game_currency_mapping;
      if (const auto found = names.find(it->get<std::string>()); found != names.end()) currency = found->second;
    }
    cost = int_member(*p_data, "cost");
    purchase_id = int_member(*p_data, "purchase_id");
    variant = int_member(*p_data, "variant");
    version = int_member(*p_data, "version");
  }
  analytics_message_spend_start(currency, cost, purchase_id, variant, version, p_source, reward_id);
}

// A source of NONE marks a reward, and any other source a purchase. Only a purchase raises the
// spent counters and writes the source, currency and cost keys; a reward puts its reward id under
// purchase_id instead.
void MainAnalyticsSpend::analytics_message_spend_start(GameCurrency currency, int32_t cost, int32_t purchase_id,
                                                       int32_t purchase_variant, int32_t purchase_version,
                                                       PurchaseSource p_source, RewardId reward_id) {
  Value& p = main().av_ns.spend_p;
  // Only the open map is lost here. Counters that the earlier spend has already raised keep their
  // new values.
  if (main().av_ns.spend_open) Log::warning("[analytics] a spend started inside an open spend replaces it");
  main().av_ns.spend_open = true;
  // p is a reference to the stored map, so this assignment drops every key of the previous spend,
  // and all the writes below must come after it.
  p = main().analytics_prepare_user_properties();
  const bool purchase = p_source != PurchaseSource::NONE;
  if (!purchase) p["purchase_id"] = static_cast<int32_t>(reward_id);
  const auto& data = main().ds.data;
  if (purchase) {
    if (data) {
      // The overall, Core and Event records each get one more transaction and the full cost.
      for_each_record(data->analytics, currency, [cost](auto& holder, GameCurrency c) {
        TrackingRecord& r = Data::Analytics::get_currency_tracking_record(holder.currencies, c);
        r.trx_spent = add_clamped(r.trx_spent, 1);
        r.amount_spent = add_clamped(r.amount_spent, cost);
      });
      // Gems are also added to the puzzle's own tally, but only while the puzzle screen is active.
      if (currency == GameCurrency::Gems && puzzle_level_index(main())) main().av_ns.ppa.amount_gems_spent += cost;
      if (currency == GameCurrency::Realcurrency) {
        // The total is read after the counters were raised, so it includes this cost. With 150
        // spent before and a cost of 100 it is 250, which gives bucket 2, stored as 32 in the
        // byte.
        const int32_t total =
            Data::Analytics::get_currency_tracking_record(data->analytics.currencies, currency).amount_spent;
        main().analytics_message_io14_conversion_value(spend_bucket(total), SPEND_BUCKET_SHIFT, SPEND_BUCKET_BITS);
      }
    }
    p["purchase_source"] = static_cast<int32_t>(p_source);
    p["purchase_id"] = purchase_id;
    p["purchase_variant"] = purchase_variant;
    p["purchase_version"] = purchase_version;
    // The end reads this key back to tell a real-money purchase from a virtual currency spend.
    p["currency_id"] = static_cast<int32_t>(currency);
    p["amount_spent"] = cost;
  }
  // Without save data there are no counters to read, so the map goes on without the zero amounts,
  // the totals and the showroom lists.
  if (!data) return;
  // What the player had gained before this grant, bought or rewarded as this one is.
  auto& a = data->analytics;
  for (const auto& k : TOTAL_KEYS) {
    const TrackingRecord& r =
        k.currency ? Data::Analytics::get_currency_tracking_record(a.currencies, static_cast<GameCurrency>(k.value))
                   : Data::Analytics::get_resource_tracking_record(a.resources, static_cast<GameVirtualItem>(k.value));
    // Every amount key starts at 0, so the event also names what this grant did not contain.
    p[k.amount_key] = 0;
    // With 30 coins bought and 500 rewarded so far, a purchase reports 30 here and a reward
    // reports 500, under the same key.
    p[k.total_key] = purchase ? r.amount_p : r.amount_r;
  }
  const auto total = [&](GameVirtualItem v) {
    const TrackingRecord& r = Data::Analytics::get_resource_tracking_record(a.resources, v);
    return purchase ? r.amount_p : r.amount_r;
  };
  // Each inner pair starts with a string, so the braces build an object of four empty lists. They
  // are present even when the grant has no showroom element.
  p["showroom_elements_p"] = {{"unlocked_category_ids", Value::array()},
                              {"unlocked_subcategory_ids", Value::array()},
                              {"unlocked_showroom_items", Value::array()},
                              {"showroom_items", Value::array()}};
  p["total_showroom_elements_p"] = {
      {"total_unlocked_categories", total(GameVirtualItem::Showroom_Category_Unlock)},
      {"total_unlocked_subcategories", total(GameVirtualItem::Showroom_Subcategory_Unlock)},
      {"total_unlocked_showroom_items", total(GameVirtualItem::Showroom_Item_Unlock)},
      {"total_showroom_items", total(GameVirtualItem::Showroom_Item)}};
}

// The counters are raised for whatever currency is passed, while the map only has keys for coins,
// money and gems. The start must have run already, or the totals in the map would include this
// gain.
void MainAnalyticsSpend::analytics_message_spend_currency_gained(GameCurrency currency, int32_t amount,
                                                                 bool result_of_spent_or_reward) {
  if (const auto& data = main().ds.data) {
    for_each_record(data->analytics, currency, [&](auto& holder, GameCurrency c) {
      count_gain(Data::Analytics::get_currency_tracking_record(holder.currencies, c), amount,
                 result_of_spent_or_reward);
    });
  }
  Value& p = main().av_ns.spend_p;
  if (result_of_spent_or_reward && currency == GameCurrency::Gems) {
    if (const auto level = puzzle_level_index(main()); level && main().ds.data) {
      auto& a = main().ds.data->analytics;
      // Read before the increment on the next line, so the event shows the level's figure without
      // the present purchase.
      p["total_diamonds_inlevel_p"] = a.get_amount_gems_purchased_for_level_index(*level);
      a.inc_amount_gems_purchased_for_level_index(*level);
      p["amount_diamonds_p"] = amount;
      return;
    }
  }
  switch (currency) {
    case GameCurrency::Coin: p["amount_coins_p"] = amount; break;
    case GameCurrency::Money: p["amount_money_p"] = amount; break;
    case GameCurrency::Gems: p["amount_diamonds_p"] = amount; break;
    default: break;
  }
}

// Works with two forms of the item: vi as it was granted, and tracked, which get_vi_for_analytics
// derives from vi and the duration. Counters, showroom lists and amount keys go by tracked, the
// puzzle tallies by vi.
void MainAnalyticsSpend::analytics_message_spend_virtual_item_gained(GameVirtualItem vi, int32_t amount,
                                                                     int32_t duration_in_mins,
                                                                     bool result_of_spent_or_reward, int32_t id) {
  const GameVirtualItem tracked = main().get_vi_for_analytics(vi, duration_in_mins);
  if (const auto& data = main().ds.data) {
    for_each_record(data->analytics, tracked, [&](auto& holder, GameVirtualItem v) {
      count_gain(Data::Analytics::get_resource_tracking_record(holder.resources, v), amount, result_of_spent_or_reward);
    });
  }
  Value& p = main().av_ns.spend_p;
  if (result_of_spent_or_reward && puzzle_level_index(main())) {
    // These tallies compare vi, so a timed grant of a booster raises the same tally as a counted
    // one. They go up by one per call, whatever the amount.
    auto& ppa = main().av_ns.ppa;
    if (vi == GameVirtualItem::Inbooster_1) ++ppa.numtrx_inbooster_p[0];
    if (vi == GameVirtualItem::Inbooster_2) ++ppa.numtrx_inbooster_p[1];
    if (vi == GameVirtualItem::Inbooster_3) ++ppa.numtrx_inbooster_p[2];
    if (vi == GameVirtualItem::Extramoves) ++ppa.numtrx_extramoves_p;
  }
  if (result_of_spent_or_reward && vi == GameVirtualItem::Extramoves && main().ds.data) {
    if (const auto level = puzzle_level_index(main())) {
      auto& a = main().ds.data->analytics;
      // As with gems, the level's count is read before it is raised, so this purchase is not part
      // of the reported number.
      p["level_numtrx_extramoves_p"] = a.get_numtrx_extra_moves_for_level_index(*level);
      a.inc_numtrx_extra_moves_for_level_index(*level);
    }
  }
  const auto showroom_item = [&](const char* list) {
    // An id without an economy item is kept out of the list, although the counters above have
    // already taken the gain. The check comes before the helper is asked to describe the item.
    if (!main().economy_get_item(id)) {
      log_once("[analytics] showroom id " + std::to_string(id) + " has no economy item; left out of the spend");
      return;
    }
    p["showroom_elements_p"][list].push_back(main().analytics_showroom_item_helper(id).to_value());
  };
  // Showroom kinds return from here because they are lists in the map. Unlocked categories and
  // subcategories are stored as bare ids, items as full records.
  switch (tracked) {
    case GameVirtualItem::Showroom_Category_Unlock:
      p["showroom_elements_p"]["unlocked_category_ids"].push_back(id);
      return;
    case GameVirtualItem::Showroom_Subcategory_Unlock:
      p["showroom_elements_p"]["unlocked_subcategory_ids"].push_back(id);
      return;
    case GameVirtualItem::Showroom_Item_Unlock: showroom_item("unlocked_showroom_items"); return;
    case GameVirtualItem::Showroom_Item: showroom_item("showroom_items"); return;
    default: break;
  }
  const char* key = gained_key(tracked);
  // Items without a key are still counted above; only the event leaves them out.
  if (!key) return;
  // Periods count their minutes; a timed key reported as a count reads -1, as sent.
  const bool timed = main().is_timed_vi(tracked);
  // A timed item granted once for 30 minutes writes 30 here, while its counters went up by an
  // amount of 1.
  p[key] = timed ? duration_in_mins : amount;
}

void MainAnalyticsSpend::analytics_message_spend_end(bool result_of_spent_or_reward, double amount,
                                                     const std::string& iso_currency, const std::string& receipt_str) {
  Main& m = main();
  // Saving comes first, so the raised counters are written before an event is built from them.
  m.ds.save(true);
  m.av_ns.spend_open = false;
  Value& p = m.av_ns.spend_p;
  add_level_keys(m, p);
  // The flag is tested before the currency because a reward's map has no currency_id, which would
  // read as 0.
  if (!result_of_spent_or_reward) {
    analytics_reward();
  } else if (int_member(p, "currency_id") == static_cast<int32_t>(GameCurrency::Realcurrency)) {
    analytics_purchase(receipt_str, amount, iso_currency);
  } else {
    analytics_virtual_currency_spend();
  }
}

// Adds the price and receipt keys to the open map, sends it, and then reports price and currency
// code to the attribution side. A receipt that cannot be read only costs its own keys; both
// reports still go out.
void MainAnalyticsSpend::analytics_purchase(const std::string& receipt_str, double amount,
                                            const std::string& iso_currency) {
  Main& m = main();
  Value& p = m.av_ns.spend_p;
  p["iso_currency"] = iso_currency;
  p["amount_spent_iso_currency"] = amount;
  // An empty receipt is skipped here, since parsing it would only log the warning about an
  // unusable record.
  if (!receipt_str.empty()) add_receipt_keys(p, receipt_str);
  m.analytics_send_event("purchase", p);
  m.mmp_send_purchase_event(amount, iso_currency);
}

void MainAnalyticsSpend::analytics_virtual_currency_spend() {
  main().analytics_send_event("virtual_currency_spend", main().av_ns.spend_p);
}

void MainAnalyticsSpend::analytics_reward() { main().analytics_send_event("reward", main().av_ns.spend_p); }

void MainAnalyticsSpend::analytics_purchase_failed(const std::string& transaction_id, double amount,
                                                   const std::string& iso_currency, const std::string& reason) {
  // A local map is used, so the record in spend_p keeps its contents when a store purchase fails.
  Value p = main().analytics_prepare_user_properties();
  p["transaction_id"] = transaction_id;
  p["iso_currency"] = iso_currency;
  p["amount_spent_iso_currency"] = amount;
  p["purchase_fail_reason"] = reason;
  main().analytics_send_event("purchase_fail", p);
}

// The new byte is stored first, then compared, saved and perhaps sent. Several buckets share the
// byte, so a caller must pass a shift and width that cover its own field only.
void MainAnalyticsSpend::analytics_message_io14_conversion_value(uint8_t conversion_value, uint8_t shiftl_amount,
                                                                 uint8_t num_bits) {
  Main& m = main();
  if (!m.ds.data) return;
  uint8_t& stored = m.ds.data->conversion_value;
  // Copied before the write, because stored refers to the saved byte itself.
  const uint8_t old = stored;
  // For 2 bits at shift 4 this is (4 - 1) << 4, or 48. For 8 bits the masked power is 0 and the
  // unsigned subtraction wraps to all ones, which still gives a full mask.
  const auto mask = static_cast<uint8_t>((((1u << num_bits) & 0xFFu) - 1u) << shiftl_amount);
  // Clears the field and puts the new value in: an old byte of 5 with bucket 2 at shift 4 becomes
  // 5 | 32, or 37, leaving the level bits as they were.
  const auto now = static_cast<uint8_t>((old & ~mask) | (conversion_value << shiftl_amount));
  stored = now;
  // An unchanged byte stops here, with neither a save nor an update. An unchanged 0 is let through
  // and goes on to both.
  if (now != 0 && now == old) {
    Log::info("[ios14-conversion] Skipped sending to ad-network, because conversion value is still: " +
              std::to_string(now));
    Log::info(conversion_bit_line(now));
    return;
  }
  // The save comes before the day check, so the byte keeps following the player after the day of
  // installation even though it is no longer sent.
  m.ds.save(false);
  Log::info("[ios14-conversion] Updated conversion_value: " + std::to_string(now));
  Log::info(conversion_bit_line(now));
  const int32_t days = m.analytics_helper_calendar_days_after_install();
  if (days >= 1) {
    Log::info("[ios14-conversion] Skipped sending to ad-network, because days from install is: " +
              std::to_string(days));
    return;
  }
  m.mmp_ios_update_conversion_value(stored);
}

// The limits are inclusive: 199 gives 1, 200 gives 2 and 400 gives 3. The result is never 0, so a
// written spend field always differs from an empty one.
uint8_t MainAnalyticsSpend::spend_bucket(int32_t amount_spent) {
  return amount_spent <= 199 ? 1 : amount_spent <= 399 ? 2 : 3;
}

uint8_t MainAnalyticsSpend::level_bucket(int32_t core_level_index) {
  // The index starts at 0, so one is added to get a count; 64 bits keep the largest index from
  // overflowing.
  const int64_t n = int64_t{core_level_index} + 1;
  // 15 is the largest value that fits the four-bit field. Index 73 gives 74 / 5 = 14, and index 74
  // is the first to give 15.
  if (n >= 75) return 15;
  // Negative counts become 0, and index 4 is the first to reach bucket 1.
  return static_cast<uint8_t>(std::max<int64_t>(n, 0) / 5);
}

void MainAnalyticsSpend::analytics_conversion_value_write_level_bucket(int32_t core_level_index) {
  const uint8_t bucket = level_bucket(core_level_index);
  // Returning here leaves the level bits as they are and avoids a save for the first four levels.
  if (bucket == 0) return;
  analytics_message_io14_conversion_value(bucket, 0, 4);
}

std::string MainAnalyticsSpend::conversion_bit_line(uint8_t value) {
  std::string line = "[ios14-conversion]     [";
  // Goes from the high bit down, so 37 prints as "1001 01". Bits 6 and 7 are not shown.
  for (int bit = 5; bit >= 0; --bit) {
    line += ((value >> bit) & 1) ? '1' : '0';
    if (bit == 2) line += ' ';
  }
  return line + "]";
}

}  // namespace Tovu
