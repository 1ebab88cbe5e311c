#pragma once
// The view of an event's collect flight on the board: "+N" over the counted cells.
// The flight's motion is its "CollectTween" clip; the game writes only the amount.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/render/text_label.h"

namespace Tovu {

class Accessor_EventPuzzleTween final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_EventPuzzleTween)

 public:
  engine::Ref<engine::Transform> tr_amount;
  int32_t amount_char_spacing = 0;
  std::vector<engine::Ref<engine::GameObject>> go_numbers;
  engine::Ref<engine::TextLabel> txt_amount;

  void apply_settings(const nlohmann::ordered_json& settings) override {
    amount_char_spacing = settings.value("amount_char_spacing", amount_char_spacing);
  }
  bool set_reference(std::string_view field, engine::GameObject& target) override {
    if (field == "tr_amount") {
      tr_amount = &target.transform();
    } else if (field == "txt_amount") {
      txt_amount = target.get_component<engine::TextLabel>();
    } else if (field.starts_with("go_numbers.")) {
      go_numbers.emplace_back(&target);
    } else {
      return false;
    }
    return true;
  }
  void on_cloned(const engine::CloneMap& map) override {
    tr_amount = map.remap(tr_amount.get());
    txt_amount = map.remap(txt_amount.get());
    for (auto& n : go_numbers) n = map.remap(n.get());
  }
};

}  // namespace Tovu
