#pragma once
// A device info with settable answers, for tests of code that asks about the device.

#include <string>

#include "engine/platform/device_info.h"

namespace engine {

struct FakeDeviceInfo : DeviceInfo {
  int width = 1080;
  int height = 1920;
  float dpi = 420.0f;
  int64_t memory_mb = 4096;
  std::string locale = "en_US";
  std::string version = "1.0.0";
  int64_t build = 1;
  std::string device_id = NO_DEVICE_ID;

  int display_width() const override { return width; }
  int display_height() const override { return height; }
  float display_dpi() const override { return dpi; }
  int64_t system_memory_mb() const override { return memory_mb; }
  std::string default_locale() const override { return locale; }
  std::string app_version() const override { return version; }
  int64_t build_number() const override { return build; }
  std::string unique_device_identifier() const override { return device_id; }
};

}  // namespace engine
