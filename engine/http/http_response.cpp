/*
 * Gives each result a printable name and finds a response's headers by name without regard to
 * case.
 */
#include "engine/http/http_response.h"

#include <algorithm>
#include <cctype>

namespace engine {

const char* http_result_name(HttpResult result) {
  switch (result) {
    case HttpResult::Pending: return "Pending";
    case HttpResult::Ok: return "Ok";
    case HttpResult::Timed_Out: return "Timed_Out";
    case HttpResult::Connect_Failed: return "Connect_Failed";
    case HttpResult::Tls_Failed: return "Tls_Failed";
    case HttpResult::Certificate_Refused: return "Certificate_Refused";
    case HttpResult::Too_Large: return "Too_Large";
    case HttpResult::Cancelled: return "Cancelled";
    case HttpResult::Failed: return "Failed";
  }
  // Reached only by a value that is no enumerator, such as a cast integer.
  return "?";
}

std::optional<std::string_view> HttpResponse::header(std::string_view name) const {
  const auto same = [name](const std::string& key) {
    return key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
             // tolower is undefined for most negative values, hence the cast to unsigned char.
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  // Searching from the end makes the last duplicate win; the returned view points into headers and
  // holds only while that entry is unchanged.
  for (auto it = headers.rbegin(); it != headers.rend(); ++it)
    if (same(it->first)) return std::string_view(it->second);
  return std::nullopt;
}

}  // namespace engine
