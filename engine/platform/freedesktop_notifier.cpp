/*
 * Moves each request through a chain of containers: waiting_ until the bus answers, in_flight_
 * under the call's cookie, shown_ under the id the service assigned, and its game id into clicked_
 * when the default action fires. Requests that are refused or lose the bus go to unshown_ instead.
 * The on_ handlers run from sd_bus_process, so none of this advances unless process() keeps being
 * called. Unavailable is final, since process() stops dispatching once it is reached.
 */
#include "engine/platform/freedesktop_notifier.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <utility>

namespace engine {

namespace {

// Takes either sign, because sd-bus reports failures as negative errno values: -2 and 2 give the
// same text.
std::string errno_text(int r) { return std::strerror(r < 0 ? -r : r); }

}  // namespace

// Adapts sd-bus's C callbacks to member functions: self is the pointer given at registration, and
// friendship opens the private handlers. The notifier must therefore stay at one address while the
// bus can dispatch.
struct FreedesktopNotifierCallbacks {
  static int name_has_owner(sd_bus_message* m, void* self, sd_bus_error*) {
    static_cast<FreedesktopNotifier*>(self)->on_name_has_owner(m);
    return 0;
  }
  static int notify_reply(sd_bus_message* m, void* self, sd_bus_error*) {
    static_cast<FreedesktopNotifier*>(self)->on_notify_reply(m);
    return 0;
  }
  static int action_invoked(sd_bus_message* m, void* self, sd_bus_error*) {
    static_cast<FreedesktopNotifier*>(self)->on_action_invoked(m);
    return 0;
  }
};

FreedesktopNotifier::FreedesktopNotifier(std::string app_name, std::optional<std::string> address)
    : app_name_(std::move(app_name)) {
  int r = 0;
  if (address) {
    r = sd_bus_new(&bus_);
    if (r >= 0) r = sd_bus_set_address(bus_, address->c_str());
    // Marks the connection as one to a bus rather than to a direct peer, so sd-bus performs the
    // Hello handshake; it has to be set before the start.
    if (r >= 0) r = sd_bus_set_bus_client(bus_, 1);
    if (r >= 0) r = sd_bus_start(bus_);
  } else {
    r = sd_bus_open_user(&bus_);
  }
  if (r < 0) {
    become_unavailable("no session bus: " + errno_text(r));
    return;
  }
  // Only queues the question; state_ stays Connecting until on_name_has_owner sees the answer.
  r = sd_bus_call_method_async(bus_, &owner_slot_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner", &FreedesktopNotifierCallbacks::name_has_owner,
                               this, "s", SERVICE);
  if (r >= 0) {
    r = sd_bus_match_signal_async(bus_, &action_slot_, nullptr, PATH, SERVICE, "ActionInvoked",
                                  &FreedesktopNotifierCallbacks::action_invoked, nullptr, this);
  }
  if (r < 0) become_unavailable("cannot ask the session bus: " + errno_text(r));
}

FreedesktopNotifier::~FreedesktopNotifier() {
  // Slots are released before the bus closes, so neither handler can be called on a half-destroyed
  // object. Unref accepts null, which covers a constructor that stopped early.
  sd_bus_slot_unref(owner_slot_);
  sd_bus_slot_unref(action_slot_);
  // Sends what is queued (a notification that came due in the last frame).
  if (bus_) sd_bus_flush_close_unref(bus_);
}

// Records the reason only on the first transition, but hands requests back on every call. With two
// requests waiting and one in flight, unshown_ gains three entries and errors_ one. Notifications
// already in shown_ stay there.
void FreedesktopNotifier::become_unavailable(std::string why) {
  if (state_ != State::Unavailable) errors_.push_back(std::move(why));
  state_ = State::Unavailable;
  for (Request& r : waiting_) unshown_.push_back(std::move(r));
  waiting_.clear();
  for (auto& [cookie, r] : in_flight_) unshown_.push_back(std::move(r));
  in_flight_.clear();
}

void FreedesktopNotifier::on_name_has_owner(sd_bus_message* reply) {
  // Unref returns null, so the destructor's later unref does nothing.
  owner_slot_ = sd_bus_slot_unref(owner_slot_);
  int has_owner = 0;
  if (sd_bus_message_is_method_error(reply, nullptr)) {
    const sd_bus_error* e = sd_bus_message_get_error(reply);
    become_unavailable(std::string("the session bus refused: ") + (e && e->message ? e->message : "?"));
    return;
  }
  // A D-Bus boolean is read into an int; a C++ bool would be too small for what sd-bus writes.
  if (sd_bus_message_read(reply, "b", &has_owner) < 0 || !has_owner) {
    become_unavailable(std::string("no owner of ") + SERVICE);
    return;
  }
  state_ = State::Ready;
  std::vector<Request> waiting = std::move(waiting_);
  waiting_.clear();
  for (const Request& r : waiting) send(r);
}

void FreedesktopNotifier::send(const Request& request) {
  sd_bus_message* m = nullptr;
  int r = sd_bus_message_new_method_call(bus_, &m, SERVICE, PATH, SERVICE, "Notify");
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
  if (r >= 0) {
    // The 0 is replaces_id: the service creates a new notification instead of replacing one.
    r = sd_bus_message_append(m, "susss", app_name_.c_str(), 0u, "", request.summary.c_str(), request.body.c_str());
  }
  // The 2 counts strings, not pairs: the action key, then its label. on_action_invoked compares
  // against this same key.
  if (r >= 0) r = sd_bus_message_append(m, "as", 2, "default", "Open");
  if (r >= 0) r = sd_bus_message_append(m, "a{sv}", 0);
  if (r >= 0) r = sd_bus_message_append(m, "i", -1);
  if (r >= 0) {
    // With no slot requested, the bus itself keeps the callback until the reply. Timeout 0 means
    // sd-bus's default, and an expired call arrives in on_notify_reply as an error.
    r = sd_bus_call_async(bus_, nullptr, m, &FreedesktopNotifierCallbacks::notify_reply, this, 0);
  }
  uint64_t cookie = 0;
  // The cookie exists only once the message has been sent, and must be read before the unref
  // below.
  if (r >= 0) r = sd_bus_message_get_cookie(m, &cookie);
  sd_bus_message_unref(m);
  if (r < 0) {
    errors_.push_back("cannot send a notification: " + errno_text(r));
    unshown_.push_back(request);
    return;
  }
  // Storing after the send loses no reply, since replies are dispatched only by a later
  // sd_bus_process.
  in_flight_[cookie] = request;
}

// Pairs the answer with its request by cookie. If call 7 is answered with server id 42,
// in_flight_[7] is removed and shown_[42] holds the game id.
void FreedesktopNotifier::on_notify_reply(sd_bus_message* reply) {
  uint64_t cookie = 0;
  sd_bus_message_get_reply_cookie(reply, &cookie);
  const auto it = in_flight_.find(cookie);
  if (it == in_flight_.end()) return;
  Request request = std::move(it->second);
  in_flight_.erase(it);
  uint32_t server_id = 0;
  if (sd_bus_message_is_method_error(reply, nullptr)) {
    const sd_bus_error* e = sd_bus_message_get_error(reply);
    errors_.push_back(std::string("the notification service refused: ") + (e && e->message ? e->message : "?"));
    unshown_.push_back(std::move(request));
  } else if (sd_bus_message_read(reply, "u", &server_id) >= 0) {
    shown_[server_id] = request.game_id;
  }
}

void FreedesktopNotifier::on_action_invoked(sd_bus_message* signal) {
  uint32_t server_id = 0;
  const char* action = nullptr;
  if (sd_bus_message_read(signal, "us", &server_id, &action) < 0 || !action) return;
  const auto it = shown_.find(server_id);
  // Ids this notifier did not record, and other action keys, are ignored.
  if (it == shown_.end() || std::strcmp(action, "default") != 0) return;
  clicked_.push_back(it->second);
  // Erased so that a repeated signal for the same id reports no second click.
  shown_.erase(it);
}

// True means accepted, not shown: a failure during or after sending surfaces through take_unshown.
bool FreedesktopNotifier::show(Request request) {
  switch (state_) {
    case State::Unavailable: return false;
    case State::Connecting: waiting_.push_back(std::move(request)); return true;
    case State::Ready: send(request); return true;
  }
  return false;
}

void FreedesktopNotifier::process() {
  if (!bus_ || state_ == State::Unavailable) return;
  // Bounded: a flood of messages is finished in later frames.
  for (int i = 0; i < 64; ++i) {
    // One call handles at most one step of work; a positive result means there may be more, 0 that
    // nothing is left.
    const int r = sd_bus_process(bus_, nullptr);
    if (r < 0) {
      become_unavailable("the session bus went away: " + errno_text(r));
      return;
    }
    if (r == 0) break;
  }
}

void FreedesktopNotifier::wait(uint64_t usec) {
  if (bus_ && state_ != State::Unavailable) sd_bus_wait(bus_, usec);
}

std::vector<int32_t> FreedesktopNotifier::take_clicked() { return std::exchange(clicked_, {}); }
std::vector<FreedesktopNotifier::Request> FreedesktopNotifier::take_unshown() { return std::exchange(unshown_, {}); }
std::vector<std::string> FreedesktopNotifier::take_errors() { return std::exchange(errors_, {}); }

// Works in a single pass, so the ampersand of an inserted entity is not escaped again. The five
// characters of "a & b" become nine.
std::string FreedesktopNotifier::escape_markup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace engine
