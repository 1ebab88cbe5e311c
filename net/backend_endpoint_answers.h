#pragma once
// The answer fields of the daily gift, event and team endpoints as the client reads
// them from an answer's data object, before anything is applied. A field that a
// reader needs and that is missing or of the wrong kind gives a fault naming its key
// ("team.members_str[2] is not a text"); the caller then takes its failure path and
// changes nothing. Numbers are 32-bit integers: fractions and values out of range
// are faults. Plain functions, so the fuzzer reaches them without the game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/daily_gift_backend_data.h"
#include "core/data.h"
#include "core/leaderboard_cache.h"
#include "core/team_definition.h"
#include "core/value.h"

namespace Tovu::BackendEndpointAnswers {

// A reader's outcome: the value, or the fault that kept it from being read.
template <class T>
struct Read {
  std::optional<T> value;
  std::string fault;
  explicit operator bool() const { return value.has_value(); }
  static Read failed(std::string what) {
    Read r;
    r.fault = std::move(what);
    return r;
  }
};

// Daily gift get: `reward` always; the three numbers when a reward is granted.
Read<DailyGiftBackendData> read_daily_gift(const std::optional<Value>& data);

// Event sync. level_success_records: the indexes the server has taken (none when the
// key is missing or the list is empty). special_offers: the array as it came, none
// when missing or not an array. game_version and team_id: none when missing.
struct EventSyncAnswer {
  std::vector<int32_t> taken_indexes;
  std::optional<Value> special_offers;
  std::optional<Data::NewVersionAvailableData> game_version;
  std::optional<std::string> team_id;
};
Read<EventSyncAnswer> read_event_sync(const std::optional<Value>& data);

// Event leaderboard: both lists sorted by rank, rows of equal rank in answer order; a
// missing list is empty.
struct LeaderboardAnswer {
  std::vector<LeaderboardCache::Participant> participants;
  std::vector<LeaderboardCache::Participant> in_team;
};
Read<LeaderboardAnswer> read_leaderboard(const std::optional<Value>& data);

// Team get and join: data.team as a team record, members built from members_str and
// ordered by level, highest first (equal levels in answer order). A member text that
// cannot be read is left out and named in warnings; the team is kept.
Read<TeamDefinition::TeamData> read_team(const std::optional<Value>& data, std::vector<std::string>& warnings);
// The id of a created team: data.team.id.
Read<std::string> read_created_team_id(const std::optional<Value>& data);
// The list answers: data.data as an array, rows as they came.
Read<Value> read_list(const std::optional<Value>& data);
// The life inbox: data.data as an array of texts.
Read<std::vector<std::string>> read_life_inbox(const std::optional<Value>& data);
// Change times: the six numbers, 0 where missing (or without a data object).
Read<Data::TeamDataChangeTimes> read_change_times(const std::optional<Value>& data);
// One number that must be present (time_to_new_help_request_in_secs, name_change_count).
Read<int32_t> read_int(const std::optional<Value>& data, const char* key);

// The endpoints, in the order the fuzzer's first byte picks them.
enum class Endpoint : uint8_t {
  Daily_Gift,
  Event_Sync,
  Leaderboard,
  Team,
  Created_Team,
  List,
  Life_Inbox,
  Change_Times,
  Request_Help,
  Change_Name,
  Count
};
// Runs the endpoint's reader over data; true when it read a value.
bool read_any(Endpoint endpoint, const std::optional<Value>& data);

}  // namespace Tovu::BackendEndpointAnswers
