// Sessions, pause handling, days played, the install record and the retention
// milestones, and the device report of a player's first session.

#include <string>

#include "analytics/main_analytics.h"
#include "core/util_version.h"
#include "engine/core/log.h"
#include "engine/platform/device_info.h"
#include "game/main.h"
#include "shell/preloader.h"

namespace Tovu {

using engine::Log;

namespace {
const char* true_false(bool b) { return b ? "True" : "False"; }
constexpr int64_t SECONDS_PER_DAY = 86400;
// Rounds down for negative times too, so every day spans 86400 seconds: 86399 gives 0 and -1 gives
// -1, where plain division would give 0.
int64_t day_number(int64_t unix_seconds) {
  return unix_seconds >= 0 ? unix_seconds / SECONDS_PER_DAY : (unix_seconds - SECONDS_PER_DAY + 1) / SECONDS_PER_DAY;
}
}  // namespace

// On pause it only stamps the session; on resume it counts the day, fills the install record,
// checks retention and decides whether the session goes on. Does nothing until the save data
// exists.
void MainAnalytics::main_analytics_on_application_pause(bool pause_status) {
  Log::info(std::string("main_analytics_on_application_pause: ") + true_false(pause_status));
  Main& m = main();
  if (!m.ds.data) return;
  Data::Analytics& a = m.ds.data->analytics;
  auto& s = a.session;
  if (pause_status) {
    s.sent_to_background = true;
    s.sent_to_background_time = Util::time_unix();
    ++s.num_sent_to_background;
  } else {
    // Days are cut at UTC midnight: a time of 100000 belongs to the day that began at 86400.
    const int32_t now = Util::time_unix();
    // Days played: a clock set back never counts a day again.
    const auto midnight = static_cast<int32_t>(day_number(now) * SECONDS_PER_DAY);
    if (midnight > a.last_days_played_counted) {
      a.last_days_played_counted = midnight;
      ++a.days_played;
    }
    // Read before the index is raised below; by the time the device report is considered, the
    // index is no longer 0.
    const bool is_first_session = s.index == 0;
    // The flag is set on pause and cleared on resume, so finding it clear means that no pause was
    // recorded since the last resume.
    const bool was_killed = !s.sent_to_background;
    const int64_t backgrounded_duration = static_cast<int64_t>(now) - s.sent_to_background_time;
    Log::info(std::string("is_first_session: ") + true_false(is_first_session));
    Log::info(std::string("was_killed: ") + true_false(was_killed));
    Log::info("backgrounded_duration: " + std::to_string(backgrounded_duration));
    // Zero means not yet recorded. This must precede the retention check, which would otherwise
    // count its days from 1970.
    if (a.install_date == 0) {
      a.install_date = now;
      a.install_version = Util::get_app_version();
      a.install_build_number = Preloader::instance ? Preloader::instance->build_number
                                                   : static_cast<int32_t>(engine::DeviceInfo::current().build_number());
    }
    mmp_user_retained();
    // The limit itself still continues the session: with a timeout of 30 minutes, 1800 seconds
    // away extends it and 1801 starts a new one.
    const bool renew = is_first_session || was_killed ||
                       backgrounded_duration > 60 * static_cast<int64_t>(m.ci("session.timeout_in_mins"));
    if (renew) {
      s.id = engine::new_guid();
      ++s.index;
      s.num_sent_to_background = 0;
      s.start_time = now;
      s.duration = 0;
      s.extended = false;
      s.num_level_success = 0;
      s.is_level_success_after_8mins = false;
      // Comes after the reset, so whatever the event reads from the session already belongs to the
      // new one.
      analytics_message_session_started();
    } else {
      s.extended = true;
    }
    if (is_first_session) analytics_device_info();
    s.sent_to_background = false;
  }
  // Both directions save at once; after a pause the process may be ended without another chance to
  // write.
  m.ds.is_dirty = true;
  m.ds.save_internal();
}

void MainAnalytics::analytics_message_session_started() {
  Log::info("analytics_message_session_started");
  analytics_session_start();
}

void MainAnalytics::analytics_session_start() {
  analytics_send_event("session_start", analytics_prepare_user_properties());
}

void MainAnalytics::analytics_device_info() {
  const engine::DeviceInfo& device = engine::DeviceInfo::current();
  const auto gpu = device.graphics();
  // Starts from the common user properties and adds the hardware fields under a dinfo_ prefix.
  Value p = analytics_prepare_user_properties();
  p["dinfo_graphics_device_id"] = gpu.device_id;
  p["dinfo_graphics_device_name"] = gpu.device_name;
  p["dinfo_graphics_device_type"] = gpu.device_type;
  p["dinfo_graphics_device_vendor"] = gpu.device_vendor;
  p["dinfo_graphics_device_vendor_id"] = gpu.device_vendor_id;
  p["dinfo_graphics_device_version"] = gpu.device_version;
  p["dinfo_graphics_memory_size"] = gpu.memory_size_mb;
  p["dinfo_graphics_multithreaded"] = gpu.multithreaded;
  p["dinfo_graphics_shader_level"] = gpu.shader_level;
  p["dinfo_max_texture_size"] = gpu.max_texture_size;
  p["dinfo_npot_support"] = gpu.npot_support;
  p["dinfo_processor_count"] = device.processor_count();
  p["dinfo_processor_frequency"] = device.processor_frequency_mhz();
  p["dinfo_processor_type"] = device.processor_type();
  p["dinfo_rendering_threading_mode"] = gpu.rendering_threading_mode;
  p["dinfo_supported_render_target_count"] = gpu.supported_render_target_count;
  p["dinfo_supports_multi_sampled_textures"] = gpu.supports_multi_sampled_textures;
  p["dinfo_supports_shadows"] = gpu.supports_shadows;
  p["dinfo_supports_vibration"] = device.supports_vibration();
  p["dinfo_system_memory_size"] = static_cast<int32_t>(device.system_memory_mb());
  analytics_send_event("device_info", p);
}

// Reads the save data without a null check, so the caller must have made one.
void MainAnalytics::mmp_user_retained() {
  Main& m = main();
  auto& mmp = m.ds.data->mmp_data;
  const int32_t n = analytics_helper_calendar_days_after_install();
  // The streak needs each day in turn: opening on days 1, 2 and 3 reports all three, but after
  // skipping day 2, day 3 no longer follows 1 and the streak stays there.
  if (n <= 3 && n == mmp.days_from_install_consecutive + 1) {
    mmp.days_from_install_consecutive = n;
    m.ds.is_dirty = true;
    m.mmp_event("user_retained_consecutive_d" + std::to_string(n), std::nullopt);
  }
  // At most once per day number, and never again for a day number already passed.
  if (n >= 1 && n <= 60 && n > mmp.days_from_install) {
    mmp.days_from_install = n;
    m.ds.is_dirty = true;
    m.mmp_event("user_retained_d" + std::to_string(n), std::nullopt);
  }
}

// Counts UTC midnights crossed, not full 24-hour spans: from 23:59 to 00:01 is already 1. A date
// on a later day gives a negative result.
int32_t MainAnalytics::analytics_helper_calendar_days_since(const Util::DateTime& date) {
  const int64_t then = Util::time_unix_from_datetime(date);
  return static_cast<int32_t>(day_number(Util::time_unix()) - day_number(then));
}

// Meaningful only once install_date is set, and needs loaded save data.
int32_t MainAnalytics::analytics_helper_calendar_days_after_install() {
  return analytics_helper_calendar_days_since(Util::time_unix_to_datetime(main().ds.data->analytics.install_date));
}

}  // namespace Tovu
