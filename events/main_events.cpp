#include "events/main_events.h"

namespace Tovu {

void MainEvents::events_puzzle_collect_tween(EventID event_id, const EventsPuzzleCollectData* list, int32_t count) {
  ev_ns.collect_calls.emplace_back(event_id, std::vector<EventsPuzzleCollectData>(list, list + count));
}

bool MainEvents::events_is_participation_in_state(int32_t, int32_t) const { return false; }

}  // namespace Tovu
