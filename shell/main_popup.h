#pragma once
// MainPopup: the screen and popup state the shell reads. Until the screen manager
// exists the first switch only sets the active screen; no popup opens.
//
// Read by the frame step, the quality monitor, the autosave and the run's state.

#include <vector>

#include "core/popup_id.h"
#include "core/screen_id.h"

namespace Tovu {

class MainPopup {
 public:
  struct PopupVarsNonSerializable {
    ScreenID active_screen_id = ScreenID::None;
    // True while a screen switch runs: the frame step then does nothing else.
    bool is_screen_switching = false;
    // The open popups, bottom first.
    std::vector<PopupID> open_popups;
  };
  PopupVarsNonSerializable pv_ns;
};

}  // namespace Tovu
