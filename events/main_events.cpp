#include "events/main_events.h"

#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

Main& MainEvents::main() { return static_cast<Main&>(*this); }

void MainEvents::events_puzzle_collect_tween(EventID event_id, const EventsPuzzleCollectData* list, int32_t count) {
  ev_ns.collect_calls.emplace_back(event_id, std::vector<EventsPuzzleCollectData>(list, list + count));
}

bool MainEvents::events_is_participation_in_state(int32_t, int32_t) const { return false; }

int32_t MainEvents::events_get_num_active_non_completed_epds(bool) {
  const auto& data = main().ds.data;
  if (!data) return 0;
  int32_t count = 0;
  for (const auto& epd : data->event_participations) {
    if (epd.state == data_record::EventParticipationData::State::Active) ++count;
  }
  return count;
}

data_record::EventParticipationData* MainEvents::events_get_event_participation_data_any_state(int32_t event_type_id) {
  auto& data = main().ds.data;
  if (!data) return nullptr;
  for (auto& epd : data->event_participations) {
    if (epd.event_type_id == event_type_id) return &epd;
  }
  return nullptr;
}

int32_t MainEvents::events_calculate_score(const data_record::EventParticipationData*) { return ev_ns.stand_in_score; }

void MainEvents::events_panel_enter(bool, bool, bool) {
  engine::Log::info("[events] events_panel_enter");
  ev_ns.panel_calls.emplace_back("events_panel_enter");
}

void MainEvents::events_panel_exit() { ev_ns.panel_calls.emplace_back("events_panel_exit"); }

}  // namespace Tovu
