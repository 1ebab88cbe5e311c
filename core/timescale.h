#pragma once
// Timescale: a scene component that sets the game's time scale from its
// `Time_Scale` setting, when it is created and once per frame while its object is
// active, and makes tweens follow the same scale. Timers on CustomYieldWaitFor
// keep real time regardless.

#include "engine/core/component.h"

namespace Tovu {

class Timescale : public engine::Component {
  ENGINE_COMPONENT(Timescale)

  float Time_Scale = 1;

  void apply_settings(const nlohmann::ordered_json& settings) override;

 protected:
  void awake() override { apply(); }
  void update() override { apply(); }

 private:
  void apply();
};

}  // namespace Tovu
