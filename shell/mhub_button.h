#pragma once
// MHub_Button: a hub button placed on buttons in templates. A click sends its config
// (type forced to Button_Clicked) through the message hub, unless input is off for
// it: the button gone, disabled or not interactable, or an ancestor's raycaster
// switched off by the input gate. Screens and popups carry hub buttons as data:
//
//   {"type": "MHub_Button", "properties": {"config": {"category": "Shop", "id": "Buy"}},
//    "references": {"btn": "Panel/Buy"}}
//
// Lifecycle: awake finds the button (btn, else one on this object, else the first
// in the children) and hooks its clicks; on_enable collects the ancestors' raycasters.

#include <vector>

#include "core/mhub_message.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic_raycaster.h"

namespace Tovu {

class MHub_Button final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(MHub_Button)

  MHubMessage config;
  engine::Ref<engine::Button> btn;
  // The raycasters of this object and every ancestor that has one, nearest first.
  std::vector<engine::Ref<engine::GraphicRaycaster>> parent_input_raycasters;

  // "config": a hub message record; its type is ignored (always Button_Clicked).
  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

  bool is_input_enabled() const;
  // The click step: sends config when input is enabled.
  void on_button_clicked();

 protected:
  void awake() override;
  void on_enable() override;
};

}  // namespace Tovu
