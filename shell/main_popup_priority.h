#pragma once
// MainPopupPriority: the popup priority engine that opens the self-showing popups of
// the meta screens. Until the engine is built only the flag the screen manager sets
// exists: a meta screen gained the focus and its HUD group waits for the engine.

namespace Tovu {

class MainPopupPriority {
 public:
  struct PopupPriorityVarsNonSerializable {
    bool needs_screen_hvgd_apply = false;
  };
  PopupPriorityVarsNonSerializable ppv_ns;
};

}  // namespace Tovu
