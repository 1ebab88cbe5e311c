#pragma once
// Accessor_PopupGeneric: the view of the Generic popup (the game's one message and
// confirmation dialog), beside its Accessor_PopupBase. Its clip player holds the
// prepared layouts: "PopupReset", one "PopupReset_Generic_<sub id>" per fixed
// message and one "PopupReset_Generic_<type>" per type. A layout clip poses which
// buttons show (the first active button under tr_confirm_buttons confirms, under
// tr_decline_buttons declines) and carries the layout's texts as events at time 0:
// "set_header" and "set_message" with the text (rich text) as their argument.
// Sampling a layout (sample_layout) poses it and runs those events; playing one
// runs them as any clip's events.

#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace engine {
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

class Accessor_PopupGeneric final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupGeneric)

  engine::Ref<engine::Text> txt_desc;
  engine::Ref<engine::Text> txt_header;
  engine::Ref<engine::Transform> tr_confirm_buttons;
  engine::Ref<engine::Transform> tr_decline_buttons;
  // The OK button of the plain layout; the handlers go through the containers.
  engine::Ref<engine::Button> btn_ok;
  engine::Ref<engine::ClipPlayer> anim;

  // The clips every Generic popup's player must hold (the validator checks them).
  static const std::vector<std::string>& layout_clips();

  void set_header(const std::string& text);
  void set_message(const std::string& text);

  // The first active button under the container, or null.
  static engine::Button* first_active_button(engine::Transform* container);
  // Poses the clip at time 0 and runs its time-0 events on the player's object;
  // false when the player has no clip of that name.
  static bool sample_layout(engine::ClipPlayer& player, const std::string& clip);

  // References "txt_desc", "txt_header" (Texts), "tr_confirm_buttons",
  // "tr_decline_buttons" (objects), "btn_ok" (a Button), "anim" (a ClipPlayer).
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

void register_popup_generic_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
