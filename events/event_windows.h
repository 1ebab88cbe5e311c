#pragma once
// Date windows of the client-run events. Times are counted on the local wall-clock
// scale (Util::time_unix_local: local seconds as if the local clock were UTC), so a
// window "Monday 10:00" is 10:00 wherever the phone is. Texts accepted: day names
// "Monday".."Sunday", times of day "HH:MM[:SS]" and dates "YYYY-MM-DD[THH:MM[:SS]]"
// (a space may stand for the T). A text that does not parse makes the window none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/data.h"
#include "core/event_data.h"

namespace Tovu::EventWindows {

inline constexpr int64_t SECONDS_PER_DAY = 86400;

// Both ends inclusive, local seconds.
struct Window {
  int64_t start = 0;
  int64_t end = 0;
  bool contains(int64_t t) const { return start <= t && t <= end; }
};

// Sunday 0 .. Saturday 6; none for any other text.
std::optional<int32_t> parse_day_name(std::string_view text);
// Seconds into the day of "HH:MM[:SS]", or of the time part of a full date-time.
std::optional<int64_t> parse_time_of_day(std::string_view text);
// Local seconds of "YYYY-MM-DD[THH:MM[:SS]]".
std::optional<int64_t> parse_date_time(std::string_view text);
// "YYYY-MM-DDTHH:MM:SS" of local seconds (the saved week_start_local form).
std::string format_date_time(int64_t local_seconds);
// Monday 00:00 of the week holding t (a Sunday belongs to the week begun six days before).
int64_t week_start_of(int64_t local_seconds);

// The window of definition d for the week starting at week_start. A server-run
// definition with a participation ends at the server's end date (UTC seconds moved
// onto the local scale by utc_offset). None when a window text does not parse.
std::optional<Window> window_for_week(const EventData& d, int64_t week_start,
                                      const Data::EventParticipationData* p = nullptr, int64_t utc_offset = 0);

// Whether now lies in this week's window or in last week's (a window that began
// last week and runs into this one); the week start found goes to week_start_out.
// None when the window does not parse.
std::optional<bool> is_within_date_limits(int64_t now_local, const EventData& d, int64_t& week_start_out);

// Whether the definition's window texts all parse (those it uses).
bool window_texts_valid(const EventData& d);

}  // namespace Tovu::EventWindows
