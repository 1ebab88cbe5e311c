/*
 * Keeps the copied text in memory before handing it to SDL, so text() returns it even after a
 * refusal.
 */
#include "engine/platform/clipboard.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

bool DesktopClipboard::set_text(const std::string& text) {
  text_ = text;
  if (!windowed_) return true;
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    Log::warning(std::string("[platform] clipboard: ") + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
