/*
 * Works out when an event runs, as a start and an end in local seconds since 1970, and whether a
 * given moment falls inside. The window comes from the backend's end date, a manual pair of dates
 * or a weekly schedule of day names and times. is_within_date_limits finds the Monday of the
 * current week, builds that week's window and, if it misses, the one of the week before. The
 * parsers return none for a text they cannot read, and that none travels up to the caller.
 */
#include "events/event_windows.h"

#include <array>
#include <cstdio>

#include "core/util_time.h"

namespace Tovu::EventWindows {
namespace {

// Rounds down where plain division rounds towards zero: second -1 belongs to day -1, not to day 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Takes exactly the given number of digits, without sign or blanks, so "7:30" fails for a
// two-digit hour. pos and out change only on success.
bool read_number(std::string_view text, size_t& pos, size_t digits, int32_t& out) {
  if (pos + digits > text.size()) return false;
  int32_t v = 0;
  for (size_t i = 0; i < digits; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += digits;
  out = v;
  return true;
}

// "HH:MM[:SS]" starting at pos, to the end of the text.
std::optional<int64_t> read_time(std::string_view text, size_t pos) {
  int32_t h = 0, m = 0, s = 0;
  // The order matters: the bounds test must come before text[pos++], which would otherwise read
  // past the end of "18".
  if (!read_number(text, pos, 2, h) || pos >= text.size() || text[pos++] != ':' || !read_number(text, pos, 2, m)) {
    return std::nullopt;
  }
  if (pos < text.size()) {
    if (text[pos++] != ':' || !read_number(text, pos, 2, s)) return std::nullopt;
  }
  // Anything left over refuses the text, such as the zone letter in "10:00:00Z"; so does 24:00.
  if (pos != text.size() || h > 23 || m > 59 || s > 59) return std::nullopt;
  return int64_t{h} * 3600 + m * 60 + s;
}

// Strips the ends only and returns a view into the caller's text; a text of nothing but
// underscores ends up empty and then fails to parse.
std::string_view trim_underscores(std::string_view text) {
  while (!text.empty() && text.front() == '_') text.remove_prefix(1);
  while (!text.empty() && text.back() == '_') text.remove_suffix(1);
  return text;
}

// m must be 1..12 because it indexes the table; parse_date_time tests the month first in the same
// condition.
int32_t days_in_month(int32_t y, int32_t m) {
  static constexpr std::array<int32_t, 12> DAYS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : DAYS[static_cast<size_t>(m - 1)];
}

}  // namespace

// The match is exact, case included, and counts from Sunday as 0.
std::optional<int32_t> parse_day_name(std::string_view text) {
  static constexpr std::array<std::string_view, 7> NAMES = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                            "Thursday", "Friday", "Saturday"};
  for (size_t i = 0; i < NAMES.size(); ++i) {
    if (NAMES[i] == text) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

std::optional<int64_t> parse_date_time(std::string_view text) {
  size_t pos = 0;
  int32_t y = 0, mo = 0, d = 0;
  if (!read_number(text, pos, 4, y) || pos >= text.size() || text[pos++] != '-' || !read_number(text, pos, 2, mo) ||
      pos >= text.size() || text[pos++] != '-' || !read_number(text, pos, 2, d)) {
    return std::nullopt;
  }
  if (mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, mo)) return std::nullopt;
  // A date without a time means midnight at its start.
  int64_t in_day = 0;
  if (pos < text.size()) {
    if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
    const auto t = read_time(text, pos + 1);
    if (!t) return std::nullopt;
    in_day = *t;
  }
  Util::DateTime dt;
  dt.year = y;
  dt.month = mo;
  dt.day = d;
  return Util::time_unix_from_datetime(dt) + in_day;
}

// Also accepts a full date and keeps its time alone: "2024-03-05T18:30" gives 66600. Flooring
// keeps the result within 0..86399 for dates before 1970 too.
std::optional<int64_t> parse_time_of_day(std::string_view text) {
  if (const auto t = read_time(text, 0)) return t;
  const auto full = parse_date_time(text);
  if (!full) return std::nullopt;
  return *full - floor_div(*full, SECONDS_PER_DAY) * SECONDS_PER_DAY;
}

std::string format_date_time(int64_t local_seconds) {
  const Util::DateTime dt = Util::time_unix_to_datetime(local_seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                dt.second);
  return buf;
}

// Day 0 gives 3, Thursday being three days after Monday. The extra +7 and second remainder serve
// days before 1970: day -4, a Sunday, gives -1 and then 6.
int64_t week_start_of(int64_t local_seconds) {
  const int64_t days = floor_div(local_seconds, SECONDS_PER_DAY);
  // 1970-01-01 was a Thursday: days since a Monday.
  const int64_t since_monday = ((days + 3) % 7 + 7) % 7;
  return (days - since_monday) * SECONDS_PER_DAY;
}

std::optional<Window> window_for_week(const EventData& d, int64_t week_start, const Data::EventParticipationData* p,
                                      int64_t utc_offset) {
  // Starts at 0, so the end alone limits it. The offset moves the backend's UTC end into the local
  // seconds used by the other windows.
  if (p && d.backend_controlled) return Window{0, int64_t{p->backend.end_date_ut} + utc_offset};
  // Both dates must be given, otherwise the weekly schedule applies. The pair ignores week_start,
  // and an unreadable date gives none instead of falling back to the schedule.
  if (!d.manual_start_date.empty() && !d.manual_end_date.empty()) {
    const auto start = parse_date_time(trim_underscores(d.manual_start_date));
    const auto end = parse_date_time(trim_underscores(d.manual_end_date));
    if (!start || !end) return std::nullopt;
    return Window{*start, *end};
  }
  const auto start_day = parse_day_name(d.start_day);
  const auto start_time = parse_time_of_day(d.start_time);
  if (!start_day || !start_time) return std::nullopt;
  // Monday +0 .. Saturday +5, Sunday -1 (the remainder keeps the dividend's sign).
  const int64_t start = week_start + ((*start_day - 1) % 7) * SECONDS_PER_DAY + *start_time;
  // A duration takes precedence over a completion day: 90 minutes end 5400 seconds after the
  // start.
  if (d.duration_in_mins >= 1) return Window{start, start + int64_t{d.duration_in_mins} * 60};
  // One day longer than a week, so the windows of neighbouring weeks overlap by a day; where both
  // hold the moment, is_within_date_limits takes the current week's.
  if (d.completion_day.empty()) return Window{start, start + 8 * SECONDS_PER_DAY};
  const auto end_day = parse_day_name(d.completion_day);
  const auto end_time = parse_time_of_day(d.completion_time);
  if (!end_day || !end_time) return std::nullopt;
  // Counts Monday as 0 and Sunday as 6. Friday 18:00 to Monday 10:00 gives 410400 and 36000 from
  // the week's start, so the end moves on a week to 640800.
  int64_t end = week_start + ((*end_day + 6) % 7) * SECONDS_PER_DAY + *end_time;
  if (end < start) end += 7 * SECONDS_PER_DAY;
  return Window{start, end};
}

std::optional<bool> is_within_date_limits(int64_t now_local, const EventData& d, int64_t& week_start_out) {
  const int64_t w = week_start_of(now_local);
  const auto this_week = window_for_week(d, w);
  if (!this_week) return std::nullopt;
  if (this_week->contains(now_local)) {
    week_start_out = w;
    return true;
  }
  // An event running from Friday to Monday is found here on that Monday, when the current week's
  // window still lies ahead. week_start_out then names the previous week, and keeps that value
  // even if the result is false.
  const int64_t previous = w - 7 * SECONDS_PER_DAY;
  week_start_out = previous;
  const auto last_week = window_for_week(d, previous);
  return last_week && last_week->contains(now_local);
}

bool window_texts_valid(const EventData& d) {
  if (d.backend_controlled || d.always_on) return true;
  // Any week will do, since week_start is merely added to the result and does not decide whether
  // the texts can be read.
  return window_for_week(d, 0).has_value();
}

}  // namespace Tovu::EventWindows
