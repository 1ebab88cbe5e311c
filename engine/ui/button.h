#pragma once
// A push button: a click (a tap released over the button without a drag, or Enter
// or Space while it is selected) raises on_click when the button takes input.
// Templates bind on_click to handlers by name; code adds run-time listeners and can
// drop them all. tap() acts as a finger would.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button final : public Selectable, public PointerClickHandler, public SubmitHandler {
  ENGINE_COMPONENT(Button)

  UiEvent<> on_click;

  void apply_settings(const nlohmann::ordered_json& settings) override { apply_selectable_settings(settings); }
  bool bind_event(std::string_view event, std::function<void()> handler) override;

  void on_pointer_click(PointerEventData& data) override;
  void on_submit() override;

  // Pointer down, up and click through the event system, as a tap on the button
  // would send them (so pointer relays and looks hear it too).
  void tap();
};

}  // namespace engine
