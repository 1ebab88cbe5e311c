#include "engine/platform/desktop_device_info.h"

#include <SDL.h>

#include <charconv>
#include <cstdlib>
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

const DesktopDeviceInfo::Display& DesktopDeviceInfo::display() const {
  if (display_) return *display_;
  Display d;
  // The windowed runner has video up already; otherwise open it only for the query,
  // and only when there is a display to open.
  const bool was_up = SDL_WasInit(SDL_INIT_VIDEO) != 0;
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
    at = end + 1;
    if (!line.starts_with(KEY)) continue;
    line.remove_prefix(KEY.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    int64_t kb = 0;
    const auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), kb);
    if (ec != std::errc() || kb <= 0) return std::nullopt;
    std::string_view unit(rest, static_cast<size_t>(line.data() + line.size() - rest));
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    if (unit != "kB") return std::nullopt;
    return kb / 1024;
  }
  return std::nullopt;
}

std::string DesktopDeviceInfo::locale_from_env(const char* lc_all, const char* lang) {
  const char* source = (lc_all && *lc_all) ? lc_all : lang;
  if (!source) return {};
  std::string text(source);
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
