#pragma once
// Accessor_Reward: the one small view of any single reward (a currency amount, lives
// or boosters, an unlimited period, the daily gift jackpot, a showroom unlock or
// gift), filled from one reward entry of the configuration. Its looks are children of
// `root`, one record per look; set_reward_record shows the matching one. The reward
// sequence keeps a pool of them (MainGenericRewards::generic_rewards_reward_pool).
//
// Accessor_Reward_Tooltip fills a tooltip with one borrowed widget per entry of a
// reward list; Accessor_TargetChipHolder is the view record of one level-target icon.
//
// Records in a template: properties "reward_records": [{"item", "currency",
// "target_hud_id", "collect_sfx", "collect_anim_name_postfix"}], references
// "reward_records.<i>.<field>" for reward_go, txt1, txt2, go_txt, category_icon,
// showroom_item_thumbnail, go_badge_silver and go_badge_gold; "root".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_currency.h"
#include "core/game_virtual_item.h"
#include "core/hud_visible_group_data.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"

namespace engine {
class ClipPlayer;
class ClipState;
class ComponentRegistry;
class GameObject;
class TemplateSchema;
class Text;
class Transform;
class UiImage;
}  // namespace engine

namespace Tovu {

class Accessor_Reward final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_Reward)

  struct RewardRecord {
    engine::Ref<engine::GameObject> reward_go;
    GameVirtualItem item = GameVirtualItem::None;
    GameCurrency currency = GameCurrency::None;
    engine::Ref<engine::Text> txt1;
    engine::Ref<engine::Text> txt2;
    engine::Ref<engine::GameObject> go_txt;
    HudId target_hud_id = HudId::HUD_MANAGER;
    std::string collect_sfx;
    std::string collect_anim_name_postfix;
    engine::Ref<engine::UiImage> category_icon;
    engine::Ref<engine::UiImage> showroom_item_thumbnail;
    engine::Ref<engine::GameObject> go_badge_silver;
    engine::Ref<engine::GameObject> go_badge_gold;
  };

  static constexpr const char* DECORATION_ICONS = "Icons/Decoration/";
  static constexpr const char* BADGE_UNLIMITED = "Badge_Unlimited";

  std::vector<engine::Ref<engine::GameObject>> go_txt_all;
  engine::Ref<engine::GameObject> root;
  std::vector<RewardRecord> reward_records;
  // The record the last set_reward_record chose (an index into reward_records).
  std::optional<size_t> selected_reward;
  engine::Ref<engine::GameObject> go_selected_reward;
  engine::Ref<engine::ClipPlayer> anim;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

  void set_reward_record(const nlohmann::ordered_json& reward_jo);
  const RewardRecord* selected() const;

  // Minutes as "1h:30m" (hours not folded into days; 0 gives "").
  static std::string format_duration(int64_t minutes);
  // Depth-first from go itself, inactive objects included.
  static engine::GameObject* find_child_with_name(engine::GameObject* go, std::string_view name);

  void disable_unlimited_badge();
  engine::ClipState* get_ast(std::string_view anim_name);
  void play_anim(std::string_view anim_name);
  void play_collect_sfx();
  // Animation-event handlers.
  void digging_sfx();
  void reward_reveal_sfx();
  void dummy() {}

 protected:
  void awake() override;

 private:
  void show_showroom_row(RewardRecord& record, GameVirtualItem shown, const nlohmann::ordered_json& reward_jo);
};

class Accessor_Reward_Tooltip final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_Reward_Tooltip)

  static constexpr int32_t ROW_LENGTH = 3;
  static constexpr float SPACING = 30;

  engine::Ref<engine::Transform> tr_content_root;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

  // Shows one pooled widget per entry of the array, in order.
  void set_rewards(const nlohmann::ordered_json& rewards);
  // Returns every active widget below the tooltip to the pool.
  void clear();

 protected:
  void on_disable() override;

 private:
  void arrange(const std::vector<Accessor_Reward*>& widgets);
};

class Accessor_TargetChipHolder final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_TargetChipHolder)

  engine::Ref<engine::Text> txt_target_counter;
  engine::Ref<engine::Text> txt_target_counter2;
  engine::Ref<engine::UiImage> target_shadow_sprite;
  engine::Ref<engine::UiImage> target_sprite;
  engine::Ref<engine::UiImage> icon_sprite;
  engine::Ref<engine::UiImage> icon_cross;
  engine::Ref<engine::UiImage> icon_completed;
  engine::Ref<engine::ClipPlayer> anim;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

void register_reward_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

// The "--sample rewards" scene: the template "Rewards/TooltipSample" filled with a
// coin amount, a booster count, unlimited lives and an unlimited booster, a
// subcategory unlock and a gold showroom gift. Null (logged) without the template.
Accessor_Reward_Tooltip* rewards_build_sample();

}  // namespace Tovu
