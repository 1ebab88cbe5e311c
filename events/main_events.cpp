#include "events/main_events.h"

#include "game/main.h"

namespace Tovu {

void MainEvents::events_puzzle_collect_tween(EventID event_id, const EventsPuzzleCollectData* list, int32_t count) {
  ev_ns.collect_calls.emplace_back(event_id, std::vector<EventsPuzzleCollectData>(list, list + count));
}

bool MainEvents::events_is_participation_in_state(int32_t, int32_t) const { return false; }

Main& MainEvents::main() { return static_cast<Main&>(*this); }

data_record::EventParticipationData* MainEvents::events_get_event_participation_data_if_state_is(int32_t event_type_id,
                                                                                                 int32_t state_mask) {
  Data* data = main().ds.data.get();
  if (!data) return nullptr;
  for (auto& p : data->event_participations) {
    if (p.event_type_id == event_type_id && (static_cast<int32_t>(p.state) & state_mask) != 0) return &p;
  }
  return nullptr;
}

data_record::EventParticipationData* MainEvents::events_get_event_participation_data_any_state(int32_t event_type_id) {
  return events_get_event_participation_data_if_state_is(event_type_id, -1);
}

bool MainEvents::events_is_event_active(int32_t event_type_id) {
  using State = data_record::EventParticipationData::State;
  const auto mask = static_cast<int32_t>(State::Waiting_Level_Completion) |
                    static_cast<int32_t>(State::Waiting_Entry_Popup) | static_cast<int32_t>(State::Active);
  return events_get_event_participation_data_if_state_is(event_type_id, mask) != nullptr;
}

}  // namespace Tovu
