#pragma once
// Small value types shared by the renderer, the sprite catalogue and the render
// components: colours, rectangles, flips and blend modes (points are the scene's Vec2).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// A colour with float channels in [0, 1], as components and materials store it.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // "#rrggbb" or "#rrggbbaa"; none for anything else.
  static std::optional<Color> parse(std::string_view text);
  std::string hex() const;

  uint8_t r8() const { return to8(r); }
  uint8_t g8() const { return to8(g); }
  uint8_t b8() const { return to8(b); }
  uint8_t a8() const { return to8(a); }

  Color operator*(const Color& o) const { return Color{r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color&) const = default;

  static constexpr Color white() { return Color{1, 1, 1, 1}; }
  static constexpr Color black() { return Color{0, 0, 0, 1}; }
  static constexpr Color clear() { return Color{0, 0, 0, 0}; }

 private:
  static uint8_t to8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
};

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
