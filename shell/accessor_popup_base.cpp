/*
 * Fills the base popup component from template data: settings keys overwrite the defaults one by
 * one, and references are matched by name.
 */
#include "shell/accessor_popup_base.h"

#include "core/json_record.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Tovu {

void Accessor_PopupBase::apply_settings(const nlohmann::ordered_json& settings) {
  should_animate = settings.value("should_animate", should_animate);
  dont_send_analytics_event = settings.value("dont_send_analytics_event", dont_send_analytics_event);
  opening_anim = settings.value("opening_anim", opening_anim);
  closing_anim = settings.value("closing_anim", closing_anim);
  if (const auto it = settings.find("hvgd"); it != settings.end()) {
    // A throw happens before the assignment, so a broken group leaves hvgd as it was and the other
    // settings stand.
    try {
      hvgd = Json::from_json<HudVisibleGroupData>(*it);
    } catch (const std::exception& e) {
      engine::Log::error(std::string("[popup] the popup's HUD group is broken: ") + e.what());
    }
  }
}

bool Accessor_PopupBase::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "txt_header") {
    txt_header = target.get_component<engine::Text>();
    // True means the name is known, even when the object has no such component.
    return true;
  }
  if (field == "btn_close") {
    btn_close = target.get_component<engine::Button>();
    return true;
  }
  return false;
}

}  // namespace Tovu
