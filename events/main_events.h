#pragma once
// MainEvents: what the board rules, the clip events and the analytics ask of the
// live events. Until the events are built no definition is loaded (so no
// participation counts as running), collect flights and panel entries are only
// recorded, and the level score is a stand-in value (ev_ns.stand_in_score).
//
// Called by the tap and damage rules (neon collection), the board construction,
// AnimationHelper (event panels and score texts) and the analytics common properties.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/data.h"
#include "core/data_records.h"
#include "core/enum_names.h"
#include "core/event_data.h"
#include "core/value.h"

namespace Tovu {

class Main;

// clang-format off
#define QB_EVENT_IDS(X) \
  X(None, 0) X(E1_Powerup_Merge, 1) X(E2_Neon, 2) X(E3_Streak, 3) X(E4_Endless_Loop, 4) \
  X(E5_Player_Leaderboard, 5) X(E6_Team_Leaderboard, 6) X(E7_Player_Tournament, 7) X(E8_Team_Tournament, 8) \
  X(E9_Rocket_Rush, 9) X(E10_DailyChallenge, 10)
// clang-format on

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
    // The panel entries called, oldest first ("events_panel_enter", "events_panel_exit").
    std::vector<std::string> panel_calls;
    // What events_calculate_score answers until the score rules are built.
    int32_t stand_in_score = 0;
    // The configured event definitions; empty until the events start-up reads them.
    std::vector<EventData> event_definitions;
  };
  EventsVarsNonSerializable ev_ns;

  void events_puzzle_collect_tween(EventID event_id, const EventsPuzzleCollectData* list, int32_t count);
  // True when the player takes part in an event of that kind in one of the states.
  bool events_is_participation_in_state(int32_t event_type_id, int32_t state_mask) const;
  // The participations in state Active (the argument is not used).
  int32_t events_get_num_active_non_completed_epds(bool use_for_display_values);
  // The player's participation of that kind in any state; none without one.
  data_record::EventParticipationData* events_get_event_participation_data_any_state(int32_t event_type_id);
  // The score of one level for the ranked kinds (the participation is not used).
  int32_t events_calculate_score(const data_record::EventParticipationData* epd);
  void events_panel_enter(bool enable_info_popup, bool use_for_display_values, bool for_level_popups);
  void events_panel_exit();

  // The saved participations that are Active and not completed and have a loaded
  // definition, in saved order. only_with_panels is not read yet.
  std::vector<Data::EventParticipationData*> events_get_active_non_completed_epds(bool only_with_panels);
  // The loaded definition of an event kind, or null.
  const EventData* events_get_event_data(int32_t event_type_id) const;
  // The number of leading stages whose target the progression (the display one with
  // for_display) has reached, capped at the last stage index; -1 without stages.
  static int32_t events_get_cur_stage(const Data::EventParticipationData& epd, const EventData& ed, bool for_display);
  // The kind's own figures for the level-complete report; none until the kinds exist.
  std::optional<Value> events_get_custom_analytic_data_for_level_complete(const Data::EventParticipationData& epd,
                                                                          const EventData& ed);
  // The first saved participation of that kind whose state is in the mask, or null.
  Data::EventParticipationData* events_get_event_participation_data_if_state_is(int32_t event_type_id,
                                                                                int32_t state_mask);
  // A participation in Waiting_Level_Completion, Waiting_Entry_Popup or Active exists.
  bool events_is_event_active(int32_t event_type_id);

 private:
  Main& main();
};

#undef QB_EVENT_IDS

}  // namespace Tovu
