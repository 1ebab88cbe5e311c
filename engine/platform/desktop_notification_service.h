#pragma once
// The desktop's local notifications. The schedule lives in "notifications.json" in
// the persistent folder (written atomically), so entries survive a restart as on a
// phone; entries that fell due while the game was closed are dropped at start with
// a log line. While the game runs, update() shows each entry that comes due through
// the desktop's notification service (FreedesktopNotifier) when the session bus is
// allowed and answers, otherwise it logs the entry as shown ("[notifications]
// shown ..."). Clicking a shown notification raises the window (on_activated) and
// records its id as the last intent.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "engine/platform/freedesktop_notifier.h"
#include "engine/platform/notification_service.h"

namespace engine {

class DesktopNotificationService final : public NotificationService {
 public:
  struct Options {
    // Where "notifications.json" is kept.
    std::filesystem::path folder;
    // False for headless runs and tests: the bus is never touched.
    bool use_session_bus = false;
    // A bus address instead of the user's session bus (tests).
    std::optional<std::string> bus_address;
    // The summary of a notification without a title, and the sender's name.
    std::string app_name = "Quenbarrow";
    // Called when a shown notification is clicked: bring the window to the front.
    std::function<void()> on_activated;
  };

  static constexpr const char* FILE_NAME = "notifications.json";

  // Loads the schedule and drops what is due by now_ut (Unix seconds).
  DesktopNotificationService(Options options, int64_t now_ut);
  ~DesktopNotificationService() override;

  Error register_channel(const NotificationChannel& channel) override;
  Error schedule(const ScheduledNotification& notification) override;
  Error cancel(int32_t id) override;
  std::optional<int32_t> take_last_intent_id() override;
  void update(int64_t now_ut) override;
  std::vector<ScheduledNotification> scheduled() const override;

  // The notifier, once the first update made it (bus allowed); for tests.
  FreedesktopNotifier* notifier() { return notifier_.get(); }

 private:
  void load(int64_t now_ut);
  Error save() const;
  void show(const ScheduledNotification& n);
  void log_shown(int32_t id, const std::string& summary, const std::string& text) const;

  Options options_;
  std::optional<NotificationChannel> channel_;
  std::map<int32_t, ScheduledNotification> entries_;
  std::unique_ptr<FreedesktopNotifier> notifier_;
  bool notifier_tried_ = false;
  bool bus_error_logged_ = false;
  // The plain texts of requests handed to the notifier, for the log fallback.
  std::map<int32_t, std::string> plain_texts_;
  std::optional<int32_t> last_intent_;
};

}  // namespace engine
