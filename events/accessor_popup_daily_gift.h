#pragma once
// The daily gift popup's views: the popup's own (the week's stickers, the monthly
// prize slots and the monthly bar) and one per monthly prize slot. The popup's
// opening clip calls the two show steps by event.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

class Accessor_PopupDailyGift final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupDailyGift)
  // One per monthly prize slot (4) and per day of the week (7), in order.
  std::vector<engine::Ref<engine::ClipPlayer>> anim_monthly_rewards;
  std::vector<engine::Ref<engine::ClipPlayer>> anim_weekly_rewards;
  engine::Ref<engine::Slider> sl_monthly_progress;
  bool set_reference(std::string_view field, engine::GameObject& target) override;

  // Events of "DailyReward_Timing": open today's sticker, then move the monthly bar.
  void popup_daily_gift_weekly_anim();
  void popup_daily_gift_progress();
};

class Accessor_PopupDailyGift_MonthlyReward final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupDailyGift_MonthlyReward)
  // The prize is reached or passed.
  bool completed = false;
  engine::Ref<engine::Text> txt_days_remaining;
  std::string str_days_remaining_original = "Play again {DAYS_REMAINING} more days to get the prize!";
  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

void register_events_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
