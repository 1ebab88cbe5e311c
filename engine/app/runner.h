#pragma once
// What the runners share: the callbacks through which the game hears about the
// application's life (pause, resume, the back key, quitting) and the result of a
// run. The runners themselves: HeadlessRunner and WindowedRunner.

#include <functional>

namespace engine {

struct RunnerCallbacks {
  // The application went to the background (window minimised or focus lost).
  std::function<void()> on_pause;
  // The application is in front again; also sent once when the run starts.
  std::function<void()> on_resume;
  // The phone's back key (Escape on the desktop).
  std::function<void()> on_back;
  // Polled once per frame; true ends the run after the current frame.
  std::function<bool()> quit_requested;
};

struct RunResult {
  long frames = 0;
  // The window was closed (windowed runner only).
  bool window_closed = false;
};

}  // namespace engine
