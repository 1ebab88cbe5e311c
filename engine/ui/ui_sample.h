#pragma once
// A sample popup built from the toolkit, for looking at the UI without the game:
// a dimmed screen, a panel with a title, body text with an inline sprite, a
// scrolling list and two buttons. `quenbarrow --headless --frames 60 --sample
// ui-popup --screenshot out.png` draws it; the UI tests write the same picture.

namespace engine {

class GameObject;

class UiSample {
 public:
  static constexpr const char* POPUP = "ui-popup";

  // A screen-space canvas with the popup, as a root of the current scene.
  static GameObject* build_popup();
};

}  // namespace engine
