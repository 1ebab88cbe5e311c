/*
 * Opens the system's DejaVu fonts on demand and renders or measures single lines of text with
 * them. Both operations go through font, which keeps one open handle for each pair of size and
 * weight. Failures end in a null font and from there in an empty result.
 */
#include "engine/render/fonts.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr const char* FONT_DIRS[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                     "/usr/local/share/fonts/dejavu"};

}  // namespace

Fonts::Fonts() {
  // If SDL2_ttf is already running, it is used as it is and not started again.
  if (TTF_WasInit() || TTF_Init() == 0) {
    initialised_ = true;
  } else {
    Log::error(std::string("[render] cannot start the font library: ") + TTF_GetError());
  }
}

Fonts::~Fonts() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  // TTF_Quit is left to process exit: other users of SDL2_ttf may still hold fonts.
}

Fonts& Fonts::shared() {
  static Fonts fonts;
  return fonts;
}

std::filesystem::path Fonts::font_file(bool bold) {
  const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  // A non-empty QB_FONT_DIR wins without a check that the file exists; a wrong folder shows up
  // when the font is opened.
  if (const char* dir = std::getenv("QB_FONT_DIR"); dir && *dir) return std::filesystem::path(dir) / name;
  std::error_code ec;
  for (const char* dir : FONT_DIRS) {
    const auto file = std::filesystem::path(dir) / name;
    if (std::filesystem::exists(file, ec)) return file;
  }
  // Returning a path even when nothing was found gives the error message a file to name.
  return std::filesystem::path(FONT_DIRS[0]) / name;
}

TTF_Font* Fonts::font(int pixel_size, bool bold) {
  if (!initialised_ || pixel_size <= 0) return nullptr;
  const auto key = std::make_pair(pixel_size, bold);
  if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(font_file(bold).c_str(), pixel_size);
  if (!font) {
    if (!reported_) Log::error("[render] cannot open font " + font_file(bold).string() + ": " + TTF_GetError());
    // One flag covers all sizes and weights. The failure itself is not cached, so the next request
    // tries to open the file again.
    reported_ = true;
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[key] = font;
  return font;
}

bool Fonts::available() { return font(16, false) != nullptr; }

Image Fonts::render(std::string_view text, int pixel_size, Color color, bool bold) {
  TTF_Font* f = font(pixel_size, bold);
  if (!f || text.empty()) return {};
  const SDL_Color c{to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a)};
  // A string_view need not end in a null byte, which the C function requires.
  const std::string line(text);
  return Image::adopt(TTF_RenderUTF8_Blended(f, line.c_str(), c));
}

RectI Fonts::measure(std::string_view text, int pixel_size, bool bold) {
  TTF_Font* f = font(pixel_size, bold);
  if (!f || text.empty()) return {};
  int w = 0, h = 0;
  const std::string line(text);
  // If measuring fails, w and h can stay at their initial 0.
  TTF_SizeUTF8(f, line.c_str(), &w, &h);
  return RectI{0, 0, w, h};
}

}  // namespace engine
