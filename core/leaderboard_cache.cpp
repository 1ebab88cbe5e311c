/*
 * Decides whether a leaderboard row belongs to the player or their team, and turns a cached list
 * into JSON and back. The overloads that take Data or participation data look up the id and pass
 * it to the plain text overloads, where the comparison happens.
 */
#include "core/leaderboard_cache.h"

#include "core/definition_reader.h"

namespace Tovu {

bool LeaderboardCache::Participant::is_player_self(const Participant& p, Data& data) {
  return is_player_self(p, data.get_client_id());
}

bool LeaderboardCache::Participant::is_team_self(const Participant& p, const Data::EventParticipationData& epd) {
  return epd.backend.team_id.has_value() && is_team_self(p, *epd.backend.team_id);
}

bool LeaderboardCache::Participant::is_player_self(const Participant& p, std::string_view client_id) {
  return p.id.has_value() && *p.id == client_id;
}

bool LeaderboardCache::Participant::is_team_self(const Participant& p, std::string_view team_id) {
  return p.id.has_value() && *p.id == team_id;
}

Value LeaderboardCache::to_json() const {
  Value rows = Value::array();
  for (const auto& p : participants) {
    Value row = Json::to_json(p);
    // Keeps the record's type marker out of the file's rows; erasing an absent key does nothing.
    row.erase("$type");
    rows.push_back(std::move(row));
  }
  Value out = Value::object();
  out["last_fetch_time"] = last_fetch_time;
  out["participants"] = std::move(rows);
  return out;
}

std::optional<LeaderboardCache> LeaderboardCache::from_text(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto json = DefinitionReader::parse_text(text, "leaderboard cache", "[leaderboard]");
  // The text may also be valid JSON of another kind, such as an array, which gives no cache
  // either.
  if (!json || !json->is_object()) return std::nullopt;
  return DefinitionReader::read<LeaderboardCache>(*json, "leaderboard cache", "[leaderboard]");
}

}  // namespace Tovu
