#pragma once
// What the game may know about the device it runs on: display size and density,
// system memory, the default locale, the build's version and an identifier that is
// never a hardware id. Game helpers read it through DeviceInfo::current(); the
// desktop build answers with DesktopDeviceInfo, tests install a FakeDeviceInfo.
// Every call is on the game thread.

#include <cstdint>
#include <filesystem>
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

  // System information for the analytics device report. Defaults answer "nothing
  // known" so that a fake need only set what its test reads.
  enum class BatteryStatus : int32_t { Unknown = 0, Charging = 1, Discharging = 2, NotCharging = 3, Full = 4 };
  struct GraphicsInfo {
    int32_t device_id = 0;
    std::string device_name = NO_DEVICE_ID;
    // The graphics interface: 0 none (headless), 1 OpenGL, 2 Vulkan, 3 software.
    int32_t device_type = 0;
    std::string device_vendor = NO_DEVICE_ID;
    int32_t device_vendor_id = 0;
    std::string device_version = NO_DEVICE_ID;
    int32_t memory_size_mb = 0;
    bool multithreaded = false;
    int32_t shader_level = 0;
    int32_t max_texture_size = 0;
    // 0 none, 1 restricted, 2 full.
    int32_t npot_support = 0;
    // 0 direct (one thread).
    int32_t rendering_threading_mode = 0;
    int32_t supported_render_target_count = 0;
    int32_t supports_multi_sampled_textures = 0;
    bool supports_shadows = false;
  };
  // In MB.
  struct StorageSpace {
    int64_t available_mb = 0;
    int64_t total_mb = 0;
  };
  // Operating system name and version ("Debian GNU/Linux 12 (bookworm)").
  virtual std::string operating_system() const { return NO_DEVICE_ID; }
  // The device model; NO_DEVICE_ID where the platform names none.
  virtual std::string device_model() const { return NO_DEVICE_ID; }
  virtual GraphicsInfo graphics() const { return {}; }
  virtual int32_t processor_count() const { return 1; }
  virtual int32_t processor_frequency_mhz() const { return 0; }
  virtual std::string processor_type() const { return NO_DEVICE_ID; }
  virtual bool supports_vibration() const { return false; }
  // 0..1, or -1 when there is no battery.
  virtual float battery_level() const { return -1.0f; }
  virtual BatteryStatus battery_status() const { return BatteryStatus::Unknown; }
  // Space of the storage holding folder.
  virtual StorageSpace storage_space(const std::filesystem::path& folder) const;
  // Memory the allocator holds from the system, in bytes.
  virtual int64_t allocator_reserved_bytes() const;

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
