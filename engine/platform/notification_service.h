#pragma once
// The phone's local notification service, narrowed to what the game uses: one
// registered channel, notifications scheduled by an explicit integer id at a fire
// time (a new entry replaces the one of the same id), cancelling by id, and the id
// of the notification that last brought the game to the front. The desktop build
// answers with DesktopNotificationService; tests install a FakeNotificationService.
//
// Every call is on the game thread. Failures come back as an error text for the
// caller to log; nothing throws.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int32_t importance = 3;  // default
  bool can_bypass_dnd = false;
  bool can_show_badge = false;
  bool enable_lights = false;
  bool enable_vibration = false;
  int32_t lock_screen_visibility = 0;  // private
};

struct ScheduledNotification {
  int32_t id = 0;
  // None: the notification has no title of its own.
  std::optional<std::string> title;
  std::string text;
  // Unix seconds.
  int64_t fire_time_ut = 0;
  bool operator==(const ScheduledNotification&) const = default;
};

class NotificationService {
 public:
  // None on success, else what went wrong.
  using Error = std::optional<std::string>;

  virtual ~NotificationService() = default;

  virtual Error register_channel(const NotificationChannel& channel) = 0;
  // Replaces any entry with the same id.
  virtual Error schedule(const ScheduledNotification& notification) = 0;
  // An id that is not scheduled is no error.
  virtual Error cancel(int32_t id) = 0;
  // The id of the notification whose click last brought the game to the front,
  // taken once: the next call answers none until another click.
  virtual std::optional<int32_t> take_last_intent_id() = 0;
  // Once per frame: shows the entries that came due by now (Unix seconds) and
  // handles the answers of the desktop's service. Never waits.
  virtual void update(int64_t now_ut) = 0;
  // What is scheduled, by id.
  virtual std::vector<ScheduledNotification> scheduled() const = 0;
};

}  // namespace engine
