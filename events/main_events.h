#pragma once
// MainEvents: what the board rules and the clip events ask of the live events.
// Until the events are built collect flights and panel entries are only recorded,
// and the level score is a stand-in value (ev_ns.stand_in_score); participations
// are read from the saved data.
//
// Called by the tap and damage rules (neon collection), the board construction and
// AnimationHelper (event panels and score texts).

#include <cstdint>
#include <string>
#include <vector>

#include "core/data_records.h"
#include "core/enum_names.h"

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

 private:
  Main& main();
};

#undef QB_EVENT_IDS

}  // namespace Tovu
