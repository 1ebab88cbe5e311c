#pragma once
// Animator_Parameter_Set: holds an integer parameter of the animator on its object
// at a value set with the scene, every frame. The default value -1 means the
// component does nothing.

#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Tovu {

class Animator_Parameter_Set final : public engine::Component {
  ENGINE_COMPONENT(Animator_Parameter_Set)

  engine::Ref<engine::Animator> animator;
  int32_t parameter_value = -1;
  std::string parameter_name;

  // {"parameter_value": 2, "parameter_name": "Stage"}
  void apply_settings(const nlohmann::ordered_json& settings) override;

 protected:
  void awake() override;
  void update() override;
};

}  // namespace Tovu
