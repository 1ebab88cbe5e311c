#pragma once
// MainSpend: the economy's payments and grants. It keeps the configuration names of
// currencies and items (main_vars_ns), finds the spend entry of a purchase id in the
// configuration's "economy" section, pays entries (taking the cost, granting the
// entry's reward pack), expands reward packs into the concrete items granted and
// applies them, and keeps the pending-reward ledger Data.rewards: a grant is first
// computed without being applied and stored as a record, which is applied and
// removed later, by its owner or at the next start.
//
// Failures: a pack or record is checked whole before anything of it is applied
// (names known, counted items capped in the configuration); a bad one changes
// nothing and is logged with "[spend] error: ". A payment and everything it grants,
// and a ledger pass with the records it removes, reach the save file in one write.
//
// Called by the level popups (boosters, extra moves, a life refill), team creation,
// the store, the shop, the reward presentation and every grant site. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_currency.h"
#include "core/game_virtual_item.h"
#include "core/reward_id.h"
#include "core/value.h"
#include "economy/purchase_ids.h"

namespace Tovu {

class Main;

class MainSpend {
 public:
  using RewardId = Tovu::RewardId;
  using PurchaseId = Tovu::PurchaseId;
  using PurchaseSource = Tovu::PurchaseSource;
  using Items = std::vector<Value>;

  // Start-up: builds the name maps, then applies every pending record that its
  // owner does not apply itself.
  void spend_init_once();

  // The spend entry of a purchase id, or null. variant and version have no effect.
  std::shared_ptr<Value> main_spend_get_data_by_purchase_id(PurchaseId purchase_id, int32_t variant = 0,
                                                            int32_t version = 0);
  // One query: under "versions", or under "bundles" below them; null for no match
  // and for a double match.
  std::shared_ptr<Value> main_spend_get_data_by_purchase_id_internal(PurchaseId purchase_id, bool is_bundle);
  int32_t main_spend_get_cost(const Value& p_data);
  // The first fixed item of the entry's pack, or null.
  std::shared_ptr<Value> main_spend_get_pack0(const Value* p_data);
  bool main_spend_is_pack_element_vi(const Value& pack_element, GameVirtualItem vi);
  // Whether the balance of the entry's currency covers its cost.
  bool main_spend_can_buy(const Value& p_data);
  // Pays the entry and grants its pack; returns the granted items. A bad entry or
  // an uncovered coin, gems or money cost takes and grants nothing (empty list).
  // With dont_apply_rewards the cost is taken and the items only computed: the
  // caller keeps them as a pending record.
  Items purchase_execute_pack(const Value& p_data, PurchaseSource p_source, const std::string& transaction_id,
                              double amount, const std::string& iso_currency, const std::string& receipt_str,
                              bool dont_apply_rewards);
  // Gives the cost back and saves at once.
  void main_spend_refund(const Value& p_data);

  // Expands a pack (fixed items, then weighted picks without repeat) and applies
  // each item with the flags; then the Purchase hub message.
  Items reward_and_spend_pack_execute(const Value& pack, GameCurrency currency, bool result_of_spent_or_reward,
                                      bool dont_apply_rewards, bool dont_send_analytics);
  // The concrete items of one pack element: itself, or none for a showroom unlock.
  Items main_spend_get_pack_item(const Value& pack_item);
  int32_t main_spend_pack_item_execute_showroom_unlock_id(std::string_view id_str);
  void main_spend_pack_item_execute(const Value& pack_item, GameCurrency currency, bool result_of_spent_or_reward,
                                    bool dont_apply_rewards, bool dont_send_analytics);
  // A reward grant: expansion, then the multiplied currency and the extra amount
  // appended at the end; each final item is reported to analytics once.
  Items reward_execute_pack(const Value& pack, RewardId reward_id,
                            GameCurrency currency_type_to_be_multiplied_if_exists,
                            int32_t currency_type_multiplier_if_exists, int32_t additional_currency_rewarded,
                            GameCurrency additional_currency_type, bool dont_apply_rewards);
  // A stored list, as rewarded items or as bought items (the latter sends the hub
  // message). reward_id has no effect.
  void reward_execute_list(const Items& rewards, RewardId reward_id, bool dont_apply_rewards, bool dont_send_analytics);
  void spend_execute_list(const Items& rewards, RewardId reward_id, bool dont_apply_rewards, bool dont_send_analytics);
  // Purchase (real money) or Virtual_Purchase with the open spend record's currency
  // and purchase id; only for an applied payment.
  void spend_send_mhub_message(bool result_of_spent_or_reward, bool dont_apply_rewards);
  // Applies and removes the pending records of reward_id (NONE: every record); auto
  // skips the records flagged do_not_auto_ensure. A record that fails its check is
  // logged and stays. One write.
  void spend_ensure_rewards_taken(RewardId reward_id, bool auto_);

  // The grant site's half of the ledger: appends a record and saves at once. A
  // grant site holds the store's writes (Datastore::WriteHold) around
  // reward_execute_pack and this call, so that the grant reaches the file whole.
  void reward_add_pending(RewardId reward_id, const std::string& config_json_reward_name, Items rewards,
                          bool do_not_auto_ensure);

  // Whether every item of a pack or list would apply; the reason otherwise.
  bool spend_check_pack(const Value& pack, std::string& error);
  bool spend_check_items(const Items& items, std::string& error);
  bool spend_check_pack_item(const Value& pack_item, std::string& error);

  // "wallet" of the session state: coin, gems, money, items by configuration name,
  // pending reward ids.
  Value spend_state_json();

 private:
  Main& main();
  void spend_apply_items(const Items& rewards, bool result_of_spent_or_reward, bool dont_apply_rewards,
                         bool dont_send_analytics);
  void spend_expand_into(const Value& element, GameCurrency currency, bool result_of_spent_or_reward,
                         bool dont_apply_rewards, bool dont_send_analytics, Items& out);
};

}  // namespace Tovu
