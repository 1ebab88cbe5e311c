/*
 * Gives a returning player one reward in two steps that share cbv_ns.ready_comeback_reward_id.
 * comeback_rewards_init_once compares the days away with the configured list and leaves the chosen
 * id there; priority_comeback_rewards_show later takes the id, grants the pack as a pending
 * record, saves, and starts the presentation through generic_rewards_execute. The priority item
 * asks should_show before the show and is_complete after it, and completion is read from the
 * presentation's in_progress flag, not from state kept here.
 */
#include "economy/main_comeback.h"

#include <limits>

#include "core/call_registry.h"
#include "core/datastore.h"
#include "core/util_time.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {

namespace {

constexpr const char* TAG = "[comeback-rewards] ";

// The fallback also covers a value of the wrong type: a day written as 3.0 or "3" is no integer
// and counts as missing.
int32_t int_member(const Value& v, const char* key, int32_t fallback) {
  if (!v.is_object()) return fallback;
  const auto it = v.find(key);
  return it != v.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
}

// Maps all times of one day to the same number, so two days can be compared with ==. For example
// 1700000000 (22:13:20 UTC) becomes 1699920000.
int32_t start_of_utc_day(int32_t ut) {
  Util::DateTime d = Util::time_unix_to_datetime(ut);
  d.hour = 0;
  d.minute = 0;
  d.second = 0;
  d.millisecond = 0;
  return static_cast<int32_t>(Util::time_unix_from_datetime(d));
}

}  // namespace

// Valid only because this object is a base part of a Main; the header merely forward-declares
// Main, so the cast has to live here.
Main& MainComeback::main() { return static_cast<Main&>(*this); }

void MainComeback::economy_init_once() {
  Main& m = main();
  if (m.ds.data) {
    m.ds.data->mystery_chest.last_shown_chest_rarity_id = static_cast<int32_t>(ChestRarityType::None);
  }
}

// nullopt and 0 mean different things to the caller: nullopt stops the choice, while 0 still lets
// an entry with a day of 0 or less match.
std::optional<int32_t> MainComeback::comeback_rewards_days_away() {
  Main& m = main();
  if (!m.ds.data) return std::nullopt;
  const int32_t today = start_of_utc_day(Util::time_unix());
  const int32_t last_start = m.ds.data->analytics.session.start_time;
  if (last_start <= 0) return 0;
  const int32_t last_date = m.ds.data->comeback_rewards.last_comeback_reward_date;
  if (last_date != 0 && last_date == today) return std::nullopt;
  return Main::analytics_helper_calendar_days_since(Util::time_unix_to_datetime(last_start));
}

void MainComeback::comeback_rewards_init_once() {
  Main& m = main();
  cbv_ns.ready_comeback_reward_id = -1;
  if (!m.ds.data) return;
  // Read once before the loop, because the loop stamps today's date and a later call could then
  // answer nullopt.
  const std::optional<int32_t> days = comeback_rewards_days_away();
  if (!days) return;
  const int32_t today = start_of_utc_day(Util::time_unix());
  std::shared_ptr<Value> list = m.ca(CONFIG_PATH);
  if (!list || !list->is_array()) return;
  // Starts below any usable day, so the first entry reached is taken whatever its day. The
  // opposite limit marks a missing day in the loop.
  int32_t best = std::numeric_limits<int32_t>::min();
  for (const Value& entry : *list) {
    const int32_t day = int_member(entry, "day", std::numeric_limits<int32_t>::max());
    const int32_t id = int_member(entry, "id", -1);
    if (id < 0 || day == std::numeric_limits<int32_t>::max()) {
      engine::Log::error(std::string(TAG) + "error: an entry without an integer id and day: " + entry.dump());
      continue;
    }
    // The list needs no order. With days 7, 1 and 3 and an absence of 5, 7 is not reached, 1 is
    // taken and 3 replaces it. On equal days the earlier entry stays, as the comparison is strict.
    if (*days >= day && day > best) {
      cbv_ns.ready_comeback_reward_id = id;
      m.ds.data->comeback_rewards.last_comeback_reward_date = today;
      m.ds.save(true);
      best = day;
    }
  }
  if (cbv_ns.ready_comeback_reward_id >= 0) {
    engine::Log::info(std::string(TAG) + "chosen " + std::to_string(cbv_ns.ready_comeback_reward_id) + " after " +
                      std::to_string(*days) + " days away");
  }
}

bool MainComeback::priority_comeback_rewards_should_show() { return cbv_ns.ready_comeback_reward_id != -1; }

void MainComeback::priority_comeback_rewards_show() {
  Main& m = main();
  const int32_t id = cbv_ns.ready_comeback_reward_id;
  // Cleared before anything can fail, so an entry that cannot be granted is reported once and
  // should_show turns false.
  cbv_ns.ready_comeback_reward_id = -1;
  std::shared_ptr<Value> list = m.ca(CONFIG_PATH);
  const Value* entry = nullptr;
  if (list && list->is_array()) {
    for (const Value& e : *list) {
      if (int_member(e, "id", -1) == id) {
        entry = &e;
        break;
      }
    }
  }
  if (!entry || !entry->contains("pack")) {
    engine::Log::error(std::string(TAG) + "error: no comeback entry with a pack for id " + std::to_string(id));
    return;
  }
  const auto reward_id = static_cast<RewardId>(static_cast<int32_t>(RewardId::Comeback_Reward_Start) + id);
  std::string error;
  // Checked before the pack is executed, so a bad pack leaves neither a grant nor a pending
  // record.
  if (!m.spend_check_pack((*entry)["pack"], error)) {
    engine::Log::error(std::string(TAG) + "error: the pack of comeback reward " + std::to_string(id) + ": " + error);
    return;
  }
  {
    Datastore::WriteHold hold(m.ds);
    MainSpend::Items items =
        m.reward_execute_pack((*entry)["pack"], reward_id, GameCurrency::None, 0, 0, GameCurrency::None, true);
    // The path selects the entry by its id, not by its position, so reordering the list does not
    // redirect a record that is already pending.
    m.reward_add_pending(reward_id, "$.economy.reward.comeback[?(@.id == " + std::to_string(id) + ")]",
                         std::move(items), false);
  }
  m.ds.save(true);
  HudItem::apply_hvgd(m.pv_ns.hvgd_all_hidden_except_tint, true);
  // Given by name with RewardId::NONE, so generic_rewards_execute_co plays the clip but starts no
  // reveal itself; the clip has to do that.
  m.generic_rewards_execute("Comeback_Reward_" + std::to_string(id), false, true, {}, std::nullopt, RewardId::NONE, {});
}

MainPopupPriority::PopupPriorityCompleteResult MainComeback::priority_comeback_rewards_is_complete() {
  return main().grv_ns.in_progress ? MainPopupPriority::PopupPriorityCompleteResult::NotCompleted
                                   : MainPopupPriority::PopupPriorityCompleteResult::Closed;
}

void MainComeback::register_comeback_calls(CallRegistry<Main>& calls) {
  calls.add_function<bool>("priority_comeback_rewards_should_show", std::function<bool(Main&)>([](Main& m) {
                             return m.priority_comeback_rewards_should_show();
                           }));
  calls.add_function<void>("priority_comeback_rewards_show",
                           std::function<void(Main&)>([](Main& m) { m.priority_comeback_rewards_show(); }));
  calls.add_function<MainPopupPriority::PopupPriorityCompleteResult>(
      "priority_comeback_rewards_is_complete", std::function<MainPopupPriority::PopupPriorityCompleteResult(Main&)>(
                                                   [](Main& m) { return m.priority_comeback_rewards_is_complete(); }));
}

}  // namespace Tovu
