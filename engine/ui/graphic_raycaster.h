#pragma once
// Routes pointers to the graphics of its canvas. A canvas without an enabled
// raycaster takes no pointers at all: switching it off (the input gate does) lets
// touches through to whatever lies below. A nested canvas with a raycaster of its
// own is routed by that one.

#include "engine/core/component.h"

namespace engine {

class GraphicRaycaster final : public Component {
  ENGINE_COMPONENT(GraphicRaycaster)

  // Whether graphics hidden behind a canvas group that does not block still count.
  bool ignore_reversed_graphics = true;
};

}  // namespace engine
