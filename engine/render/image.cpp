/*
 * Creates, loads, copies and saves pixel images held in an owned SDL surface. Surfaces come in
 * through the sized constructor or through adopt, which load also uses; both leave them in RGBA32
 * with alpha blending set, so the pixel accessors can treat a pixel as four bytes. When allocation
 * or conversion fails, the image has no surface and empty() is true.
 */
#include "engine/render/image.h"

#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

Image::Image(int width, int height) {
  if (width <= 0 || height <= 0) return;
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface_) {
    Log::error(std::string("[render] cannot allocate an image: ") + SDL_GetError());
    return;
  }
  SDL_SetSurfaceBlendMode(surface_.get(), SDL_BLENDMODE_BLEND);
  SDL_FillRect(surface_.get(), nullptr, 0);
}

Image Image::adopt(SDL_Surface* surface) {
  Image image;
  if (!surface) return image;
  if (surface->format->format == SDL_PIXELFORMAT_RGBA32) {
    image.surface_.reset(surface);
  } else {
    // The conversion makes a second surface, so the source is freed here whether or not it
    // succeeded. A failed conversion leaves the image empty.
    image.surface_.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(surface);
  }
  if (image.surface_) SDL_SetSurfaceBlendMode(image.surface_.get(), SDL_BLENDMODE_BLEND);
  return image;
}

std::optional<Image> Image::load(const std::filesystem::path& file) {
  SDL_Surface* surface = IMG_Load(file.c_str());
  if (!surface) return std::nullopt;
  Image image = adopt(surface);
  if (image.empty()) return std::nullopt;
  return image;
}

// Steps by pitch because SDL may pad rows beyond width * 4 bytes. Nothing is checked here: the
// surface must exist and y must be in range.
uint32_t* Image::row(int y) const {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) +
                                     static_cast<ptrdiff_t>(y) * surface_->pitch);
}

// RGBA32 is byte order R, G, B, A in memory on every platform.
Color Image::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width() || y >= height()) return Color::clear();
  const auto* p = reinterpret_cast<const uint8_t*>(row(y) + x);
  return rgba8(p[0], p[1], p[2], p[3]);
}

void Image::set_pixel(int x, int y, Color c) {
  if (!surface_ || x < 0 || y < 0 || x >= width() || y >= height()) return;
  auto* p = reinterpret_cast<uint8_t*>(row(y) + x);
  p[0] = to_byte(c.r);
  p[1] = to_byte(c.g);
  p[2] = to_byte(c.b);
  p[3] = to_byte(c.a);
}

Image Image::copy() const {
  Image image(width(), height());
  if (image.empty()) return image;
  // Copied row by row since the two surfaces may differ in pitch.
  for (int y = 0; y < height(); ++y) std::memcpy(image.row(y), row(y), static_cast<size_t>(width()) * 4);
  return image;
}

bool Image::save_png(const std::filesystem::path& file) const {
  if (!surface_) {
    Log::error("[render] cannot write " + file.string() + ": the image is empty");
    return false;
  }
  if (IMG_SavePNG(surface_.get(), file.c_str()) != 0) {
    Log::error("[render] cannot write " + file.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
