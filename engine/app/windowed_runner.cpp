/*
 * Opens the window on demand, steps the engine by a FrameClock and turns SDL events into pause,
 * resume, back and close. The loop in run() does not read events itself: it installs a hook in the
 * Events phase, so poll_events runs inside step_frame, giving each event to the listeners and then
 * to handle. Handlers end the run only by raising close_requested_, which the loop tests between
 * frames.
 */
#include "engine/app/windowed_runner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

WindowedRunner::WindowedRunner(Options options) : options_(std::move(options)) {}

WindowedRunner::~WindowedRunner() {
  // The window must go while the video subsystem is still up. Each step has its own test because
  // open() can fail after starting SDL but before there is a window.
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string WindowedRunner::display_problem() {
  // A variable that is set but empty counts as unset.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
  return "no display (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless";
}

bool WindowedRunner::open() {
  if (window_) return true;
  // Any SDL renderer made for this window presents in step with the display.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  // The hint is phrased as a negative: "0" leaves high-DPI enabled.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  // Losing focus must not minimise the window; the game only pauses.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SDL counts subsystem starts. Remembering ours lets open() be tried again after a failed window
  // creation and keeps one start for the single quit in the destructor.
  if (!sdl_started_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Log::error(std::string("[app] error: cannot start SDL video: ") + SDL_GetError());
      return false;
    }
    sdl_started_ = true;
  }
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    Log::error(std::string("[app] error: cannot open the window: ") + SDL_GetError());
    return false;
  }
  Log::info(std::string("[app] window open, video driver ") + SDL_GetCurrentVideoDriver());
  return true;
}

void WindowedRunner::window_size(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
}

void WindowedRunner::drawable_size(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
}

void WindowedRunner::add_event_listener(std::function<void(const SDL_Event&)> listener) {
  listeners_.push_back(std::move(listener));
}

void WindowedRunner::report_pause(const RunnerCallbacks& callbacks) {
  // Minimising can bring both a minimise and a focus-loss event; the second finds paused_ already
  // set and is dropped.
  if (paused_) return;
  paused_ = true;
  Log::info("[app] pause");
  if (callbacks.on_pause) callbacks.on_pause();
}

void WindowedRunner::report_resume(const RunnerCallbacks& callbacks) {
  if (!paused_) return;
  paused_ = false;
  Log::info("[app] resume");
  if (callbacks.on_resume) callbacks.on_resume();
}

void WindowedRunner::handle(const SDL_Event& event, const RunnerCallbacks& callbacks) {
  switch (event.type) {
    case SDL_QUIT: close_requested_ = true; break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST: report_pause(callbacks); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: report_resume(callbacks); break;
        case SDL_WINDOWEVENT_CLOSE: close_requested_ = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      // Holding Escape down produces repeats, which are skipped, so one press is one back.
      if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat && callbacks.on_back) callbacks.on_back();
      break;
    default: break;
  }
}

void WindowedRunner::poll_events(const RunnerCallbacks& callbacks) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Listeners must not add listeners from here, since growing the vector would invalidate this
    // iteration.
    for (const auto& listener : listeners_) listener(event);
    handle(event, callbacks);
  }
}

RunResult WindowedRunner::run(Engine& engine, const RunnerCallbacks& callbacks) {
  RunResult result;
  if (!open()) return result;
  close_requested_ = false;
  // Starting as paused lets report_resume pass its own check, so the start report is sent on a
  // second run too.
  paused_ = true;
  report_resume(callbacks);
  // The hook holds the callbacks by reference, so it must be removed before run() returns.
  const FrameHookId hook =
      engine.add_frame_hook(FramePhase::Events, this, [this, &callbacks] { poll_events(callbacks); });
  // Created after the window is open, so the time spent opening it is not part of the first delta.
  FrameClock clock(options_.max_delta);
  while (!close_requested_ && (!options_.frames || result.frames < *options_.frames)) {
    if (callbacks.quit_requested && callbacks.quit_requested()) break;
    const FrameClock::Tick tick = clock.tick();
    engine.step_frame(tick.dt, tick.real_dt);
    ++result.frames;
    double min_frame_time = options_.min_frame_time;
    // The longer of the two times wins: a target of 60 gives 1/60 s over the default 1/240 s,
    // while a target of 300 leaves 1/240 s in force.
    if (engine.target_frame_rate() > 0) min_frame_time = std::max(min_frame_time, 1.0 / engine.target_frame_rate());
    // elapsed() counts from this frame's tick and so includes the work of the step: 16.7 ms less 5
    // ms of work leaves 11.7 ms, cut to a delay of 11. The sleep becomes part of the next tick's
    // delta.
    const double spare = min_frame_time - clock.elapsed();
    if (spare > 0) SDL_Delay(static_cast<Uint32>(spare * 1000.0));
  }
  engine.remove_frame_hook(hook);
  result.window_closed = close_requested_;
  if (close_requested_) Log::info("[app] window closed");
  return result;
}

}  // namespace engine
