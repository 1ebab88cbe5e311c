/*
 * Keeps the life count and the refill clock in step with the current time. Spending and rewarding
 * change the count and then go through life_update_lives, which grants what fell due, stores the
 * next due time and starts the countdown tasks afresh. Those tasks feed the timer display and call
 * back into the same path when their time is up, so the cycle keeps itself going. The clock itself
 * lives in the saved data, while life_vars_ns holds what an update rebuilds.
 */
#include "economy/main_life.h"

#include <algorithm>
#include <limits>

#include "core/custom_yield_wait_for.h"
#include "core/value_refresh.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {

constexpr const char* LIFE_MAX = "economy.virtual_item.life.max";
constexpr const char* LIFE_REFILL_SECONDS = "economy.virtual_item.life.refill_seconds";
constexpr const char* LIFE_REFILL_NOTIFICATION = "local_notifications.life_refill";

// Holds a 64-bit sum at the int32 limits instead of letting it wrap: 2147483648 becomes
// 2147483647. Times are added up in 64 bits but stored as int32.
int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The cast is not checked at run time, so a MainLife must exist only as the base part of a Main.
Main& MainLife::main() { return static_cast<Main&>(*this); }

bool MainLife::life_has_life() {
  const auto& data = main().ds.data;
  if (!data) return false;
  return main().timed_vi_is_unlimited_active(GameVirtualItem::Life) || data->get_vi_amount(GameVirtualItem::Life) > 0;
}

void MainLife::life_spend_one_life() {
  const auto& data = main().ds.data;
  if (!data || main().timed_vi_is_unlimited_active(GameVirtualItem::Life)) return;
  data->dec_vi_amount(GameVirtualItem::Life, 1);
  // Coming from exactly full, the stored time is -1, so this update starts a whole refill.
  // Otherwise the running refill goes on from its stored time.
  life_update_lives();
}

void MainLife::life_reward_life(int32_t count) {
  const auto& data = main().ds.data;
  if (!data || main().timed_vi_is_unlimited_active(GameVirtualItem::Life)) return;
  try {
    // The maximum is read before the call is made, so a ConfigError leaves the count unchanged.
    data->inc_vi_amount(GameVirtualItem::Life, count, main().ci(LIFE_MAX));
  } catch (const ConfigError& e) {
    engine::Log::error(std::string("[life] error: ") + e.what());
    return;
  }
  life_update_lives();
}

void MainLife::life_update_lives() {
  const auto& data = main().ds.data;
  if (!data) return;
  int32_t max = 0;
  int64_t refill = 0;
  // Both settings are read before anything is stopped or changed, so a ConfigError leaves the
  // countdowns, the notification and the saved clock as they were.
  try {
    max = main().ci(LIFE_MAX);
    refill = main().ci(LIFE_REFILL_SECONDS);
  } catch (const ConfigError& e) {
    engine::Log::error(std::string("[life] error: ") + e.what());
    return;
  }
  // A refill of 0 would never move the clock on.
  refill = std::max<int64_t>(refill, 1);

  // Everything is cleared first because it is set again below only where still needed: with full
  // lives, no notification and no refill countdown may remain. Stopping the old task also keeps
  // two countdowns from lowering the same seconds.
  notifications_cancel_life_refill_notification();
  life_vars_ns.next_life_coroutine.stop();
  life_vars_ns.next_life_coroutine = {};
  engine::TaskHandle& unlimited_slot =
      main().timed_vi_vars_ns.timed_vi_coroutine_dict[GameVirtualItem::Timed_Infinite_Life];
  unlimited_slot.stop();
  unlimited_slot = {};

  const int64_t now = main().ds.now_ut();
  const bool unlimited = main().timed_vi_is_unlimited_active(GameVirtualItem::Life);
  // A due time still ahead stays as it is. For a past one, take now 1000, due 900 and refill 60:
  // the unlimited branch adds (100 / 60 + 1) * 60 = 120 and gives no life, while the loop gives
  // lives for 900 and 960 if there is room. Both arrive at 1020.
  int64_t at = data->next_life_at_ut;
  if (at == -1) {
    at = now + refill;
  } else if (at <= now && unlimited) {
    // Due times that pass while unlimited lives run give nothing; the clock moves on.
    at += ((now - at) / refill + 1) * refill;
  } else {
    while (at <= now && data->get_vi_amount(GameVirtualItem::Life) < max) {
      data->inc_vi_amount(GameVirtualItem::Life, 1, std::numeric_limits<int32_t>::max());
      at += refill;
    }
  }

  const int32_t lives = data->get_vi_amount(GameVirtualItem::Life);
  // Full lives drop the clock, so time already run on it is not carried over to the next spend.
  if (lives >= max) data->next_life_at_ut = -1;
  auto* engine = engine::Engine::current_or_null();
  if (unlimited) {
    main().timed_vi_set_remaining_secs_to_expiry(
        GameVirtualItem::Timed_Infinite_Life,
        clamp32(int64_t{main().timed_vi_get_unlimited_end_time(GameVirtualItem::Life)} - now));
    if (engine) {
      unlimited_slot =
          engine->scheduler().start(life_unlimited_lives_coroutine_func(), &main(), "life_unlimited_lives");
    }
  }
  // This also applies during unlimited lives, so both countdowns can run at once.
  if (lives < max) {
    // With a maximum of 5, 2 lives and a refill of 1800, the notification below falls 1800 * 2
    // after this time, since the life due now is the first of the three missing.
    data->next_life_at_ut = clamp32(at);
    life_vars_ns.remaining_secs_to_next_life = clamp32(at - now);
    if (engine) {
      life_vars_ns.next_life_coroutine =
          engine->scheduler().start(life_next_life_coroutine_func(), &main(), "life_next_life");
    }
    // The moment the last missing life arrives.
    notifications_schedule_life_refill_notification(clamp32(at + refill * (int64_t{max} - lives - 1)));
  }
  ValueRefresh::vi(GameVirtualItem::Life);
  life_refresh_timer_displays();
  main().ds.save(true);
}

void MainLife::life_refresh_timer_displays() { main().monitor_and_display_refresh(GameVirtualItem::Life); }

engine::Task MainLife::life_next_life_coroutine_func() {
  CustomYieldWaitFor wait(1);
  for (;;) {
    co_await engine::wait_for(wait);
    wait.reset(0);
    // Counted per turn rather than read from the clock; an update below the maximum sets it anew
    // from the due time.
    --life_vars_ns.remaining_secs_to_next_life;
    life_refresh_timer_displays();
    if (life_vars_ns.remaining_secs_to_next_life > 0) continue;
    if (main().timed_vi_is_unlimited_active(GameVirtualItem::Life)) {
      // No life while unlimited lives run, but the refill clock moves on.
      life_update_lives();
    } else {
      // Without this reset, the update inside life_reward_life would find the same due time passed
      // and grant this life twice.
      if (const auto& data = main().ds.data) data->next_life_at_ut = -1;
      life_reward_life(1);
    }
    co_return;
  }
}

// Works out the rest from the end time on each turn, so a changed end time shows at the next one.
// Below 0, which includes the -1 for no longer active, an update takes over and the task ends.
engine::Task MainLife::life_unlimited_lives_coroutine_func() {
  CustomYieldWaitFor wait(1);
  for (;;) {
    const int64_t remaining =
        main().timed_vi_is_unlimited_active(GameVirtualItem::Life)
            ? int64_t{main().timed_vi_get_unlimited_end_time(GameVirtualItem::Life)} - main().ds.now_ut()
            : -1;
    main().timed_vi_set_remaining_secs_to_expiry(GameVirtualItem::Timed_Infinite_Life, clamp32(remaining));
    life_refresh_timer_displays();
    if (remaining < 0) {
      life_update_lives();
      co_return;
    }
    co_await engine::wait_for(wait);
    wait.reset(0);
  }
}

void MainLife::notifications_schedule_life_refill_notification(int32_t ut) {
  const auto entry = main().co(LIFE_REFILL_NOTIFICATION);
  // No entry means no notification and no log line; an incomplete entry is logged.
  if (!entry) return;
  const auto id = entry->find("id");
  const auto texts = entry->find("texts");
  if (id == entry->end() || !id->is_number_integer() || texts == entry->end() || !texts->is_array() || texts->empty()) {
    engine::Log::warning("[notifications] warning: local_notifications.life_refill has no id or no texts");
    return;
  }
  const Value& text = (*texts)[static_cast<size_t>(main().rnd.next(static_cast<int32_t>(texts->size())))];
  const auto title = entry->find("title");
  life_notification_post(id->get<int32_t>(),
                         title != entry->end() && title->is_string() ? title->get<std::string>() : "",
                         text.is_string() ? text.get<std::string>() : "", ut);
}

void MainLife::notifications_cancel_life_refill_notification() {
  const auto entry = main().co(LIFE_REFILL_NOTIFICATION);
  // Forgotten before the settings are looked at, so the record is empty even when the entry or its
  // id is missing.
  life_vars_ns.refill_notification.reset();
  if (!entry) return;
  const auto id = entry->find("id");
  if (id != entry->end() && id->is_number_integer()) life_notification_cancel(id->get<int32_t>());
}

void MainLife::life_notification_post(int32_t id, const std::string& title, const std::string& text, int32_t ut) {
  // A time in the past schedules nothing, as the notification service does.
  if (ut <= main().ds.now_ut()) return;
  life_vars_ns.refill_notification = LifeVarsNonSerializable::ScheduledNotification{id, title, text, ut};
  main().notifications_schedule_notification(id, title, text, ut);
}

void MainLife::life_notification_cancel(int32_t id) { main().notifications_cancel_notification(id); }

Value MainLife::life_state_json() {
  Value lives = Value::object();
  const auto& data = main().ds.data;
  if (!data) return lives;
  int32_t max = 0;
  // A ConfigError leaves max at 0 without a log line, and the rest of the state is still reported.
  try {
    max = main().ci(LIFE_MAX);
  } catch (const ConfigError&) {
  }
  lives["count"] = data->get_vi_amount(GameVirtualItem::Life);
  lives["max"] = max;
  lives["next_life_at_ut"] = data->next_life_at_ut;
  lives["unlimited_until_ut"] = main().timed_vi_get_unlimited_end_time(GameVirtualItem::Life);
  return lives;
}

}  // namespace Tovu
