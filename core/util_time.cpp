/*
 * Supplies the current time, calendar conversion and elapsed-time counters. Wall-clock readings
 * come from one source that a clock override can replace, and local time is made by adding the UTC
 * offset to the Unix time before splitting it into date fields. Local results are therefore
 * shifted counts, to be compared with other local ones and not with plain Unix time. The elapsed
 * counters ignore the override.
 */
#include "core/util_time.h"

#include <chrono>
#include <ctime>

#include "engine/core/engine.h"

namespace Tovu::Util {
namespace {

constexpr int64_t SECONDS_PER_DAY = 86400;

// Held in a function so that it is built on first use, even when another static's set-up asks for
// the time.
std::optional<ClockOverride>& clock_override() {
  static std::optional<ClockOverride> clock;
  return clock;
}

int64_t now_unix_ms() {
  if (clock_override()) return clock_override()->unix_ms;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t utc_offset_at(int64_t unix_s) {
  // An override fixes the offset as well, so local dates then do not depend on the machine's time
  // zone.
  if (clock_override()) return clock_override()->utc_offset_seconds;
  const std::time_t t = static_cast<std::time_t>(unix_s);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969, era
  // 4, year 369 of the era and day 306, which add up to 719468; subtracting that gives day 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of days_from_civil. Day 0 becomes 719468, era 4, year 369 and day 306, then month
// index 10, which is January, so the year goes up by one to 1970.
void civil_from_days(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
}

// Rounds down where plain division rounds toward zero: -1 by 1000 gives -1, not 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

DateTime from_ms(int64_t ms, bool is_local) {
  // Rounding down keeps the time fields from going negative before 1970: -1 ms is second -1 of day
  // -1, giving 1969-12-31 23:59:59.999.
  const int64_t secs = floor_div(ms, 1000);
  const int64_t days = floor_div(secs, SECONDS_PER_DAY);
  const int64_t in_day = secs - days * SECONDS_PER_DAY;
  DateTime dt;
  civil_from_days(days, dt.year, dt.month, dt.day);
  dt.hour = static_cast<int32_t>(in_day / 3600);
  dt.minute = static_cast<int32_t>(in_day % 3600 / 60);
  dt.second = static_cast<int32_t>(in_day % 60);
  dt.millisecond = static_cast<int32_t>(ms - secs * 1000);
  dt.is_local = is_local;
  return dt;
}

int64_t local_now_ms() {
  const int64_t ms = now_unix_ms();
  // The offset is looked up for this very moment, so daylight saving is included. An offset of
  // 7200 adds 7200000 ms.
  return ms + utc_offset_at(floor_div(ms, 1000)) * 1000;
}

}  // namespace

int32_t DateTime::day_of_week() const {
  const int64_t days = days_from_civil(year, month, day);
  // 1970-01-01 was a Thursday (4).
  return static_cast<int32_t>(((days % 7) + 7 + 4) % 7);
}

void set_clock_override(std::optional<ClockOverride> clock) { clock_override() = clock; }

int32_t time_unix() { return static_cast<int32_t>(floor_div(now_unix_ms(), 1000)); }

int32_t time_unix_local() { return static_cast<int32_t>(floor_div(local_now_ms(), 1000)); }

// Reads the fields as they stand and ignores is_local, so a local date gives local seconds.
int64_t time_unix_from_datetime(const DateTime& dt) {
  const int64_t days = days_from_civil(dt.year, dt.month, dt.day);
  const int64_t ms =
      ((days * 24 + dt.hour) * 60 + dt.minute) * 60000 + static_cast<int64_t>(dt.second) * 1000 + dt.millisecond;
  return ms / 1000;
}

DateTime time_unix_to_datetime(int64_t timeUnix) { return from_ms(timeUnix * 1000, false); }

DateTime time_local_now() { return from_ms(local_now_ms(), true); }

// Local midnight on the shifted scale of time_unix_local; the difference between the two is the
// seconds passed in the local day.
int32_t time_day_start_unix() {
  DateTime today = time_local_now();
  today.hour = today.minute = today.second = today.millisecond = 0;
  return static_cast<int32_t>(time_unix_from_datetime(today));
}

DateTime time_week_start() {
  const DateTime now = time_local_now();
  // Days since Monday: Monday (1) gives 0, Thursday (4) gives 3 and Sunday (0) gives 6.
  const int64_t back_days = (now.day_of_week() + 6) % 7;
  const int64_t midnight = time_unix_from_datetime({now.year, now.month, now.day, 0, 0, 0, 0, true});
  // Going back in seconds and converting again handles weeks that cross a month or year boundary.
  DateTime monday = from_ms((midnight - back_days * SECONDS_PER_DAY) * 1000, true);
  return monday;
}

namespace {
// Taken while the program's statics are set up, before main runs.
const std::chrono::steady_clock::time_point process_start = std::chrono::steady_clock::now();
}  // namespace

int64_t msecs_since_process_start() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now() - process_start).count();
}

int64_t msecs_since_launch() {
  if (engine::Engine* e = engine::Engine::current_or_null()) {
    return static_cast<int64_t>(e->time().real_time_since_startup() * 1000.0);
  }
  using namespace std::chrono;
  // Without an engine, counting starts at the first such call, which returns about 0. The two
  // sources have different starting points, so their values do not mix.
  static const steady_clock::time_point start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

}  // namespace Tovu::Util
