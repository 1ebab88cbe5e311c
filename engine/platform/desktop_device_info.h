#pragma once
// The device info of the Linux desktop: the display through SDL2 (defaults when no
// display can be opened), memory from /proc/meminfo, the locale from LC_ALL or
// LANG, the version from the build. The display is read once, on first use.
// The desktop has no device identifier to give, so it answers NO_DEVICE_ID.

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/device_info.h"

namespace engine {

class DesktopDeviceInfo : public DeviceInfo {
 public:
  // Used when no display can be queried.
  static constexpr int DEFAULT_WIDTH = 1920;
  static constexpr int DEFAULT_HEIGHT = 1080;
  static constexpr float DEFAULT_DPI = 96.0f;
  static constexpr int64_t DEFAULT_MEMORY_MB = 4096;

  int display_width() const override;
  int display_height() const override;
  float display_dpi() const override;
  int64_t system_memory_mb() const override;
  std::string default_locale() const override;
  std::string app_version() const override;
  int64_t build_number() const override;
  std::string unique_device_identifier() const override { return NO_DEVICE_ID; }
  // PRETTY_NAME of /etc/os-release, else "Linux".
  std::string operating_system() const override;
  // A desktop names no model: NO_DEVICE_ID.
  GraphicsInfo graphics() const override { return graphics_info(); }
  int32_t processor_count() const override;
  int32_t processor_frequency_mhz() const override;
  std::string processor_type() const override;
  // The first battery of /sys/class/power_supply; none: -1 and Unknown.
  float battery_level() const override;
  BatteryStatus battery_status() const override;

  // The renderer reports what it drew with once it is up; "n/a" until then (headless).
  static void set_graphics_info(const GraphicsInfo& info) { graphics_info() = info; }

  // PRETTY_NAME (else NAME and VERSION) of os-release text; empty when neither.
  static std::string parse_os_release(std::string_view text);
  // The kernel's battery status words ("Charging", "Not charging" ...).
  static BatteryStatus parse_battery_status(std::string_view status);

  // The MemTotal line of /proc/meminfo text in MB; none when missing or malformed.
  static std::optional<int64_t> parse_meminfo_mb(std::string_view meminfo);
  // The locale named by LC_ALL, else LANG (either may be null), without codeset or
  // modifier ("de_DE.UTF-8@euro" gives "de_DE"); "C" and "POSIX" name none.
  static std::string locale_from_env(const char* lc_all, const char* lang);

 private:
  struct Display {
    int width = DEFAULT_WIDTH;
    int height = DEFAULT_HEIGHT;
    float dpi = DEFAULT_DPI;
  };
  const Display& display() const;
  static GraphicsInfo& graphics_info() {
    static GraphicsInfo info;
    return info;
  }
  // The first folder of /sys/class/power_supply whose type is "Battery".
  static std::optional<std::string> battery_folder();

  mutable std::optional<Display> display_;
  mutable std::optional<std::string> operating_system_;
};

}  // namespace engine
