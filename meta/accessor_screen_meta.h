#pragma once
// The meta screen's scene parts: Accessor_ScreenMeta, the view record on the root of
// "Screens/Episode_Main" (the room places, the new-task panel, the flash), and
// NewTaskPanelHelper, which ends a running new-task announcement when its panel is
// switched off. NewTaskPanelHelper stands outside the game's namespace, as the scene
// names it.

#include <array>
#include <string>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_image.h"

namespace engine {
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

class Accessor_ScreenMeta final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_ScreenMeta)

  // The play area: the episode's decoration-edit object goes under it.
  engine::Ref<engine::GameObject> go_play;
  // The scene dialogue overlay.
  engine::Ref<engine::GameObject> dialogue;
  // Parent of the design room's task overlay groups.
  engine::Ref<engine::Transform> task_overlays;
  engine::Ref<engine::ClipPlayer> anim_new_task_panel;
  std::string clip_new_task_panel;
  engine::Ref<engine::Transform> tr_new_task_panel_root;
  // An inactive object of the tree copied for the new-task item: a button, a clip
  // player holding "Hud_NewTaskItem" and an "Icon" image somewhere below.
  engine::Ref<engine::GameObject> prefab_new_task;
  engine::Ref<engine::Transform> tr_zoom_root;
  engine::Ref<engine::Transform> tr_zoom_root_style;
  engine::Ref<engine::Transform> tr_style_character_root;
  engine::Ref<engine::Transform> tr_install_effect_root;
  // The full-screen flash of the episode-complete sequence.
  engine::Ref<engine::UiImage> img_flash;

  // The room itself lives in world space, outside the canvas: this root is made at
  // run time and is shown exactly while the screen object is.
  engine::Ref<engine::GameObject> world_root;

  // {"clip_new_task_panel": "NAME"}
  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;

 protected:
  void on_enable() override;
  void on_disable() override;
};

// The decoration option panel, on the object of the HUD item Panel_DecorationEdit:
// three option entries "Root/Items/Option_<k>" (a toggle of the group on
// "Root/Items"), each with its thumbnail "Thumb" and caption "Caption".
class Accessor_DecorationSelection final : public engine::Component {
  ENGINE_COMPONENT(Accessor_DecorationSelection)

  static constexpr size_t NUM_OPTIONS = 3;
  std::array<engine::Ref<engine::GameObject>, NUM_OPTIONS> go_items;
  std::array<engine::Ref<engine::Text>, NUM_OPTIONS> txt_options;
  std::array<engine::Ref<engine::UiImage>, NUM_OPTIONS> images_overlays;
  engine::Ref<engine::ToggleGroup> toggle_group;

  // Looks the parts up by their paths (again after a rebuild).
  void find_parts();
};

// Accessor_ScreenMeta, Accessor_DecorationSelection and NewTaskPanelHelper by type name; with a schema, their
// template properties too. Defined with the main screen's family (it reaches Main).
void register_meta_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu

class NewTaskPanelHelper final : public engine::Component {
  ENGINE_COMPONENT(NewTaskPanelHelper)

 protected:
  void on_disable() override;
};
