#pragma once
// AnimController_ToggleButton: an animated button with a selected and an unselected
// look (clips "Button_Select" / "Button_Unselect" unless the scene names others).
// A release over the button flips it, or selects it through its toggle group; a
// release elsewhere unselects it. Select and unselect events reach listeners bound
// by the template ("on_select", "on_unselect") and ones added at run time by name.
//
// Press clips play on clip layer 10 and selection clips on layer 11, so both run
// at once. A release runs the button's press feedback first, then the toggle's.
//
// Lifecycle: awake does the button's set-up, then the selection switcher's and
// hooks up, enter and exit on the button's pointer relay.

#include <array>
#include <functional>
#include <string>

#include "engine/render/template_bindable.h"
#include "engine/ui/ui_event.h"
#include "shell/anim_controller_button.h"
#include "shell/fix_scroll_rect.h"

namespace Tovu {

class AnimController_ToggleGroup;

class AnimController_ToggleButton : public AnimController_Button, public engine::TemplateBindable {
  ENGINE_COMPONENT(AnimController_ToggleButton)

  static constexpr int PRESS_LAYER = 10;
  static constexpr int SELECTION_LAYER = 11;

  using OnSelectedEvent = engine::UiEvent<>;
  using OnDeselectedEvent = engine::UiEvent<>;

  std::array<std::string, 2> anim_names{"Button_Select", "Button_Unselect"};
  OnSelectedEvent on_select_func;
  OnDeselectedEvent on_unselect_func;
  bool pointer_in = false;
  bool selected = false;
  engine::Ref<AnimController_ToggleGroup> toggle_group;
  engine::Ref<FixScrollRect> fsr;
  // ST1 = selected look, ST2 = unselected look.
  AnimatedStateSwitcher animated_state_switcher_for_selection;

  AnimController_ToggleButton() = default;
  AnimController_ToggleButton(const AnimController_ToggleButton& other);

  // {"busy": false, "anim_names": ["Button_Select", "Button_Unselect"]}
  void apply_settings(const nlohmann::ordered_json& settings) override;
  // "on_select", "on_unselect".
  bool bind_event(std::string_view event, std::function<void()> handler) override;

  // Adds a run-time listener to both events under a handler name, which scripted
  // presses then find on the button.
  void add_runtime_listener(const std::string& handler_name, std::function<void()> fn);
  // Drops every run-time listener of both events; the template's stay.
  void remove_runtime_listeners();

  void on_pointer_up(engine::PointerEventData& ped);
  void on_selected(bool invoke_func);
  void on_unselected(bool invoke_func);
  void on_deselect();
  void on_pointer_enter(engine::PointerEventData& ped);
  void on_pointer_exit(engine::PointerEventData& ped);

 protected:
  void awake() override;
};

}  // namespace Tovu
