/*
 * Describes the machine from SDL, environment variables and Linux's text files. Display data and
 * the system name are read once and kept in the object, while memory and battery are read again on
 * each call. The parse functions take plain text and open no file; their callers fetch it. A
 * missing or malformed source ends in a fallback value, not an error.
 */
#include "engine/platform/desktop_device_info.h"

#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

namespace {

bool display_reachable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

// Caches the result even when the query fails, so later calls keep returning the defaults and a
// screen change goes unnoticed.
const DesktopDeviceInfo::Display& DesktopDeviceInfo::display() const {
  if (display_) return *display_;
  Display d;
  // The windowed runner has video up already; otherwise open it only for the query,
  // and only when there is a display to open.
  const bool was_up = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  // The order matters: with video already up nothing is initialised, and without a display server
  // SDL is not asked to open one.
  const bool up = was_up || (display_reachable() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0);
  if (up) {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
      d.width = mode.w;
      d.height = mode.h;
    }
    float ddpi = 0;
    // X servers often report nonsense sizes; keep the default outside a sane range.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi >= 50 && ddpi <= 1000) d.dpi = ddpi;
    // SDL counts subsystem initialisations, so only the one made here is undone; quitting
    // otherwise would take video from the windowed runner.
    if (!was_up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  } else {
    Log::info("[platform] no display to query, using default display size");
  }
  display_ = d;
  return *display_;
}

int DesktopDeviceInfo::display_width() const { return display().width; }
int DesktopDeviceInfo::display_height() const { return display().height; }
float DesktopDeviceInfo::display_dpi() const { return display().dpi; }

int64_t DesktopDeviceInfo::system_memory_mb() const {
  std::ifstream in("/proc/meminfo");
  std::stringstream text;
  // Files under /proc report a size of 0, so the stream is read to its end; a file that cannot be
  // opened yields empty text and so the default below.
  text << in.rdbuf();
  if (auto mb = parse_meminfo_mb(text.str())) return *mb;
  Log::warning("[platform] cannot read MemTotal from /proc/meminfo");
  return DEFAULT_MEMORY_MB;
}

std::optional<int64_t> DesktopDeviceInfo::parse_meminfo_mb(std::string_view meminfo) {
  static constexpr std::string_view KEY = "MemTotal:";
  size_t at = 0;
  while (at < meminfo.size()) {
    size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(at, end - at);
    // Moving on before the checks lets continue go to the next line; after the last line, at
    // passes the size and ends the loop.
    at = end + 1;
    if (!line.starts_with(KEY)) continue;
    line.remove_prefix(KEY.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    int64_t kb = 0;
    // from_chars skips no leading blanks, hence the stripping above; rest then points just past
    // the digits, at the unit.
    const auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), kb);
    if (ec != std::errc() || kb <= 0) return std::nullopt;
    std::string_view unit(rest, static_cast<size_t>(line.data() + line.size() - rest));
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    if (unit != "kB") return std::nullopt;
    // For "MemTotal: 16384000 kB" this gives 16384000 / 1024 = 16000.
    return kb / 1024;
  }
  return std::nullopt;
}

std::string DesktopDeviceInfo::locale_from_env(const char* lc_all, const char* lang) {
  const char* source = (lc_all && *lc_all) ? lc_all : lang;
  if (!source) return {};
  std::string text(source);
  // Drops encoding and modifier: en_US.UTF-8 becomes en_US, and C.UTF-8 becomes C, which then
  // counts as no locale.
  const size_t cut = text.find_first_of(".@");
  if (cut != std::string::npos) text.resize(cut);
  if (text == "C" || text == "POSIX") return {};
  return text;
}

std::string DesktopDeviceInfo::default_locale() const {
  return locale_from_env(std::getenv("LC_ALL"), std::getenv("LANG"));
}

std::string DesktopDeviceInfo::app_version() const { return QB_APP_VERSION; }
int64_t DesktopDeviceInfo::build_number() const { return QB_BUILD_NUMBER; }

}  // namespace engine

namespace engine {

namespace {

// Trims trailing newlines and blanks because callers compare the text whole, as with "Battery"; an
// unreadable file gives an empty string.
std::string read_small_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string unquote(std::string_view value) {
  // The length check keeps a lone quote character, which is both front and back, from making
  // size() - 2 wrap around.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// The value after "key" and a colon in /proc/cpuinfo text, first occurrence.
std::string cpuinfo_value(std::string_view text, std::string_view key) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(key)) continue;
    // /proc/cpuinfo pads its keys with tabs, so the value is found by the colon, not by the key's
    // length.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return std::string(value);
  }
  return {};
}

}  // namespace

std::string DesktopDeviceInfo::parse_os_release(std::string_view text) {
  std::string pretty, name, version;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string value = unquote(line.substr(eq + 1));
    // Keys must match whole, so VERSION_ID is not taken for VERSION; a repeated key keeps its last
    // value.
    if (key == "PRETTY_NAME") pretty = value;
    if (key == "NAME") name = value;
    if (key == "VERSION") version = value;
  }
  if (!pretty.empty()) return pretty;
  // NAME=Foo with VERSION="2 beta" gives Foo 2 beta; without a version the name stands alone,
  // possibly empty.
  if (!name.empty() && !version.empty()) return name + " " + version;
  return name;
}

std::string DesktopDeviceInfo::operating_system() const {
  // Read once: every analytics event carries it.
  if (!operating_system_) {
    const std::string os = parse_os_release(read_small_file("/etc/os-release"));
    operating_system_ = os.empty() ? "Linux" : os;
  }
  return *operating_system_;
}

int32_t DesktopDeviceInfo::processor_count() const {
  const int n = SDL_GetCPUCount();
  return n > 0 ? n : 1;
}

int32_t DesktopDeviceInfo::processor_frequency_mhz() const {
  const std::string khz = read_small_file("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  int64_t value = 0;
  if (std::from_chars(khz.data(), khz.data() + khz.size(), value).ec == std::errc() && value > 0) {
    // The kernel gives kHz here, so 3600000 becomes 3600.
    return static_cast<int32_t>(value / 1000);
  }
  // Fallback when cpufreq gives no usable value; here 2893.437 loses its fraction and becomes
  // 2893.
  const std::string mhz = cpuinfo_value(read_small_file("/proc/cpuinfo"), "cpu MHz");
  double f = 0;
  if (std::from_chars(mhz.data(), mhz.data() + mhz.size(), f).ec == std::errc()) return static_cast<int32_t>(f);
  return 0;
}

std::string DesktopDeviceInfo::processor_type() const {
  const std::string model = cpuinfo_value(read_small_file("/proc/cpuinfo"), "model name");
  return model.empty() ? NO_DEVICE_ID : model;
}

std::optional<std::string> DesktopDeviceInfo::battery_folder() {
  std::error_code ec;
  const std::filesystem::path root = "/sys/class/power_supply";
  // With the error code, a missing folder yields an empty range instead of an exception. The first
  // entry of type Battery wins, and directory order is unspecified.
  for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
    if (read_small_file((entry.path() / "type").string()) == "Battery") return entry.path().string();
  }
  return std::nullopt;
}

float DesktopDeviceInfo::battery_level() const {
  const auto folder = battery_folder();
  if (!folder) return -1.0f;
  const std::string text = read_small_file(*folder + "/capacity");
  int percent = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), percent).ec != std::errc()) return -1.0f;
  // A capacity of 87 becomes 0.87; -1 stands for no battery or an unreadable value.
  return static_cast<float>(percent) / 100.0f;
}

DeviceInfo::BatteryStatus DesktopDeviceInfo::parse_battery_status(std::string_view status) {
  if (status == "Charging") return BatteryStatus::Charging;
  if (status == "Discharging") return BatteryStatus::Discharging;
  if (status == "Not charging") return BatteryStatus::NotCharging;
  if (status == "Full") return BatteryStatus::Full;
  return BatteryStatus::Unknown;
}

DeviceInfo::BatteryStatus DesktopDeviceInfo::battery_status() const {
  const auto folder = battery_folder();
  return folder ? parse_battery_status(read_small_file(*folder + "/status")) : BatteryStatus::Unknown;
}

}  // namespace engine
