#pragma once
// MainLife: the lives. Playing a level costs one, winning a level with a move limit
// gives it back, and lives refill one at a time on a clock kept in the saved data
// (Data.next_life_at_ut, -1 while full) up to "economy.virtual_item.life.max".
// While unlimited lives run (MainTimedVi) the count is not touched. Two one-second
// countdown frame tasks feed the lives timer: the refill and the unlimited period.
// The life-refill notification is set for the moment the lives are full again.
//
// Called at the end of start-up and on resume (through timed_vi_update(Life)), by
// the level flow (spend, reward), by the life pack items and by the lives displays.

#include <cstdint>
#include <optional>
#include <string>

#include "core/value.h"
#include "engine/core/task.h"

namespace Tovu {

class Main;

class MainLife {
 public:
  struct LifeVarsNonSerializable {
    // Seconds shown on the lives timer.
    int32_t remaining_secs_to_next_life = 0;
    engine::TaskHandle next_life_coroutine;
    // The life-refill notification as last scheduled; none after a cancel.
    struct ScheduledNotification {
      int32_t id = 0;
      std::string title;
      std::string text;
      int32_t ut = 0;
    };
    std::optional<ScheduledNotification> refill_notification;
  };
  LifeVarsNonSerializable life_vars_ns;

  // Unlimited lives run, or at least one life is held.
  bool life_has_life();
  // Unless unlimited lives run, one life less (never below 0); then the clock.
  void life_spend_one_life();
  // Unless unlimited lives run, count lives more up to the maximum; then the clock.
  void life_reward_life(int32_t count);
  // Grants every life that fell due (one refill apart, up to the maximum), restarts
  // the countdowns, reschedules the notification and saves at once.
  void life_update_lives();

  engine::Task life_next_life_coroutine_func();
  engine::Task life_unlimited_lives_coroutine_func();

  // The notification "local_notifications.life_refill" (one of its texts at random)
  // at ut; the cancel takes its id.
  void notifications_schedule_life_refill_notification(int32_t ut);
  void notifications_cancel_life_refill_notification();

  // "lives" of the session state: count, max, next_life_at_ut, unlimited_until_ut.
  Value life_state_json();

 private:
  Main& main();
  void life_refresh_timer_displays();
  // The one place that reaches the local notification service.
  void life_notification_post(int32_t id, const std::string& title, const std::string& text, int32_t ut);
  void life_notification_cancel(int32_t id);
};

}  // namespace Tovu
