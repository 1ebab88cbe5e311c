/*
 * Adds a lasting selected state on top of the press feedback of AnimController_Button. A release
 * is handled by the base entry on the relay and then by this class, which either asks its group to
 * select it or flips itself. on_selected and on_unselected start the matching clip, optionally
 * raise the event, and then record the state. A second switcher on the same clip player keeps the
 * selection clips apart from the press clips.
 */
#include "shell/anim_controller_toggle_button.h"

#include <nlohmann/json.hpp>

#include "core/util_services.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_event_relay.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/anim_controller_toggle_group.h"

namespace Tovu {

// Clip names and event listeners travel with the copy. The selected and pointer_in flags, the
// group and the scroll rect start at their defaults; awake looks up the scroll rect, and a group
// sets toggle_group when it takes the toggle in.
AnimController_ToggleButton::AnimController_ToggleButton(const AnimController_ToggleButton& other)
    : AnimController_Button(other),
      engine::TemplateBindable(other),
      anim_names(other.anim_names),
      on_select_func(other.on_select_func),
      on_unselect_func(other.on_unselect_func) {}

void AnimController_ToggleButton::apply_settings(const nlohmann::ordered_json& settings) {
  AnimController_Button::apply_settings(settings);
  const auto it = settings.find("anim_names");
  if (it == settings.end()) return;
  // The pair is taken whole or not at all: a wrong size or a non-string entry is logged and the
  // previous names stay in force.
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_string() || !(*it)[1].is_string()) {
    engine::Log::error("[anim-controller] AnimController_ToggleButton anim_names must be two clip names");
    return;
  }
  anim_names = {(*it)[0].get<std::string>(), (*it)[1].get<std::string>()};
}

bool AnimController_ToggleButton::bind_event(std::string_view event, std::function<void()> handler) {
  if (event == "on_select") {
    on_select_func.add_bound(std::move(handler));
    return true;
  }
  if (event == "on_unselect") {
    on_unselect_func.add_bound(std::move(handler));
    return true;
  }
  return false;
}

void AnimController_ToggleButton::add_runtime_listener(const std::string& handler_name, std::function<void()> fn) {
  on_select_func.add_listener(fn);
  on_unselect_func.add_listener(std::move(fn));
  // The name is also kept on this component because btn is null until awake has run; awake then
  // copies the kept names to the button.
  add_runtime_handler(handler_name);
  if (engine::Button* b = btn.get()) b->add_runtime_handler(handler_name);
}

void AnimController_ToggleButton::remove_runtime_listeners() {
  on_select_func.remove_all_listeners();
  on_unselect_func.remove_all_listeners();
  clear_runtime_handlers();
  if (engine::Button* b = btn.get()) b->clear_runtime_handlers();
}

void AnimController_ToggleButton::awake() {
  // The button's entries go on the relay first, so its release feedback runs first.
  AnimController_Button::awake();
  // The base awake has by now set anim, btn and the relay, all of which the rest of this method
  // uses, so it cannot be moved further down.
  fsr = get_component<FixScrollRect>();
  AnimatedStateSwitcher& selection = animated_state_switcher_for_selection;
  selection.add_anim_names(anim_names[0], anim_names[1]);
  selection.start(anim.get());
  for (engine::ClipState* s : animated_state_switcher.asts) {
    if (s) s->set_layer(PRESS_LAYER);
  }
  for (engine::ClipState* s : animated_state_switcher_for_selection.asts) {
    if (s) s->set_layer(SELECTION_LAYER);
  }
  // A look asked for before this object was first active is shown now.
  if (const AnimatedStateSwitcher::State wanted = selection.st; wanted != AnimatedStateSwitcher::State::UNSET) {
    // st already equals the wanted state although no clip could play, so it goes back to UNSET
    // first to make the transition a real change.
    selection.st = AnimatedStateSwitcher::State::UNSET;
    selection.transition(wanted);
  }
  if (!btn) return;
  for (const auto& name : runtime_handlers) btn->add_runtime_handler(name);
  auto* relay = btn->game_object().get_component<engine::PointerEventRelay>();
  const engine::Ref<AnimController_ToggleButton> self(this);
  // on_pointer_up is not virtual, so the base entry keeps calling the base version and this one
  // calls the toggle's. Making it virtual would run the toggle's version twice per release, and a
  // toggle without a group would flip and flip back.
  relay->add(engine::PointerEventType::Up, [self](engine::PointerEventData& d) {
    if (AnimController_ToggleButton* t = self.get()) t->on_pointer_up(d);
  });
  relay->add(engine::PointerEventType::Enter, [self](engine::PointerEventData& d) {
    if (AnimController_ToggleButton* t = self.get()) t->on_pointer_enter(d);
  });
  relay->add(engine::PointerEventType::Exit, [self](engine::PointerEventData& d) {
    if (AnimController_ToggleButton* t = self.get()) t->on_pointer_exit(d);
  });
}

void AnimController_ToggleButton::on_pointer_up(engine::PointerEventData&) {
  // When the scroll rect refuses clicks, the release changes no selection and gives none of this
  // method's feedback.
  if (const FixScrollRect* f = fsr.get(); f && !f->can_click()) return;
  if (!pointer_in) {
    engine::UiSystem* ui = engine::UiSystem::current();
    const engine::GameObject* selected_object = ui ? ui->events().selected() : nullptr;
    // A release outside leaves the toggle alone while its button is still the event system's
    // selected object. With another object selected, or no UI system at all, it unselects and
    // raises the event.
    if (!btn || selected_object != &btn->game_object()) on_unselected(true);
  } else if (AnimController_ToggleGroup* group = toggle_group.get()) {
    // The group ignores a toggle that is already selected, so a tap cannot switch off a grouped
    // toggle; only an ungrouped one flips both ways.
    group->select(*this, true);
  } else if (selected) {
    on_unselected(true);
  } else {
    on_selected(true);
  }
  const engine::Button* b = btn.get();
  if (b && !b->is_interactable()) return;
  if (Main* m = Main::instance) m->main_sound_play_sfx(SoundID::Ui_Button_Tap, -1, 0.01f);
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
}

void AnimController_ToggleButton::on_selected(bool invoke_func) {
  animated_state_switcher_for_selection.transition(AnimatedStateSwitcher::State::ST1);
  // Listeners run before the flag changes, so they still read the old value of selected, and
  // anything they write to it is overwritten on the next line. on_unselected keeps the same order.
  if (invoke_func) on_select_func.invoke();
  selected = true;
}

void AnimController_ToggleButton::on_unselected(bool invoke_func) {
  animated_state_switcher_for_selection.transition(AnimatedStateSwitcher::State::ST2);
  if (invoke_func) on_unselect_func.invoke();
  selected = false;
}

// The silent form that the toggle group uses; it has the same effect as on_unselected(false).
void AnimController_ToggleButton::on_deselect() {
  animated_state_switcher_for_selection.transition(AnimatedStateSwitcher::State::ST2);
  selected = false;
}

void AnimController_ToggleButton::on_pointer_enter(engine::PointerEventData&) { pointer_in = true; }

void AnimController_ToggleButton::on_pointer_exit(engine::PointerEventData&) { pointer_in = false; }

}  // namespace Tovu
