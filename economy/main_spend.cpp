/*
 * Charges and grants what the economy configuration sells or gives away, and keeps the ledger of
 * rewards still to be taken. A purchase entry is found by id, checked as a whole, paid for, and
 * its pack expanded into single items, each of which changes a balance, an item count or an
 * unlimited period. Rewards take the same item path without a cost, either at once or later from
 * pending records. The code relies on the name tables in main_vars_ns, so spend_init_once has to
 * run before any other call. Checks come before changes, because the executing code uses lookups
 * that the checks have already proved.
 */
#include "economy/main_spend.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/economy_definition.h"
#include "core/weighted_probability_list.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {

// Besides standing for "no upper limit" on a balance or count, this is the largest weight total
// that spend_check_pack accepts.
constexpr int32_t NO_CAP = std::numeric_limits<int32_t>::max();

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, so a large product or sum
// cannot turn negative.
int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The pointer refers into the object and must not outlive it. Null means that the key is absent or
// the value is no object; a key holding a JSON null still counts as present.
const Value* member(const Value& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Absent and wrongly typed members both give an empty text. No configuration name in the tables is
// empty, so a lookup with that result ends as "unknown".
std::string text_member(const Value& object, const char* key) {
  const Value* v = member(object, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

// An integer member clamped to 32 bits; 0 when absent or not an integer.
int32_t int_member(const Value& object, const char* key) {
  const Value* v = member(object, key);
  if (!v || !v->is_number_integer()) return 0;
  // An unsigned value is limited to INT64_MAX before the cast; without that, 2^63 would turn
  // negative and clamp to the lowest 32-bit number instead of the highest.
  return v->is_number_unsigned() ? clamp32(static_cast<int64_t>(std::min<uint64_t>(v->get<uint64_t>(), INT64_MAX)))
                                 : clamp32(v->get<int64_t>());
}

// Tells a missing member from a real 0, which int_member cannot do. The checks use it wherever a
// default of 0 would hide a broken entry.
bool has_int(const Value& object, const char* key) {
  const Value* v = member(object, key);
  return v && v->is_number_integer();
}

// These kinds are reported to analytics but change no count here, so they need neither an amount
// nor a cap. Showroom_Unlock is left out on purpose: it has its own branch wherever this is asked.
bool is_showroom_element(GameVirtualItem vi) {
  return vi == GameVirtualItem::Showroom_Category_Unlock || vi == GameVirtualItem::Showroom_Subcategory_Unlock ||
         vi == GameVirtualItem::Showroom_Item_Unlock || vi == GameVirtualItem::Showroom_Item;
}

// For "life" this gives economy.virtual_item.life.max. The check and the grant both build the path
// here, so what was checked is what gets read.
std::string cap_path(const std::string& name) { return "economy.virtual_item." + name + ".max"; }

}  // namespace

// Valid only while this object is the base part of a Main; a MainSpend on its own must not call
// it.
Main& MainSpend::main() { return static_cast<Main&>(*this); }

// Fills the name tables and then applies pending rewards. That order matters, since applying a
// record looks its names up in the reverse tables. Without loaded data the last step does nothing
// and the records stay pending.
void MainSpend::spend_init_once() {
  auto& m = main().main_vars_ns;
  // In this code only the keys count: spend_check_pack_item accepts a showroom_unlock when its
  // "source" is one of them.
  m.config_showroom_source_to_game_source_mapping = {
      {"level", EconomyDefinition::SourceType::Level},
      {"episode_progress", EconomyDefinition::SourceType::EpisodeProgress}};
  m.game_currency_to_config_currency_mapping = {{GameCurrency::Realcurrency, "realcurrency"},
                                                {GameCurrency::Coin, "coin"},
                                                {GameCurrency::Gems, "gems"},
                                                {GameCurrency::Money, "money"}};
  using VI = GameVirtualItem;
  m.game_virtual_item_to_config_virtual_item_mapping = {
      {VI::Life, "life"},
      {VI::Prebooster_1, "prebooster1"},
      {VI::Prebooster_2, "prebooster2"},
      {VI::Prebooster_3, "prebooster3"},
      {VI::Inbooster_1, "inbooster1"},
      {VI::Inbooster_2, "inbooster2"},
      {VI::Inbooster_3, "inbooster3"},
      {VI::Extramoves, "extra_moves"},
      {VI::Dailygift_Jackpot, "dailygift_jackpot"},
      {VI::Showroom_Item, "showroom_item"},
      {VI::Showroom_Item_Unlock, "showroom_item_unlock"},
      {VI::Showroom_Category_Unlock, "showroom_category_unlock"},
      {VI::Showroom_Subcategory_Unlock, "showroom_subcategory_unlock"},
      {VI::Showroom_Unlock, "showroom_unlock"},
      {VI::Extra_Starting_Moves, "extra_starting_moves"},
      {VI::DoubleRewards_Analytics, "double_rewards"},
  };
  // The reverse tables are derived from the forward ones, so a new currency or item is added in
  // one place. Names must stay distinct, because emplace keeps the first entry of a name and drops
  // later ones. Clearing first keeps a repeated call from leaving old names behind.
  m.config_currency_to_game_currency_mapping.clear();
  for (const auto& [currency, name] : m.game_currency_to_config_currency_mapping)
    m.config_currency_to_game_currency_mapping.emplace(name, currency);
  m.config_virtual_item_to_game_virtual_item_mapping.clear();
  for (const auto& [vi, name] : m.game_virtual_item_to_config_virtual_item_mapping)
    m.config_virtual_item_to_game_virtual_item_mapping.emplace(name, vi);
  // NONE selects records of every id, and true leaves out those marked do_not_auto_ensure.
  spend_ensure_rewards_taken(RewardId::NONE, true);
}

// ---- Spend entries

std::shared_ptr<Value> MainSpend::main_spend_get_data_by_purchase_id(PurchaseId purchase_id, int32_t, int32_t) {
  // The first hit wins: plain entries, then bundles, then special offers. The variant and version
  // arguments play no part, and the offers are asked with 0 for both.
  if (auto entry = main_spend_get_data_by_purchase_id_internal(purchase_id, false)) return entry;
  if (auto entry = main_spend_get_data_by_purchase_id_internal(purchase_id, true)) return entry;
  // The special offers' own entries join this lookup with the offers.
  return main().main_spend_get_data_by_purchase_id_internal_for_special_offer(static_cast<int32_t>(purchase_id), 0, 0);
}

// For id 7 the plain search asks for economy..versions..[?(@.purchase_id == 7)]; the bundle search
// adds the bundles step before the filter. A result that is not an object counts as not found.
std::shared_ptr<Value> MainSpend::main_spend_get_data_by_purchase_id_internal(PurchaseId purchase_id, bool is_bundle) {
  const std::string path = std::string(is_bundle ? "economy..versions..bundles..[?(@.purchase_id == "
                                                 : "economy..versions..[?(@.purchase_id == ") +
                           std::to_string(static_cast<int32_t>(purchase_id)) + ")]";
  try {
    auto entry = main().co(path);
    return entry && entry->is_object() ? entry : nullptr;
  } catch (const ConfigError&) {
    // Two entries with one id: neither is taken.
    return nullptr;
  }
}

// A missing or non-integer cost reads as 0, which is why purchase_execute_pack tests for the
// member itself before it charges.
int32_t MainSpend::main_spend_get_cost(const Value& p_data) { return int_member(p_data, "cost"); }

// Gives the first "fixed" element, or null when any step on the way is missing. Only a "fixed" of
// the wrong type is logged; an absent or empty one is an ordinary answer.
std::shared_ptr<Value> MainSpend::main_spend_get_pack0(const Value* p_data) {
  if (!p_data) return nullptr;
  const Value* pack = member(*p_data, "pack");
  if (!pack) return nullptr;
  const Value* fixed = member(*pack, "fixed");
  if (!fixed) return nullptr;
  if (!fixed->is_array()) {
    engine::Log::error("[spend] error: \"fixed\" of a pack is not an array");
    return nullptr;
  }
  if (fixed->empty()) return nullptr;
  // A copy, so the caller may keep it after the entry is gone.
  return std::make_shared<Value>((*fixed)[0]);
}

// Compares through the configuration name, so an item without a name in the table matches no
// element.
bool MainSpend::main_spend_is_pack_element_vi(const Value& pack_element, GameVirtualItem vi) {
  if (text_member(pack_element, "type") != "virtual_item") return false;
  const auto& names = main().main_vars_ns.game_virtual_item_to_config_virtual_item_mapping;
  const auto it = names.find(vi);
  return it != names.end() && text_member(pack_element, "virtual_item_type") == it->second;
}

// A currency with no stored balance counts as 0 held. Missing data or an unknown currency answers
// false. Nothing is changed or logged, so it can be asked freely.
bool MainSpend::main_spend_can_buy(const Value& p_data) {
  const auto& data = main().ds.data;
  const auto& names = main().main_vars_ns.config_currency_to_game_currency_mapping;
  const auto it = names.find(text_member(p_data, "currency_type"));
  if (!data || it == names.end()) return false;
  const auto held = data->currencies.find(it->second);
  return int64_t{held == data->currencies.end() ? 0 : held->second} >= main_spend_get_cost(p_data);
}

// Returns the granted items. An empty list is not proof of failure: a pack with an empty "fixed"
// array is paid and yields nothing. With dont_apply_rewards the cost is still taken and the items
// are still reported and returned, but no balance or count is raised and no purchase message goes
// out.
MainSpend::Items MainSpend::purchase_execute_pack(const Value& p_data, PurchaseSource p_source, const std::string&,
                                                  double amount, const std::string& iso_currency,
                                                  const std::string& receipt_str, bool dont_apply_rewards) {
  const auto& data = main().ds.data;
  if (!data) return {};
  const int32_t purchase_id = int_member(p_data, "purchase_id");
  const auto& names = main().main_vars_ns.config_currency_to_game_currency_mapping;
  const auto currency_it = names.find(text_member(p_data, "currency_type"));
  // The first problem found ends the chain. Everything that can reject the purchase is tested
  // before the currency is touched, so a refusal needs no rollback.
  std::string error;
  if (currency_it == names.end()) {
    error = "unknown currency_type '" + text_member(p_data, "currency_type") + "'";
  } else if (!has_int(p_data, "cost") || int_member(p_data, "cost") < 0) {
    error = "no cost";
  } else if (!member(p_data, "pack")) {
    error = "no pack";
  } else {
    // The returned bool is not used; a non-empty error text is the sign of failure. Each false
    // return in the checks must therefore set the text, or a bad pack would be charged.
    spend_check_pack(*member(p_data, "pack"), error);
  }
  if (!error.empty()) {
    engine::Log::error("[spend] error: purchase " + std::to_string(purchase_id) + " not paid: " + error);
    return {};
  }
  const GameCurrency currency = currency_it->second;
  const int32_t cost = main_spend_get_cost(p_data);
  // Real money is charged by the store; every other currency must cover the cost.
  if (currency != GameCurrency::Realcurrency && data->get_currency_amount(currency) < cost) {
    engine::Log::error("[spend] error: purchase " + std::to_string(purchase_id) +
                       " not paid: " + std::to_string(data->get_currency_amount(currency)) + " " + currency_it->first +
                       " held, " + std::to_string(cost) + " asked");
    return {};
  }
  // Granting lives can trigger a save of its own. The hold keeps a state from being written in
  // which the cost is gone but part of the items is still missing.
  Datastore::WriteHold hold(main().ds);
  data->dec_currency_amount(currency, cost);
  // Must come before the pack runs: at its end spend_send_mhub_message reads the currency and
  // purchase id from the open spend record.
  main().analytics_message_spend_start(&p_data, p_source, RewardId::NONE);
  Items items = reward_and_spend_pack_execute(*member(p_data, "pack"), currency, true, dont_apply_rewards, false);
  main().analytics_message_spend_end(true, amount, iso_currency, receipt_str);
  main().ds.save(true);
  return items;
}

// Gives back the cost alone; items granted by the purchase stay with the player. The balance is
// raised without an upper cap.
void MainSpend::main_spend_refund(const Value& p_data) {
  const auto& data = main().ds.data;
  const auto& names = main().main_vars_ns.config_currency_to_game_currency_mapping;
  const auto it = names.find(text_member(p_data, "currency_type"));
  if (!data || it == names.end()) {
    engine::Log::error("[spend] error: refund of an entry without a known currency_type");
    return;
  }
  data->inc_currency_amount(it->second, main_spend_get_cost(p_data), NO_CAP);
  main().ds.save(true);
}

// ---- Checks

bool MainSpend::spend_check_pack_item(const Value& pack_item, std::string& error) {
  // The gate for main_spend_pack_item_execute, which uses table lookups and the cap without
  // testing them again. A new item type or a new lookup there needs its matching test here. On
  // false, error holds the reason.
  if (!pack_item.is_object()) {
    error = "a pack item that is no object: " + pack_item.dump();
    return false;
  }
  const auto& m = main().main_vars_ns;
  const std::string type = text_member(pack_item, "type");
  if (type == "currency") {
    if (!m.config_currency_to_game_currency_mapping.contains(text_member(pack_item, "currency_type"))) {
      error = "unknown currency_type in " + pack_item.dump();
      return false;
    }
    // Negative amounts pass on purpose: the grant turns them into a deduction.
    if (!has_int(pack_item, "amount")) {
      error = "no amount in " + pack_item.dump();
      return false;
    }
    return true;
  }
  if (type != "virtual_item") return true;  // other types grant nothing
  const std::string name = text_member(pack_item, "virtual_item_type");
  const auto it = m.config_virtual_item_to_game_virtual_item_mapping.find(name);
  if (it == m.config_virtual_item_to_game_virtual_item_mapping.end()) {
    error = "unknown virtual_item_type in " + pack_item.dump();
    return false;
  }
  // A duration makes the item a timed one, which needs no amount and no cap. The grant tests for
  // the duration first as well, so both take the same branch.
  if (member(pack_item, "duration_in_mins")) {
    if (has_int(pack_item, "duration_in_mins")) return true;
    error = "duration_in_mins is no integer in " + pack_item.dump();
    return false;
  }
  if (it->second == GameVirtualItem::Showroom_Unlock) {
    if (m.config_showroom_source_to_game_source_mapping.contains(text_member(pack_item, "source"))) return true;
    error = "unknown source in " + pack_item.dump();
    return false;
  }
  if (is_showroom_element(it->second)) return true;
  if (!has_int(pack_item, "amount")) {
    error = "no amount in " + pack_item.dump();
    return false;
  }
  // The value is thrown away; the call only proves that the cap exists. The grant reads the same
  // path without a handler, so a missing cap would otherwise throw halfway through a pack.
  try {
    main().ci(cap_path(name));
  } catch (const ConfigError&) {
    error = "no " + cap_path(name) + " for " + pack_item.dump();
    return false;
  }
  return true;
}

// Stops at the first bad item, which error then describes. An empty list passes.
bool MainSpend::spend_check_items(const Items& items, std::string& error) {
  return std::all_of(items.begin(), items.end(), [&](const Value& item) { return spend_check_pack_item(item, error); });
}

// "fixed" is required even when it is empty. Entries of "variable" are checked only if
// variable_select is present, which is also the only case in which they are drawn. A
// variable_select without "variable" passes and selects nothing.
bool MainSpend::spend_check_pack(const Value& pack, std::string& error) {
  const Value* fixed = member(pack, "fixed");
  if (!fixed || !fixed->is_array()) {
    error = "a pack without a \"fixed\" array";
    return false;
  }
  for (const Value& item : *fixed) {
    if (!spend_check_pack_item(item, error)) return false;
  }
  if (!member(pack, "variable_select")) return true;
  if (!has_int(pack, "variable_select")) {
    error = "variable_select is no integer";
    return false;
  }
  const Value* variable = member(pack, "variable");
  if (!variable) return true;
  if (!variable->is_array()) {
    error = "\"variable\" is no array";
    return false;
  }
  int64_t total = 0;
  for (const Value& item : *variable) {
    if (!spend_check_pack_item(item, error)) return false;
    // Summed in 64 bits, negative weights counting as 0. Two weights of 2,000,000,000 give
    // 4,000,000,000, which is above the 32-bit limit, so the pack is refused; a 32-bit sum would
    // have overflowed before the test.
    total += std::max(int_member(item, "weight"), 0);
  }
  if (total > NO_CAP) {
    error = "the weights of \"variable\" overflow";
    return false;
  }
  return true;
}

// ---- Packs

MainSpend::Items MainSpend::main_spend_get_pack_item(const Value& pack_item) {
  // Turns one configured element into the items it grants: itself in the ordinary case, an empty
  // list for a showroom unlock.
  const auto& m = main().main_vars_ns;
  if (text_member(pack_item, "type") == "virtual_item") {
    const auto it =
        m.config_virtual_item_to_game_virtual_item_mapping.find(text_member(pack_item, "virtual_item_type"));
    if (it != m.config_virtual_item_to_game_virtual_item_mapping.end() &&
        it->second == GameVirtualItem::Showroom_Unlock) {
      // Showroom unlocks come from the showroom's own reward tables; the element
      // itself grants nothing.
      const auto id_of = [&](const char* key) {
        // An id is either a number or a placeholder text such as {level_id}; absent and other
        // kinds give -1.
        const Value* v = member(pack_item, key);
        if (v && v->is_string()) return main_spend_pack_item_execute_showroom_unlock_id(v->get<std::string>());
        return v && v->is_number_integer() ? int_member(pack_item, key) : -1;
      };
      const int32_t id1 = id_of("id1");
      const int32_t id2 = id_of("id2");
      // With id1 = 12 and id2 = 3 the index is 12003; without id2 it is 12. The product is taken
      // in 64 bits because a large id1 would not fit in 32. The index goes into the log line and
      // nowhere else.
      const int64_t source_index = id2 == -1 ? id1 : int64_t{id1} * 1000 + id2;
      engine::Log::info("[spend] showroom unlock source: " + text_member(pack_item, "source") +
                        " index: " + std::to_string(source_index));
      return {};
    }
  }
  return {pack_item};
}

// Resolves a placeholder from the player's present progress, so the same element can give another
// id later. -1 means "no id": unknown placeholder, no data, or no progress yet.
int32_t MainSpend::main_spend_pack_item_execute_showroom_unlock_id(std::string_view id_str) {
  const auto& data = main().ds.data;
  if (!data) return -1;
  if (id_str == "{level_id}") return data->level_progress.empty() ? -1 : data->level_progress[0].index;
  if (id_str == "{episode_id}") return data->max_episode_id;
  // Takes the last entry in the completed list of the highest episode; earlier episodes are not
  // searched.
  if (id_str == "{task_id}") {
    const auto it = data->epd.find(data->max_episode_id);
    if (it == data->epd.end() || it->second.task_ids_completed.empty()) return -1;
    return it->second.task_ids_completed.back().task_id;
  }
  return -1;
}

// Applies one expanded item. The two flags are independent: one suppresses the change, the other
// the report, and with both set only the check remains. There is no save call here, so callers
// that need the result stored must save.
void MainSpend::main_spend_pack_item_execute(const Value& pack_item, GameCurrency, bool result_of_spent_or_reward,
                                             bool dont_apply_rewards, bool dont_send_analytics) {
  const auto& data = main().ds.data;
  if (!data) return;
  std::string error;
  // Checked again because items also arrive in lists that did not come through a pack check. The
  // find()->second lookups below depend on it.
  if (!spend_check_pack_item(pack_item, error)) {
    engine::Log::error("[spend] error: " + error);
    return;
  }
  const auto& m = main().main_vars_ns;
  const std::string type = text_member(pack_item, "type");
  const int32_t amount = int_member(pack_item, "amount");
  if (type == "currency") {
    const GameCurrency currency =
        m.config_currency_to_game_currency_mapping.find(text_member(pack_item, "currency_type"))->second;
    if (!dont_apply_rewards) {
      if (amount >= 0) {
        data->inc_currency_amount(currency, amount, NO_CAP);
      } else {
        // Negated in 64 bits: -50 becomes a deduction of 50, and the lowest 32-bit value, which
        // has no positive counterpart in 32 bits, is clamped to the highest.
        data->dec_currency_amount(currency, clamp32(-int64_t{amount}));
      }
    }
    if (!dont_send_analytics)
      main().analytics_message_spend_currency_gained(currency, amount, result_of_spent_or_reward);
    return;
  }
  if (type != "virtual_item") return;
  const std::string name = text_member(pack_item, "virtual_item_type");
  const GameVirtualItem vi = m.config_virtual_item_to_game_virtual_item_mapping.find(name)->second;
  // A timed item is reported as one piece with its minutes, whereas counted items carry -1 for the
  // minutes.
  if (member(pack_item, "duration_in_mins")) {
    const int32_t minutes = int_member(pack_item, "duration_in_mins");
    if (!dont_apply_rewards) main().timed_vi_add_unlimited_time(vi, minutes);
    if (!dont_send_analytics)
      main().analytics_message_spend_virtual_item_gained(vi, 1, minutes, result_of_spent_or_reward, 0);
  } else if (is_showroom_element(vi)) {
    // The showroom keeps its inventory itself.
    if (!dont_send_analytics) {
      main().analytics_message_spend_virtual_item_gained(vi, amount, -1, result_of_spent_or_reward,
                                                         int_member(pack_item, "id"));
    }
    return;
  } else if (vi == GameVirtualItem::Showroom_Unlock) {
    return;
  } else {
    const int32_t cap = main().ci(cap_path(name));
    // Widened so that held + amount cannot overflow. With 4 held, 3 granted and a cap of 5 the
    // count becomes 5; with 2 held and an amount of -5 it becomes 0. A cap of 0 or less means no
    // cap. Analytics gets the configured amount, here 3, not the part that fitted.
    const int64_t held = data->get_vi_amount(vi);
    const int32_t count = clamp32(std::clamp<int64_t>(held + amount, 0, cap > 0 ? cap : NO_CAP));
    // Set directly: a count grows even while the item's unlimited period runs.
    if (!dont_apply_rewards) data->set_vi_amount(vi, count);
    if (!dont_send_analytics)
      main().analytics_message_spend_virtual_item_gained(vi, amount, -1, result_of_spent_or_reward, 0);
  }
  // Timed and counted grants both reach this line, so the lives are brought up to date after
  // either kind of change.
  if (!dont_apply_rewards && vi == GameVirtualItem::Life) main().timed_vi_update(GameVirtualItem::Life);
}

// The item is executed before it is moved into out; the other way round an emptied value would be
// executed. It is collected even when nothing is applied, which lets reward_execute_pack use this
// as a dry run.
void MainSpend::spend_expand_into(const Value& element, GameCurrency currency, bool result_of_spent_or_reward,
                                  bool dont_apply_rewards, bool dont_send_analytics, Items& out) {
  for (Value& item : main_spend_get_pack_item(element)) {
    main_spend_pack_item_execute(item, currency, result_of_spent_or_reward, dont_apply_rewards, dont_send_analytics);
    out.push_back(std::move(item));
  }
}

// Grants all of "fixed" in order, then the drawn part of "variable". The whole pack is checked
// first, so a bad element late in the list cannot leave the earlier ones granted.
MainSpend::Items MainSpend::reward_and_spend_pack_execute(const Value& pack, GameCurrency currency,
                                                          bool result_of_spent_or_reward, bool dont_apply_rewards,
                                                          bool dont_send_analytics) {
  std::string error;
  if (!spend_check_pack(pack, error)) {
    engine::Log::error("[spend] error: pack not granted: " + error);
    return {};
  }
  Items out;
  for (const Value& element : *member(pack, "fixed")) {
    spend_expand_into(element, currency, result_of_spent_or_reward, dont_apply_rewards, dont_send_analytics, out);
  }
  const Value* variable = member(pack, "variable");
  if (member(pack, "variable_select") && variable) {
    // Holds positions in "variable" rather than the entries, so a draw gives the index to expand.
    // With three entries and a variable_select of 5, at most three draws take place.
    WeightedProbabilityList<size_t> candidates;
    for (size_t i = 0; i < variable->size(); ++i) candidates.add(i, int_member((*variable)[i], "weight"));
    // Picks never repeat an entry, and stop when no candidate is left.
    for (int32_t n = int_member(pack, "variable_select"); n > 0 && candidates.count() > 0; --n) {
      const size_t picked = candidates.get_random_item_and_remove(main().rnd);
      spend_expand_into((*variable)[picked], currency, result_of_spent_or_reward, dont_apply_rewards,
                        dont_send_analytics, out);
    }
  }
  // Once per pack, not per item. The callee drops the message itself for rewards and for runs that
  // apply nothing.
  spend_send_mhub_message(result_of_spent_or_reward, dont_apply_rewards);
  return out;
}

// Works in three steps: a dry expansion, which also makes the random draws, then the currency
// changes on the resulting list, then one pass that applies and reports it. The returned list is
// therefore exactly what that pass was given. With 50 coin in the pack, a multiplier of 2 and 30
// additional coin, the list ends with 50 * 2 + 30 = 130 coin. There is no save call here.
MainSpend::Items MainSpend::reward_execute_pack(const Value& pack, RewardId reward_id,
                                                GameCurrency currency_type_to_be_multiplied_if_exists,
                                                int32_t currency_type_multiplier_if_exists,
                                                int32_t additional_currency_rewarded,
                                                GameCurrency additional_currency_type, bool dont_apply_rewards) {
  std::string error;
  // Tested before the spend record is opened, so a refused reward leaves no record without its
  // end.
  if (!spend_check_pack(pack, error)) {
    engine::Log::error("[spend] error: reward " + reward_id_text(reward_id) + " not granted: " + error);
    return {};
  }
  const auto& names = main().main_vars_ns.game_currency_to_config_currency_mapping;
  // Takes the first item of that currency out of the list and appends one of
  // amount(held) at the end.
  const auto replace_currency = [&](Items& items, GameCurrency currency, const auto& amount) {
    const auto name_it = names.find(currency);
    if (name_it == names.end()) {
      engine::Log::error("[spend] error: no configuration name for currency " +
                         std::to_string(static_cast<int32_t>(currency)));
      return;
    }
    int64_t found = 0;
    bool present = false;
    const auto it = std::find_if(items.begin(), items.end(), [&](const Value& item) {
      return text_member(item, "currency_type") == name_it->second;
    });
    if (it != items.end()) {
      // Read before the erase, which invalidates the iterator.
      found = int_member(*it, "amount");
      present = true;
      items.erase(it);
    }
    // The amount is computed in 64 bits and then clamped: 50,000,000 times 100 is stored as
    // 2,147,483,647.
    items.push_back(
        Value{{"type", "currency"}, {"currency_type", name_it->second}, {"amount", clamp32(amount(found, present))}});
  };
  main().analytics_message_spend_start(nullptr, PurchaseSource::NONE, reward_id);
  // The expansion reports nothing: each item is reported once, as finally granted.
  Items items = reward_and_spend_pack_execute(pack, GameCurrency::Coin, false, true, true);
  if (currency_type_to_be_multiplied_if_exists != GameCurrency::None) {
    // If the pack has none of this currency, an entry with amount 0 is appended.
    replace_currency(items, currency_type_to_be_multiplied_if_exists, [&](int64_t held, bool present) {
      return present ? held * currency_type_multiplier_if_exists : int64_t{0};
    });
  }
  // Comes after the multiplication, so the additional amount is not multiplied. It works without
  // an item of that currency too, starting from 0.
  if (additional_currency_rewarded > 0) {
    replace_currency(items, additional_currency_type,
                     [&](int64_t held, bool) { return held + additional_currency_rewarded; });
  }
  reward_execute_list(items, reward_id, dont_apply_rewards, false);
  main().analytics_message_spend_end(false, 0, "", "");
  return items;
}

// ---- Lists and the ledger

void MainSpend::spend_apply_items(const Items& rewards, bool result_of_spent_or_reward, bool dont_apply_rewards,
                                  bool dont_send_analytics) {
  // Each item is judged on its own: a bad one is logged and skipped while the rest are applied.
  // Callers that need all or nothing run spend_check_items first.
  for (const Value& item : rewards) {
    main_spend_pack_item_execute(item, GameCurrency::None, result_of_spent_or_reward, dont_apply_rewards,
                                 dont_send_analytics);
  }
}

void MainSpend::reward_execute_list(const Items& rewards, RewardId, bool dont_apply_rewards, bool dont_send_analytics) {
  spend_apply_items(rewards, false, dont_apply_rewards, dont_send_analytics);
}

// Unlike reward_execute_list it marks the items as spent for and sends the purchase message, so a
// spend record with its currency and purchase id has to be open.
void MainSpend::spend_execute_list(const Items& rewards, RewardId, bool dont_apply_rewards, bool dont_send_analytics) {
  spend_apply_items(rewards, true, dont_apply_rewards, dont_send_analytics);
  spend_send_mhub_message(true, dont_apply_rewards);
}

void MainSpend::spend_send_mhub_message(bool result_of_spent_or_reward, bool dont_apply_rewards) {
  // Only a payment whose items were really applied is announced.
  if (!result_of_spent_or_reward || dont_apply_rewards) return;
  const Value& p = main().av_ns.spend_p;
  const Value* currency = member(p, "currency_id");
  const Value* purchase_id = member(p, "purchase_id");
  if (!currency || !currency->is_number_integer() || !purchase_id || !purchase_id->is_number_integer()) {
    engine::Log::warning("[spend] warning: no purchase message: the open spend record is no payment");
    return;
  }
  MHubMessage message;
  // Real money and game currencies go out as different message types; the category carries the
  // currency's enum number as text.
  message.type = currency->get<int32_t>() == static_cast<int32_t>(GameCurrency::Realcurrency)
                     ? MHubMessageType::Purchase
                     : MHubMessageType::Virtual_Purchase;
  message.category = std::to_string(currency->get<int32_t>());
  message.id = std::to_string(purchase_id->get<int32_t>());
  main().mhub_send(message);
}

// Applies pending records and removes those that were applied. NONE takes any id, another value
// only its own records. With auto_ set, records marked do_not_auto_ensure stay until a call
// without it.
void MainSpend::spend_ensure_rewards_taken(RewardId reward_id, bool auto_) {
  const auto& data = main().ds.data;
  if (!data || data->rewards.empty()) return;
  // Applying the records and removing them is one write; the lives' own saves
  // fold into it.
  Datastore::WriteHold hold(main().ds);
  // One flag for each record present at the start; records added while the loop runs have no flag
  // and are kept below.
  std::vector<bool> applied(data->rewards.size(), false);
  for (size_t i = 0; i < applied.size(); ++i) {
    // A copy, because a reference would dangle if data->rewards grew while the record is applied.
    const Data::RewardData record = data->rewards[i];
    if (record.do_not_auto_ensure && auto_) continue;
    if (reward_id != RewardId::NONE && static_cast<int32_t>(reward_id) != record.reward_id) continue;
    const auto id = static_cast<RewardId>(record.reward_id);
    std::string error;
    // The record is checked as a whole. Otherwise the bad item would be skipped, the rest granted
    // and the record removed, and that item would be lost. A kept record gets another chance at
    // the next call.
    if (!spend_check_items(record.rewards, error)) {
      engine::Log::error("[spend] error: pending reward " + reward_id_text(id) + " kept: " + error);
      continue;
    }
    // The last argument turns reporting off, so taking a pending record sends no item analytics.
    reward_execute_list(record.rewards, id, false, true);
    engine::Log::info("spend_ensure_rewards_taken:: rd.reward_id: " + reward_id_text(id));
    applied[i] = true;
  }
  std::vector<Data::RewardData> kept;
  // Runs over the present size, not the size at the start. With three old records of which the
  // second was kept, plus one added meanwhile, the second and the new one remain.
  for (size_t i = 0; i < data->rewards.size(); ++i) {
    if (i >= applied.size() || !applied[i]) kept.push_back(std::move(data->rewards[i]));
  }
  data->rewards = std::move(kept);
  main().ds.save(true);
}

// Stores the reward without granting it; the items are checked when spend_ensure_rewards_taken
// applies them. Records are not merged, so two with the same id are both granted. Saved at once,
// so the claim is in the stored data before anyone takes it.
void MainSpend::reward_add_pending(RewardId reward_id, const std::string& config_json_reward_name, Items rewards,
                                   bool do_not_auto_ensure) {
  const auto& data = main().ds.data;
  if (!data) return;
  Data::RewardData record;
  record.reward_id = static_cast<int32_t>(reward_id);
  record.config_json_reward_name = config_json_reward_name;
  record.rewards = std::move(rewards);
  record.do_not_auto_ensure = do_not_auto_ensure;
  data->rewards.push_back(std::move(record));
  main().ds.save(true);
}

Value MainSpend::spend_state_json() {
  Value wallet = Value::object();
  const auto& data = main().ds.data;
  if (!data) return wallet;
  // Uses find, so asking for a missing currency or item reports 0 without adding an entry to the
  // player's data.
  const auto amount = [](const auto& map, auto key) {
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
  };
  wallet["coin"] = amount(data->currencies, GameCurrency::Coin);
  wallet["gems"] = amount(data->currencies, GameCurrency::Gems);
  wallet["money"] = amount(data->currencies, GameCurrency::Money);
  Value items = Value::object();
  for (const auto& [vi, name] : main().main_vars_ns.game_virtual_item_to_config_virtual_item_mapping) {
    // The counts of these kinds are not kept in virtual_items, so a 0 here would be misleading.
    if (is_showroom_element(vi) || vi == GameVirtualItem::Showroom_Unlock) continue;
    items[name] = amount(data->virtual_items, vi);
  }
  wallet["items"] = std::move(items);
  Value pending = Value::array();
  for (const auto& record : data->rewards) {
    const auto id = static_cast<RewardId>(record.reward_id);
    // An id that the enum does not know is written as its number, so the array can mix names and
    // numbers.
    if (enum_name(id).empty()) {
      pending.push_back(record.reward_id);
    } else {
      pending.push_back(std::string(enum_name(id)));
    }
  }
  wallet["pending"] = std::move(pending);
  return wallet;
}

}  // namespace Tovu
