// libFuzzer target: the endpoint answer readers (daily gift, event sync, leaderboard,
// team records and lists). The first byte picks the endpoint; the rest is tried as a
// whole answer (its data object read after the envelope check) and as a data object
// on its own. Event sync answers go on through the events core's whole-answer check;
// leaderboards become a cache file's text and are read back. Nothing may crash, hang
// or leak; faults are answers, and what the check lets through keeps its limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/leaderboard_cache.h"
#include "events/event_sync_answer.h"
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

namespace {

using namespace Tovu;

void through_the_core(BackendEndpointAnswers::Endpoint endpoint, const std::optional<Value>& data) {
  using BackendEndpointAnswers::Endpoint;
  if (endpoint == Endpoint::Event_Sync) {
    std::string fault;
    const auto elements = EventSyncAnswer::read(data, fault);
    if (!elements) {
      if (fault.empty()) std::abort();
      return;
    }
    for (const auto& e : *elements) {
      const auto es = static_cast<int32_t>(e.entry_claim_state);
      const auto cs = static_cast<int32_t>(e.completion_claim_state);
      const auto reason = static_cast<int32_t>(e.display_reason);
      if (es < 0 || es > 2 || cs < 0 || cs > 2 || reason < 0 || reason > 2) std::abort();
    }
  } else if (endpoint == Endpoint::Leaderboard) {
    auto read = BackendEndpointAnswers::read_leaderboard(data);
    if (!read) return;
    LeaderboardCache cache;
    cache.last_fetch_time = 1709546400;
    cache.participants = std::move(read.value->participants);
    const auto back = LeaderboardCache::from_text(cache.to_json().dump());
    if (!back || back->participants.size() != cache.participants.size()) std::abort();
    for (size_t i = 0; i < cache.participants.size(); ++i) {
      if (back->participants[i].rank != cache.participants[i].rank ||
          back->participants[i].id != cache.participants[i].id)
        std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using BackendEndpointAnswers::Endpoint;
  if (size == 0) return 0;
  const auto endpoint = static_cast<Endpoint>(data[0] % static_cast<uint8_t>(Endpoint::Count));
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const BackendAnswers::BackendAnswer answer = BackendAnswers::parse(text);
  (void)BackendEndpointAnswers::read_any(endpoint, answer.data);
  through_the_core(endpoint, answer.data);
  try {
    const Value object = BackendAnswers::parse_limited(text);
    (void)BackendEndpointAnswers::read_any(endpoint, object);
    through_the_core(endpoint, object);
  } catch (const std::exception&) {
  }
  return 0;
}
