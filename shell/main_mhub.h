#pragma once
// MainMHub: the message hub, a publish-and-subscribe switchboard inside Main.
// Screens, popups, buttons, the puzzle, rewards and purchases announce what happened
// with mhub_send; listeners subscribe a callback under a key of the same shape as a
// message, and a key matches a message by the wildcard rule of mhub_conditions_met.
//
// Delivery is immediate: mhub_send first notes every matching key's callbacks as
// they are at that moment, then calls them in order. So a callback may subscribe or
// unsubscribe anything (the change counts from the next send), a callback removed
// during the send still runs in it, and a re-entrant send completes before the
// outer one goes on. A callback that throws stops that send and the exception
// reaches the sender; the table is unchanged.
//
// Main thread only. The table starts empty at each start-up (mhub_init_once).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/mhub_message.h"

namespace Tovu {

// A hub callback: the function bound to its owner. C++ functions cannot be compared,
// so the owner and the name are the callback's identity: two with the same owner and
// name are the same callback (for mhub_unsub).
struct MHubCallback {
  const void* owner = nullptr;
  std::string name;
  std::function<void(const MHubMessage&)> fn;

  bool same_as(const MHubCallback& other) const { return owner == other.owner && name == other.name; }
};

class MainMHub {
 public:
  // A key's combined callback: its members in the order added. Never changed in
  // place (a change makes a new list), so a send can hold on to the list it noted.
  using CombinedCallback = std::shared_ptr<const std::vector<MHubCallback>>;

  struct Subscriber {
    MHubMessage key;
    CombinedCallback cb;
  };
  struct MHubVarsNonSerializable {
    // One entry per key, in the order the keys were first subscribed.
    std::vector<Subscriber> subscribers;
  };
  MHubVarsNonSerializable mhubv_ns;

  MainMHub() { current_ = this; }
  ~MainMHub() {
    if (current_ == this) current_ = nullptr;
  }
  MainMHub(const MainMHub&) = delete;
  MainMHub& operator=(const MainMHub&) = delete;

  // The hub of the live central object, or null; hub components (MHub_Button,
  // CustomYield_MHub) reach it here.
  static MainMHub* current() { return current_; }

  // Start-up: an empty subscriber table.
  void mhub_init_once();
  // Adds cb at the end of the key's combined callback (creating the key); adding the
  // same callback twice makes it run twice.
  void mhub_sub(const MHubMessage& message, MHubCallback cb);
  // Removes the last occurrence of cb under the key (same four values as at
  // subscription); a key left without callbacks goes. Unknown keys and callbacks
  // are ignored.
  void mhub_unsub(const MHubMessage& message, const MHubCallback& cb);
  // Logs the message and calls every callback whose key matches it, with the message.
  void mhub_send(MHubMessage message);
  // The match rule: type (None matches all), category and id (empty or absent match
  // all); exact text comparison; the data of neither is compared.
  static bool mhub_conditions_met(const MHubMessage& trigger_def, const MHubMessage& message);

  // Callbacks under the key (0 for an unknown key).
  size_t mhub_subscriber_count(const MHubMessage& key) const;

 private:
  Subscriber* find_subscriber(const MHubMessage& key);

  static inline MainMHub* current_ = nullptr;
};

}  // namespace Tovu
