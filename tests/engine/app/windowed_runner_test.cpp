/*
 * Runs the engine in an SDL window on the dummy driver and checks how window and key events become
 * pause, resume, back and the end of the run. Events are queued from a hook in a chosen frame, and
 * the runner picks them up in the following one. The window has to be opened before the run.
 */
#include "engine/app/windowed_runner.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

SDL_Event window_event(Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  return e;
}

SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

// SDL's dummy video driver: a window without a display, as screenshots use.
class Windowed : public ::testing::Test {
 protected:
  // The driver is read from the environment when SDL's video starts, so it is set before any test
  // opens a window.
  Windowed() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  LogCapture capture;
  Engine engine;
  std::vector<std::string> log;

  RunnerCallbacks callbacks() {
    RunnerCallbacks c;
    c.on_pause = [this] { log.push_back("pause"); };
    c.on_resume = [this] { log.push_back("resume"); };
    c.on_back = [this] { log.push_back("back"); };
    return c;
  }
  // Pushes the events at the start of the given frame's update phase.
  void push_at(int64_t frame, std::vector<SDL_Event> events) {
    // The hook runs in every frame and acts only in the chosen one. It owns a copy of the events,
    // and is mutable because SDL_PushEvent takes a non-const pointer.
    engine.add_frame_hook(FramePhase::Update, this, [this, frame, events]() mutable {
      if (engine.time().frame_count() != frame) return;
      for (auto& e : events) SDL_PushEvent(&e);
      log.push_back("pushed at " + std::to_string(frame));
    });
  }
};

TEST_F(Windowed, ReportsPauseResumeAndBackOnChangesOnly) {
  WindowedRunner runner({.frames = 6});
  ASSERT_TRUE(runner.open()) << SDL_GetError();
  // Losing focus and being minimised are two reasons for one pause, so a single pause is logged;
  // the two events of the next frame likewise give one resume.
  push_at(2, {window_event(SDL_WINDOWEVENT_FOCUS_LOST), window_event(SDL_WINDOWEVENT_MINIMIZED)});
  // Of the three keys only the first escape counts as back: the second is a key repeat and the
  // last is another key.
  push_at(3, {window_event(SDL_WINDOWEVENT_RESTORED), window_event(SDL_WINDOWEVENT_FOCUS_GAINED), key(SDLK_ESCAPE),
              key(SDLK_ESCAPE, 1), key(SDLK_a)});
  const RunResult result = runner.run(engine, callbacks());
  EXPECT_EQ(result.frames, 6);
  EXPECT_FALSE(result.window_closed);
  // Events pushed in a frame arrive in the next frame's events phase.
  EXPECT_EQ(log, (std::vector<std::string>{"resume", "pushed at 2", "pause", "pushed at 3", "resume", "back"}));
  EXPECT_TRUE(capture.contains("[app] window open, video driver dummy"));
}

TEST_F(Windowed, ClosingTheWindowEndsTheRunCleanly) {
  WindowedRunner runner({.frames = 100});
  ASSERT_TRUE(runner.open()) << SDL_GetError();
  int seen = 0;
  runner.add_event_listener([&](const SDL_Event& e) { seen += e.type == SDL_QUIT; });
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push_at(4, {quit});
  const RunResult result = runner.run(engine, callbacks());
  // The quit is queued in frame 4 and read in frame 5, which is still counted.
  EXPECT_EQ(result.frames, 5);
  EXPECT_TRUE(result.window_closed);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(engine.frame_hook_count(), 1u);  // the runner removed its own hook
  int w = 0, h = 0;
  runner.window_size(w, h);
  // No size was asked for, so these are the defaults.
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
}

TEST(WindowedDisplay, NeedsADisplayOrAChosenDriver) {
  // Environment variables belong to the whole process, so the old values are kept and put back for
  // the tests that follow.
  const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* n : names) {
    // The value is copied before unsetenv, since the pointer from getenv may not stay valid.
    if (const char* v = getenv(n)) saved.emplace_back(n, v);
    unsetenv(n);
  }
  EXPECT_EQ(WindowedRunner::display_problem(),
            "no display (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless");
  // A chosen driver is enough even with both display variables unset.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_EQ(WindowedRunner::display_problem(), "");
  unsetenv("SDL_VIDEODRIVER");
  for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
}

}  // namespace
}  // namespace engine
