/*
 * Keeps a label's text in step with the script variables by subscribing to Main while enabled and
 * rewriting the text from original_text on each refresh.
 */
#include "shell/script_vars.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/main.h"

namespace Tovu {

void ScriptVars::apply_settings(const nlohmann::ordered_json& settings) {
  if (const auto it = settings.find("original_text"); it != settings.end() && it->is_string()) {
    original_text = it->get<std::string>();
  }
}

void ScriptVars::on_enable() {
  if (!Main::instance) return;
  Main::instance->sv_subscribe_label(*this);
  // Redraws at once, because changes made while the label was disabled were not delivered to it.
  refresh();
}

void ScriptVars::on_disable() {
  if (Main::instance) Main::instance->sv_unsubscribe_label(*this);
}

void ScriptVars::refresh() {
  if (!Main::instance) return;
  if (auto* label = game_object().get_component<engine::Text>()) {
    label->set_text(Main::instance->sv_replace_vars(original_text));
  }
}

}  // namespace Tovu
