#pragma once
// Shows notifications through the desktop's notification service, the freedesktop
// interface org.freedesktop.Notifications on the session bus, spoken with sd-bus.
// Nothing here waits on the bus: calls are queued and their answers, and the
// service's click signals, are read by process(), once per frame. At start the bus
// is asked whether the service's name has an owner; until it answers, requests
// wait; when there is no bus or no owner the notifier becomes unavailable and hands
// waiting requests back (take_unshown) for the caller to show another way.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace engine {

class FreedesktopNotifier {
 public:
  enum class State { Connecting, Ready, Unavailable };
  struct Request {
    int32_t game_id = 0;
    std::string summary;
    // Already escaped for the service's body markup.
    std::string body;
  };

  // address: a bus address for tests ("unix:path=..."); none: the session bus.
  explicit FreedesktopNotifier(std::string app_name, std::optional<std::string> address = std::nullopt);
  ~FreedesktopNotifier();
  FreedesktopNotifier(const FreedesktopNotifier&) = delete;
  FreedesktopNotifier& operator=(const FreedesktopNotifier&) = delete;

  State state() const { return state_; }
  // Sent when ready, queued while connecting; false when unavailable.
  bool show(Request request);
  // Reads what the bus has for us without waiting.
  void process();
  // Blocks until the bus has something or the time is up: for tests, never in a
  // frame.
  void wait(uint64_t usec);
  // Game ids of notifications whose default action (a click) was invoked.
  std::vector<int32_t> take_clicked();
  // Requests that could not be shown since the last call.
  std::vector<Request> take_unshown();
  // The errors since the last call (connection, refused calls).
  std::vector<std::string> take_errors();

  // & < > as entities, for the body markup.
  static std::string escape_markup(std::string_view text);

  static constexpr const char* SERVICE = "org.freedesktop.Notifications";
  static constexpr const char* PATH = "/org/freedesktop/Notifications";

 private:
  friend struct FreedesktopNotifierCallbacks;
  void on_name_has_owner(sd_bus_message* reply);
  void on_notify_reply(sd_bus_message* reply);
  void on_action_invoked(sd_bus_message* signal);
  void send(const Request& request);
  void become_unavailable(std::string why);

  std::string app_name_;
  sd_bus* bus_ = nullptr;
  sd_bus_slot* owner_slot_ = nullptr;
  sd_bus_slot* action_slot_ = nullptr;
  State state_ = State::Connecting;
  std::vector<Request> waiting_;
  std::vector<Request> unshown_;
  std::vector<int32_t> clicked_;
  std::vector<std::string> errors_;
  // Notify calls in flight, by their cookie; then the service's ids.
  std::map<uint64_t, Request> in_flight_;
  std::map<uint32_t, int32_t> shown_;
};

}  // namespace engine
