/*
 * Reads a name and a number from settings, ignoring values of another JSON type, and passes them
 * on each update to the animator that awake looked up.
 */
#include "shell/animator_parameter_set.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"

namespace Tovu {

void Animator_Parameter_Set::apply_settings(const nlohmann::ordered_json& settings) {
  if (const auto it = settings.find("parameter_value"); it != settings.end() && it->is_number_integer()) {
    parameter_value = it->get<int32_t>();
  }
  if (const auto it = settings.find("parameter_name"); it != settings.end() && it->is_string()) {
    parameter_name = it->get<std::string>();
  }
}

void Animator_Parameter_Set::awake() { animator = get_component<engine::Animator>(); }

void Animator_Parameter_Set::update() {
  // As the off value, -1 cannot itself be sent.
  if (parameter_value == -1) return;
  if (engine::Animator* a = animator.get()) a->set_integer(parameter_name, parameter_value);
}

}  // namespace Tovu
