#pragma once
// Small JPEG pictures for the picture cache tests, encoded in memory.

#include <cstdint>
#include <vector>

#include "core/util_jpeg.h"
#include "engine/render/image.h"

namespace Tovu::Test {

// A small JPEG picture of one colour, encoded in memory.
inline std::vector<uint8_t> encode_jpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  engine::Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.set_pixel(x, y, engine::rgba8(r, g, b));
  }
  return Util::encode_jpeg(image, Util::JpegHalf::Colour, 95);
}

}  // namespace Tovu::Test
