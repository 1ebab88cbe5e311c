#pragma once
// LeaderboardCache: one ranked list as the server answered it, kept by the events code
// as a JSON file per list name and read back by the leaderboard popups. The file
// holds {"last_fetch_time": <Unix seconds>, "participants": [...]}, so freshness can
// be judged from the file alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data.h"
#include "core/json_record.h"
#include "core/value.h"

namespace Tovu {

class LeaderboardCache {
 public:
  // One row: a player, or a team on team lists.
  struct Participant {
    // A player's client id, or a team id on team lists.
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> team_id;
    std::optional<std::string> team_name;
    // Crest id.
    std::optional<std::string> team_logo;
    int32_t rank = 0;
    int32_t score = 0;
    int32_t member_count = 0;
    int32_t level_index = 0;
    int32_t endless_loop_level_index = 0;

    // Whether the row is the player's own: its id equals the player's client id
    // (which Data::get_client_id makes when there is none yet). Ids compare exactly,
    // case-sensitive; a row without id is nobody's.
    static bool is_player_self(const Participant& p, Data& data);
    static bool is_player_self(const Participant& p, std::string_view client_id);
    // Whether the row is the player's team: its id equals the participation's team id
    // (a participation without team has none).
    static bool is_team_self(const Participant& p, const Data::EventParticipationData& epd);
    static bool is_team_self(const Participant& p, std::string_view team_id);
    QB_JSON_RECORD(Participant, "Tovu.LeaderboardCache+Participant, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(name),
                   QB_JSON_FIELD(team_id), QB_JSON_FIELD(team_name), QB_JSON_FIELD(team_logo), QB_JSON_FIELD(rank),
                   QB_JSON_FIELD(score), QB_JSON_FIELD(member_count), QB_JSON_FIELD(level_index),
                   QB_JSON_FIELD(endless_loop_level_index))
  };

  // Unix seconds of the fetch that filled the list; 0 in a new cache.
  int32_t last_fetch_time = 0;
  // In the server's rank order.
  std::vector<Participant> participants;

  // The cache file's form: {"last_fetch_time", "participants": [rows with their ten
  // keys in order]}, unset texts as null.
  Value to_json() const;
  // A cache from its file text; none when the text is empty or is not a cache.
  static std::optional<LeaderboardCache> from_text(std::string_view text);
  QB_JSON_RECORD(LeaderboardCache, "Tovu.LeaderboardCache, qb_core", QB_JSON_FIELD(last_fetch_time),
                 QB_JSON_FIELD(participants))
};

// No reader; the shape of a plain leaderboard answer.
struct LeaderboardData {
  std::vector<LeaderboardCache::Participant> data;
  QB_JSON_RECORD(LeaderboardData, "Tovu.LeaderboardData, qb_core", QB_JSON_FIELD(data))
};

}  // namespace Tovu
