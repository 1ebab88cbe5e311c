#pragma once
// Texture2D: a named pixel texture owned by game code (crest textures of the texture
// pool, decoded pictures of the picture cache). The pixels live in an engine image;
// the renderer uploads them when a view shows the texture. The name is the last id
// the texture was lent under (texture pool) or the picture's path (picture cache).

#include <cstdint>
#include <string>
#include <utility>

#include "engine/render/image.h"

namespace Tovu {

struct Texture2D {
  enum class Format { RGBA32, RGB24 };

  Texture2D() = default;
  Texture2D(int width, int height, Format format = Format::RGBA32) : format(format), image(width, height) {}

  std::string name;
  Format format = Format::RGBA32;
  bool mipmaps = false;
  bool linear = false;
  engine::Image image;
  // Bumped whenever the pixels change, so views upload them again.
  uint64_t revision = 0;

  int width() const { return image.width(); }
  int height() const { return image.height(); }
};

}  // namespace Tovu
