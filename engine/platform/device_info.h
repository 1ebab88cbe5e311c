#pragma once
// What the game may know about the device it runs on: display size and density,
// system memory, the default locale, the build's version and an identifier that is
// never a hardware id. Game helpers read it through DeviceInfo::current(); the
// desktop build answers with DesktopDeviceInfo, tests install a FakeDeviceInfo.
// Every call is on the game thread.

#include <cstdint>
#include <string>

namespace engine {

class DeviceInfo {
 public:
  // The identifier answered by platforms that have no identifier to give; the game
  // then generates and saves a GUID of its own.
  static constexpr const char* NO_DEVICE_ID = "n/a";

  virtual ~DeviceInfo() = default;

  // The display in pixels and its density in dots per inch (always above 0).
  virtual int display_width() const = 0;
  virtual int display_height() const = 0;
  virtual float display_dpi() const = 0;
  // Total system memory in MB.
  virtual int64_t system_memory_mb() const = 0;
  // The default locale as "language" or "language_COUNTRY" ("en_US"); empty when
  // the environment names none.
  virtual std::string default_locale() const = 0;
  // The application's version text ("1.20.5") and build number.
  virtual std::string app_version() const = 0;
  virtual int64_t build_number() const = 0;
  // A stable identifier of the device that is not a hardware id, or NO_DEVICE_ID.
  virtual std::string unique_device_identifier() const = 0;

  // sqrt((w/dpi)^2 + (h/dpi)^2) of the display.
  float diagonal_inches() const;

  // The installed device info; a DesktopDeviceInfo until one is installed.
  static DeviceInfo& current();
  // Installs info (nullptr restores the desktop one) and returns the previous one;
  // the caller keeps ownership and must uninstall it before destroying it.
  static DeviceInfo* install(DeviceInfo* info);
};

// A random (version 4) GUID from the system's cryptographic generator, in its
// 36-character text form: 32 lower-case hexadecimal digits grouped 8-4-4-4-12.
std::string new_guid();

}  // namespace engine
