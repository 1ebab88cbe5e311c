/*
 * Answers questions about the display, memory, locale and app version from
 * engine::DeviceInfo::current(). The display size is cached at first use and serves the width and
 * height getters, while the diagonal and the tablet test ask the device afresh. The memory limit
 * comes from a function installed beforehand through set_low_mem_limit_source.
 */
#include "core/util_device.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/util_version.h"
#include "engine/core/log.h"
#include "engine/platform/device_info.h"

namespace Tovu::Util {
namespace {

std::optional<DisplayMetricsAndroid>& cached_metrics() {
  static std::optional<DisplayMetricsAndroid> metrics;
  return metrics;
}

// A function-local static is built on the first call, so the source can be installed at any point
// of start-up.
std::function<double()>& low_mem_limit_source() {
  static std::function<double()> source;
  return source;
}

// "en_US.UTF-8", "en-US" or "en": the language part and the country part.
std::pair<std::string, std::string> split_locale(std::string_view locale) {
  // Cuts off the encoding or modifier first, so that "en_US.UTF-8" gives "en" and "US" and not
  // "US.UTF-8". Without such a mark, end is npos and the whole text stays.
  const size_t end = locale.find_first_of(".@");
  locale = locale.substr(0, end);
  const size_t sep = locale.find_first_of("_-");
  if (sep == std::string_view::npos) return {std::string(locale), ""};
  return {std::string(locale.substr(0, sep)), std::string(locale.substr(sep + 1))};
}

std::pair<std::string, std::string> locale_parts() {
  try {
    const std::string locale = engine::DeviceInfo::current().default_locale();
    // "C" and "POSIX" name no language.
    if (locale.empty() || locale == "C" || locale.starts_with("C.") || locale == "POSIX") return {};
    return split_locale(locale);
  } catch (...) {
    // A failed locale lookup gives two empty codes, the same answer as "C", so callers need to
    // handle only empty text.
    return {};
  }
}

}  // namespace

const DisplayMetricsAndroid& display_metrics() {
  auto& metrics = cached_metrics();
  if (!metrics) {
    const engine::DeviceInfo& device = engine::DeviceInfo::current();
    metrics = DisplayMetricsAndroid{device.display_width(), device.display_height()};
  }
  return *metrics;
}

// Ends the life of the cached value: a reference taken earlier from display_metrics() must not be
// used after this.
void reset_display_metrics() { cached_metrics().reset(); }

int32_t device_display_width() { return display_metrics().WidthPixels; }
int32_t device_display_height() { return display_metrics().HeightPixels; }

float device_diagonal_size_in_inches() {
  const engine::DeviceInfo& device = engine::DeviceInfo::current();
  const double d = device.display_dpi();
  const double w = device.display_width() / d;
  const double h = device.display_height() / d;
  return static_cast<float>(std::sqrt(h * h + w * w));
}

bool is_device_tablet() {
  const engine::DeviceInfo& device = engine::DeviceInfo::current();
  const int longer = std::max(device.display_width(), device.display_height());
  const int shorter = std::min(device.display_width(), device.display_height());
  // Guards the integer division below against a zero divisor.
  if (shorter <= 0) return false;
  // The division drops the fraction: 2560 x 1600 gives 1 and passes, 2400 x 1080 gives 2 and
  // fails. At 320 dpi the first is 8 by 5 inches, about 9.4 inches across, so it counts as a
  // tablet.
  return longer / shorter < 2 && device_diagonal_size_in_inches() > 6.5f;
}

void set_low_mem_limit_source(std::function<double()> limit_in_gb) { low_mem_limit_source() = std::move(limit_in_gb); }

bool is_low_mem(float offset) {
  // Without an installed source the limit is 0 and offset alone is compared; calling an empty
  // std::function would throw.
  const double limit_gb = low_mem_limit_source() ? low_mem_limit_source()() : 0.0;
  const auto memory_mb = static_cast<double>(engine::DeviceInfo::current().system_memory_mb());
  // The offset is in MB and equality counts as low: with a limit of 2 and offset 0, a device
  // reporting 2048 MB is low and one reporting 2049 is not.
  const bool low = offset + limit_gb * 1024.0 >= memory_mb;
  engine::Log::info(low ? "[system] Low memory device" : "[system] Normal memory device");
  return low;
}

std::string get_language_code() { return locale_parts().first; }
std::string get_country_code() { return locale_parts().second; }

std::string get_app_version() { return engine::DeviceInfo::current().app_version(); }

}  // namespace Tovu::Util
