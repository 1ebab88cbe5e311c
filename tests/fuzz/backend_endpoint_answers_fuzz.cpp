// libFuzzer target: the endpoint answer readers (daily gift, event sync, leaderboard,
// team records and lists). The first byte picks the endpoint; the rest is tried as a
// whole answer (its data object read after the envelope check) and as a data object
// on its own. Nothing may crash, hang or leak; faults are answers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/backend_answer.h"
#include "net/backend_endpoint_answers.h"

namespace Tovu::Util {

// util_archive's file reads are not fuzzed: these two stand-ins keep the target free
// of the engine.
std::vector<uint8_t> read_all_bytes(std::string_view) { return {}; }
std::string decode_text(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace Tovu::Util

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Tovu;
  using BackendEndpointAnswers::Endpoint;
  if (size == 0) return 0;
  const auto endpoint = static_cast<Endpoint>(data[0] % static_cast<uint8_t>(Endpoint::Count));
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const BackendAnswers::BackendAnswer answer = BackendAnswers::parse(text);
  (void)BackendEndpointAnswers::read_any(endpoint, answer.data);
  try {
    const Value object = BackendAnswers::parse_limited(text);
    (void)BackendEndpointAnswers::read_any(endpoint, object);
  } catch (const std::exception&) {
  }
  return 0;
}
