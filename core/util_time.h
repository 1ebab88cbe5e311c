#pragma once
// Util time helpers: clocks in Unix seconds (true UTC and the local wall-clock scale
// counted as if it were UTC), the start of today and of the week (weeks start on
// Monday), calendar conversion and the time since launch. Called by the server
// client, daily challenge, events, offers, analytics and the screens.
//
// Unix times are stored as 32-bit seconds (the save format fixes that); every sum
// and difference here is done in 64 bits before it is narrowed.

#include <cstdint>
#include <optional>

namespace Tovu::Util {

// A calendar date and time of day; is_local tells which scale it was taken on.
struct DateTime {
  int32_t year = 1970;
  int32_t month = 1;  // 1..12
  int32_t day = 1;    // 1..31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
  bool is_local = false;

  // Sunday 0, Monday 1 ... Saturday 6.
  int32_t day_of_week() const;
  bool operator==(const DateTime&) const = default;
};

// A fixed wall clock replacing the system one, for tests and tools.
struct ClockOverride {
  int64_t unix_ms = 0;             // true UTC now, in milliseconds
  int32_t utc_offset_seconds = 0;  // local time minus UTC
};
void set_clock_override(std::optional<ClockOverride> clock);

int32_t time_unix();
int32_t time_unix_local();
// Seconds from 1970-01-01 00:00 to the date-time, truncated toward zero; the zone
// flag is ignored.
int64_t time_unix_from_datetime(const DateTime& date_time);
DateTime time_unix_to_datetime(int64_t timeUnix);
// The local date-time now.
DateTime time_local_now();
// Local Unix time of today's local midnight.
int32_t time_day_start_unix();
// Monday 00:00 of the current week, local.
DateTime time_week_start();
// Real milliseconds since the application started.
int64_t msecs_since_launch();
// Wall milliseconds since the process started (its statics were set up), whatever
// the engine's clock says: start-up timings.
int64_t msecs_since_process_start();

}  // namespace Tovu::Util
