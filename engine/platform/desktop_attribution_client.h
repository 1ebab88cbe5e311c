#pragma once
// The attribution client of the desktop, where no attribution service exists: the
// calls are kept in memory only (nothing is sent or written), its device identifier
// is a new GUID per run, the advertising identifier is answered empty with tracking
// off, and the install data fails once, at start, with "not available on this
// platform".

#include <string>
#include <vector>

#include "engine/platform/attribution_client.h"

namespace engine {

class DesktopAttributionClient : public AttributionClient {
 public:
  static constexpr const char* NOT_AVAILABLE = "not available on this platform";

  void set_debug(bool on) override { debug_ = on; }
  void init(const std::string& dev_key, const std::optional<std::string>& app_id,
            AttributionListener* listener) override;
  void set_customer_user_id(const std::string& id) override { customer_user_id_ = id; }
  void start() override;
  void send_event(const std::string& name, const std::optional<Parameters>& parameters) override;
  std::string get_device_id() override;
  std::optional<std::map<std::string, std::string>> conversion_data_to_map(const std::string& raw) override;
  void update_uninstall_token(const std::string&) override {}
  void request_advertising_id(AdvertisingIdCallback callback) override;

  // The event names sent, oldest first.
  const std::vector<std::string>& sent() const { return sent_; }
  bool started() const { return started_; }

 private:
  AttributionListener* listener_ = nullptr;
  bool debug_ = false;
  bool started_ = false;
  bool install_data_answered_ = false;
  std::string customer_user_id_;
  std::string device_id_;
  std::vector<std::string> sent_;
};

}  // namespace engine
