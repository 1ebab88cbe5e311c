/*
 * Copies the component's configured scale into the engine clock, and from there to the tweens,
 * whenever awake or update calls apply.
 */
#include "core/timescale.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace Tovu {

void Timescale::apply_settings(const nlohmann::ordered_json& settings) {
  if (auto it = settings.find("Time_Scale"); it != settings.end() && it->is_number()) {
    // A missing or non-numeric setting leaves the value as it was.
    Time_Scale = it->get<float>();
  }
}

void Timescale::apply() {
  engine::Time& time = game_object().engine().time();
  time.set_time_scale(Time_Scale);
  // Read back: the engine clamps negative scales to 0.
  time.set_tween_time_scale(time.time_scale());
}

}  // namespace Tovu
