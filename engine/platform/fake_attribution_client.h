#pragma once
// An attribution client for tests: records every call, hands out a fixed device
// identifier, and lets the test deliver the install data and the advertising
// identifier when it chooses (as a phone's service does, some time after start).

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/attribution_client.h"

namespace engine {

struct FakeAttributionClient : AttributionClient {
  struct SentEvent {
    std::string name;
    std::optional<Parameters> parameters;
  };

  bool debug = true;
  std::string dev_key;
  bool initialised = false;
  AttributionListener* listener = nullptr;
  std::string customer_user_id;
  bool started = false;
  std::vector<SentEvent> sent;
  std::string device_id = "mmp-device-1";
  std::string uninstall_token;
  std::vector<AdvertisingIdCallback> advertising_id_requests;
  int32_t tracking_status = 3;
  int32_t tracking_status_reads = 0;

  void set_debug(bool on) override { debug = on; }
  void init(const std::string& key, const std::optional<std::string>&, AttributionListener* l) override {
    dev_key = key;
    initialised = true;
    listener = l;
  }
  void set_customer_user_id(const std::string& id) override { customer_user_id = id; }
  void start() override { started = true; }
  void send_event(const std::string& name, const std::optional<Parameters>& parameters) override {
    sent.push_back({name, parameters});
  }
  std::string get_device_id() override { return device_id; }
  std::optional<std::map<std::string, std::string>> conversion_data_to_map(const std::string& raw) override {
    return std::map<std::string, std::string>{{"raw", raw}};
  }
  void update_uninstall_token(const std::string& token) override { uninstall_token = token; }
  int32_t tracking_authorization_status() override {
    ++tracking_status_reads;
    return tracking_status;
  }
  void request_advertising_id(AdvertisingIdCallback callback) override {
    advertising_id_requests.push_back(std::move(callback));
  }

  // The advertising identifier arrives for every pending request.
  void answer_advertising_id(const std::string& id) {
    auto requests = std::move(advertising_id_requests);
    advertising_id_requests.clear();
    for (auto& r : requests) r(id, true, "");
  }
  std::vector<std::string> sent_names() const {
    std::vector<std::string> names;
    for (const auto& e : sent) names.push_back(e.name);
    return names;
  }
};

}  // namespace engine
