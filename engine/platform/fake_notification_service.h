#pragma once
// A notification service that keeps what is scheduled in memory, shows due entries
// into a list, and answers a click given by the test; it can be told to fail.

#include <algorithm>
#include <map>
#include <utility>

#include "engine/platform/notification_service.h"

namespace engine {

struct FakeNotificationService : NotificationService {
  std::map<int32_t, ScheduledNotification> entries;
  std::vector<ScheduledNotification> shown;
  std::vector<NotificationChannel> channels;
  std::optional<int32_t> clicked;
  // When set, every call fails with this text.
  std::optional<std::string> failure;

  Error register_channel(const NotificationChannel& channel) override {
    if (failure) return failure;
    channels.push_back(channel);
    return std::nullopt;
  }
  Error schedule(const ScheduledNotification& n) override {
    if (failure) return failure;
    entries[n.id] = n;
    return std::nullopt;
  }
  Error cancel(int32_t id) override {
    if (failure) return failure;
    entries.erase(id);
    return std::nullopt;
  }
  std::optional<int32_t> take_last_intent_id() override { return std::exchange(clicked, std::nullopt); }
  void update(int64_t now_ut) override {
    for (auto it = entries.begin(); it != entries.end();) {
      if (it->second.fire_time_ut > now_ut) {
        ++it;
        continue;
      }
      shown.push_back(it->second);
      it = entries.erase(it);
    }
  }
  std::vector<ScheduledNotification> scheduled() const override {
    std::vector<ScheduledNotification> out;
    for (const auto& [id, n] : entries) out.push_back(n);
    return out;
  }
};

}  // namespace engine
