#include "events/main_events.h"

#include <algorithm>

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

std::vector<Data::EventParticipationData*> MainEvents::events_get_active_non_completed_epds(bool) {
  std::vector<Data::EventParticipationData*> out;
  const auto& data = static_cast<Main&>(*this).ds.data;
  if (!data) return out;
  for (auto& epd : data->event_participations) {
    if (epd.state != Data::EventParticipationData::State::Active || epd.is_completed) continue;
    if (events_get_event_data(epd.event_type_id)) out.push_back(&epd);
  }
  return out;
}

const EventData* MainEvents::events_get_event_data(int32_t event_type_id) const {
  for (const auto& ed : ev_ns.event_definitions) {
    if (ed.id == event_type_id) return &ed;
  }
  return nullptr;
}

int32_t MainEvents::events_calculate_score(const data_record::EventParticipationData*) { return ev_ns.stand_in_score; }

void MainEvents::events_panel_enter(bool, bool, bool) {
  engine::Log::info("[events] events_panel_enter");
  ev_ns.panel_calls.emplace_back("events_panel_enter");
}

void MainEvents::events_panel_exit() { ev_ns.panel_calls.emplace_back("events_panel_exit"); }

int32_t MainEvents::events_get_cur_stage(const Data::EventParticipationData& epd, const EventData& ed,
                                         bool for_display) {
  if (ed.stages.empty()) return -1;
  const int32_t v = for_display ? epd.progression_for_display : epd.progression;
  int32_t reached = 0;
  for (const auto& stage : ed.stages) {
    if (stage.progression_target > v) break;
    ++reached;
  }
  return std::min(reached, static_cast<int32_t>(ed.stages.size()) - 1);
}

std::optional<Value> MainEvents::events_get_custom_analytic_data_for_level_complete(const Data::EventParticipationData&,
                                                                                    const EventData&) {
  return std::nullopt;
}

Data::EventParticipationData* MainEvents::events_get_event_participation_data_if_state_is(int32_t event_type_id,
                                                                                          int32_t state_mask) {
  const auto& data = static_cast<Main&>(*this).ds.data;
  if (!data) return nullptr;
  for (auto& epd : data->event_participations) {
    if (epd.event_type_id == event_type_id && (static_cast<int32_t>(epd.state) & state_mask) != 0) return &epd;
  }
  return nullptr;
}

bool MainEvents::events_is_event_active(int32_t event_type_id) {
  using State = data_record::EventParticipationData::State;
  const auto mask = static_cast<int32_t>(State::Waiting_Level_Completion) |
                    static_cast<int32_t>(State::Waiting_Entry_Popup) | static_cast<int32_t>(State::Active);
  return events_get_event_participation_data_if_state_is(event_type_id, mask) != nullptr;
}

}  // namespace Tovu
