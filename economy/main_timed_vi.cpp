/*
 * Keeps the end times of unlimited periods and runs the countdowns that show them. A change maps
 * the item to its timed key, passes the lengthen-or-cancel rule and then restarts the key: the old
 * countdown stops, a running period gets a new one, the displays refresh and the data is saved.
 * The countdown writes the seconds left on each round and, once the period is over, restarts its
 * own key, which finds nothing active and leaves the slot empty. The lives key goes to the lives
 * code instead.
 */
#include "economy/main_timed_vi.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/custom_yield_wait_for.h"
#include "core/value_refresh.h"
#include "engine/core/engine.h"
#include "game/main.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {

namespace {

// Narrows 64-bit time sums to the stored 32-bit seconds; a sum past the limit sticks at the
// maximum instead of wrapping to a negative end time.
int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The keys that resume and the session timer walk; a timed item missing here would not be
// restarted after a pause.
constexpr std::array<GameVirtualItem, 8> TIMED_KEYS = {
    GameVirtualItem::Timed_Infinite_Life,    GameVirtualItem::Prebooster_1_Analytics,
    GameVirtualItem::Prebooster_2_Analytics, GameVirtualItem::Prebooster_3_Analytics,
    GameVirtualItem::Inbooster_1_Analytics,  GameVirtualItem::Inbooster_2_Analytics,
    GameVirtualItem::Inbooster_3_Analytics,  GameVirtualItem::DoubleRewards_Analytics,
};

}  // namespace

Main& MainTimedVi::main() { return static_cast<Main&>(*this); }

int32_t MainTimedVi::timed_vi_now() { return main().ds.now_ut(); }

int32_t MainTimedVi::timed_vi_get_unlimited_end_time(GameVirtualItem vi) {
  const auto& data = main().ds.data;
  return data ? data->timed_vi_get_unlimited_end_time(vi) : 0;
}

bool MainTimedVi::timed_vi_is_unlimited_active(GameVirtualItem vi) {
  const auto& data = main().ds.data;
  return data && data->timed_vi_is_unlimited_active(vi);
}

bool MainTimedVi::timed_vi_store_end_time(GameVirtualItem key, int32_t value) {
  const auto& data = main().ds.data;
  if (!data) return false;
  // Indexing creates the entry as 0 when the key is new, so a first period passes the comparison
  // below.
  int32_t& stored = data->unlimited_end_time_at_ut_by_vi[key];
  // Periods are only lengthened or cancelled: a bought period never shrinks.
  if (value != 0 && (value <= stored || value <= timed_vi_now())) return false;
  stored = value;
  return true;
}

void MainTimedVi::timed_vi_set_unlimited_end_time(GameVirtualItem vi, int32_t value) {
  const GameVirtualItem key = Data::timed_item_key(vi);
  // A refused value leaves the countdown alone, unlike adding time or cancelling, which restart
  // the key either way.
  if (timed_vi_store_end_time(key, value)) timed_vi_update(key);
}

void MainTimedVi::timed_vi_add_unlimited_time(GameVirtualItem vi, int32_t minutes) {
  const GameVirtualItem key = Data::timed_item_key(vi);
  // An ended period counts from now: with now at 400, an end of 1000 plus 10 minutes gives 1600,
  // while an end of 300 gives 400 + 600 = 1000.
  const int64_t start = std::max<int64_t>(timed_vi_now(), timed_vi_get_unlimited_end_time(key));
  timed_vi_store_end_time(key, clamp32(start + int64_t{minutes} * 60));
  timed_vi_update(key);
}

void MainTimedVi::timed_vi_cancel_unlimited(GameVirtualItem vi) {
  const GameVirtualItem key = Data::timed_item_key(vi);
  timed_vi_store_end_time(key, 0);
  timed_vi_update(key);
}

int32_t MainTimedVi::timed_vi_get_remaining_secs_to_expiry(GameVirtualItem vi) {
  return timed_vi_vars_ns.remaining_secs_to_timed_vi_expiry.try_emplace(Data::timed_item_key(vi), -1).first->second;
}

void MainTimedVi::timed_vi_set_remaining_secs_to_expiry(GameVirtualItem vi, int32_t secs) {
  timed_vi_vars_ns.remaining_secs_to_timed_vi_expiry[Data::timed_item_key(vi)] = secs;
}

engine::TaskHandle MainTimedVi::timed_vi_get_timed_vi_coroutine_dict(GameVirtualItem vi) {
  return timed_vi_vars_ns.timed_vi_coroutine_dict[Data::timed_item_key(vi)];
}

void MainTimedVi::timed_vi_set_timed_vi_coroutine_dict(GameVirtualItem vi, engine::TaskHandle task) {
  timed_vi_vars_ns.timed_vi_coroutine_dict[Data::timed_item_key(vi)] = std::move(task);
}

void MainTimedVi::timed_vi_stop_countdown(GameVirtualItem key) {
  auto& slot = timed_vi_vars_ns.timed_vi_coroutine_dict[key];
  slot.stop();
  slot = {};
}

void MainTimedVi::timed_vi_update(GameVirtualItem vi) {
  // Lives have their own update, so this path returns before the countdown, refresh and save
  // below.
  if (vi == GameVirtualItem::Life || vi == GameVirtualItem::Timed_Infinite_Life) {
    main().life_update_lives();
    return;
  }
  const GameVirtualItem key = Data::timed_item_key(vi);
  // Stopping first keeps one countdown per key; a second one would refresh the same displays
  // alongside it.
  timed_vi_stop_countdown(key);
  if (timed_vi_is_unlimited_active(key)) {
    timed_vi_set_remaining_secs_to_expiry(key, clamp32(int64_t{timed_vi_get_unlimited_end_time(key)} - timed_vi_now()));
    // Without a running engine the period still holds by its stored end; just the ticking display
    // is missing.
    if (auto* engine = engine::Engine::current_or_null()) {
      timed_vi_set_timed_vi_coroutine_dict(
          key, engine->scheduler().start(timed_vi_unlimited_coroutine_func(key), &main(), "timed_vi_countdown"));
    }
  }
  monitor_and_display_refresh(key);
  main().ds.save(false);
}

void MainTimedVi::timed_vi_on_application_pause(bool pause_status) {
  if (pause_status) return;
  for (const GameVirtualItem key : TIMED_KEYS) timed_vi_update(key);
}

void MainTimedVi::timed_vi_check_all_end_times() {
  for (const GameVirtualItem key : TIMED_KEYS) timed_vi_get_unlimited_end_time(key);
}

bool MainTimedVi::is_timed_vi(GameVirtualItem vi) {
  return std::find(TIMED_KEYS.begin(), TIMED_KEYS.end(), vi) != TIMED_KEYS.end();
}

GameVirtualItem MainTimedVi::get_vi_for_analytics(GameVirtualItem vi, int32_t duration_in_mins) {
  const auto v = static_cast<int32_t>(vi);
  // A duration of -1 means that no period is granted, so items 1 to 8 then keep their own id.
  return duration_in_mins != -1 && v >= 1 && v <= 8 ? Data::timed_item_key(vi) : vi;
}

void MainTimedVi::monitor_and_display_refresh(GameVirtualItem vi) {
  using Type = MonitorAndDisplayValues::Type;
  auto refresh = [](Type t) { MonitorAndDisplayValues::refresh(t); };
  switch (Data::timed_item_key(vi)) {
    case GameVirtualItem::Timed_Infinite_Life:
      refresh(Type::Life_Timer);
      refresh(Type::RemainingStr_And_Life_Timer);
      break;
    case GameVirtualItem::Prebooster_1_Analytics: refresh(Type::Prebooster1); break;
    case GameVirtualItem::Prebooster_2_Analytics: refresh(Type::Prebooster2); break;
    case GameVirtualItem::Prebooster_3_Analytics: refresh(Type::Prebooster3); break;
    case GameVirtualItem::Inbooster_1_Analytics: refresh(Type::Inbooster1); break;
    case GameVirtualItem::Inbooster_2_Analytics: refresh(Type::Inbooster2); break;
    case GameVirtualItem::Inbooster_3_Analytics: refresh(Type::Inbooster3); break;
    case GameVirtualItem::DoubleRewards_Analytics:
      refresh(Type::DoubleRewards_RemainingTime);
      refresh(Type::Level_Difficulty);
      break;
    default: break;
  }
}

engine::Task MainTimedVi::timed_vi_unlimited_coroutine_func(GameVirtualItem vi) {
  // Any duration but -1 selects the timed key, so the 1 is not a length.
  const GameVirtualItem key = get_vi_for_analytics(vi, 1);
  CustomYieldWaitFor wait(1);
  int64_t remaining = int64_t{timed_vi_get_unlimited_end_time(key)} - timed_vi_now();
  for (;;) {
    timed_vi_set_remaining_secs_to_expiry(key, clamp32(remaining));
    monitor_and_display_refresh(key);
    if (remaining < 0) {
      // The restart stops the handle of this very task, so nothing but the return may follow it.
      timed_vi_update(key);
      co_return;
    }
    co_await engine::wait_for(wait);
    wait.reset(0);
    remaining = timed_vi_is_unlimited_active(key) ? int64_t{timed_vi_get_unlimited_end_time(key)} - timed_vi_now() : -1;
  }
}

}  // namespace Tovu
