#pragma once
// ScriptVars: placed on a rich-text label; owns that label's text, which is its
// template original_text with every placeholder replaced. While enabled it listens
// for ScriptVarsUpdated and redraws; a disabled label neither redraws nor keeps a
// subscription. Template settings: {"original_text": "..."}.

#include <string>

#include "engine/core/component.h"

namespace Tovu {

class ScriptVars : public engine::Component {
  ENGINE_COMPONENT(ScriptVars)

  std::string original_text;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void on_enable() override;
  void on_disable() override;

  // The label's text := the template with current values.
  void refresh();
};

}  // namespace Tovu
