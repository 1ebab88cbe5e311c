#pragma once
// HudVisibleGroup: a scene component carrying one visible group (which heads-up
// items a screen shows and may touch). The HUD template keeps one per screen under
// "ScreenGroups", named after the screen id.

#include "core/hud_visible_group_data.h"
#include "engine/core/component.h"

namespace Tovu {

class HudVisibleGroup final : public engine::Component {
  ENGINE_COMPONENT(HudVisibleGroup)

  using Data = HudVisibleGroupData;

  Data data;

  // {"data": {"initial_state": "AllHidden", "visible": ["Tint"], ...}}; a broken
  // group is logged and leaves the previous one.
  void apply_settings(const nlohmann::ordered_json& settings) override;
};

}  // namespace Tovu
