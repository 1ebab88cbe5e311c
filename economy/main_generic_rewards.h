#pragma once
// MainGenericRewards: the full-screen reward presentation. So far only its state flag
// exists, which the flows that must not open a popup over a running presentation
// (the server sync's progress choice, the popup priority engine) read.

namespace Tovu {

class MainGenericRewards {
 public:
  struct GenericRewardsVarsNonSerializable {
    // A presentation runs.
    bool in_progress = false;
  };
  GenericRewardsVarsNonSerializable grv_ns;
};

}  // namespace Tovu
