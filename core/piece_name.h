#pragma once
// Room pieces are named "<task>-<option>-<name>-<side>-<depth>": fields split at "-".

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace Tovu {

// Field index (from 0) of a piece name as an integer; false when it is missing or not a whole number.
inline bool piece_name_int_field(std::string_view name, int index, int32_t& out) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const size_t dash = name.find('-', start);
    if (dash == std::string_view::npos) return false;
    start = dash + 1;
  }
  const size_t end = std::min(name.find('-', start), name.size());
  if (start >= end) return false;
  const auto [ptr, ec] = std::from_chars(name.data() + start, name.data() + end, out);
  return ec == std::errc() && ptr == name.data() + end;
}

}  // namespace Tovu
