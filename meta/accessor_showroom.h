#pragma once
// The showroom's view components: the screen (its assets and zoom roots), the shop
// popup's menu, an item card, a sub-category button, and the edit pin of a room or
// table category (Accessor_Pin, which the decoration pins share). They hold
// references only; the showroom family (meta/main_showroom.h) fills and reads them.
//
// Parts are found by fixed child paths when a component wakes, so every template of
// a kind has the same shape (the paths are listed beside each class).

#include <string>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "meta/showroom_catalogue.h"
#include "shell/anim_controller_toggle_button.h"
#include "shell/anim_controller_toggle_group.h"
#include "shell/fix_scroll_rect.h"

namespace engine {
class ComponentRegistry;
class TemplateSchema;
class ScrollRect;
}  // namespace engine

namespace Tovu {

// Held by each item card.
struct ScreenShowroomItemButtonInfo {
  bool is_locked = false;
  bool is_seen = false;
  bool is_selected = false;
  bool is_owned = false;
  EconomyDefinition::Item item;
};

// Held by each sub-category button.
struct ScreenShowroomSubCategoryButtonInfo {
  EconomyDefinition::SubCategory sub_category;
  bool is_locked = false;
  bool is_seen = false;
  bool is_selected = false;
};

// The Showroom screen: "Root/Assets" and "Root/Assets/Zoom"; the item spots are the
// children "Spot_<category id>" of "Root/Assets/Zoom/Spots".
class Accessor_ScreenShowroom final : public engine::Component {
  ENGINE_COMPONENT(Accessor_ScreenShowroom)

  engine::Ref<engine::Transform> tr_assets_root;
  engine::Ref<engine::Transform> tr_zoom_root;
  engine::Ref<engine::GameObject> go_spots;

  void bind();

 protected:
  void awake() override { bind(); }
};

// The shop popup's menu: tabs "Panel/Tabs/Shop" and "Panel/Tabs/Inventory", header
// "Panel/Header", sub-category row "Panel/SubCategories" (its toggle group on it),
// item list "Panel/Items" (scroll view and toggle group) with content
// "Panel/Items/Content".
class Accessor_ScreenShowroom_Menu final : public engine::Component {
  ENGINE_COMPONENT(Accessor_ScreenShowroom_Menu)

  engine::Ref<AnimController_ToggleButton> tgl_shop;
  engine::Ref<AnimController_ToggleButton> tgl_inventory;
  engine::Ref<AnimController_ToggleGroup> tgl_grp_tabs;
  engine::Ref<AnimController_ToggleGroup> tgl_grp_items;
  engine::Ref<AnimController_ToggleGroup> tgl_grp_sub_categories;
  engine::Ref<engine::Transform> tr_sub_categories_root;
  engine::Ref<engine::Transform> tr_items_root;
  engine::Ref<engine::ScrollRect> scroll_items;
  std::string item_template = "Showroom/Item";
  std::string item_locked_template = "Showroom/Item_Locked";
  std::string item_none_template = "Showroom/Item_Locked";
  engine::Ref<engine::Text> txt_sub_category_name;

  void bind();

 protected:
  void awake() override { bind(); }
};

// An item card: toggle "Select" with the picture "Select/Picture", titles "Title",
// cost "Buy/Cost" on the buy button "Buy", clip player and scroll guard on the root.
class Accessor_ScreenShowroom_Menu_Item final : public engine::Component {
  ENGINE_COMPONENT(Accessor_ScreenShowroom_Menu_Item)

  std::vector<engine::Ref<engine::Text>> txt_titles;
  engine::Ref<engine::Text> txt_cost;
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<AnimController_ToggleButton> btn_select;
  engine::Ref<engine::Button> btn_purchase;
  engine::Ref<engine::UiImage> img;
  engine::Ref<FixScrollRect> fsr;
  ScreenShowroomItemButtonInfo info;

  void bind();

 protected:
  void awake() override { bind(); }
};

// A sub-category button: button, toggle and clip player on the root, its name in
// "Label".
class Accessor_ScreenShowroom_Menu_SubCategoryButton final : public engine::Component {
  ENGINE_COMPONENT(Accessor_ScreenShowroom_Menu_SubCategoryButton)

  engine::Ref<engine::Button> btn;
  engine::Ref<AnimController_ToggleButton> tgl_btn;
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::Text> txt_label;
  ScreenShowroomSubCategoryButtonInfo info;

  void bind();

 protected:
  void awake() override { bind(); }
};

// An edit pin: where the camera goes when the pin is tapped.
class Accessor_Pin final : public engine::Component {
  ENGINE_COMPONENT(Accessor_Pin)

  // The zoom root's scale when zoomed on this pin.
  float zoom_factor = 1;
  // The zoom root's position then; only x and y are used.
  engine::Vec3 zoom_delta{0, 0, 0};

  void apply_settings(const nlohmann::ordered_json& settings) override;
};

void register_showroom_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
