#pragma once
// Runs the engine in an SDL2 window: resizable, high-DPI aware, vsync requested
// for whatever renderer draws into it, the steady clock with a clamped delta.
// SDL events are read in the engine's Events phase and handed to the listeners
// (the UI event system); the runner itself turns them into the application's
// life: minimise or focus loss reports pause, restore or focus reports resume
// (only on a change, plus once at the start), Escape is the back key, closing
// the window ends the run cleanly. It works under SDL's dummy video driver too.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/frame_clock.h"
#include "engine/app/runner.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Engine;

class WindowedRunner {
 public:
  struct Options {
    std::string title = "Quenbarrow";
    int width = 540;  // a phone's portrait shape
    int height = 960;
    std::optional<long> frames;
    double max_delta = FrameClock::MAX_DELTA;
    // Frames shorter than this (or than the engine's target frame rate asks)
    // sleep the rest, so a run without a vsynced renderer does not spin a core.
    double min_frame_time = 1.0 / 240.0;
  };

  explicit WindowedRunner(Options options);
  ~WindowedRunner();
  WindowedRunner(const WindowedRunner&) = delete;
  WindowedRunner& operator=(const WindowedRunner&) = delete;

  // Why no window can be opened here (no display and no SDL video driver
  // chosen), or empty when one may be.
  static std::string display_problem();

  // Starts SDL video and opens the window; false (logged) on failure.
  bool open();
  SDL_Window* window() const { return window_; }
  // Window size in points and drawable size in pixels (they differ on high-DPI).
  void window_size(int& w, int& h) const;
  void drawable_size(int& w, int& h) const;

  // Every SDL event of a frame, in order, during the Events phase.
  void add_event_listener(std::function<void(const SDL_Event&)> listener);

  // Opens the window if needed and runs frames until the window is closed,
  // options.frames have run or quit_requested says so.
  RunResult run(Engine& engine, const RunnerCallbacks& callbacks);

  bool paused() const { return paused_; }

 private:
  void poll_events(const RunnerCallbacks& callbacks);
  void handle(const SDL_Event& event, const RunnerCallbacks& callbacks);
  void report_pause(const RunnerCallbacks& callbacks);
  void report_resume(const RunnerCallbacks& callbacks);

  Options options_;
  SDL_Window* window_ = nullptr;
  bool sdl_started_ = false;
  bool paused_ = true;
  bool close_requested_ = false;
  std::vector<std::function<void(const SDL_Event&)>> listeners_;
};

}  // namespace engine
