#pragma once
// The attribution (mobile measurement) service's client, narrowed to the calls the
// game makes, and the platform's advertising identifier. The desktop has no such
// service: DesktopAttributionClient keeps the calls in memory and answers the
// install data with a failure; tests install a FakeAttributionClient that drives
// the whole flow. Every call and callback is on the game thread.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

// The install-data listener the game gives to initialise.
class AttributionListener {
 public:
  virtual ~AttributionListener() = default;
  virtual void on_conversion_data_success(const std::string& raw) = 0;
  virtual void on_conversion_data_fail(const std::string& error) = 0;
  virtual void on_app_open_attribution(const std::string& data) = 0;
  virtual void on_app_open_attribution_failure(const std::string& error) = 0;
};

class AttributionClient {
 public:
  using Parameters = std::map<std::string, std::string>;
  // identifier, tracking enabled, error text (empty on success).
  using AdvertisingIdCallback = std::function<void(const std::string&, bool, const std::string&)>;

  virtual ~AttributionClient() = default;

  virtual void set_debug(bool on) = 0;
  // dev_key is a build setting and is never logged; app_id none where not needed.
  virtual void init(const std::string& dev_key, const std::optional<std::string>& app_id,
                    AttributionListener* listener) = 0;
  virtual void set_customer_user_id(const std::string& id) = 0;
  // Install data reaches the listener after this.
  virtual void start() = 0;
  virtual void send_event(const std::string& name, const std::optional<Parameters>& parameters) = 0;
  // The client's own identifier of this device.
  virtual std::string get_device_id() = 0;
  // The raw install data as a map (texts as they come; none when it is not an object).
  virtual std::optional<std::map<std::string, std::string>> conversion_data_to_map(const std::string& raw) = 0;
  virtual void update_uninstall_token(const std::string& token) = 0;
  // The platform's tracking-authorisation status: 0 not determined, 1 restricted,
  // 2 denied, 3 authorised. Platforms without a prompt answer 3.
  virtual int32_t tracking_authorization_status() { return 3; }
  // Asks the platform for the advertising identifier; the callback may come later.
  virtual void request_advertising_id(AdvertisingIdCallback callback) = 0;

  // The installed client; a DesktopAttributionClient until one is installed.
  static AttributionClient& current();
  // Installs client (nullptr restores the desktop one) and returns the previous one;
  // the caller keeps ownership and uninstalls it before destroying it.
  static AttributionClient* install(AttributionClient* client);
};

}  // namespace engine
