/*
 * Translates SDL events into calls on the event system. connect registers a listener that reads
 * the window and drawable sizes and passes each event to feed, which scales mouse positions from
 * points to pixels and finger positions from fractions to pixels. Event types and keys without a
 * case are ignored.
 */
#include "engine/ui/sdl_input.h"

#include <SDL2/SDL.h>

#include "engine/app/windowed_runner.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace engine {

void SdlInput::feed(EventSystem& events, const SDL_Event& e, float ppp, int output_w, int output_h) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse events with this id. The finger cases handle them, so
      // without this check one touch would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      if (e.button.button == SDL_BUTTON_RIGHT) {
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          events.secondary_down({e.button.x * ppp, e.button.y * ppp});
        } else {
          events.secondary_up({e.button.x * ppp, e.button.y * ppp});
        }
        return;
      }
      if (e.button.button != SDL_BUTTON_LEFT) return;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        events.pointer_down(EventSystem::MOUSE, {e.button.x * ppp, e.button.y * ppp});
      } else {
        events.pointer_up(EventSystem::MOUSE, {e.button.x * ppp, e.button.y * ppp});
      }
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      events.pointer_move(EventSystem::MOUSE, {e.motion.x * ppp, e.motion.y * ppp});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Keeps the low 31 bits, so SDL's 64-bit finger id becomes a non-negative int.
      const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
      // SDL gives finger positions as fractions of the window: 0.5 at an output width of 1920 is
      // 960.
      const Vec2 at{e.tfinger.x * output_w, e.tfinger.y * output_h};
      if (e.type == SDL_FINGERDOWN) events.pointer_down(id, at);
      if (e.type == SDL_FINGERMOTION) events.pointer_move(id, at);
      if (e.type == SDL_FINGERUP) events.pointer_up(id, at);
      return;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) events.pointer_leave(EventSystem::MOUSE);
      return;
    case SDL_MOUSEWHEEL: events.wheel(static_cast<float>(e.wheel.y)); return;
    case SDL_TEXTINPUT: events.text_input(e.text.text); return;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        // The Android back button acts as Escape.
        case SDLK_AC_BACK: events.key(UiKey::Escape); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: events.key(UiKey::Enter); break;
        case SDLK_SPACE: events.key(UiKey::Space); break;
        case SDLK_BACKSPACE: events.key(UiKey::Backspace); break;
        case SDLK_DELETE: events.key(UiKey::Delete); break;
        case SDLK_LEFT: events.key(UiKey::Left); break;
        case SDLK_RIGHT: events.key(UiKey::Right); break;
        case SDLK_HOME: events.key(UiKey::Home); break;
        case SDLK_END: events.key(UiKey::End); break;
        default: break;
      }
      return;
    default: return;
  }
}

void SdlInput::connect(WindowedRunner& runner, UiSystem& ui) {
  // Captures both objects by reference, so they must outlive the listener.
  runner.add_event_listener([&runner, &ui](const SDL_Event& event) {
    int w = 0, h = 0, pw = 0, ph = 0;
    runner.window_size(w, h);
    runner.drawable_size(pw, ph);
    // Worked out for each event, so a changed window or display scale takes effect at once. 800
    // points with 1600 pixels give 2; a zero width gives 1.
    const float ppp = w > 0 ? static_cast<float>(pw) / w : 1.0f;
    feed(ui.events(), event, ppp, pw, ph);
  });
}

}  // namespace engine
