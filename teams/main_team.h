#pragma once
// MainTeam: the player's team as the client holds it at run time (tv_ns). Filled by
// the team polling and popups; the server client's team wrappers read the cached
// chat and write the remote name-change count, the analytics read the team record.
// Until the team poller is built no team record is cached, and the player's role is
// the one saved at the end of the last session.

#include <optional>

#include "core/data.h"
#include "core/team_definition.h"
#include "core/value.h"

namespace Tovu {

class MainTeam {
 public:
  using TeamDataChangeTimes = Data::TeamDataChangeTimes;

  struct TeamVarsNonSerializable {
    // The last stamps the server answered.
    TeamDataChangeTimes change_times_remote;
    // The cached chat; none until fetched. Entries the client echoed itself carry the
    // id "dummy".
    std::optional<TeamDefinition::TeamMessagesData> messages_data;
    // The player's team as last received; none without one.
    std::optional<TeamDefinition::TeamData> team_data;
    // The analytics copy of the team; none without team data.
    std::optional<Value> team_data_json_str_cache_for_analytics;
  };
  TeamVarsNonSerializable tv_ns;

  TeamDefinition::MemberType team_get_player_member_type(const Data& data) const {
    if (!tv_ns.team_data) return static_cast<TeamDefinition::MemberType>(data.team.member_type_last_session);
    return TeamDefinition::MemberType::None;
  }
};

}  // namespace Tovu
