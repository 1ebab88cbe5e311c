/*
 * Keeps at most one toggle selected by remembering the current one and deselecting it when another
 * is chosen. awake turns the stored paths into toggles, and the first update links them to the
 * group and clears their look. Selections by index wait for that update, while a tap on a linked
 * toggle comes in through the overload that takes a button.
 */
#include "shell/anim_controller_toggle_group.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "shell/anim_controller_toggle_button.h"

namespace Tovu {

// Only the paths are copied, so the copy finds the toggles below itself in awake and does not
// share the source's list.
AnimController_ToggleGroup::AnimController_ToggleGroup(const AnimController_ToggleGroup& other)
    : engine::Component(other), toggle_button_paths_(other.toggle_button_paths_) {}

void AnimController_ToggleGroup::apply_settings(const nlohmann::ordered_json& settings) {
  const auto it = settings.find("toggle_buttons");
  if (it == settings.end()) return;
  // A list in the settings replaces the earlier paths, and entries that are not strings are
  // dropped; without the key the paths stay as they were.
  toggle_button_paths_.clear();
  for (const auto& path : *it) {
    if (path.is_string()) toggle_button_paths_.push_back(path.get<std::string>());
  }
}

void AnimController_ToggleGroup::awake() {
  for (const auto& path : toggle_button_paths_) {
    engine::GameObject* g = game_object().find_child(path);
    auto* button = g ? g->get_component<AnimController_ToggleButton>() : nullptr;
    if (!button) {
      engine::Log::error("[anim-controller] " + game_object().name() + ": no toggle button at '" + path + "'");
      // A path that finds no toggle takes no slot, so later indices move down: with A, a bad path
      // and C, select(1, ...) means C.
      continue;
    }
    toggle_buttons.emplace_back(button);
  }
}

void AnimController_ToggleGroup::update() {
  if (!initted) {
    initted = true;
    for (const auto& ref : toggle_buttons) {
      if (AnimController_ToggleButton* b = ref.get()) {
        b->toggle_group = this;
        // Has to come before the pending selection below, which it would otherwise wipe out.
        b->on_deselect();
      }
    }
  }
  if (to_be_selected != -1) {
    const int index = to_be_selected;
    // -1 means nothing is pending. It is reset before the call so the request is applied once;
    // initted is true by now, so select goes straight through.
    to_be_selected = -1;
    select(index, to_be_selected_invoke_func);
  }
}

void AnimController_ToggleGroup::select(int index, bool invoke_func) {
  if (!initted) {
    to_be_selected = index;
    to_be_selected_invoke_func = invoke_func;
    return;
  }
  if (index < 0 || index >= static_cast<int>(toggle_buttons.size())) return;
  if (AnimController_ToggleButton* b = toggle_buttons[static_cast<size_t>(index)].get()) select(*b, invoke_func);
}

void AnimController_ToggleGroup::select(AnimController_ToggleButton& button, bool invoke_func) {
  const engine::Button* b = button.btn.get();
  if ((b && !b->is_interactable()) || button.selected) return;
  // The previous toggle is dropped before the new one raises its event, so listeners do not find
  // two selected. The reference is null on the first selection.
  if (AnimController_ToggleButton* previous = selected.get()) previous->on_deselect();
  // AnimController_ToggleButton::on_pointer_up compares against this selection, so a later release
  // outside the button does not unselect the toggle while it holds it.
  if (engine::UiSystem* ui = engine::UiSystem::current(); ui && b) ui->events().set_selected(&b->game_object());
  button.on_selected(invoke_func);
  selected = &button;
}

void AnimController_ToggleGroup::add(AnimController_ToggleButton& button) {
  toggle_buttons.emplace_back(&button);
  button.toggle_group = this;
}

bool AnimController_ToggleGroup::contains(const AnimController_ToggleButton& button) const {
  return std::any_of(toggle_buttons.begin(), toggle_buttons.end(),
                     [&](const auto& ref) { return ref.get() == &button; });
}

// Empties just the list: selected stays, and the removed toggles keep their toggle_group, so their
// taps still come here.
void AnimController_ToggleGroup::clear() { toggle_buttons = {}; }

void AnimController_ToggleGroup::deselect_all() {
  for (const auto& ref : toggle_buttons) {
    if (AnimController_ToggleButton* b = ref.get()) b->on_deselect();
  }
  selected.reset();
  // Also cancels an index selection that is still waiting for the first update.
  to_be_selected = -1;
}

}  // namespace Tovu
