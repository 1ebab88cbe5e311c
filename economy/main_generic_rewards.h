#pragma once
// MainGenericRewards: the generic reward sequence that shows what a level, an event
// or a purchase granted. Until the sequence is built only its run flag exists; the
// popup manager and the back key wait while it is set.

namespace Tovu {

class MainGenericRewards {
 public:
  struct GenericRewardsVarsNonSerializable {
    // True from the start of a reward sequence to its end.
    bool in_progress = false;
  };
  GenericRewardsVarsNonSerializable grv_ns;
};

}  // namespace Tovu
