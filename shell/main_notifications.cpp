/*
 * Turns configured entries into local notifications and hands them to a notification service that
 * is created on first use. Each scheduling path ends in the overload that takes days to seconds,
 * which computes an absolute Unix time and calls the service. notifications_init_once has to run
 * for due entries to be processed, because it registers the channel and adds the frame hook that
 * calls notifications_update. Pausing and resuming both rebuild the retention reminders from the
 * current time. Service errors all pass through one logging method that reports only the first.
 */
#include "shell/main_notifications.h"

#include <limits>

#include "core/util_time.h"
#include "core/weighted_probability_list.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/desktop_notification_service.h"
#include "game/main.h"

namespace Tovu {

// The cast is unchecked, so this class may only be used as a base of a Main object.
Main& MainNotifications::main() { return static_cast<Main&>(*this); }

MainNotifications::~MainNotifications() {
  // The hook's lambda captures this, so it must be removed before the object goes. The engine may
  // already be gone by then, in which case there is nothing to remove.
  if (auto* engine = engine::Engine::current_or_null(); engine && frame_hook_added_) engine->remove_frame_hooks(this);
}

engine::NotificationService& MainNotifications::notifications_service() {
  if (!nv_ns.service) {
    engine::DesktopNotificationService::Options options;
    engine::Engine* engine = engine::Engine::current_or_null();
    options.folder = engine ? engine->files().persistent_dir() : engine::Files::default_persistent_dir();
    // This is read only when the service is created, so use_session_bus must be set before the
    // first call that reaches the service. on_activated is looked up at each click instead and may
    // be set or changed later.
    options.use_session_bus = nv_ns.use_session_bus;
    options.on_activated = [this] {
      if (nv_ns.on_activated) nv_ns.on_activated();
    };
    nv_ns.service = std::make_shared<engine::DesktopNotificationService>(std::move(options), Util::time_unix());
  }
  return *nv_ns.service;
}

void MainNotifications::notifications_log_error(const std::string& error) {
  // One flag covers registering, scheduling and cancelling, so an error in one of them also
  // silences later errors of the others.
  if (nv_ns.error_logged) return;
  nv_ns.error_logged = true;
  engine::Log::warning("[notifications] error: " + error);
}

void MainNotifications::notifications_init_once() {
  engine::NotificationChannel& c = nv_ns.channel;
  c = engine::NotificationChannel();
  c.id = CHANNEL_ID;
  c.name = CHANNEL_NAME;
  c.description = CHANNEL_NAME;
  if (auto error = notifications_service().register_channel(c)) notifications_log_error(*error);
  // frame_hook_added_ keeps a second call from adding the hook twice, which would run the update
  // twice per frame. Without a current engine no hook is added and the flag stays false, so a
  // later call can still add it.
  if (auto* engine = engine::Engine::current_or_null(); engine && !frame_hook_added_) {
    engine->add_frame_hook(engine::FramePhase::Update, this, [this] { notifications_update(); });
    frame_hook_added_ = true;
  }
}

void MainNotifications::notifications_update() { notifications_service().update(Util::time_unix()); }

void MainNotifications::notifications_schedule_notification(int32_t id, std::string_view title, std::string_view text,
                                                            int64_t fire_time_ut) {
  const int64_t delay = fire_time_ut - Util::time_unix();
  // A time that is now or in the past is dropped without a log line, and an earlier notification
  // with the same id is left as it is.
  if (delay <= 0) return;
  // The delay goes into the seconds argument alone, capped at the int32_t maximum: 3000000000
  // seconds ahead becomes 2147483647 instead of wrapping to a negative number.
  notifications_schedule_notification(
      id, title, text, 0, 0, 0, static_cast<int32_t>(std::min<int64_t>(delay, std::numeric_limits<int32_t>::max())));
}

void MainNotifications::notifications_schedule_notification(int32_t id, std::string_view title, std::string_view text,
                                                            int32_t days, int32_t hours, int32_t minutes,
                                                            int32_t seconds) {
  engine::ScheduledNotification n;
  n.id = id;
  // An empty title leaves n.title unset, which notifications_state_json writes as null rather than
  // as an empty string.
  if (!title.empty()) n.title = std::string(title);
  n.text = std::string(text);
  // Each amount is widened to 64 bits before it is multiplied, since 30000 days is already
  // 2592000000 seconds and would overflow int32_t. One day, 2 hours and 30 minutes add 86400 +
  // 7200 + 1800 = 95400 seconds.
  n.fire_time_ut = static_cast<int64_t>(Util::time_unix()) + int64_t{days} * 86400 + int64_t{hours} * 3600 +
                   int64_t{minutes} * 60 + int64_t{seconds};
  if (auto error = notifications_service().schedule(n)) notifications_log_error(*error);
}

void MainNotifications::notifications_cancel_notification(int32_t id) {
  if (auto error = notifications_service().cancel(id)) notifications_log_error(*error);
}

std::optional<MainNotifications::Configured> MainNotifications::notifications_read_entry(const Value& entry,
                                                                                         std::string_view where) {
  Configured c;
  // For a value that is not an object both iterators become end(), so it takes the same "has no
  // id" exit as an object without one.
  const auto id = entry.is_object() ? entry.find("id") : entry.end();
  const auto texts = entry.is_object() ? entry.find("texts") : entry.end();
  if (id == entry.end() || !id->is_number_integer()) {
    engine::Log::warning("[notifications] " + std::string(where) + " has no id: skipped");
    return std::nullopt;
  }
  c.id = id->get<int32_t>();
  if (texts != entry.end() && texts->is_array()) {
    for (const Value& t : *texts) {
      // Empty strings and values of other types are passed over one by one; the entry stays usable
      // as long as one real text is left.
      if (t.is_string() && !t.get_ref<const std::string&>().empty()) c.texts.push_back(t.get<std::string>());
    }
  }
  // This check guarantees that every Configured returned holds at least one text, which
  // notifications_random_text relies on when it picks.
  if (c.texts.empty()) {
    engine::Log::warning("[notifications] " + std::string(where) + " has no texts: skipped");
    return std::nullopt;
  }
  if (const auto title = entry.find("title"); title != entry.end() && title->is_string()) {
    c.title = title->get<std::string>();
  }
  return c;
}

std::optional<MainNotifications::Configured> MainNotifications::notifications_read_config(std::string_view path) {
  const auto entry = main().co(path);
  // A path missing from the configuration gives no result and no warning, unlike an entry that is
  // present but malformed.
  if (!entry) return std::nullopt;
  return notifications_read_entry(*entry, path);
}

std::string MainNotifications::notifications_random_text(const Configured& entry) {
  WeightedProbabilityList<std::string> list;
  // Each text gets the same weight, so with four texts each is picked one time in four on average.
  for (const std::string& t : entry.texts) list.add(t, 1);
  return list.get_random_item(main().rnd);
}

void MainNotifications::notifications_cancel_special_offer_notification() {
  const auto entry = main().co("local_notifications.special_offer");
  if (!entry) return;
  // The id is read directly instead of through notifications_read_config, so an entry whose texts
  // are missing can still be cancelled, and without a warning.
  const auto id = entry->find("id");
  if (id != entry->end() && id->is_number_integer()) notifications_cancel_notification(id->get<int32_t>());
}

void MainNotifications::notifications_schedule_special_offer_notification(int64_t fire_time_ut) {
  const auto entry = notifications_read_config("local_notifications.special_offer");
  if (!entry) return;
  notifications_schedule_notification(entry->id, entry->title, notifications_random_text(*entry), fire_time_ut);
}

void MainNotifications::notifications_schedule_dailygift_notification() {
  const auto entry = notifications_read_config("local_notifications.dailygift");
  if (!entry) return;
  notifications_cancel_notification(entry->id);
  notifications_schedule_notification(entry->id, entry->title, notifications_random_text(*entry), 0, 0, 0,
                                      DAILYGIFT_DURATION_IN_SECS);
}

void MainNotifications::notifications_reschedule_retention_notifications() {
  const auto list = main().ca("local_notifications.retention");
  if (!list) return;
  const auto& data = main().ds.data;
  // A player without level progress has not started the main track.
  const int32_t level_index = data && !data->level_progress.empty() ? data->level_progress[0].index : 0;
  const auto int_of = [](const Value& e, const char* key, int32_t fallback) {
    const auto it = e.find(key);
    return it != e.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
  };
  int index = 0;
  for (const Value& e : *list) {
    // The index advances for skipped entries too, so a warning names the entry's real position in
    // the array.
    const std::string where = "local_notifications.retention[" + std::to_string(index++) + "]";
    const auto entry = notifications_read_entry(e, where);
    if (!entry) continue;
    // Cancelling comes before the level check, so a reminder scheduled earlier also disappears
    // once the player has reached ftue_level.
    notifications_cancel_notification(entry->id);
    // Without an ftue_level the limit is the largest int32_t, so any lower level index still gets
    // the reminder. With ftue_level 5, index 4 is scheduled and index 5 is not.
    const int32_t ftue_level = int_of(e, "ftue_level", std::numeric_limits<int32_t>::max());
    if (level_index >= ftue_level) continue;
    notifications_schedule_notification(entry->id, entry->title, notifications_random_text(*entry),
                                        int_of(e, "days", 0), int_of(e, "hours", 0), int_of(e, "minutes", 0),
                                        int_of(e, "seconds", 0));
  }
}

void MainNotifications::notifications_on_application_pause(bool pause_status) {
  // A click is kept for the next resume: only coming back to the front can come
  // from a notification.
  if (!pause_status) {
    const std::optional<int32_t> intent = notifications_service().take_last_intent_id();
    // Both an absent id and -1 count as not launched from a notification, and each resume
    // overwrites the previous answer.
    nv_ns.is_launched_from_notification = intent && *intent != -1;
  }
  notifications_reschedule_retention_notifications();
}

Value MainNotifications::notifications_state_json() {
  Value list = Value::array();
  for (const auto& n : notifications_service().scheduled()) {
    Value j = {{"id", n.id}};
    j["title"] = n.title ? Value(*n.title) : Value();
    j["text"] = n.text;
    j["fire_time_ut"] = n.fire_time_ut;
    list.push_back(std::move(j));
  }
  return list;
}

}  // namespace Tovu
