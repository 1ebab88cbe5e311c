/*
 * Runs the gift cycle as one endless coroutine: confirm a stored gift, ask until the next one is
 * granted, wait until it has been processed, schedule the reminder and start over.
 * daily_gift_init_once starts it, and the get and claim helpers report back through bool
 * references into the waiting coroutine's frame. Two flags tie the task to the popup side:
 * waiting_claim in the saved data and processed_waiting_claim in memory. The priority item asks
 * for the popup only while the first is set and the second is not.
 */
#include "events/main_daily_gift.h"

#include <memory>
#include <string>

#include "core/call_registry.h"
#include "core/custom_yield_wait_for.h"
#include "core/random.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {
namespace {

constexpr double FAILED_FLOOR_SECS = 2;
constexpr double FAILED_CAP_SECS = 300;
constexpr int32_t WEEKLY_FIRST_REWARD_ID = 14;
constexpr int32_t MONTHLY_FIRST_REWARD_ID = 10;

}  // namespace

// The downcast holds only while this object is the base part of a Main, so a MainDailyGift made on
// its own must not reach it.
Main& MainDailyGift::main() { return static_cast<Main&>(*this); }

std::optional<int32_t> MainDailyGift::daily_gift_monthly_index(int32_t monthly_progress) {
  switch (monthly_progress) {
    case 7: return 0;
    case 14: return 1;
    case 21: return 2;
    case 29: return 3;
    default: return std::nullopt;
  }
}

void MainDailyGift::daily_gift_give_rewards() {
  Main& m = main();
  const auto& gift = m.ds.data->daily_gift;
  const int32_t p = gift.weekly_package_id;
  const int32_t d = gift.weekly_progress;
  const int32_t mo = gift.monthly_progress;
  bool in_range = true;
  if (p < 0 || p > 3) {
    engine::Log::error("[dailygift] Weekly package id is not in the valid range(0-3) " + std::to_string(p));
    in_range = false;
  }
  if (d < 0 || d > 6) {
    engine::Log::error("[dailygift] Weekly progress is not in the valid range(0-6) " + std::to_string(d));
    in_range = false;
  }
  if (mo < 0 || mo > 29) {
    engine::Log::error("[dailygift] Monthly progress is not in the valid range(0-29) " + std::to_string(mo));
    in_range = false;
  }
  if (!in_range) {
    // No popup for it; the task still confirms the gift.
    pdgv_ns.processed_waiting_claim = true;
    return;
  }
  // Loads one pack and queues its items. A missing or malformed pack is logged and skips that
  // reward alone, so a bad weekly pack does not cost the player the monthly one.
  const auto queue = [&m](int32_t reward_id, const std::string& name) {
    const auto pack = m.co(name + ".pack");
    if (!pack || !pack->is_object()) {
      engine::Log::error("[dailygift] no reward pack at " + name);
      return;
    }
    Datastore::WriteHold hold(m.ds);
    auto items = m.reward_execute_pack(*pack, static_cast<RewardId>(reward_id), GameCurrency::None, 0, 0,
                                       GameCurrency::None, true);
    m.reward_add_pending(static_cast<RewardId>(reward_id), name, std::move(items), false);
  };
  // Weekly ids run from 14 to 20 and monthly ids from 10 to 13, so the two never collide. Package
  // 2, weekly progress 3 and monthly progress 14 queue id 17 from weekly[2][3], then id 11 from
  // monthly[1].
  queue(WEEKLY_FIRST_REWARD_ID + d,
        "economy.reward.daily_gift.weekly[" + std::to_string(p) + "][" + std::to_string(d) + "]");
  if (const auto i = daily_gift_monthly_index(mo)) {
    queue(MONTHLY_FIRST_REWARD_ID + *i, "economy.reward.daily_gift.monthly[" + std::to_string(*i) + "]");
  }
}

void MainDailyGift::daily_gift_init_once() {
  // Cleared before the engine check, so the flag starts false even when no task can be started.
  pdgv_ns.processed_waiting_claim = false;
  auto* engine = engine::Engine::current_or_null();
  if (!engine) return;
  dgv_ns.co = engine->scheduler().start(daily_gift_co(), &main(), "daily_gift_co");
}

double MainDailyGift::daily_gift_failed_wait() {
  // Built on the first failure, which is why the success paths test for it before resetting it.
  // The clock goes into the seed so that runs do not all share one.
  if (!dgv_ns.backoff) {
    dgv_ns.backoff.emplace(RetryBackoff::Options{FAILED_FLOOR_SECS, FAILED_CAP_SECS, std::nullopt, std::nullopt},
                           static_cast<int32_t>(Random::clock_seed() ^ 0x6d2b79f5));
  }
  return dgv_ns.backoff->failed().value_or(FAILED_CAP_SECS);
}

engine::Task MainDailyGift::daily_gift_get_once(bool& success, bool& has_reward) {
  success = false;
  has_reward = false;
  // Shared with the handler, which may answer frames later; the references are written only after
  // the wait, and no answer reads as a failed get.
  auto result = std::make_shared<std::pair<bool, bool>>(false, false);
  auto ended = std::make_shared<bool>(false);
  ++dgv_ns.gets;
  if (dgv_ns.send_get) {
    dgv_ns.send_get([result, ended](bool ok, bool reward) {
      *result = {ok, reward};
      *ended = true;
    });
    while (!*ended) co_await engine::next_frame();
  } else {
    // This path needs no ended flag, because awaiting the operation is itself the wait.
    engine::Task op =
        main().backend_daily_gift_get_co([result](bool ok, std::optional<std::string>, bool reward, BackendHttpStatus) {
          *result = {ok, reward};
        });
    co_await op;
  }
  success = result->first;
  has_reward = result->second;
}

engine::Task MainDailyGift::daily_gift_claim_once(bool& confirmed) {
  ++dgv_ns.claims;
  if (dgv_ns.send_claim) {
    auto ended = std::make_shared<bool>(false);
    auto ok = std::make_shared<bool>(false);
    dgv_ns.send_claim([this, ended, ok](bool success, BackendHttpStatus status) {
      *ended = true;
      // A gift the server already counts as claimed is as good as confirmed. Treating it as a
      // failure would have the task retry a claim that is already settled.
      if (!success && status != BackendHttpStatus::ALREADY_CLAIMED) return;
      *ok = true;
      Main& m = main();
      m.ds.data->daily_gift.waiting_claim = false;
      pdgv_ns.processed_waiting_claim = true;
      m.ds.save(true);
    });
    while (!*ended) co_await engine::next_frame();
    confirmed = *ok;
    co_return;
  }
  engine::Task op = main().backend_daily_gift_claim_co();
  co_await op;
  // Success is read from the stored flag, so the client's claim has to clear waiting_claim for the
  // task to stop retrying.
  confirmed = !main().ds.data->daily_gift.waiting_claim;
}

engine::Task MainDailyGift::daily_gift_co() {
  CustomYieldWaitFor wait(0);
  // An injected send_get counts as a server even with an empty base URL. Setting send_claim alone
  // does not.
  const auto offline = [this] { return !dgv_ns.send_get && main().backend_get_base_url().empty(); };
  for (;;) {
    // Nothing to ask a server that is not there.
    while (offline()) co_await engine::next_frame();
    // Confirm what was granted (also a gift granted before a restart).
    while (main().ds.data && main().ds.data->daily_gift.waiting_claim && !offline()) {
      bool confirmed = false;
      engine::Task claim = daily_gift_claim_once(confirmed);
      co_await claim;
      if (confirmed) {
        if (dgv_ns.backoff) dgv_ns.backoff->succeeded();
        break;
      }
      // One wait object serves the whole task, so it is reset with the new delay before each use.
      wait.reset(static_cast<float>(daily_gift_failed_wait()));
      co_await engine::wait_for(wait);
    }
    // Ask until a gift is granted.
    for (;;) {
      // Checked before each request, so a server address that disappears during a wait ends the
      // asking; the outer loop then goes back to waiting for one.
      if (offline()) break;
      bool success = false;
      bool has_reward = false;
      engine::Task get = daily_gift_get_once(success, has_reward);
      co_await get;
      if (success && has_reward) break;
      // An answer without a gift still clears the backoff, and the next get follows after the
      // fixed 300 seconds instead of a growing delay.
      if (success) {
        if (dgv_ns.backoff) dgv_ns.backoff->succeeded();
        wait.reset(static_cast<float>(NO_GIFT_WAIT_SECS));
      } else {
        wait.reset(static_cast<float>(daily_gift_failed_wait()));
      }
      co_await engine::wait_for(wait);
    }
    if (offline()) continue;
    if (dgv_ns.backoff) dgv_ns.backoff->succeeded();
    // The popup (or an answer out of range) processes the gift.
    while (!pdgv_ns.processed_waiting_claim) co_await engine::next_frame();
    main().notifications_schedule_dailygift_notification();
  }
}

bool MainDailyGift::priority_daily_gift_should_show() {
  const auto& data = main().ds.data;
  return data && data->daily_gift.waiting_claim && !pdgv_ns.processed_waiting_claim;
}

void MainDailyGift::priority_daily_gift_show() {
  main().popup_open(PopupID::Daily_Gift, Value(), {}, "", PopupSubID::None);
}

int32_t MainDailyGift::priority_daily_gift_is_complete() {
  using R = MainPopupPriority::PopupPriorityCompleteResult;
  // The registry carries plain integers, so the enum result is cast here.
  return static_cast<int32_t>(main().priority_is_complete_default_handler() ? R::Closed : R::NotCompleted);
}

void MainDailyGift::register_daily_gift_calls(CallRegistry<Main>& calls) {
  register_popup_daily_gift_calls(calls);
  calls.add_function<bool>("priority_daily_gift_should_show",
                           std::function<bool(Main&)>([](Main& m) { return m.priority_daily_gift_should_show(); }));
  calls.add_function<void>("priority_daily_gift_show",
                           std::function<void(Main&)>([](Main& m) { m.priority_daily_gift_show(); }));
  calls.add_function<int32_t>("priority_daily_gift_is_complete", std::function<int32_t(Main&)>([](Main& m) {
                                return m.priority_daily_gift_is_complete();
                              }));
}

Value MainDailyGift::daily_gift_state_json() {
  Value out = Value::object();
  const auto& data = main().ds.data;
  // Before the data is loaded the result is an empty object, so readers must expect the keys to be
  // absent.
  if (!data) return out;
  const auto& g = data->daily_gift;
  out["waiting_claim"] = g.waiting_claim;
  out["weekly_package_id"] = g.weekly_package_id;
  out["weekly_progress"] = g.weekly_progress;
  out["monthly_progress"] = g.monthly_progress;
  out["processed"] = pdgv_ns.processed_waiting_claim;
  return out;
}

}  // namespace Tovu
