#pragma once
// The daily challenge popup's view: the view clips, the day and cycle bars, the
// progress text, where the claimed diamond starts, the four milestone slots and the
// target icons (one per challenge type, the day's clip shows its own).

#include <string_view>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "shell/accessor_reward.h"

namespace engine {
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

class Accessor_PopupDailyChallenge final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupDailyChallenge)
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::Transform> tr_box_root;
  engine::Ref<Accessor_Reward> acc_reward;
  // The day's progress (0..1) and the cycle's completed days (0..1 of 30).
  engine::Ref<engine::Slider> sl_progress_daily;
  engine::Ref<engine::Slider> sl_progress_monthly;
  engine::Ref<engine::Text> progress_text;
  engine::Ref<engine::Transform> tr_diamond_reward;
  // One per milestone (7, 15, 22, 30 days), in order.
  std::vector<engine::Ref<engine::GameObject>> go_monthly_rewards;
  std::vector<engine::Ref<engine::GameObject>> go_targets;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

// The popup's view types and the clips (with their input-giving events) they need.
void register_daily_challenge_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
