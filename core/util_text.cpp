/*
 * Turns numbers and durations into text. The duration function splits the seconds into parts from
 * the largest unit down and passes each written part through the number formatter. Both work only
 * on their arguments and keep no state.
 */
#include "core/util_text.h"

#include <algorithm>
#include <charconv>

namespace Tovu::Util {

std::string format_number(std::string_view format, int64_t number) {
  const size_t open = format.find("{0");
  const size_t close = open == std::string_view::npos ? open : format.find('}', open);
  // Without a complete placeholder the format comes back unchanged and the number is not shown.
  if (close == std::string_view::npos) return std::string(format);
  const std::string_view desc = format.substr(open + 2, close - open - 2);
  int width = 0;
  if (desc.size() >= 2 && desc[0] == ':' && (desc[1] == 'D' || desc[1] == 'd')) {
    // A missing digit count, as in "{0:D}", leaves width at 0, which means no padding.
    std::from_chars(desc.data() + 2, desc.data() + desc.size(), width);
    width = std::clamp(width, 0, 32);
  }
  // Negated as unsigned because the smallest int64_t has no positive counterpart. The sign is
  // added after padding, so -5 with "{0:D2}" gives "-05".
  std::string digits = std::to_string(number < 0 ? -static_cast<uint64_t>(number) : static_cast<uint64_t>(number));
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  std::string out(format.substr(0, open));
  if (number < 0) out += '-';
  out += digits;
  out += format.substr(close + 1);
  return out;
}

std::string seconds_to_text(int64_t time_in_secs, bool include_day, bool include_hour, std::string_view seperator_char,
                            std::string_view format, std::string_view day_suffix, std::string_view hour_suffix,
                            std::string_view minutes_suffix, std::string_view seconds_suffix, bool skip_zero,
                            int32_t max_part_count, int64_t max_value) {
  int64_t value = time_in_secs;
  if (max_value != -1) value = std::min(value, max_value);
  int64_t days = 0;
  int64_t hours = 0;
  if (include_day) {
    days = value / 86400;
    value %= 86400;
  }
  if (include_hour) {
    hours = value / 3600;
    value %= 3600;
  }
  std::string text;
  int32_t parts = 0;
  auto write = [&](int64_t number, std::string_view suffix) {
    // The separator depends on parts already written, so skipped parts leave no stray one.
    if (parts > 0) text += seperator_char;
    text += format_number(format, number);
    text += suffix;
    ++parts;
  };
  // With days and hours on, "{0}", a blank separator, skip_zero and at most 2 parts, 93784 splits
  // into 1, 2, 3 and 4 and gives "1d 2h". With skip_zero a duration of 0 gives an empty text.
  if (include_day && !(skip_zero && days <= 0)) write(days, day_suffix);
  if (include_hour && parts < max_part_count && !(skip_zero && hours <= 0)) write(hours, hour_suffix);
  if (parts < max_part_count && !(skip_zero && value < 60)) write(value / 60, minutes_suffix);
  if (parts < max_part_count && !(skip_zero && value % 60 <= 0)) write(value % 60, seconds_suffix);
  return text;
}

}  // namespace Tovu::Util
