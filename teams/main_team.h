#pragma once
// MainTeam: what the analytics read of the player's team. Until the team poller is
// built no team data is cached: no team record, no analytics snapshot, and the
// player's role is the one saved at the end of the last session.
//
// Called by the analytics common properties.

#include <optional>

#include "core/data.h"
#include "core/team_definition.h"
#include "core/value.h"

namespace Tovu {

class MainTeam {
 public:
  struct TeamVarsNonSerializable {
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
