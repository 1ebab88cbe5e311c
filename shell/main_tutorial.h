#pragma once
// MainTutorial: the tutorial runner. Until the runner is built only its run flag
// exists; the back key is ignored while it is set.

namespace Tovu {

class MainTutorial {
 public:
  struct MainTutorialVarsNonSerializable {
    // True from the start of a tutorial to its end.
    bool is_executing = false;
  };
  MainTutorialVarsNonSerializable mtv_ns;
};

}  // namespace Tovu
