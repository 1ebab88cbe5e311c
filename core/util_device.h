#pragma once
// Util device helpers: the real display size (read once), the screen diagonal, the
// tablet and low-memory classes, and the locale's language and country. They ask
// engine::DeviceInfo::current(); tests install a fake. Called by content bundles,
// team crests, analytics and the server client.

#include <cstdint>
#include <functional>
#include <string>

namespace Tovu::Util {

// The whole panel in pixels, system bars included; filled at first use.
struct DisplayMetricsAndroid {
  int32_t WidthPixels = 0;
  int32_t HeightPixels = 0;
};
const DisplayMetricsAndroid& display_metrics();
// Forgets the display size read so far (tests switch devices).
void reset_display_metrics();

int32_t device_display_width();
int32_t device_display_height();
float device_diagonal_size_in_inches();
// Aspect ratio under 2:1 (longer side / shorter side in integer division) and a
// diagonal over 6.5 inches.
bool is_device_tablet();

// The memory limit in GB that is_low_mem compares against; the configuration
// installs its reader at start-up ("backend.asset_bundles.low_mem_limits_in_gb.android").
void set_low_mem_limit_source(std::function<double()> limit_in_gb);
// True when offset + limit * 1024 >= the system memory in MB; logs the class.
bool is_low_mem(float offset);

// The default locale's ISO 639 language and ISO 3166 country codes, or empty text.
std::string get_language_code();
std::string get_country_code();

}  // namespace Tovu::Util
