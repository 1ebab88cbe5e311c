#pragma once
// HudConfig: the spacing, slide distance, duration and eases of the heads-up
// display. The one instance in the scene registers itself as HudConfig::instance
// when it is created; without one the defaults below hold.

#include "engine/anim/easing.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Tovu {

class HudConfig final : public engine::Component {
  ENGINE_COMPONENT(HudConfig)

  HudConfig() = default;
  HudConfig(const HudConfig& other) = default;
  ~HudConfig() override;

  // x: gap between row neighbours, y: between column neighbours.
  engine::Vec2 spacing_4_3{30, 30};
  engine::Vec2 spacing_16_9{30, 30};
  // h_edge offsets along x, w_edge along y.
  float h_edge_spacing_4_3 = 50;
  float w_edge_spacing_4_3 = 50;
  float h_edge_spacing_16_9 = 50;
  float w_edge_spacing_16_9 = 50;
  engine::Vec2 enter_exit_delta{500, 600};
  float anim_duration_in_secs = 1.0f / 3.0f;
  engine::Ease enter_ease = engine::Ease::Ease_Out_Quad;
  engine::Ease exit_ease = engine::Ease::Ease_Out_Quad;
  engine::Ease move_ease = engine::Ease::Ease_Out_Quad;

  static inline HudConfig* instance = nullptr;
  // The scene's instance, or the defaults.
  static const HudConfig& current();

  void apply_settings(const nlohmann::ordered_json& settings) override;

 protected:
  void awake() override { instance = this; }
  void on_destroy() override;
};

}  // namespace Tovu
