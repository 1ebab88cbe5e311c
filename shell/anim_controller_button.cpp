/*
 * Turns pointer events on a child toolkit button into press and release clips. awake finds the
 * button and puts its handlers on the button's relay, and on_enable caches the raycasters above
 * the object. Both handlers ask is_input_enabled first, then move the shared switcher to its press
 * or release state.
 */
#include "shell/anim_controller_button.h"

#include <nlohmann/json.hpp>

#include "core/util_services.h"
#include "engine/core/game_object.h"
#include "engine/ui/pointer_event_relay.h"
#include "game/main.h"

namespace Tovu {

// Only busy is carried over; btn stays null on the copy until its own awake finds its child
// button.
AnimController_Button::AnimController_Button(const AnimController_Button& other)
    : engine::Component(other), busy(other.busy) {}

void AnimController_Button::apply_settings(const nlohmann::ordered_json& settings) {
  if (const auto it = settings.find("busy"); it != settings.end() && it->is_boolean()) busy = it->get<bool>();
}

void AnimController_Button::awake() {
  anim = get_component<engine::ClipPlayer>();
  for (const AnimNames& pair : {anim_names_new2, anim_names_new, anim_names_normal, anim_names_small}) {
    animated_state_switcher.add_anim_names(pair[0], pair[1]);
  }
  animated_state_switcher.start(anim.get());
  btn = game_object().get_component_in_children<engine::Button>(true);
  if (!btn) return;
  engine::GameObject& target = btn->game_object();
  auto* relay = target.get_component<engine::PointerEventRelay>();
  // Created only when the button has none, so after this awake a non-null btn means a relay
  // exists. AnimController_ToggleButton::awake relies on that.
  if (!relay) relay = target.add_component<engine::PointerEventRelay>();
  // The entries hold a Ref and test it at call time, so a handler whose component is gone does
  // nothing.
  const engine::Ref<AnimController_Button> self(this);
  relay->add(engine::PointerEventType::Up, [self](engine::PointerEventData& d) {
    if (AnimController_Button* b = self.get()) b->on_pointer_up(d);
  });
  relay->add(engine::PointerEventType::Down, [self](engine::PointerEventData& d) {
    if (AnimController_Button* b = self.get()) b->on_pointer_down(d);
  });
}

void AnimController_Button::on_enable() {
  // Rebuilt at every enable, because the object may have been moved below other parents. The walk
  // starts at the parent, so a raycaster on this object itself is not part of the gate.
  parent_input_raycasters.clear();
  for (engine::GameObject* g = game_object().parent(); g; g = g->parent()) {
    for (auto* raycaster : g->get_components<engine::GraphicRaycaster>())
      parent_input_raycasters.emplace_back(raycaster);
  }
}

bool AnimController_Button::is_input_enabled() const {
  if (busy) return false;
  const engine::Button* b = btn.get();
  if (!b || !b->enabled() || !b->is_interactable()) return false;
  for (const auto& raycaster : parent_input_raycasters) {
    // A reference that has become null does not block input; one existing but disabled raycaster
    // is enough to refuse it.
    if (raycaster && !raycaster->enabled()) return false;
  }
  return true;
}

void AnimController_Button::on_pointer_down(engine::PointerEventData&) {
  if (!is_input_enabled()) return;
  animated_state_switcher.transition(AnimatedStateSwitcher::State::ST1);
}

void AnimController_Button::on_pointer_up(engine::PointerEventData&) {
  if (!is_input_enabled()) return;
  if (Main* m = Main::instance) m->main_sound_play_sfx(SoundID::Ui_Button_Tap, -1, 0.01f);
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
  animated_state_switcher.transition(AnimatedStateSwitcher::State::ST2);
}

}  // namespace Tovu
