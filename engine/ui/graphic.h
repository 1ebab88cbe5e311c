#pragma once
// The base of every UI component that draws inside a canvas (images, text): its
// colour, whether raycasts can hit it, and its paint step. Graphics are hit where
// their rectangle lies, unless a subclass narrows it.

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
class RectTransform;
class UiPainter;

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycast_target = true;

  RectTransform* rect_transform() const;
  // The nearest canvas on the object or above.
  Canvas* canvas() const;

  // Draws with the colour multiplied by alpha (the canvas groups above).
  virtual void paint(UiPainter& painter, float alpha) = 0;
  virtual bool hit(Vec2 world) const;

  // A colour multiplier set by the control that owns the graphic (pressed and
  // disabled looks), kept apart from the graphic's own colour.
  Color state_tint() const { return tint_; }
  void set_state_tint(Color tint) { tint_ = tint; }

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
  // Reads color and raycast_target.
  void apply_graphic_settings(const nlohmann::ordered_json& settings);

  Color tint_ = Color::white();
};

}  // namespace engine
