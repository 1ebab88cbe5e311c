#pragma once
// The root of a UI tree. A screen-space canvas covers the screen: its rectangle is
// the screen size divided by the scale factor, placed so that canvas world units are
// screen pixels with y up from the bottom edge; it is drawn over the scene cameras.
// A world-space canvas keeps the rectangle and transform it was given and draws
// into the scene's draw list with its sorting layer. Scaling with the window: with a
// reference resolution the scale factor blends the width and height ratios
// (match 0 follows the width, 1 the height, geometrically in between).
//
// A canvas below another draws with its parent's sorting unless override_sorting
// is set. The UI system lays canvases out every frame and draws them; Graphics
// reaches a canvas through submit() like any render component.

#include <string>

#include "engine/render/render_component.h"
#include "engine/ui/ui_screen.h"

namespace engine {

class RectTransform;
class Renderer;

enum class CanvasRenderMode { Screen_Space_Overlay, World_Space };

class Canvas final : public RenderComponent {
  ENGINE_COMPONENT(Canvas)

  // sorting_layer and order_in_layer (also read as "sorting_order") come from
  // RenderComponent.
  CanvasRenderMode render_mode = CanvasRenderMode::Screen_Space_Overlay;
  bool override_sorting = false;
  // Zero: one canvas unit per pixel.
  Vec2 reference_resolution{0, 0};
  float match_width_or_height = 0;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void submit(Graphics& graphics) override;

  // No enabled canvas above this one.
  bool is_root() const;
  Canvas* root_canvas();
  // The canvas whose sorting this one draws with (itself when root or overriding).
  const Canvas& sorting_canvas() const;
  float scale_factor() const { return scale_factor_; }
  RectTransform& rect_transform();

  // Fits a root screen-space canvas to the screen, then every rectangle below it
  // follows its parent (nested canvases included).
  void layout(const UiScreen& screen);

  // Draws the canvas's tree (nested canvases apart) straight into the output.
  void paint_overlay(Graphics& graphics, Renderer& renderer);

  static float scale_for(const UiScreen& screen, Vec2 reference, float match);

 protected:
  void awake() override;

 private:
  float scale_factor_ = 1;
};

}  // namespace engine
