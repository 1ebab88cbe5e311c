/*
 * Chooses the attribution client in use: an installed one, else a desktop object made on first
 * use. That object expects init before start. start then reports the missing install data to the
 * listener that init stored.
 */
#include "engine/platform/desktop_attribution_client.h"

#include <nlohmann/json.hpp>

#include "engine/platform/device_info.h"

namespace engine {

namespace {
DesktopAttributionClient& desktop_client() {
  static DesktopAttributionClient client;
  return client;
}
AttributionClient*& installed() {
  static AttributionClient* client = nullptr;
  return client;
}
}  // namespace

AttributionClient& AttributionClient::current() { return installed() ? *installed() : desktop_client(); }

AttributionClient* AttributionClient::install(AttributionClient* client) {
  AttributionClient* previous = installed();
  installed() = client;
  return previous;
}

void DesktopAttributionClient::init(const std::string&, const std::optional<std::string>&,
                                    AttributionListener* listener) {
  // The key has nowhere to go here; it is not kept.
  listener_ = listener;
}

void DesktopAttributionClient::start() {
  started_ = true;
  // Without a listener the answer stays owed, so a start after a later init still delivers it.
  if (install_data_answered_ || !listener_) return;
  // Set before the call, so a listener that calls start again is not answered twice.
  install_data_answered_ = true;
  listener_->on_conversion_data_fail(NOT_AVAILABLE);
}

void DesktopAttributionClient::send_event(const std::string& name, const std::optional<Parameters>&) {
  sent_.push_back(name);
}

std::string DesktopAttributionClient::get_device_id() {
  if (device_id_.empty()) device_id_ = new_guid();
  return device_id_;
}

std::optional<std::map<std::string, std::string>> DesktopAttributionClient::conversion_data_to_map(
    const std::string& raw) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // returns none.
  const auto json = nlohmann::json::parse(raw, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  std::map<std::string, std::string> out;
  // Strings are copied bare because dump would add quotes: {"a":"x","n":5} gives x and 5.
  for (const auto& [key, value] : json.items()) out[key] = value.is_string() ? value.get<std::string>() : value.dump();
  return out;
}

void DesktopAttributionClient::request_advertising_id(AdvertisingIdCallback callback) {
  if (callback) callback("", false, "");
}

}  // namespace engine
