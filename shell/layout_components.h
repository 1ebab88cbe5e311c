#pragma once
// Small layout and rendering components of scene objects: a fixed world scale
// (FixedWorldScale), a move and scale between the 4:3 and 16:9 layouts by the
// screen's safe area (DynamicLayoutTuner), synchronised shadow copies of particle
// effects (ParticleSystemShadowCloner) and a material picked by a colour name
// (Utility::Renderer_SetMaterial_WithColor, called by the soda bottle element).
// The engine runs them; only Renderer_SetMaterial_WithColor::set is called by code.
//
// Lists of references are given by numbered fields: "source_particles.0",
// "clone_config.0.dest_particles.0" ...

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/render_types.h"
#include "engine/render/template_bindable.h"

namespace engine {
class ComponentRegistry;
class ParticleEmitter;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

class FixedWorldScale final : public engine::Component {
  ENGINE_COMPONENT(FixedWorldScale)

  float target_world_scale = 1;

  void apply_settings(const nlohmann::ordered_json& settings) override;

 protected:
  void on_enable() override;
};

class DynamicLayoutTuner final : public engine::Component {
  ENGINE_COMPONENT(DynamicLayoutTuner)

  static constexpr float RATIO_4_3 = 1.3333334f;
  static constexpr float RATIO_16_9 = 1.7777778f;

  engine::RectF last_safe_area{0, 0, 0, 0};
  int32_t last_display_width = -1;
  int32_t last_display_height = -1;
  bool position = false;
  engine::Vec3 position_16_9;
  engine::Vec3 position_4_3;
  bool scale = false;
  engine::Vec3 scale_16_9{1, 1, 1};
  engine::Vec3 scale_4_3{1, 1, 1};

  void apply_settings(const nlohmann::ordered_json& settings) override;

  // The blend of the 4:3 (0) and 16:9 (1) layouts for a safe area on a display;
  // none for a display or safe area of size 0.
  static std::optional<float> blend_for(const engine::RectF& safe_area, int32_t width, int32_t height);
  // One check of the screen (run at creation and every frame): applies the blend
  // when the safe area or the display size changed.
  void tune(const engine::RectF& safe_area, int32_t width, int32_t height);

 protected:
  void awake() override;
  void update() override;

 private:
  void tune_from_screen();
};

class ParticleSystemShadowCloner final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(ParticleSystemShadowCloner)

  struct CloneConfig {
    // Empty: the destinations keep their own material.
    std::string shadow_material;
    // Parallel to source_particles.
    std::vector<engine::Ref<engine::ParticleEmitter>> dest_particles;
  };

  std::vector<engine::Ref<engine::ParticleEmitter>> source_particles;
  std::vector<CloneConfig> clone_config;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

 protected:
  void start() override;
  void on_enable() override;
};

namespace Utility {

class Renderer_SetMaterial_WithColor final : public engine::Component {
  ENGINE_COMPONENT(Renderer_SetMaterial_WithColor)

  std::string material_prefix;
  std::string material_suffix;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  // The material material_prefix + color + material_suffix on the object's sprite
  // renderer, else its particle emitter; a missing material leaves none.
  void set(const std::string& color);
};

}  // namespace Utility

void register_layout_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
