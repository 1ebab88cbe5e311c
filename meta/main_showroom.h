#pragma once
// MainShowroom: the showroom. The catalogue (ecv_ns.ecd, read from the shipped
// "_GameData/economy" at start-up), the three screens Showroom, Showroom_Room_Edit
// and Showroom_Table_Edit (one scene object: the two edit screens share the
// showroom's canvas and add their pin sets), the shop popup Showroom_Shop with its
// shop and inventory menus, buying for Money, and placing items.
//
// Placement works on two lists: scene_items (saved, the installed items) and
// displayed_items, which is either scene_items itself (an owned item or the remove
// card was chosen: a real placement, saved at once) or a preview copy of it. The
// scene draws displayed_items: one spot per category.
//
// Timing: menu builds are synchronous and not re-entrant (a build asked while one
// runs is dropped); the delayed re-selection waits one frame; zoom tweens run 0.5 s
// under the id "SCREEN_SHOWROOM". Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/economy_definition.h"
#include "core/value.h"
#include "engine/bundle/bundle.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "meta/accessor_showroom.h"

namespace engine {
class TemplateLibrary;
class UiImage;
}  // namespace engine

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainShowroom {
 public:
  static constexpr const char* TAG = "[showroom]";
  static constexpr const char* TWEEN_ID = "SCREEN_SHOWROOM";
  static constexpr const char* PIN_SET_ROOM = "Showroom/DecorationEdit_Room";
  static constexpr const char* PIN_SET_TABLE = "Showroom/DecorationEdit_Table";
  static constexpr const char* PIN_PREFIX = "Button_Edit_";
  static constexpr double ZOOM_SECONDS = 0.5;
  static constexpr float TABLE_ZOOM = 1.5f;
  static constexpr float TABLE_OFFSET = 100;
  static constexpr int32_t MARKER_LAYER = 10;
  static constexpr int32_t NOT_SELECTED = INT32_MIN;

  using ScreenShowroomItemButtonInfo = Tovu::ScreenShowroomItemButtonInfo;
  using ScreenShowroomSubCategoryButtonInfo = Tovu::ScreenShowroomSubCategoryButtonInfo;

  struct ScreenShowroomVarsNonSerializable {
    struct DecorationEdit {
      engine::Ref<engine::GameObject> go_decoration_select;
    };
    engine::Ref<Accessor_ScreenShowroom> acc;
    engine::Ref<Accessor_ScreenShowroom_Menu> acc_menu;
    // Absent until the first menu build or item selection; then either scene_items
    // itself (displayed_is_scene_items) or the preview copy.
    std::optional<std::vector<int32_t>> displayed_copy;
    bool displayed_is_scene_items = false;
    bool is_shop = true;
    bool populate_menu_in_progress = false;
    int32_t category_id = 0;
    int32_t sub_category_id = -1;
    int32_t selected_item_id = NOT_SELECTED;
    int32_t button_index = 0;
    DecorationEdit de_current;
    DecorationEdit de_room;
    DecorationEdit de_table;
    std::shared_ptr<engine::Bundle> ab;
    // Cards and sub-category buttons of the current build, in list order.
    std::vector<engine::Ref<Accessor_ScreenShowroom_Menu_Item>> cards;
    std::vector<engine::Ref<Accessor_ScreenShowroom_Menu_SubCategoryButton>> sub_category_buttons;
    // Sub-category button builds (the tests count rebuilds).
    int32_t sub_category_builds = 0;
    // Saved ids without a catalogue entry that were already reported.
    std::set<int32_t> reported_unknown_ids;
    // The developer option --showroom: the meta button shows.
    bool button_forced = false;
    // With it, the first opening of Episode_Main switches to room editing.
    bool open_room_edit_at_start = false;
    bool catalogue_read = false;
    // Parsed card, button and pin set templates, kept for the run.
    std::shared_ptr<engine::TemplateLibrary> templates;
  };
  ScreenShowroomVarsNonSerializable ssv_ns;

  // Start-up: reads the catalogue into ecv_ns.ecd, the screens' HUD groups, the
  // Exit button's way back and the three screens' one canvas.
  void showroom_init_once();
  // The catalogue; null (logged) when the shipped file could not be read.
  const EconomyDefinition* showroom_economy_definition();

  // ---- counts and markers ----
  int32_t screen_showroom_get_category_item_count(int32_t category_id);
  int32_t screen_showroom_get_subcategory_item_count(int32_t sub_category_id);
  void screen_showroom_set_item_state(Accessor_ScreenShowroom_Menu_Item& card);
  void screen_showroom_set_sub_category_state(Accessor_ScreenShowroom_Menu_SubCategoryButton& button);
  void set_item_previewed_state(Accessor_ScreenShowroom_Menu_Item& card);
  void set_subcategory_previewed_state(Accessor_ScreenShowroom_Menu_SubCategoryButton& button);
  void screen_showroom_set_sections_preview_state();
  // The item's picture by the picture rule; the item id alone looks the item up.
  void showroom_set_item_sprite(engine::UiImage& image, const EconomyDefinition::Item& item);
  void showroom_set_item_sprite(engine::UiImage& image, int32_t item_id);

  // ---- entry and sections ----
  void screen_episode_update_showroom_button();
  void on_screen_meta_showroom_clicked();
  void on_screen_showroom_main_clicked();
  void on_screen_showroom_room_clicked();
  void on_screen_showroom_table_clicked();
  void on_screen_showroom_profile_panel_clicked();
  void on_screen_showroom_exit_clicked();
  void screen_showroom_pin_clicked(int32_t category_id);
  void screen_showroom_reset_section_buttons(bool play_unlock_anim);

  // ---- shop popup and menu ----
  void popup_showroom_shop_init_once();
  void popup_showroom_shop_prepare(const Value& data);
  void popup_showroom_shop_closed();
  void on_screen_showroom_menu_shop_clicked(int32_t category_id, int32_t sub_category_id);
  void on_screen_showroom_menu_inventory_clicked(int32_t category_id, int32_t sub_category_id);
  void screen_showroom_populate_menu(bool is_shop, int32_t category_id, int32_t sub_category_id, bool reset_scroll_pos);
  void screen_showroom_prepare_sub_category_button(engine::GameObject& object,
                                                   const EconomyDefinition::SubCategory& sub_category,
                                                   const ScreenShowroomSubCategoryButtonInfo& info);
  engine::GameObject* screen_showroom_create_item(const ScreenShowroomItemButtonInfo& info,
                                                  const EconomyDefinition::Item& item);
  void screen_showroom_prepare_item(engine::GameObject& object, const ScreenShowroomItemButtonInfo& info,
                                    const EconomyDefinition::Item& item);
  void screen_showroom_buy_item_clicked(Accessor_ScreenShowroom_Menu_Item& card);
  void purchase_single(int32_t p_source, int32_t p_id, int32_t currency, int32_t currency_amount, int32_t vi,
                       int32_t item_amount, int32_t id);

  // ---- room and table editing ----
  engine::Task screen_showroom_room_edit_init_once();
  engine::Task screen_showroom_table_edit_init_once();
  engine::Task screen_showroom_room_edit_opened();
  engine::Task screen_showroom_table_edit_opened();
  void screen_showroom_room_edit_on_focus();
  void screen_showroom_table_edit_on_focus();
  engine::Task screen_showroom_common_opened();
  engine::Task screen_showroom_common_finit();
  void screen_showroom_edit_back_clicked();
  void screen_showroom_common_decoration_selection_prepare_buttons(bool should_attach_listeners);
  void screen_showroom_common_decoration_selection_add_button_clicked_listener(engine::Button& button,
                                                                               int32_t category_id, Accessor_Pin* pin);
  void screen_showroom_common_decoration_selection_button_clicked_handler(int32_t category_id, Accessor_Pin* pin);
  void screen_showroom_zoom_to_pin(int32_t category_id);
  void screen_showroom_item_selected(Accessor_ScreenShowroom_Menu_Item& card);
  engine::Task screen_showroom_revert_selection_co(int32_t revert_index);

  // The list the menu and the scene work on: scene_items itself or the preview copy;
  // null before the first build.
  std::vector<int32_t>* showroom_displayed_items();
  // Draws displayed_items (else scene_items) into the scene's spots.
  void showroom_draw_scene();
  // The "--state" key "showroom".
  Value showroom_state_json();

  void register_showroom_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  Data::ShowroomData* showroom_data();
  engine::TemplateLibrary& showroom_templates();
  bool showroom_bundle_loaded() const { return ssv_ns.ab != nullptr; }
  bool showroom_card_can_click(const Accessor_ScreenShowroom_Menu_Item& card) const;
  void showroom_apply_marker(engine::ClipPlayer* anim, bool on, bool own_layer);
  void showroom_warn_unknown(int32_t id, const char* what);
  void showroom_zoom(float scale, engine::Vec3 position, const char* curve);
  engine::Task showroom_wait_for_zoom();
  void showroom_ensure_pin_set(bool room);
};

}  // namespace Tovu
