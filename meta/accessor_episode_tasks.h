#pragma once
// The view records of the episode tasks popup, its cards, the heads-up progress panel
// with its stage dividers, and the episode intro popup. Each binds its references by
// field name from the template and remaps them when a card is copied from the
// template object.

#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace engine {
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

class Accessor_PopupMetaEpisodeTasks final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupMetaEpisodeTasks)

  // An inactive card in the popup's tree, copied for each card.
  engine::Ref<engine::GameObject> go_task_prefab;
  engine::Ref<engine::Transform> tasks_parent;
  engine::Ref<engine::Transform> tr_giftbox1;
  engine::Ref<engine::Transform> tr_giftbox2;
  float intended_edge_margin = 200;
  float delay_between_task_tweens = 0.1f;
  float tween_duration = 0.75f;
  float item_spacing = 56;
  std::string tween_easing = "EaseOutExpo";

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_PopupMetaEpisodeTask final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupMetaEpisodeTask)

  engine::Ref<engine::Text> txt_task_name;
  engine::Ref<engine::Text> txt_task_cost;
  bool is_completed = false;
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Button> btn_endless_loop;
  engine::Ref<engine::GameObject> img_done;
  engine::Ref<engine::ClipPlayer> anim_spend_star;
  engine::Ref<engine::Text> txt_anim_spend_star_cost;
  engine::Ref<engine::Transform> tr_button_star_icon;
  engine::Ref<engine::UiImage> spr_icon;
  // The task the card shows (what --state reports).
  int32_t task_id = 0;
  int32_t cost = 0;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_Hud_EpisodeProgress final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_Hud_EpisodeProgress)

  engine::Ref<engine::Transform> tr_root;
  engine::Ref<engine::GameObject> prefab_spacer;
  engine::Ref<engine::GameObject> prefab_divider;
  engine::Ref<engine::Slider> slider;
  std::string reset_spacer_anim_name_design;
  std::string reset_spacer_anim_name_style;
  std::string reset_spacer_anim_name_completed;
  // One divider per stage; bound from "stage_0", "stage_1", ...
  std::vector<engine::Ref<engine::GameObject>> stages;
  engine::Ref<engine::Transform> tr_marker;
  engine::Ref<engine::GameObject> go_fx;
  engine::Ref<engine::ClipPlayer> anim_fx;
  engine::Ref<engine::Text> txt_header;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_Hud_EpisodeProgress_Divider final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_Hud_EpisodeProgress_Divider)

  engine::Ref<engine::Transform> tr_chest_root;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_PopupEpisodeIntro final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupEpisodeIntro)

  // Bound from "txt_intro_card_0", ... and "intro_image_0", ...
  std::vector<engine::Ref<engine::Text>> txt_intro_cards;
  // The objects whose picture shows an intro image.
  std::vector<engine::Ref<engine::UiImage>> intro_images;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

// The records above by type name; with a schema, their template properties too.
void register_meta_popup_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
