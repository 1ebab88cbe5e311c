#pragma once
// A colour with float channels in [0, 1] (not clamped while tweened or blended).
// Clips, tweens and renderers share it.

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  friend Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  // Channel by channel (tinting).
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend bool operator==(Color x, Color y) = default;

  static Color lerp(Color x, Color y, float t) { return x + (y - x) * t; }
};

}  // namespace engine
