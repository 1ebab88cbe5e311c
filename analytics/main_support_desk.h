#pragma once
// MainSupportDesk: the game's side of the customer-support desk. A start-up task
// waits behind the network gate, then registers the game as the client's listener,
// installs the client and logs the player in under the client id. The settings
// popup's help button opens the help articles; the client's session and
// conversation notices count as visits of the analytics-only popups 52 and 53.
//
// Called by the main start (helpshift_init_once), the settings popup
// (helpshift_show_faq) and the client's notices.

#include <cstdint>
#include <string>

#include "core/value.h"
#include "engine/core/task.h"
#include "engine/platform/support_desk.h"

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainSupportDesk {
 public:
  struct SupportDeskVarsNonSerializable {
    // Set once the start-up task has installed the client.
    bool installed = false;
    bool logged_in = false;
  };
  SupportDeskVarsNonSerializable hsv_ns;

  MainSupportDesk();
  // Takes the listener and the article window back from the client they were given to.
  ~MainSupportDesk();
  MainSupportDesk(const MainSupportDesk&) = delete;
  MainSupportDesk& operator=(const MainSupportDesk&) = delete;

  // Starts helpshift_init_once_co as a frame task of the main object.
  void helpshift_init_once();
  engine::Task helpshift_init_once_co();
  // Opens the client's help articles with the custom metadata.
  void helpshift_show_faq();
  // {"HSCUSTOMMETADATAKEY": {"app_version": <app version>}}
  Value helpshift_get_metadata();
  // Hands a push token to the client (the game itself never calls this).
  void helpshift_set_pn_token(const std::string& token);
  // The client's event notice: session and conversation starts and ends.
  void helpshift_on_event(const std::string& event_name, const Value& event_data);
  // The client's notice of a failed authentication: nothing to do.
  void helpshift_on_auth_failed(int32_t reason);

  void register_support_desk_calls(CallRegistry<Main>& calls);

 private:
  struct Listener : engine::SupportDesk::Listener {
    MainSupportDesk* owner = nullptr;
    void on_support_desk_event(const std::string& name, const engine::SupportDesk::Map& data) override {
      owner->helpshift_on_event(name, data);
    }
    void on_support_desk_auth_failed(int reason) override { owner->helpshift_on_auth_failed(reason); }
  };
  Listener listener_;
  // The clients holding the listener and the article window (compared, not used,
  // once they may be gone).
  engine::SupportDesk* listener_client_ = nullptr;
  engine::SupportDesk* window_client_ = nullptr;

  Main& main();
};

}  // namespace Tovu
