#pragma once
// Util version helpers: an a.b.c version as the number a*10,000,000 + b*10,000 + c,
// compared as numbers. A missing or short version is the largest 32-bit number, so
// it counts as newer than every full version. Called by the configuration fetch,
// save upgrades, the server client and A/B tests.

#include <cstdint>
#include <string>
#include <string_view>

namespace Tovu::Util {

constexpr int32_t VERSION_UNKNOWN = 2147483647;

// Throws std::invalid_argument when one of the first three parts is not a number.
int32_t get_long_of_version(std::string_view version);
// -1, 0 or 1 as version_1's number is smaller, equal or larger.
int32_t compare_versions(std::string_view version_1, std::string_view version_2);

// The running application's version text.
std::string get_app_version();
// compare_versions(version, app version): -1 when version is older than the app.
int32_t compare_to_current_app_version(std::string_view version);

}  // namespace Tovu::Util
