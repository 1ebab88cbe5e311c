#pragma once
// MainTeam: the player's team as the client holds it at run time (tv_ns). Filled by
// the team polling and popups; the server client's team wrappers read the cached
// chat and write the remote name-change count.

#include <optional>

#include "core/data.h"
#include "core/team_definition.h"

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
  };
  TeamVarsNonSerializable tv_ns;
};

}  // namespace Tovu
