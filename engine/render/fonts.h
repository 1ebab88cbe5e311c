#pragma once
// Text drawing for labels and placeholder glyphs through SDL2_ttf with the DejaVu
// fonts of the system (fonts-dejavu-core). Fonts are opened once per size and kept
// for the run. A missing font is logged once; text then renders as empty images,
// so nothing else fails.

#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string_view>

#include "engine/render/image.h"

namespace engine {

class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The process-wide instance, opened on first use.
  static Fonts& shared();

  // The text in one line, anti-aliased, in the colour; empty when no font.
  Image render(std::string_view text, int pixel_size, Color color, bool bold = false);
  // Width and height the text would take.
  RectI measure(std::string_view text, int pixel_size, bool bold = false);
  bool available();

  static std::filesystem::path font_file(bool bold);

 private:
  TTF_Font* font(int pixel_size, bool bold);

  bool initialised_ = false;
  bool reported_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace engine
