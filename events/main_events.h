#pragma once
// MainEvents: what the board rules ask of the live events. Until the events are
// built no participation is active and collect flights are only recorded.
//
// Called by the tap and damage rules (neon collection) and the board construction.

#include <cstdint>
#include <vector>

#include "core/data_records.h"
#include "core/enum_names.h"

namespace Tovu {

class Main;

#define QB_EVENT_IDS(X) X(None, 0) X(E1_Powerup_Merge, 1) X(E2_Neon, 2) X(E9_Rocket_Rush, 9)

class MainEvents {
 public:
  QB_MEMBER_ENUM(EventID, int32_t, QB_EVENT_IDS)

  struct EventsPuzzleCollectData {
    int16_t cid = 0;
    int32_t x = 0;
    int32_t y = 0;
  };
  struct EventsVarsNonSerializable {
    // Each call: the event and the cells it was given.
    std::vector<std::pair<EventID, std::vector<EventsPuzzleCollectData>>> collect_calls;
  };
  EventsVarsNonSerializable ev_ns;

  void events_puzzle_collect_tween(EventID event_id, const EventsPuzzleCollectData* list, int32_t count);
  // True when the player takes part in an event of that kind in one of the states.
  bool events_is_participation_in_state(int32_t event_type_id, int32_t state_mask) const;

  // The saved participations of one event kind; none without saved data. The
  // feature-test control group joins these once the A/B test of events exists.
  // The participation of that kind in any state.
  data_record::EventParticipationData* events_get_event_participation_data_any_state(int32_t event_type_id);
  // The first participation of that kind whose state shares a bit with state_mask.
  data_record::EventParticipationData* events_get_event_participation_data_if_state_is(int32_t event_type_id,
                                                                                       int32_t state_mask);
  // A participation in Waiting_Level_Completion, Waiting_Entry_Popup or Active exists.
  bool events_is_event_active(int32_t event_type_id);

 private:
  Main& main();
};

#undef QB_EVENT_IDS

}  // namespace Tovu
