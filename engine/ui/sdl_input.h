#pragma once
// Feeds SDL input to the event system: the left mouse button as the mouse pointer,
// fingers as touch pointers (SDL's mouse copies of touches are skipped), Escape,
// Enter, Space and the editing keys, typed text. The windowed runner hands every
// SDL event of a frame to its listeners in the Events phase; connect() adds one.

union SDL_Event;

namespace engine {

class EventSystem;
class UiSystem;
class WindowedRunner;

class SdlInput {
 public:
  // window_w/h in points and the output size in pixels, so positions land in the
  // UI's pixels on high-DPI displays too.
  static void feed(EventSystem& events, const SDL_Event& event, float pixels_per_point, int output_w, int output_h);
  // Listens to the runner's events for the UI system's event system.
  static void connect(WindowedRunner& runner, UiSystem& ui);
};

}  // namespace engine
