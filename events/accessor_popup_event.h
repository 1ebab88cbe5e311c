#pragma once
// The view of a ladder event's popup: the current stage's gift box or reward icon,
// the progress towards it and, on the neon and rocket-rush popups, the grand prize.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "shell/accessor_reward.h"

namespace engine {
class ClipPlayer;
}

namespace Tovu {

class Accessor_PopupEvent final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupEvent)

 public:
  engine::Ref<engine::GameObject> tr_box_root;
  engine::Ref<Accessor_Reward> acc_reward;
  engine::Ref<engine::Text> progress_text;
  // May be absent: no slider on that popup.
  engine::Ref<engine::Slider> sl_progress;
  // Kinds 2 and 9 only.
  engine::Ref<engine::Text> grand_prize_text;

  bool set_reference(std::string_view field, engine::GameObject& target) override {
    if (field == "tr_box_root") {
      tr_box_root = &target;
    } else if (field == "acc_reward") {
      acc_reward = target.get_component<Accessor_Reward>();
    } else if (field == "progress_text") {
      progress_text = target.get_component<engine::Text>();
    } else if (field == "sl_progress") {
      sl_progress = target.get_component<engine::Slider>();
    } else if (field == "grand_prize_text") {
      grand_prize_text = target.get_component<engine::Text>();
    } else {
      return false;
    }
    return true;
  }
  void on_cloned(const engine::CloneMap& map) override {
    tr_box_root = map.remap(tr_box_root.get());
    acc_reward = map.remap(acc_reward.get());
    progress_text = map.remap(progress_text.get());
    sl_progress = map.remap(sl_progress.get());
    grand_prize_text = map.remap(grand_prize_text.get());
  }
};

}  // namespace Tovu
