#pragma once
// The screen the UI lays out for: size in pixels, density (pixels per point: 1 on a
// plain desktop display, 2 on a high-DPI one) and the safe area (the part not
// covered by notches or rounded corners; pixels, y down from the top).

#include "engine/render/render_types.h"

namespace engine {

struct UiScreen {
  int width = 540;
  int height = 960;
  float density = 1;
  RectF safe_area{0, 0, 540, 960};
};

}  // namespace engine
