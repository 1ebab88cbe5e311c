#pragma once
// Fits its rectangle to the screen's safe area (inside notches and home bars):
// put it on a full-screen child of a screen-space canvas and place HUD items below
// it. Refitted every frame, so a changed safe area or window size follows.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct UiScreen;

class SafeArea final : public Component {
  ENGINE_COMPONENT(SafeArea)

  // Anchors of the safe area as fractions of the screen (y up).
  static void anchors_for(const UiScreen& screen, Vec2& min, Vec2& max);

 protected:
  void awake() override { fit(); }
  void late_update() override { fit(); }

 private:
  void fit();
};

}  // namespace engine
