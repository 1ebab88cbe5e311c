#pragma once
// MainMMP: the game's side of the attribution (mobile measurement) service. A
// start-up task initialises the client at once but starts it only behind the
// network gate and a minute after launch; events sent before then wait in a queue
// and go out in order right after the start. A hub listener turns milestones
// (levels, episodes, tasks, the daily-gift tutorial, gem spends) into attribution
// events. The tracking-authorisation status read here is the game's network gate.
//
// Called by the analytics services start (mmp_init_once), the retention and
// purchase tracking (mmp_event, mmp_send_purchase_event), every network feature
// (mmp_get_tracking_auth_status), and the client's install-data listener.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/mhub_message.h"
#include "core/value.h"
#include "engine/core/task.h"
#include "engine/platform/attribution_client.h"

namespace Tovu {

class Main;

class MainMMP {
 public:
  struct MMPVarsNonSerializable {
    static constexpr int32_t TRACKING_AUTH_STATUS_ALLOWED_CALL_INTERVAL_IN_SECS = 1;
    // How many sent names --state shows.
    static constexpr size_t MAX_SENT_NAMES = 20;
    struct Event {
      std::string name;
      std::optional<std::map<std::string, std::string>> parameters;
    };
    std::optional<std::vector<Event>> queued_events;
    bool initialization_completed = false;
    int32_t last_call_ut = 0;
    int32_t tracking_auth_status_last_value = 0;
    // The names sent, newest last (at most MAX_SENT_NAMES).
    std::deque<std::string> sent_names;
  };
  MMPVarsNonSerializable mmpv_ns;

  MainMMP();
  MainMMP(const MainMMP&) = delete;
  MainMMP& operator=(const MainMMP&) = delete;

  engine::Task mmp_init_once(std::string client_id);
  void mmp_event(const std::string& name, std::optional<std::map<std::string, std::string>> parameters);
  void mmp_send_purchase_event(double amount, const std::string& iso_currency);
  void mmp_mhub_listener(const MHubMessage& message);
  std::string mmp_get_device_id();
  int32_t mmp_get_tracking_auth_status();
  void mmp_get_tracking_auth_consent(std::function<void(int32_t)> callback);
  void mmp_set_device_pn_token(const std::string& token);
  // The platform's ad-network conversion-value update: none on this platform.
  void mmp_ios_update_conversion_value(int32_t) {}

  // The install-data listener.
  void mmp_on_conversion_data_success(const std::string& raw);
  void mmp_on_conversion_data_fail(const std::string& error);
  void mmp_on_app_open_attribution(const std::string& data);
  void mmp_on_app_open_attribution_failure(const std::string& error);

  // The attribution event of a milestone message, or none.
  static std::optional<std::string> mmp_milestone_event(const MHubMessage& message);
  // "af_revenue": the shortest text that reads back as amount, with a "." always.
  static std::string mmp_revenue_text(double amount);

  Value mmp_state_json() const;

 private:
  // Hands the client's callbacks to the family.
  struct Listener : engine::AttributionListener {
    MainMMP* owner = nullptr;
    void on_conversion_data_success(const std::string& raw) override { owner->mmp_on_conversion_data_success(raw); }
    void on_conversion_data_fail(const std::string& error) override { owner->mmp_on_conversion_data_fail(error); }
    void on_app_open_attribution(const std::string& d) override { owner->mmp_on_app_open_attribution(d); }
    void on_app_open_attribution_failure(const std::string& e) override {
      owner->mmp_on_app_open_attribution_failure(e);
    }
  };
  Listener listener_;

  Main& main();
};

}  // namespace Tovu
