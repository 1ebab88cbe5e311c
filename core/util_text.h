#pragma once
// Util text helpers: durations written as text for timers ("01:02:05"), ages and
// remaining times ("1d 2h") and minute counts ("2h 30m"). Called by the heads-up
// timers, popups, events and teams.

#include <cstdint>
#include <string>
#include <string_view>

namespace Tovu::Util {

// Writes up to four parts (days, hours, minutes, seconds). format holds one
// placeholder: "{0}" or "{0:D}" for the plain number, "{0:Dn}" for at least n digits.
// The day part ignores max_part_count; minutes are not limited to 59 when hours are
// off. max_value -1 means no cap.
std::string seconds_to_text(int64_t time_in_secs, bool include_day, bool include_hour, std::string_view seperator_char,
                            std::string_view format, std::string_view day_suffix, std::string_view hour_suffix,
                            std::string_view minutes_suffix, std::string_view seconds_suffix, bool skip_zero,
                            int32_t max_part_count, int64_t max_value);

// format with its "{0...}" placeholder replaced by number.
std::string format_number(std::string_view format, int64_t number);

}  // namespace Tovu::Util
