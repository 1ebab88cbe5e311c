#pragma once
// The components of a tutorial step's view ("Tutorials/<tutorial id>-<step id>").
//
// TutorialStepView: marks the view's root; its clip player holds "Tutorial_Open",
// "Tutorial" and "Tutorial_Close" (the validator refuses a view without them).
//
// TutorialContinueButton: the tap-to-continue control of a tutorial step's view. A
// tap sends {Button_Clicked, "Tutorial_Button"}, the message such steps wait for.
// On a user-interface element it answers its button's click and brings its own
// raycaster (the view sits on screens whose raycasters the input gate may hold
// off); on a world object it takes pointer events from its HitArea2D and plays the
// press feedback of its AnimController_Button.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic_raycaster.h"
#include "shell/anim_controller_button.h"

namespace engine {
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

class TutorialStepView final : public engine::Component {
  ENGINE_COMPONENT(TutorialStepView)
};

class TutorialContinueButton final : public engine::Component,
                                     public engine::TemplateBindable,
                                     public engine::PointerDownHandler,
                                     public engine::PointerUpHandler {
  ENGINE_COMPONENT(TutorialContinueButton)

  engine::Ref<AnimController_Button> ac;

  TutorialContinueButton() = default;
  // Run-time wiring (the raycaster, the click hook) is redone on the copy.
  TutorialContinueButton(const TutorialContinueButton& other)
      : Component(other), TemplateBindable(other), ac(other.ac) {}

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void tapped();
  void on_pointer_down(engine::PointerEventData& ped) override;
  void on_pointer_up(engine::PointerEventData& ped) override;

 protected:
  void awake() override;
  void on_enable() override;
  void on_disable() override;

 private:
  bool is_ui() const;
  engine::Ref<engine::GraphicRaycaster> raycaster_;
};

// Registers both components and declares them to the template schema (when given).
void register_tutorial_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
