#pragma once
// MainGenericRewards: the full-screen reward presentation. So far only its state flag
// exists, which the flows that must not open a popup over a running presentation
// (the server sync's progress choice, the popup priority engine) read.

#include <cstdint>

namespace Tovu {

class MainGenericRewards {
 public:
  struct GenericRewardsVarsNonSerializable {
    // A presentation runs.
    bool in_progress = false;
    // While above 0 a presentation leaves the closing HUD group to whoever raised it
    // (the priority engine's walk that shows something).
    int32_t after_hvgd_enabled = 0;
  };
  GenericRewardsVarsNonSerializable grv_ns;
};

}  // namespace Tovu
