#pragma once
// Masks the sorting layers it names: their drawing shows only inside the mask,
// which is either a rectangle (size in world units before scale, centred on the
// object) or a sprite's shape (pixels whose alpha exceeds alpha_cutoff).

#include <string>
#include <vector>

#include "engine/render/render_component.h"
#include "engine/render/render_types.h"

namespace engine {

class SpriteMask final : public RenderComponent {
  ENGINE_COMPONENT(SpriteMask)

  // Empty: a rectangle of size.
  std::string sprite;
  Vec2 size{1, 1};
  std::vector<std::string> layers;
  float alpha_cutoff = 0.1f;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void submit(Graphics& graphics) override;
};

}  // namespace engine
