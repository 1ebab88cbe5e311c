#pragma once
// A UI image: a sprite of the catalogue stretched over the rectangle and tinted by
// its colour, or a plain colour rectangle without a sprite. A fill shows only part
// of it (progress bars, timers): horizontal or vertical from the origin edge, or
// radial around the centre, starting at the top and turning clockwise unless told
// otherwise.

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial_360 };

class UiImage final : public Graphic {
  ENGINE_COMPONENT(UiImage)

  std::string sprite;
  FillMethod fill_method = FillMethod::None;
  float fill_amount = 1;
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top.
  int fill_origin = 0;
  bool fill_clockwise = true;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void paint(UiPainter& painter, float alpha) override;

  // Sizes the rectangle to the sprite's pixels.
  void set_native_size();

  // The fan of a radial fill in the unit square (0..1, y up) for the amount,
  // starting at the top centre; the first point is the centre.
  static std::vector<Vec2> radial_outline(float amount, bool clockwise);
};

}  // namespace engine
