#pragma once
// MainNotifications: local notifications, scheduled on the device itself: the life
// refill, the special offer about to end, the daily gift, and retention reminders
// some days after the player last left the game. Texts, titles, ids and delays come
// from the configuration under "local_notifications"; each kind has a fixed id, so
// scheduling it again replaces the earlier one. Errors of the service are logged
// once per session and otherwise ignored: the game goes on without that
// notification.
//
// Called by the start-up sequence (notifications_init_once), the pause handling
// for pause and resume (notifications_on_application_pause), the lives timer, the
// special-offer check and the daily gift task; notifications_update runs once per
// frame from the engine's update phase.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "engine/platform/notification_service.h"

namespace Tovu {

class Main;

class MainNotifications {
 public:
  struct NotificationsVarsNonSerializable {
    // The game was last brought to the front by a click on one of its notifications.
    bool is_launched_from_notification = false;
    engine::NotificationChannel channel;
    // Made on first use (the desktop service) unless one was given (tests).
    std::shared_ptr<engine::NotificationService> service;
    // Only a game with a window shows notifications on the desktop's service;
    // headless runs log them.
    bool use_session_bus = false;
    // Brings the window to the front when a notification is clicked.
    std::function<void()> on_activated;
    bool error_logged = false;
  };
  NotificationsVarsNonSerializable nv_ns;

  static constexpr int32_t DAILYGIFT_DURATION_IN_SECS = 86400;
  static constexpr const char* CHANNEL_ID = "com.tovu.notifications";
  static constexpr const char* CHANNEL_NAME = "Tovu Default Channel";

  MainNotifications() = default;
  ~MainNotifications();
  MainNotifications(const MainNotifications&) = delete;
  MainNotifications& operator=(const MainNotifications&) = delete;

  // Start-up: registers the one channel and starts the per-frame update.
  void notifications_init_once();
  // Schedules at fire_time_ut (Unix seconds) when it lies in the future; an empty
  // title sends none.
  void notifications_schedule_notification(int32_t id, std::string_view title, std::string_view text,
                                           int64_t fire_time_ut);
  // Schedules at now + the four amounts.
  void notifications_schedule_notification(int32_t id, std::string_view title, std::string_view text, int32_t days,
                                           int32_t hours, int32_t minutes, int32_t seconds);
  void notifications_cancel_notification(int32_t id);
  void notifications_cancel_special_offer_notification();
  void notifications_schedule_special_offer_notification(int64_t fire_time_ut);
  // Cancels the daily gift's notification and schedules it one gift period from now.
  void notifications_schedule_dailygift_notification();
  // Each retention entry is cancelled, then scheduled from now unless the player
  // has reached its ftue_level.
  void notifications_reschedule_retention_notifications();
  // Pause and resume alike (after the pause handling's debounce).
  void notifications_on_application_pause(bool pause_status);
  // Once per frame: due entries are shown, clicks recorded.
  void notifications_update();

  engine::NotificationService& notifications_service();
  // [{"id", "title", "text", "fire_time_ut"}, ...] by id.
  Value notifications_state_json();

 private:
  struct Configured {
    int32_t id = 0;
    std::string title;
    std::vector<std::string> texts;
  };
  Main& main();
  // The entry's id, title and texts; none (and a warning) without an id or texts.
  std::optional<Configured> notifications_read_entry(const Value& entry, std::string_view where);
  std::optional<Configured> notifications_read_config(std::string_view path);
  std::string notifications_random_text(const Configured& entry);
  void notifications_log_error(const std::string& error);

  bool frame_hook_added_ = false;
};

}  // namespace Tovu
