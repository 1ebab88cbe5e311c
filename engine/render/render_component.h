#pragma once
// The base of every component that draws (sprites, masks, particles, lines,
// trails, labels) or looks (cameras). In the render phase Graphics walks the
// loaded scenes in order (each object before its children) and calls submit() on
// every such component that is enabled on an active object.

#include <string>

#include "engine/core/component.h"

namespace engine {

class Graphics;

class RenderComponent : public Component {
 public:
  // Adds this frame's drawing to graphics.draw_list() (or a camera view).
  virtual void submit(Graphics& graphics) = 0;

  std::string sorting_layer = "Default";
  int order_in_layer = 0;

 protected:
  RenderComponent() = default;
  RenderComponent(const RenderComponent&) = default;
  // Reads sorting_layer and order_in_layer.
  void apply_sorting(const nlohmann::ordered_json& settings);
  int layer_index(Graphics& graphics) const;
  // World z of the object, for sorting within one order.
  float world_z() const;
};

}  // namespace engine
