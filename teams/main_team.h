#pragma once
// MainTeam: the team state the shell reads. Until teams are built the server's
// change times stay at their defaults (no help-request wait) and the saved team data
// holds the life gifts.

#include "core/data_records.h"

namespace Tovu {

class MainTeam {
 public:
  struct TeamVarsNonSerializable {
    // From the server's team answers.
    data_record::TeamDataChangeTimes change_times_remote;
  };
  TeamVarsNonSerializable tv_ns;
};

}  // namespace Tovu
