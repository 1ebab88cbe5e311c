/*
 * Fills the HUD's spacing, timing and ease values from settings and decides which set current()
 * hands out: the registered instance, or a function-local default object when there is none.
 */
#include "shell/hud_config.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/settings_json.h"

namespace Tovu {

namespace {

// A missing key or a value that is not text leaves out as it was; an unknown name does too, but is
// logged.
void read_ease(const nlohmann::ordered_json& settings, const char* key, engine::Ease& out) {
  const auto it = settings.find(key);
  if (it == settings.end() || !it->is_string()) return;
  if (const auto ease = engine::ease_parse(it->get<std::string>())) {
    out = *ease;
  } else {
    engine::Log::warning(std::string("[hud] HudConfig: unknown ease '") + it->get<std::string>() + "' for " + key);
  }
}

}  // namespace

HudConfig::~HudConfig() {
  // Cleared only by the registered object itself, so an older instance going away leaves a newer
  // one in place.
  if (instance == this) instance = nullptr;
}

const HudConfig& HudConfig::current() {
  static const HudConfig defaults;
  return instance ? *instance : defaults;
}

void HudConfig::on_destroy() {
  if (instance == this) instance = nullptr;
}

void HudConfig::apply_settings(const nlohmann::ordered_json& settings) {
  const engine::SettingsJson s(settings);
  s.read("spacing_4_3", spacing_4_3);
  s.read("spacing_16_9", spacing_16_9);
  s.read("h_edge_spacing_4_3", h_edge_spacing_4_3);
  s.read("w_edge_spacing_4_3", w_edge_spacing_4_3);
  s.read("h_edge_spacing_16_9", h_edge_spacing_16_9);
  s.read("w_edge_spacing_16_9", w_edge_spacing_16_9);
  s.read("enter_exit_delta", enter_exit_delta);
  s.read("anim_duration_in_secs", anim_duration_in_secs);
  read_ease(settings, "enter_ease", enter_ease);
  read_ease(settings, "exit_ease", exit_ease);
  read_ease(settings, "move_ease", move_ease);
}

}  // namespace Tovu
