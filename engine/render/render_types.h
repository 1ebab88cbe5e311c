#pragma once
// Small value types shared by the renderer, the sprite catalogue and the render
// components: rectangles, flips, blend modes and colour conversions (points and
// colours are the scene's Vec2 and Color).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

// Colours are the scene's Color (float channels); these convert to and from bytes
// and the "#rrggbb[aa]" text of data files.
constexpr Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
inline uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
// "#rrggbb" or "#rrggbbaa"; none for anything else.
std::optional<Color> parse_color(std::string_view text);
std::string color_hex(Color c);

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool operator==(const RectF&) const = default;
};

struct RectI {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const RectI&) const = default;
};

struct Flip {
  bool x = false, y = false;
  bool operator==(const Flip&) const = default;
};

enum class BlendMode { Alpha, Additive, Multiply, None };

}  // namespace engine
