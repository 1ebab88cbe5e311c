#pragma once
// The event panels' views as the shell's clip events see them: which event kind a
// panel shows (Accessor_EventPanel) and the golden-tag counter of the neon and
// rocket-rush panels (Accessor_Event2Panel, Accessor_Event9Panel). The panels'
// own behaviour comes with the live events; these hold only what is read today.

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/text.h"

namespace Tovu {

class Accessor_EventPanel : public engine::Component {
  ENGINE_COMPONENT(Accessor_EventPanel)

  // Main::EventID of the panel.
  int32_t event_id = 0;
};

// The counter text of a panel that shows collected golden-tag chips.
class Accessor_GoldenTagPanel : public engine::Component, public engine::TemplateBindable {
 public:
  engine::Ref<engine::Text> txt_collected_neon_chips_golden_tag;

  bool set_reference(std::string_view field, engine::GameObject& target) override {
    if (field != "txt_collected_neon_chips_golden_tag") return false;
    txt_collected_neon_chips_golden_tag = target.get_component<engine::Text>();
    return true;
  }
  void on_cloned(const engine::CloneMap& map) override {
    txt_collected_neon_chips_golden_tag = map.remap(txt_collected_neon_chips_golden_tag.get());
  }
};

class Accessor_Event2Panel final : public Accessor_GoldenTagPanel {
  ENGINE_COMPONENT(Accessor_Event2Panel)
};

class Accessor_Event9Panel final : public Accessor_GoldenTagPanel {
  ENGINE_COMPONENT(Accessor_Event9Panel)
};

}  // namespace Tovu
