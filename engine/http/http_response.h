#pragma once
// The outcome of one HTTP request: how it ended, the status code, headers and body
// bytes, and an error text when it failed. Filled by HttpClient; read by the
// caller once HttpCall::done() is true.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpResult {
  Pending,
  Ok,  // an answer arrived, whatever its status code
  Timed_Out,
  Connect_Failed,
  Tls_Failed,
  Certificate_Refused,  // the request's certificate check said no
  Too_Large,
  Cancelled,
  Failed,
};

const char* http_result_name(HttpResult result);

struct HttpResponse {
  HttpResult result = HttpResult::Pending;
  long status = 0;  // 0 when no answer arrived
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<uint8_t> body;
  std::string error;  // empty when result is Ok

  // An answer arrived with a 2xx status.
  bool ok() const { return result == HttpResult::Ok && status >= 200 && status < 300; }
  std::string_view body_text() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
  // The last header of that name, compared without case.
  std::optional<std::string_view> header(std::string_view name) const;
};

}  // namespace engine
