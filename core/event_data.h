#pragma once
// EventData: one live-event definition. The configuration's "events" array is read
// into these by the events code; reward packs and stage rewards stay JSON pieces for
// later path queries.

#include <cstdint>
#include <string>
#include <vector>

#include "core/json_record.h"
#include "core/value.h"

namespace Tovu {

class EventData {
 public:
  struct FailLevelTextGroup {
    std::string all;
    std::string some;
    QB_JSON_RECORD(FailLevelTextGroup, "Tovu.EventData+FailLevelTextGroup, qb_core", QB_JSON_FIELD(all),
                   QB_JSON_FIELD(some))
  };

  // Texts per phase of the event.
  struct StateTextGroup {
    std::string intro;
    std::string progress;
    std::string completion;
    QB_JSON_RECORD(StateTextGroup, "Tovu.EventData+StateTextGroup, qb_core", QB_JSON_FIELD(intro),
                   QB_JSON_FIELD(progress), QB_JSON_FIELD(completion))
  };

  struct Stage {
    int32_t progression_target = 0;
    Value generic_reward_info;
    // The stage's reward pack.
    Value pack;
    Value rewards;
    QB_JSON_RECORD(Stage, "Tovu.EventData+Stage, qb_core", QB_JSON_FIELD(progression_target),
                   QB_JSON_FIELD(generic_reward_info), QB_JSON_FIELD(pack), QB_JSON_FIELD(rewards))
  };

  // Event kind id (Data::EventParticipationData.event_type_id).
  int32_t id = 0;
  int32_t variant_id = 0;
  std::string header;
  bool active = false;
  bool always_on = false;
  // Participation is driven by the server.
  bool backend_controlled = false;
  bool is_team_based = false;
  bool level_beat_required = false;
  bool has_multiplied_level_reward = false;
  bool leaderboard_for_completion_required = false;
  Value entry_rewards;
  Value completion_rewards;
  // Participation states in the order this event passes through them.
  std::vector<int32_t> state_sequence;
  std::string manual_start_date;
  std::string manual_end_date;
  // Weekly schedule.
  std::string start_day;
  std::string start_time;
  std::string completion_day;
  std::string completion_time;
  int32_t duration_in_mins = 0;
  int32_t starting_state = 0;
  FailLevelTextGroup fail_level_texts;
  int32_t ftux_level = 0;
  bool allow_progression_overflow = false;
  int32_t initial_progression = 0;
  bool prevent_progression = false;
  StateTextGroup remaining_time_text;
  StateTextGroup description;
  StateTextGroup action_button_text;
  std::vector<Stage> stages;

  // The configuration's "events" array as records. An entry that does not fit is
  // logged and left out, so one broken event never hides the others.
  static std::vector<EventData> read_all(const Value& events);
  QB_JSON_RECORD(EventData, "Tovu.EventData, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(variant_id),
                 QB_JSON_FIELD(header), QB_JSON_FIELD(active), QB_JSON_FIELD(always_on),
                 QB_JSON_FIELD(backend_controlled), QB_JSON_FIELD(is_team_based), QB_JSON_FIELD(level_beat_required),
                 QB_JSON_FIELD(has_multiplied_level_reward), QB_JSON_FIELD(leaderboard_for_completion_required),
                 QB_JSON_FIELD(entry_rewards), QB_JSON_FIELD(completion_rewards), QB_JSON_FIELD(state_sequence),
                 QB_JSON_FIELD(manual_start_date), QB_JSON_FIELD(manual_end_date), QB_JSON_FIELD(start_day),
                 QB_JSON_FIELD(start_time), QB_JSON_FIELD(completion_day), QB_JSON_FIELD(completion_time),
                 QB_JSON_FIELD(duration_in_mins), QB_JSON_FIELD(starting_state), QB_JSON_FIELD(fail_level_texts),
                 QB_JSON_FIELD(ftux_level), QB_JSON_FIELD(allow_progression_overflow),
                 QB_JSON_FIELD(initial_progression), QB_JSON_FIELD(prevent_progression),
                 QB_JSON_FIELD(remaining_time_text), QB_JSON_FIELD(description), QB_JSON_FIELD(action_button_text),
                 QB_JSON_FIELD(stages))
};

}  // namespace Tovu
