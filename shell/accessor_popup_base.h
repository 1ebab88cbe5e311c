#pragma once
// Accessor_PopupBase: the component on every popup's root object. It only carries
// what the popup manager reads: the header, whether the popup plays its opening
// and closing clips (on the manager's popup player), the close button the back key
// presses, and the popup's HUD group. It has no behaviour of its own.

#include <string>

#include "core/hud_visible_group_data.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Tovu {

class Accessor_PopupBase final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupBase)

  engine::Ref<engine::Text> txt_header;
  bool should_animate = true;
  bool dont_send_analytics_event = false;
  engine::Ref<engine::Button> btn_close;
  HudVisibleGroupData hvgd;
  // Clip names; the popup player gains them for the time of a play when it lacks them.
  std::string opening_anim;
  std::string closing_anim;

  // {"should_animate": true, "dont_send_analytics_event": false, "hvgd": {...},
  //  "opening_anim": "Popup_Open", "closing_anim": "Popup_Close"}
  void apply_settings(const nlohmann::ordered_json& settings) override;
  // References "txt_header" (a Text) and "btn_close" (a Button).
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

}  // namespace Tovu
