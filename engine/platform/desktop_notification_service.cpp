/*
 * Keeps pending notifications in a map by id and mirrors that map to a JSON file, which the
 * constructor reads back. schedule() and cancel() change the map first and then rewrite the whole
 * file, so an error they return means the change holds in memory only. update() has to be called
 * again and again: it takes due entries out of the map, saves, shows them, then collects errors,
 * unshown requests and clicks from the notifier. A click waits in last_intent_ until
 * take_last_intent_id() fetches it.
 */
#include "engine/platform/desktop_notification_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// Temporary file, flush, rename: a crash leaves the old schedule or the new one.
std::optional<std::string> write_atomic(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  // A failure here is not checked, because the open below then fails and reports it.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temp = path;
  // Same folder as the target, since a rename replaces a file atomically only within one file
  // system.
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot write " + temp.string() + ": " + std::strerror(errno);
  size_t done = 0;
  // write() may accept only part of the data: if it takes 60 of 100 bytes, the next round offers
  // the last 40. Errors other than EINTR leave done short, which counts as failure below.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Flushed before the rename, so the final name never refers to data still waiting to be written.
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  // The rename is reached only after a complete write, flush and close; otherwise the old file
  // stays as it was.
  if (!ok || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    // Taken before unlink(), which may change errno.
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return "cannot write " + path.string() + ": " + why;
  }
  return std::nullopt;
}

// A missing or null title is accepted and stays unset, matching the null that save() writes.
std::optional<ScheduledNotification> entry_from(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto id = j.find("id");
  const auto text = j.find("text");
  const auto fire = j.find("fire_time_ut");
  if (id == j.end() || !id->is_number_integer() || text == j.end() || !text->is_string() || fire == j.end() ||
      !fire->is_number_integer()) {
    return std::nullopt;
  }
  ScheduledNotification n;
  n.id = id->get<int32_t>();
  n.text = text->get<std::string>();
  n.fire_time_ut = fire->get<int64_t>();
  if (const auto title = j.find("title"); title != j.end() && title->is_string()) n.title = title->get<std::string>();
  return n;
}

}  // namespace

DesktopNotificationService::DesktopNotificationService(Options options, int64_t now_ut) : options_(std::move(options)) {
  load(now_ut);
}

DesktopNotificationService::~DesktopNotificationService() = default;

void DesktopNotificationService::load(int64_t now_ut) {
  const std::filesystem::path path = options_.folder / FILE_NAME;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  const auto text = Files::read_file_text(path);
  // With exceptions off, bad JSON gives a discarded value and an unreadable file gives null.
  // Neither is an object, so both take the branch below.
  const Json doc = text ? Json::parse(*text, nullptr, false) : Json();
  if (!doc.is_object() || !doc.contains("scheduled") || !doc["scheduled"].is_array()) {
    // Kept aside rather than overwritten, so a broken file can still be looked at.
    std::filesystem::path aside = path;
    aside += ".broken";
    std::filesystem::rename(path, aside, ec);
    Log::warning("[notifications] " + path.string() + " is not a schedule; moved to " + aside.string());
    return;
  }
  int dropped = 0;
  for (const Json& j : doc["scheduled"]) {
    auto n = entry_from(j);
    if (!n) {
      Log::warning("[notifications] skipped a broken entry of " + path.string());
      continue;
    }
    // Due includes the present second, as in update(): at 1000, an entry for 1000 is dropped and
    // one for 1001 is kept.
    if (n->fire_time_ut <= now_ut) {
      ++dropped;
      continue;
    }
    // If an id occurs twice in the file, the later entry wins.
    entries_[n->id] = std::move(*n);
  }
  if (dropped > 0) {
    Log::info("[notifications] dropped " + std::to_string(dropped) +
              " notification(s) that fell due while the game was closed");
    if (auto error = save()) Log::warning("[notifications] " + *error);
  }
}

NotificationService::Error DesktopNotificationService::save() const {
  Json list = Json::array();
  for (const auto& [id, n] : entries_) {
    Json j = {{"id", n.id}};
    j["title"] = n.title ? Json(*n.title) : Json();
    j["text"] = n.text;
    j["fire_time_ut"] = n.fire_time_ut;
    list.push_back(std::move(j));
  }
  Json doc = Json::object();
  if (channel_) doc["channel"] = {{"id", channel_->id}, {"name", channel_->name}};
  doc["scheduled"] = std::move(list);
  return write_atomic(options_.folder / FILE_NAME, doc.dump(2) + "\n");
}

NotificationService::Error DesktopNotificationService::register_channel(const NotificationChannel& channel) {
  channel_ = channel;
  return std::nullopt;
}

// An entry with the same id is replaced. A time already past is accepted and comes due at the next
// update().
NotificationService::Error DesktopNotificationService::schedule(const ScheduledNotification& notification) {
  entries_[notification.id] = notification;
  return save();
}

// An unknown id counts as success and writes nothing. Shown entries have already left the map, so
// this does not withdraw them.
NotificationService::Error DesktopNotificationService::cancel(int32_t id) {
  if (entries_.erase(id) == 0) return std::nullopt;
  return save();
}

std::optional<int32_t> DesktopNotificationService::take_last_intent_id() { return std::exchange(last_intent_, {}); }

std::vector<ScheduledNotification> DesktopNotificationService::scheduled() const {
  std::vector<ScheduledNotification> out;
  out.reserve(entries_.size());
  for (const auto& [id, n] : entries_) out.push_back(n);
  return out;
}

void DesktopNotificationService::log_shown(int32_t id, const std::string& summary, const std::string& text) const {
  Log::info("[notifications] shown " + std::to_string(id) + " \"" + summary + "\": " + text);
}

void DesktopNotificationService::show(const ScheduledNotification& n) {
  const std::string summary = n.title && !n.title->empty() ? *n.title : options_.app_name;
  if (notifier_ && notifier_->state() != FreedesktopNotifier::State::Unavailable) {
    // The request carries the escaped text, so the plain one is kept for update() to log if the
    // request comes back unshown.
    plain_texts_[n.id] = n.text;
    if (notifier_->show({n.id, summary, FreedesktopNotifier::escape_markup(n.text)})) return;
  }
  log_shown(n.id, summary, n.text);
}

void DesktopNotificationService::update(int64_t now_ut) {
  if (options_.use_session_bus && !notifier_tried_) {
    // Set before the attempt, so the notifier is created at most once.
    notifier_tried_ = true;
    notifier_ = std::make_unique<FreedesktopNotifier>(options_.app_name, options_.bus_address);
  }

  std::vector<ScheduledNotification> due;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.fire_time_ut > now_ut) {
      ++it;
      continue;
    }
    due.push_back(std::move(it->second));
    it = entries_.erase(it);
  }
  if (!due.empty()) {
    // Saved before showing, so the file stops listing these entries first. A failed save is only
    // logged and they are still shown.
    if (auto error = save()) Log::warning("[notifications] " + *error);
    for (const auto& n : due) show(n);
  }

  if (!notifier_) return;
  notifier_->process();
  for (const std::string& error : notifier_->take_errors()) {
    // Once per session: without a service the entries are logged instead.
    if (!bus_error_logged_) Log::warning("[notifications] desktop notifications unavailable: " + error);
    bus_error_logged_ = true;
  }
  for (const auto& r : notifier_->take_unshown()) {
    const auto text = plain_texts_.find(r.game_id);
    log_shown(r.game_id, r.summary, text != plain_texts_.end() ? text->second : r.body);
  }
  for (const int32_t id : notifier_->take_clicked()) {
    // Set before the callback, which can therefore already take the id. Clicks on 3 and then 7 in
    // one update leave 7, but call on_activated twice.
    last_intent_ = id;
    Log::info("[notifications] opened from notification " + std::to_string(id));
    if (options_.on_activated) options_.on_activated();
  }
}

}  // namespace engine
