/*
 * Turns version text into one integer and orders versions by it. Both comparisons go through
 * get_long_of_version, so they share its treatment of short text, and its exception for a
 * non-numeric part passes through them to the caller.
 */
#include "core/util_version.h"

#include <charconv>
#include <stdexcept>
#include <vector>

namespace Tovu::Util {
namespace {

int64_t parse_part(std::string_view part, std::string_view version) {
  // Like the platform's integer parse: surrounding blanks and a leading '+' pass.
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  // std::from_chars rejects a leading '+', so it is removed here.
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  int32_t value = 0;
  // The end check refuses trailing characters: "3b" parses as 3 but stops before the end, so it
  // throws.
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || ec != std::errc() || end != part.data() + part.size()) {
    throw std::invalid_argument("version part is not a number: \"" + std::string(version) + "\"");
  }
  return value;
}

}  // namespace

// "1.2.3" gives 10000000 + 20000 + 3 = 10020003. Number order matches version order only while the
// second part stays below 1000 and the third below 10000.
int32_t get_long_of_version(std::string_view version) {
  if (version.empty()) return VERSION_UNKNOWN;
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (parts.size() < 3) {
    const size_t dot = version.find('.', start);
    parts.push_back(version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // Tested before parsing, so "x.y" returns VERSION_UNKNOWN instead of throwing.
  if (parts.size() < 3) return VERSION_UNKNOWN;
  const int64_t number =
      parse_part(parts[0], version) * 10000000 + parse_part(parts[1], version) * 10000 + parse_part(parts[2], version);
  // Out-of-range versions wrap as the 32-bit number always has.
  return static_cast<int32_t>(static_cast<uint32_t>(number));
}

int32_t compare_versions(std::string_view version_1, std::string_view version_2) {
  const int32_t a = get_long_of_version(version_1);
  const int32_t b = get_long_of_version(version_2);
  return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t compare_to_current_app_version(std::string_view version) {
  return compare_versions(version, get_app_version());
}

}  // namespace Tovu::Util
