/*
 * Turns a click on a UI button into a hub message. The handler that awake adds to the button's
 * object leads to on_button_clicked, which checks the button and the raycasters gathered at the
 * last enable before it sends config.
 */
#include "shell/mhub_button.h"

#include <nlohmann/json.hpp>

#include "core/json_record.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/pointer_event_relay.h"
#include "shell/main_mhub.h"

namespace Tovu {

void MHub_Button::apply_settings(const nlohmann::ordered_json& settings) {
  const auto it = settings.find("config");
  if (it == settings.end()) return;
  try {
    // A record that fails to parse is logged and config keeps its earlier value.
    config = Json::from_json<MHubMessage>(*it);
  } catch (const Json::ReadError& e) {
    engine::Log::error("[mhub] MHub_Button config: " + std::string(e.what()));
  }
}

bool MHub_Button::set_reference(std::string_view field, engine::GameObject& target) {
  if (field != "btn") return false;
  btn = target.get_component<engine::Button>();
  return true;
}

void MHub_Button::on_cloned(const engine::CloneMap& map) { btn = map.remap(btn.get()); }

void MHub_Button::awake() {
  // Replaces whatever type a parsed record brought along.
  config.type = MHubMessageType::Button_Clicked;
  if (!btn) btn = get_component<engine::Button>();
  if (!btn) btn = game_object().get_component_in_children<engine::Button>();
  if (!btn) return;
  engine::GameObject& target = btn->game_object();
  auto* relay = target.get_component<engine::PointerEventRelay>();
  if (!relay) relay = target.add_component<engine::PointerEventRelay>();
  // The relay may sit on another object and outlive this component, so the handler holds a Ref and
  // checks it on each click.
  relay->add(engine::PointerEventType::Click, [self = engine::Ref<MHub_Button>(this)](engine::PointerEventData&) {
    if (MHub_Button* b = self.get()) b->on_button_clicked();
  });
}

void MHub_Button::on_enable() {
  // Enabling again would otherwise add the same raycasters twice, or keep those of a former
  // parent.
  parent_input_raycasters.clear();
  for (engine::GameObject* g = &game_object(); g; g = g->parent()) {
    if (auto* raycaster = g->get_component<engine::GraphicRaycaster>()) parent_input_raycasters.emplace_back(raycaster);
  }
}

bool MHub_Button::is_input_enabled() const {
  const engine::Button* b = btn.get();
  if (!b || !b->is_interactable()) return false;
  for (const auto& raycaster : parent_input_raycasters) {
    if (raycaster && !raycaster->enabled()) return false;
  }
  return true;
}

void MHub_Button::on_button_clicked() {
  if (!is_input_enabled()) return;
  if (MainMHub* hub = MainMHub::current()) hub->mhub_send(config);
}

}  // namespace Tovu
