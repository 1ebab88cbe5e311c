#pragma once
// MainDailyGift: the server-driven daily gift calendar. A frame task asks the server
// ("dailygift/get") until a gift is granted, the server client stores it and asks
// daily_gift_give_rewards to queue it, the priority item opens the gift popup, and
// once the popup has processed it the task schedules the next reminder and confirms
// the gift ("dailygift/claim"). A granted gift not yet confirmed survives a restart
// and is confirmed first.
//
// Failed gets and claims back off (core/retry_backoff.h: floor 2 s, cap 300 s) and a
// success starts over; with no server configured the task makes no request.

#include <cstdint>
#include <functional>
#include <optional>

#include "core/retry_backoff.h"
#include "core/value.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "net/backend_answer.h"

namespace Tovu {

class Main;
template <class T>
class CallRegistry;

class MainDailyGift {
 public:
  static constexpr int32_t DAILYGIFT_DURATION_IN_SECS = 86400;
  // Where the monthly bar (0..30) starts.
  static constexpr float DAILYGIFT_PROGRESS_MIN_VALUE = 1.66f;
  // A get that succeeded without a gift is asked again after this long.
  static constexpr double NO_GIFT_WAIT_SECS = 300;

  struct PopupDailyGiftVarsNonSerialized {
    int32_t weekly_package_id = 0;
    // The granted gift has been shown, or needs no showing.
    bool processed_waiting_claim = false;
    engine::Ref<engine::GameObject> cur_open_tooltip;
    // The monthly prize reached today (0..3), or -1.
    int32_t monthly_reward_index = -1;
  };
  PopupDailyGiftVarsNonSerialized pdgv_ns;

  struct DailyGiftVarsNonSerializable {
    engine::TaskHandle co;
    std::optional<RetryBackoff> backoff;
    // Requests sent by the task (the scripted runs print them).
    int64_t gets = 0;
    int64_t claims = 0;
    // The server's side; none: the server client. Each calls its handler once.
    std::function<void(std::function<void(bool success, bool has_reward)>)> send_get;
    std::function<void(std::function<void(bool success, BackendHttpStatus status)>)> send_claim;
  };
  DailyGiftVarsNonSerializable dgv_ns;

  void daily_gift_init_once();
  engine::Task daily_gift_co();
  // Queues the rewards of the stored weekly package and progress; out-of-range
  // values log one line each, queue nothing and mark the gift processed.
  void daily_gift_give_rewards();
  // The monthly gift index (0..3) of a monthly position, or none.
  static std::optional<int32_t> daily_gift_monthly_index(int32_t monthly_progress);

  bool priority_daily_gift_should_show();
  void priority_daily_gift_show();
  int32_t priority_daily_gift_is_complete();
  void register_daily_gift_calls(CallRegistry<Main>& calls);

  // The gift popup: prepare grants the weekly gift; either button presents today's
  // monthly prize and marks the gift processed.
  void popup_daily_gift_init_once();
  void popup_daily_gift_prepare();
  void popup_daily_gift_opened();
  void on_popup_daily_gift_claim_clicked();
  void on_popup_daily_gift_close_clicked();
  void on_popup_daily_gift_weekly_reward_clicked(engine::GameObject* tooltip, int32_t index);
  void popup_daily_gift_close_cur_tooltip();
  // The monthly bar's value for the monthly progress plus offset.
  float popup_daily_gift_calculate_progress_value(int32_t offset);
  int32_t popup_daily_gift_get_dailygift_duration();
  void register_popup_daily_gift_calls(CallRegistry<Main>& calls);

  // "gift" of the session state.
  Value daily_gift_state_json();

 private:
  Main& main();
  // One get or claim through the server client, or failed at once offline.
  void popup_daily_gift_finish();
  engine::Task daily_gift_get_once(bool& success, bool& has_reward);
  engine::Task daily_gift_claim_once(bool& confirmed);
  double daily_gift_failed_wait();
};

}  // namespace Tovu
