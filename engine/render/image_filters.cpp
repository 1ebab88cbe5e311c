/*
 * Blurs and masks RGBA images in place on the CPU. The blur copies the image into a tightly packed
 * buffer, alternates horizontal and vertical passes between two buffers, and copies the result
 * back; the mask works directly on the image's rows.
 */
#include "engine/render/image_filters.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// One horizontal pass over rows (stride 1) or a vertical one (stride = width),
// with a running sum and clamped edges.
void blur_line(const uint8_t* in, uint8_t* out, int count, int stride, int radius) {
  const int window = 2 * radius + 1;
  for (int channel = 0; channel < 4; ++channel) {
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += in[std::clamp(i, 0, count - 1) * stride * 4 + channel];
    for (int i = 0; i < count; ++i) {
      out[i * stride * 4 + channel] = static_cast<uint8_t>((sum + window / 2) / window);
      const int add = std::min(i + radius + 1, count - 1);
      const int remove = std::max(i - radius, 0);
      sum += in[add * stride * 4 + channel] - in[remove * stride * 4 + channel];
    }
  }
}

}  // namespace

void ImageFilters::box_blur(Image& image, int radius, int passes) {
  if (image.empty() || radius <= 0 || passes <= 0) return;
  const int w = image.width(), h = image.height();
  std::vector<uint8_t> a(static_cast<size_t>(w) * h * 4), b(a.size());
  for (int y = 0; y < h; ++y) std::memcpy(&a[static_cast<size_t>(y) * w * 4], image.row(y), static_cast<size_t>(w) * 4);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < h; ++y)
      blur_line(&a[static_cast<size_t>(y) * w * 4], &b[static_cast<size_t>(y) * w * 4], w, 1, radius);
    // The vertical pass writes back into a, so the next pass starts from this result.
    for (int x = 0; x < w; ++x) blur_line(&b[static_cast<size_t>(x) * 4], &a[static_cast<size_t>(x) * 4], h, w, radius);
  }
  for (int y = 0; y < h; ++y) std::memcpy(image.row(y), &a[static_cast<size_t>(y) * w * 4], static_cast<size_t>(w) * 4);
}

void ImageFilters::apply_mask(Image& image, const Image& mask, float cutoff) {
  const int w = std::min(image.width(), mask.width()), h = std::min(image.height(), mask.height());
  const int limit = static_cast<int>(cutoff * 255);
  for (int y = 0; y < image.height(); ++y) {
    auto* p = reinterpret_cast<uint8_t*>(image.row(y));
    const auto* m = y < h ? reinterpret_cast<const uint8_t*>(mask.row(y)) : nullptr;
    for (int x = 0; x < image.width(); ++x, p += 4) {
      const bool inside = m && x < w && m[x * 4 + 3] > limit;
      if (!inside || p[3] == 0) {
        std::memset(p, 0, 4);
        continue;
      }
      // Alpha 0 was handled above, so the division is defined. A channel of 64 at alpha 128
      // becomes 127.
      if (p[3] < 255) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255, p[c] * 255 / p[3]));
      }
    }
  }
}

}  // namespace engine
