#pragma once
// An RGBA pixel image in memory (an SDL surface in SDL_PIXELFORMAT_RGBA32 that the
// image owns). Placeholder art, loaded PNGs, read-back frames and screenshots are
// images; the renderer turns them into textures.

#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/render/render_types.h"

namespace engine {

class Image {
 public:
  Image() = default;
  // A transparent image; a size of 0 or less gives an empty image.
  Image(int width, int height);
  // Takes ownership of the surface, converting it to RGBA32 when needed.
  static Image adopt(SDL_Surface* surface);
  // A PNG file (or any format SDL2_image reads); none when it cannot be read.
  static std::optional<Image> load(const std::filesystem::path& file);

  bool empty() const { return !surface_; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  SDL_Surface* surface() const { return surface_.get(); }

  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, Color c);
  uint32_t* row(int y) const;

  Image copy() const;
  // Writes a PNG; false (and a logged error) when it cannot.
  bool save_png(const std::filesystem::path& file) const;

 private:
  struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, FreeSurface> surface_;
};

}  // namespace engine
