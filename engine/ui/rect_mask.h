#pragma once
// Clips the UI below its object to its rectangle, for drawing (screen-space
// canvases) and for raycasts: a graphic outside the rectangle cannot be hit there.
// Scroll views put one on their viewport.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;

class RectMask final : public Component {
  ENGINE_COMPONENT(RectMask)

  // Whether every enabled mask above the object (itself excluded) contains the
  // world point.
  static bool passes(const GameObject& object, Vec2 world);
};

}  // namespace engine
