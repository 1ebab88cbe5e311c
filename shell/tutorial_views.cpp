/*
 * Turns a tap on a tutorial view into a hub message by one of two routes. is_ui, which looks for a
 * RectTransform, picks the route: a user-interface object hooks its click in awake and sees to a
 * raycaster when enabled, while a world object uses the pointer handlers. Both routes end in
 * tapped.
 */
#include "shell/tutorial_views.h"

#include "engine/core/component_registry.h"
#include "engine/render/template_schema.h"

#include "core/mhub_message.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_event_relay.h"
#include "engine/ui/rect_transform.h"
#include "shell/main_mhub.h"

namespace Tovu {

bool TutorialContinueButton::set_reference(std::string_view field, engine::GameObject& target) {
  if (field != "ac") return false;
  ac = target.get_component<AnimController_Button>();
  return true;
}

bool TutorialContinueButton::is_ui() const { return game_object().get_component<engine::RectTransform>() != nullptr; }

void TutorialContinueButton::awake() {
  // A reference set by the template wins; the component's own object is only the fallback.
  if (!ac) ac = game_object().get_component<AnimController_Button>();
  auto* btn = game_object().get_component<engine::Button>();
  if (!btn || !is_ui()) return;
  auto* relay = game_object().get_component<engine::PointerEventRelay>();
  if (!relay) relay = game_object().add_component<engine::PointerEventRelay>();
  // The hook holds a Ref and checks it at the click, so it does not rely on this component still
  // being there.
  relay->add(engine::PointerEventType::Click, [self = engine::Ref<TutorialContinueButton>(this)](auto&) {
    if (auto* b = self.get()) b->tapped();
  });
}

void TutorialContinueButton::on_enable() {
  if (!is_ui() || raycaster_) return;
  // A raycaster already on the object is left alone and not recorded, so on_disable destroys only
  // one that was added here.
  if (game_object().get_component<engine::GraphicRaycaster>()) return;
  raycaster_ = game_object().add_component<engine::GraphicRaycaster>();
}

void TutorialContinueButton::on_disable() {
  if (auto* r = raycaster_.get()) engine::GameObject::destroy(r);
  raycaster_.reset();
}

void TutorialContinueButton::tapped() {
  if (auto* hub = MainMHub::current()) hub->mhub_send({MHubMessageType::Button_Clicked, "Tutorial_Button", {}, {}});
}

void TutorialContinueButton::on_pointer_down(engine::PointerEventData& ped) {
  if (is_ui()) return;
  if (auto* a = ac.get()) a->on_pointer_down(ped);
}

void TutorialContinueButton::on_pointer_up(engine::PointerEventData& ped) {
  // The click hook covers this case; going on would send a second message for the same tap.
  if (is_ui()) return;
  if (auto* a = ac.get()) a->on_pointer_up(ped);
  tapped();
}

void register_tutorial_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<TutorialStepView>();
  registry.add<TutorialContinueButton>();
  if (!schema) return;
  schema->declare({"TutorialStepView", {}, {}, {}, {{"Tutorial_Open", {}}, {"Tutorial", {}}, {"Tutorial_Close", {}}}});
  schema->declare({"TutorialContinueButton", {}, {"ac"}, {}, {}});
}

}  // namespace Tovu
