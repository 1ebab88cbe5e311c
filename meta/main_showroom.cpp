/*
 * Runs the showroom: its screens for the overview, room editing and table editing, and the shop
 * popup in which items are tried, bought and placed. One initialisation reads the catalogue, makes
 * the three screen ids share one scene object and hooks up the HUD; the popup has its own
 * initialisation and prepare step. From then on a pin click opens the shop for a category, the
 * menu is filled with cards, and choosing a card changes the list of displayed items, from which
 * the spots of the scene are redrawn. That list is either the saved scene or a trial copy, so that
 * trying an unpaid item does not alter the save. State shared between the steps lives in ssv_ns,
 * and the player's part in the saved showroom data.
 */
#include "meta/main_showroom.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/call_registry.h"
#include "core/enum_names.h"
#include "core/util_anim.h"
#include "core/util_calls.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/template_library.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_image.h"
#include "game/main.h"
#include "meta/showroom_catalogue.h"
#include "shell/bottom_hud_helpers.h"
#include "shell/hud_item.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {

namespace {

constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color BLACK{0, 0, 0, 1};

// Puts a player into the pose of a clip without playing it. A missing player or clip is passed
// over, so callers can name clips that a template may not have.
void sample_first(engine::ClipPlayer* anim, const std::string& clip) {
  if (anim && anim->has(clip)) Util::anim_sample_zero(*anim, clip);
}

engine::GameObject* screen_object(Main& m, ScreenID id) {
  // The enum value is the index into the screens. A vector that is too short or an empty slot
  // gives null, and callers have to test for it.
  const auto i = static_cast<size_t>(id);
  return i < m.main_vars_s.screens.size() ? m.main_vars_s.screens[i].get() : nullptr;
}

// The HUD items the Exit and Back buttons live on carry no button of their own.
engine::Button* hud_button(HudId id) {
  HudItem* item = HudItem::get(id);
  if (!item) return nullptr;
  // A button found below the item is used as it is. Only when there is none is one added to the
  // child named Root, and a later call then finds that same button instead of adding a second.
  // Without the item or its Root the result is null.
  if (auto* b = item->game_object().get_component_in_children<engine::Button>(true)) return b;
  engine::GameObject* root = item->game_object().find_child("Root");
  return root ? root->add_component<engine::Button>() : nullptr;
}

bool has_template(const std::string& name) {
  // Without a running engine the answer is false. The function is handed to the rule that lists
  // the sub-category buttons, so that the rule can ask for templates without knowing the file
  // system.
  auto* e = engine::Engine::current_or_null();
  return e && e->files().find_resource("templates/" + name + ".json").has_value();
}

void destroy_children(engine::Transform& root, size_t keep) {
  // Walks from the last child down to index keep: with 5 children and keep 1 it removes 4, 3, 2
  // and 1 and leaves child 0. Going backwards matters because detaching a child shifts the ones
  // behind it.
  for (size_t k = root.child_count(); k-- > keep;) {
    engine::Transform* child = root.child(k);
    if (!child) continue;
    engine::GameObject& g = child->game_object();
    // The child is hidden and detached before it is destroyed. The root's child count is then
    // right as soon as this loop ends, and new children can be added without old ones among them,
    // whenever the destruction itself takes effect.
    g.set_active(false);
    child->set_parent(nullptr, false);
    engine::GameObject::destroy(&g);
  }
}

// Selects a tab of a HUD item's toggle group with notification; a tab already on
// does nothing, so a listener that calls back here does not loop.
void select_section_tab(HudId id, int tab) {
  HudItem* item = HudItem::get(id);
  if (!item) return;
  if (auto* group = item->game_object().get_component_in_children<engine::ToggleGroup>(true)) select(*group, tab, true);
}

// Room editing once the running screen switch has ended.
engine::Task showroom_hand_over(Main& m) {
  while (m.pv_ns.is_screen_switching) co_await engine::next_frame();
  m.popup_switch_to_screen(ScreenID::Showroom_Room_Edit, true, true, false);
}

// The HUD group shared by the three showroom screens. It starts from everything hidden, so a HUD
// item missing from the list does not show on these screens.
HudVisibleGroupData showroom_hvgd() {
  HudVisibleGroupData g;
  g.initial_state = HudVisibleGroupData::InitialState::AllHidden;
  g.visible = {HudId::Exit, HudId::Switch_Showroom_Sections, HudId::Panel_Cash};
  g.initial_lock_state = HudVisibleGroupData::InitialLockState::AllUnlocked;
  return g;
}

}  // namespace

Main& MainShowroom::main() { return static_cast<Main&>(*this); }

Data::ShowroomData* MainShowroom::showroom_data() {
  // Points into the loaded player data and is null while there is none. Callers test it on each
  // use instead of keeping it, since the pointer is good only as long as that data object.
  auto& data = main().ds.data;
  return data ? &data->showroom : nullptr;
}

// ---------------------------------------------------------------- catalogue

engine::TemplateLibrary& MainShowroom::showroom_templates() {
  // Created on first use and then shared by the cards, the sub-category buttons, the pin sets and
  // the icon lookup. The first call needs a running engine, because the library reads through the
  // engine's files.
  if (!ssv_ns.templates)
    ssv_ns.templates = std::make_shared<engine::TemplateLibrary>(engine::Engine::current().files());
  return *ssv_ns.templates;
}

void MainShowroom::showroom_init_once() {
  Main& m = main();
  // Called for its effect: it loads the catalogue that the checks below read directly from ecv_ns.
  // Moving it down would make the saved ids look unknown.
  showroom_economy_definition();
  // Saved ids the catalogue does not know stay saved (a later catalogue may know
  // them); each is reported once.
  if (const auto* sd = showroom_data()) {
    const EconomyDefinition& ecd = m.ecv_ns.ecd;
    for (const int32_t id : sd->inventory_data.unlocked_categories) {
      if (!ecd.category(id)) showroom_warn_unknown(id, "category");
    }
    for (const int32_t id : sd->inventory_data.unlocked_subcategories) {
      // Sub-category ids of 0 and below are passed over without a warning, unlike the categories
      // and items, where each id is looked up.
      if (id > 0 && !ecd.subcategory(id)) showroom_warn_unknown(id, "sub-category");
    }
    for (const auto* list : {&sd->inventory_data.unlocked_items, &sd->inventory_data.owned_items, &sd->scene_items}) {
      for (const int32_t id : *list) {
        if (!ecd.item(id)) showroom_warn_unknown(id, "item");
      }
    }
  }
  // The three screens are one scene: the edit screens keep the showroom's canvas
  // and add their pins to it.
  auto& v = m.main_vars_s;
  if (engine::GameObject* showroom = screen_object(m, ScreenID::Showroom)) {
    for (const ScreenID id : {ScreenID::Showroom_Room_Edit, ScreenID::Showroom_Table_Edit}) {
      const auto i = static_cast<size_t>(id);
      if (i >= v.screens.size()) continue;
      // The edit screens' own objects are destroyed before their slots are pointed at the
      // showroom. The comparison with showroom keeps a slot that already holds the shared object
      // from destroying it. Afterwards the three ids name one object, so code that destroys one of
      // these screens takes away the others too.
      if (engine::GameObject* old = v.screens[i].get(); old && old != showroom) engine::GameObject::destroy(old);
      v.screens[i] = showroom;
      if (i < v.screen_canvases.size()) v.screen_canvases[i] = showroom;
    }
    // The accessor gives the zoom root and the spots to the rest of the class. If the showroom has
    // none, zooming and drawing the scene return without doing anything.
    ssv_ns.acc = showroom->get_component<Accessor_ScreenShowroom>();
    if (ssv_ns.acc) ssv_ns.acc->bind();
  }
  for (const ScreenID id : {ScreenID::Showroom, ScreenID::Showroom_Room_Edit, ScreenID::Showroom_Table_Edit}) {
    // Existing groups for the screen are removed before the new one is added, so that exactly one
    // entry per showroom screen remains.
    std::erase_if(v.screen_hvgds, [id](const auto& p) { return p.screen_id == id; });
    v.screen_hvgds.push_back({id, showroom_hvgd()});
  }
  if (engine::Button* exit = hud_button(HudId::Exit)) {
    exit->on_click.add_listener([&m] {
      // The listener stays attached while other screens are shown, so it asks which screen is
      // active and reacts only on the three showroom screens. It holds Main by reference, which
      // therefore has to outlive the button.
      if (m.pv_ns.active_screen_id == ScreenID::Showroom || m.pv_ns.active_screen_id == ScreenID::Showroom_Room_Edit ||
          m.pv_ns.active_screen_id == ScreenID::Showroom_Table_Edit) {
        m.on_screen_showroom_exit_clicked();
      }
    });
  }
  if (HudItem* sections = HudItem::get(HudId::Switch_Showroom_Sections)) {
    int index = 0;
    for (engine::Toggle* t : sections->game_object().get_components_in_children<engine::Toggle>(true)) {
      const int tab = index++;
      t->on_value_changed.add_listener([&m, tab](bool on) {
        // A change of tab can notify twice, once for the tab going off and once for the one coming
        // on. Only the second leads anywhere. The tab number is the toggle's position in the HUD
        // item: 0 overview, 1 room, 2 table.
        if (!on) return;
        if (tab == 0) m.on_screen_showroom_main_clicked();
        if (tab == 1) m.on_screen_showroom_room_clicked();
        if (tab == 2) m.on_screen_showroom_table_clicked();
      });
    }
  }
  // The meta button's display conditions are never met, except with the
  // developer option.
  if (HudItem* button = HudItem::get(HudId::Button_Showroom)) {
    button->is_conditions_met(ssv_ns.button_forced, false);
    if (ssv_ns.button_forced) {
      if (engine::Button* b = hud_button(HudId::Button_Showroom)) {
        b->on_click.add_listener([&m] { m.on_screen_meta_showroom_clicked(); });
      }
      // The meta screens' HUD groups do not list the button: it joins them once
      // each of those screens has applied its group.
      for (const ScreenID id : {ScreenID::Episode_Main, ScreenID::Episode_Design, ScreenID::Episode_Style}) {
        // The subscription is made per screen, so the button is unlocked and shown again each time
        // one of them opens. A single call at start would be lost when a screen applies its own
        // HUD group.
        m.mhub_sub({MHubMessageType::Screen_Opened, std::nullopt, std::string(enum_name(id)), {}},
                   {this, "showroom_button", [](const MHubMessage&) {
                      HudItem::is_conditions_met(HudId::Button_Showroom, true, false);
                      HudItem::lock_unlock_forced(HudId::Button_Showroom, false, 0);
                      HudItem::show_hide(HudId::Button_Showroom, true);
                    }});
      }
      // A scripted session starts in room editing: the first meta screen hands over.
      if (ssv_ns.open_room_edit_at_start) {
        m.mhub_sub({MHubMessageType::Screen_Opened, std::nullopt, std::string("Episode_Main"), {}},
                   {this, "showroom_start", [&m](const MHubMessage&) {
                      if (!m.ssv_ns.open_room_edit_at_start) return;
                      // The flag is cleared before the task starts, so the hand-over happens once
                      // and later visits to Episode_Main stay there. It runs as a task because the
                      // message can arrive while the switch to that screen is still going on.
                      m.ssv_ns.open_room_edit_at_start = false;
                      engine::Engine::current().scheduler().start(showroom_hand_over(m), &m, "showroom_start");
                    }});
      }
    }
  }
  showroom_draw_scene();
}

const EconomyDefinition* MainShowroom::showroom_economy_definition() {
  Main& m = main();
  if (!ssv_ns.catalogue_read) {
    // Marked as read before the attempt, so a failed load is reported once and not tried again on
    // the next call. The returned pointer is not null in either case: after a failure it leads to
    // the catalogue as it was before, and lookups in it simply find nothing.
    ssv_ns.catalogue_read = true;
    if (auto* engine = engine::Engine::current_or_null()) {
      if (auto ecd = EconomyDefinition::load(engine->files())) {
        m.ecv_ns.ecd = std::move(*ecd);
      } else {
        engine::Log::error(std::string(TAG) + " error: no catalogue; the showroom is empty");
      }
    }
  }
  return &m.ecv_ns.ecd;
}

void MainShowroom::showroom_warn_unknown(int32_t id, const char* what) {
  // insert reports whether the id was new. A repeated id returns here, which keeps the redraws,
  // where the same saved ids come by again, from filling the log.
  if (!ssv_ns.reported_unknown_ids.insert(id).second) return;
  engine::Log::warning(std::string(TAG) + " saved " + what + " id " + std::to_string(id) +
                       " is not in the catalogue; kept and passed over");
}

// ---------------------------------------------------------------- counts and markers

int32_t MainShowroom::screen_showroom_get_category_item_count(int32_t category_id) {
  // Without player data the count is 0. The catalogue is fetched through its loader, so this works
  // before the initialisation has run as well.
  const auto* sd = showroom_data();
  return sd ? Showroom::count_category(*showroom_economy_definition(), sd->inventory_data, category_id) : 0;
}

int32_t MainShowroom::screen_showroom_get_subcategory_item_count(int32_t sub_category_id) {
  const auto* sd = showroom_data();
  // The count is taken within the category now open in the menu, not within one passed in. The
  // menu has to set ssv_ns.category_id before it prepares its buttons, or they would be counted
  // for the previous category.
  return sd ? Showroom::count_sub_category(*showroom_economy_definition(), sd->inventory_data, ssv_ns.category_id,
                                           sub_category_id)
            : 0;
}

void MainShowroom::showroom_apply_marker(engine::ClipPlayer* anim, bool on, bool own_layer) {
  if (!anim) return;
  const std::string clip = on ? Showroom::MARKER_ON : Showroom::MARKER_OFF;
  if (!anim->has(clip)) return;
  // Section tabs, sub-category buttons and pins have other clips running in the same player, so
  // their marker is moved to a layer of its own. Cards pass true and leave the clip's layer alone.
  // The layer is set before the clip is sampled, so that the sample already lands on it.
  if (!own_layer) {
    if (engine::ClipState* s = anim->state(clip)) s->set_layer(MARKER_LAYER);
  }
  Util::anim_sample_zero(*anim, clip);
}

void MainShowroom::set_item_previewed_state(Accessor_ScreenShowroom_Menu_Item& card) {
  const auto* sd = showroom_data();
  if (!sd) return;
  showroom_apply_marker(card.anim.get(),
                        Showroom::item_marker_on(sd->inventory_data, card.info.is_locked, card.info.item.id), true);
}

void MainShowroom::set_subcategory_previewed_state(Accessor_ScreenShowroom_Menu_SubCategoryButton& button) {
  auto* sd = showroom_data();
  if (!sd) return;
  const int32_t id = button.info.sub_category.id;
  const int32_t n = screen_showroom_get_subcategory_item_count(id);
  auto& counts = sd->inventory_data.sub_category_to_item_preview_count;
  // The count of the open sub-category is stored as seen before its marker is judged. If 2 was
  // stored and 3 items are there now, the open button is compared as 3 with 3, while a button that
  // is not open is still compared with its old 2.
  if (id == ssv_ns.sub_category_id) counts[id] = n;
  showroom_apply_marker(button.anim.get(), Showroom::stored_marker_on(counts, id, n), false);
}

void MainShowroom::screen_showroom_set_sections_preview_state() {
  const auto* sd = showroom_data();
  HudItem* item = HudItem::get(HudId::Switch_Showroom_Sections);
  if (!sd || !item) return;
  const auto* group = item->game_object().get_component_in_children<engine::ToggleGroup>(true);
  if (!group) return;
  std::vector<engine::Toggle*> tabs;
  for (engine::Toggle* t : group->game_object().get_components_in_children<engine::Toggle>(true)) {
    // Collects the group's own toggles in order, because the section number is used as an index
    // into them below. Toggles of a nested group would shift the positions and put a marker on the
    // wrong tab.
    if (t->group() == group) tabs.push_back(t);
  }
  const EconomyDefinition& ecd = *showroom_economy_definition();
  for (const int32_t section : {Showroom::SECTION_HOME, Showroom::SECTION_TABLEWARE}) {
    // A HUD with fewer tabs than sections loses the marker of the missing tab, not the whole
    // update.
    if (static_cast<size_t>(section) >= tabs.size()) continue;
    const int32_t n = Showroom::count_section(ecd, sd->inventory_data, section);
    const bool on = Showroom::stored_marker_on(sd->inventory_data.section_to_item_preview_count, section, n);
    showroom_apply_marker(tabs[static_cast<size_t>(section)]->game_object().get_component<engine::ClipPlayer>(), on,
                          false);
  }
}

void MainShowroom::screen_showroom_set_item_state(Accessor_ScreenShowroom_Menu_Item& card) {
  // The clips are applied in the order the rule returns them. Where two of them set the same
  // property, the later one decides how the card looks.
  for (const std::string& clip :
       Showroom::card_state_clips(card.info.item, card.info.is_locked, card.info.is_owned, showroom_bundle_loaded())) {
    sample_first(card.anim.get(), clip);
  }
  if (card.info.is_selected && card.btn_select) {
    if (auto* group = ssv_ns.acc_menu ? ssv_ns.acc_menu->tgl_grp_items.get() : nullptr) {
      // Selecting with notification runs the card's selection listener, which places the item. The
      // card must therefore already be in the group and have its listener when this function is
      // called. The marker comes last because the selection can add the item to the previewed
      // ones.
      group->select(*card.btn_select, true);
    }
  }
  set_item_previewed_state(card);
}

void MainShowroom::screen_showroom_set_sub_category_state(Accessor_ScreenShowroom_Menu_SubCategoryButton& button) {
  if (button.anim) {
    const char* clip = button.info.is_locked ? "Button_Reset_SRToggle_Locked" : "Button_Reset_SRToggle_Unlocked";
    if (button.anim->has(clip)) button.anim->play(clip);
  }
  if (button.info.is_selected && button.tgl_btn) {
    if (auto* group = ssv_ns.acc_menu ? ssv_ns.acc_menu->tgl_grp_sub_categories.get() : nullptr) {
      // The notification can reach the button's own listener, which asks for the menu to be filled
      // again. While the menu is being built, the in-progress flag turns that request away, so
      // building a selected button does not start a second build.
      group->select(*button.tgl_btn, true);
    }
  }
  set_subcategory_previewed_state(button);
}

void MainShowroom::showroom_set_item_sprite(engine::UiImage& image, const EconomyDefinition::Item& item) {
  const Showroom::Picture p = Showroom::item_picture(*showroom_economy_definition(), item, showroom_bundle_loaded());
  std::string sprite = p.name;
  if (p.source == Showroom::Picture::Source::SubCategoryTemplate) {
    // The name held the template's name up to here. It is cleared so that a missing template or
    // icon node gives an empty sprite and not a sprite named after the template.
    sprite.clear();
    if (const auto tpl = showroom_templates().get(p.name)) {
      if (const engine::TemplateNode* node = tpl->find(Showroom::SUB_CATEGORY_ICON_PATH)) {
        for (const auto& c : node->components) {
          // The node's components are searched to the end, so with several UiImage components the
          // last one gives the sprite. One without a sprite property gives an empty name.
          if (c.type == "UiImage") sprite = c.properties.value("sprite", std::string());
        }
      }
    }
  } else if (p.source == Showroom::Picture::Source::Bundle) {
    // Bundle sprites join the catalogue under the bundle's name.
    sprite = "Showroom/Bundle/" + p.name;
  }
  image.sprite = sprite;
  // The colour is written in both cases. An image that was black for one item turns white again
  // when it is reused for another, as the scene's spots are.
  image.color = p.black ? BLACK : WHITE;
}

void MainShowroom::showroom_set_item_sprite(engine::UiImage& image, int32_t item_id) {
  if (const auto* item = showroom_economy_definition()->item(item_id)) {
    showroom_set_item_sprite(image, *item);
    return;
  }
  // An id the catalogue does not have still gets a picture name made from the number, for example
  // the prefix followed by 57 for item 57. The image keeps the colour it had.
  showroom_warn_unknown(item_id, "item");
  image.sprite = Showroom::THUMBNAIL_PREFIX + std::to_string(item_id);
}

// ---------------------------------------------------------------- entry and sections

void MainShowroom::on_screen_meta_showroom_clicked() {
  Main& m = main();
  m.mhub_send({MHubMessageType::Button_Clicked, std::nullopt, std::string("Showroom"), {}});
  m.popup_switch_to_screen(ScreenID::Showroom, false, false, true);
}

void MainShowroom::on_screen_showroom_main_clicked() {
  Main& m = main();
  // The switch is requested before the tab is selected. Selecting a tab that was off calls back
  // into this handler; on that second pass the tab is already on and the chain ends.
  m.popup_switch_to_screen(ScreenID::Showroom, true, true, false);
  select_section_tab(HudId::Switch_Showroom_Sections, 0);
}

void MainShowroom::on_screen_showroom_room_clicked() {
  Main& m = main();
  m.mhub_send({MHubMessageType::Button_Clicked, std::nullopt, std::string("Showroom_Room"), {}});
  if (auto* sd = showroom_data()) {
    // The present count is stored before the markers are refreshed. The home section is then
    // judged as seen from this moment, where the reverse order would leave its marker at the old
    // state until the next refresh.
    sd->inventory_data.section_to_item_preview_count[Showroom::SECTION_HOME] =
        Showroom::count_section(*showroom_economy_definition(), sd->inventory_data, Showroom::SECTION_HOME);
  }
  screen_showroom_set_sections_preview_state();
  select_section_tab(HudId::Switch_Showroom_Sections, 1);
  m.popup_switch_to_screen(ScreenID::Showroom_Room_Edit, true, true, false);
}

void MainShowroom::on_screen_showroom_table_clicked() {
  Main& m = main();
  m.mhub_send({MHubMessageType::Button_Clicked, std::nullopt, std::string("Showroom_Table"), {}});
  if (auto* sd = showroom_data()) {
    // Same order as for the room, with the tableware section's own count: store first, then
    // refresh the markers, then select the tab and switch.
    sd->inventory_data.section_to_item_preview_count[Showroom::SECTION_TABLEWARE] =
        Showroom::count_section(*showroom_economy_definition(), sd->inventory_data, Showroom::SECTION_TABLEWARE);
  }
  screen_showroom_set_sections_preview_state();
  select_section_tab(HudId::Switch_Showroom_Sections, 2);
  m.popup_switch_to_screen(ScreenID::Showroom_Table_Edit, true, true, false);
}

void MainShowroom::on_screen_showroom_profile_panel_clicked() {
  Main& m = main();
  m.mhub_send({MHubMessageType::Button_Clicked, std::nullopt, std::string("Showroom_Profile"), {}});
  m.popup_open(PopupID::Change_Name, {}, {}, std::string());
}

void MainShowroom::on_screen_showroom_exit_clicked() {
  main().popup_switch_to_screen(ScreenID::Episode_Main, false, false, true);
}

void MainShowroom::screen_showroom_pin_clicked(int32_t category_id) {
  main().popup_open(PopupID::Showroom_Shop, Value(category_id), {}, std::string());
}

void MainShowroom::screen_showroom_reset_section_buttons(bool) {
  HudItem* item = HudItem::get(HudId::Switch_Showroom_Sections);
  if (!item) return;
  int index = 0;
  for (engine::Toggle* t : item->game_object().get_components_in_children<engine::Toggle>(true)) {
    const int tab = index++;
    // Tabs 1 and 2 are locked and put into the locked pose; tab 0 stays usable. The boolean
    // argument has no influence.
    if (tab != 1 && tab != 2) continue;
    t->set_interactable(false);
    sample_first(t->game_object().get_component<engine::ClipPlayer>(), "Button_Reset_Locked");
  }
}

// ---------------------------------------------------------------- shop popup

void MainShowroom::popup_showroom_shop_init_once() {
  Main& m = main();
  const auto i = static_cast<size_t>(PopupID::Showroom_Shop);
  engine::GameObject* canvas =
      i < m.main_vars_s.popup_canvases.size() ? m.main_vars_s.popup_canvases[i].get() : nullptr;
  // The menu is looked up on the popup's canvas and kept for later calls. If it is missing the
  // reference is empty, and filling the menu as well as preparing the popup test for that.
  ssv_ns.acc_menu = canvas ? canvas->get_component<Accessor_ScreenShowroom_Menu>() : nullptr;
  Accessor_ScreenShowroom_Menu* menu = ssv_ns.acc_menu.get();
  if (!menu) {
    engine::Log::error(std::string(TAG) + " error: the shop popup has no menu");
    return;
  }
  menu->bind();
  if (menu->tgl_inventory) {
    // The listeners read category and sub-category when they run and do not capture them. They are
    // attached once, yet switching between shop and inventory stays on whatever category the popup
    // was last opened for.
    menu->tgl_inventory->on_select_func.add_listener(
        [&m] { m.screen_showroom_populate_menu(false, m.ssv_ns.category_id, m.ssv_ns.sub_category_id, true); });
  }
  if (menu->tgl_shop) {
    menu->tgl_shop->on_select_func.add_listener(
        [&m] { m.screen_showroom_populate_menu(true, m.ssv_ns.category_id, m.ssv_ns.sub_category_id, true); });
  }
}

void MainShowroom::popup_showroom_shop_prepare(const Value& data) {
  Main& m = main();
  // Forgets the card chosen in an earlier visit. Otherwise the first click on the same card would
  // be taken for a second click and undo the choice.
  ssv_ns.selected_item_id = NOT_SELECTED;
  if (engine::Button* back = hud_button(HudId::Back)) {
    // The Back button outlives the popup and is prepared at each opening. Without the removal a
    // second opening would leave two listeners, and one click would close two popups.
    back->on_click.remove_all_listeners();
    back->on_click.add_listener([&m] {
      m.mhub_send({MHubMessageType::Button_Clicked, std::nullopt, std::string("Back"), {}});
      m.popup_close_top();
    });
  }
  Accessor_ScreenShowroom_Menu* menu = ssv_ns.acc_menu.get();
  if (menu) {
    // These selections are made without notification. The category is not known yet, and a
    // notified tab would fill the menu with the previous one.
    if (menu->tgl_grp_sub_categories) menu->tgl_grp_sub_categories->select(0, false);
    if (menu->tgl_grp_tabs && menu->tgl_shop) menu->tgl_grp_tabs->select(*menu->tgl_shop, false);
  }
  const Value* raw = &data;
  // A one-element array is unwrapped, so 12 and [12] open the same category. Other shapes fail the
  // integer test below, get logged and close the popup.
  if (data.is_array() && data.size() == 1) raw = &data[0];
  if (!raw->is_number_integer() || !menu) {
    engine::Log::error(std::string(TAG) + " error: the shop popup needs a category id, got " + raw->dump() +
                       "; it closes");
    m.popup_close_top();
    return;
  }
  const int32_t category_id = raw->get<int32_t>();
  // The shop side opens with all sub-categories and the list scrolled back. The zoom comes
  // afterwards and uses the pin of the same category; without such a pin the view stays where it
  // is.
  screen_showroom_populate_menu(true, category_id, Showroom::ALL_SUB_CATEGORY_ID, true);
  screen_showroom_zoom_to_pin(category_id);
}

void MainShowroom::popup_showroom_shop_closed() {
  // Back belongs to the popup only while it is open. Its listeners are taken off here so that a
  // later click does not close some other popup.
  if (engine::Button* back = hud_button(HudId::Back)) back->on_click.remove_all_listeners();
  showroom_draw_scene();
}

void MainShowroom::on_screen_showroom_menu_shop_clicked(int32_t category_id, int32_t sub_category_id) {
  screen_showroom_populate_menu(true, category_id, sub_category_id, true);
}

void MainShowroom::on_screen_showroom_menu_inventory_clicked(int32_t category_id, int32_t sub_category_id) {
  screen_showroom_populate_menu(false, category_id, sub_category_id, true);
}

std::vector<int32_t>* MainShowroom::showroom_displayed_items() {
  // Chooses the list that the scene shows and that placing changes. In scene mode the pointer
  // leads into the saved data, so a change through it is a change to the save; in trial mode it
  // leads to the copy. It is null when the chosen one does not exist, and it must not be kept over
  // a change of mode.
  if (ssv_ns.displayed_is_scene_items) {
    auto* sd = showroom_data();
    return sd ? &sd->scene_items : nullptr;
  }
  return ssv_ns.displayed_copy ? &*ssv_ns.displayed_copy : nullptr;
}

void MainShowroom::screen_showroom_populate_menu(bool is_shop, int32_t category_id, int32_t sub_category_id,
                                                 bool reset_scroll_pos) {
  // Stops a nested call. Selecting a sub-category button during the build can request this
  // function again, and a second pass would destroy the buttons and cards that the first one is
  // still creating.
  if (ssv_ns.populate_menu_in_progress) return;
  Data::ShowroomData* sd = showroom_data();
  Accessor_ScreenShowroom_Menu* menu = ssv_ns.acc_menu.get();
  if (!sd || !menu) return;
  ssv_ns.populate_menu_in_progress = true;
  const EconomyDefinition& ecd = *showroom_economy_definition();
  // Worked out before the fields below are overwritten. A different sub-category alone does not
  // count as a change: the button row is kept and only its markers are refreshed. The build
  // counter forces the row on the very first call, when the fields may happen to match.
  const bool changed =
      is_shop != ssv_ns.is_shop || category_id != ssv_ns.category_id || ssv_ns.sub_category_builds == 0;
  ssv_ns.is_shop = is_shop;
  ssv_ns.category_id = category_id;
  ssv_ns.sub_category_id = sub_category_id;
  if (!ecd.category(category_id)) showroom_warn_unknown(category_id, "category");
  // Opening the shop side stores the category's present count, which the pin's marker is later
  // judged by. The inventory side leaves the stored count as it is.
  if (is_shop) {
    sd->inventory_data.category_to_item_preview_count[category_id] =
        Showroom::count_category(ecd, sd->inventory_data, category_id);
  }
  if (menu->txt_sub_category_name) {
    menu->txt_sub_category_name->set_text(Showroom::menu_header(ecd, category_id, sub_category_id));
  }
  if (menu->tgl_grp_items) {
    // The group lets go of its toggles before their cards are destroyed, so that it does not hold
    // on to buttons of the previous list.
    menu->tgl_grp_items->deselect_all();
    menu->tgl_grp_items->clear();
  }
  ssv_ns.cards.clear();
  // The first child of the items root is kept and the rest removed. The sub-category root further
  // down is emptied completely.
  if (menu->tr_items_root) destroy_children(*menu->tr_items_root, 1);
  if (reset_scroll_pos && menu->scroll_items) {
    // The vertical position is set to 1 and the horizontal one is kept. Callers that want the list
    // to stay where it is pass false for reset_scroll_pos.
    menu->scroll_items->set_normalized_position({menu->scroll_items->normalized_position().x, 1});
  }
  if (changed && menu->tr_sub_categories_root) {
    if (menu->tgl_grp_sub_categories) {
      menu->tgl_grp_sub_categories->deselect_all();
      menu->tgl_grp_sub_categories->clear();
    }
    ssv_ns.sub_category_buttons.clear();
    destroy_children(*menu->tr_sub_categories_root, 0);
    ++ssv_ns.sub_category_builds;
    const auto buttons =
        Showroom::menu_sub_category_buttons(ecd, sd->inventory_data, category_id, sub_category_id, has_template);
    // One row centred in the root, the buttons 8 points apart.
    constexpr float GAP = 8;
    std::vector<engine::RectTransform*> row;
    float width = 0;
    for (const auto& b : buttons) {
      engine::GameObject* g = showroom_templates().instantiate(b.template_name, menu->tr_sub_categories_root.get(), {});
      if (!g) continue;
      g->set_name(b.sub_category.codename);
      if (auto* rt = g->get_component<engine::RectTransform>()) {
        // The gap is counted only between buttons. Three buttons of 100 points give 100 + 108 +
        // 108 = 316. A template that cannot be created is left out of the row and of the width.
        width += (row.empty() ? 0 : GAP) + rt->size_delta().x;
        row.push_back(rt);
      }
      screen_showroom_prepare_sub_category_button(*g, b.sub_category,
                                                  {b.sub_category, b.is_locked, false, b.is_selected});
    }
    // The buttons hang from the root's left edge.
    const auto* root_rt = menu->tr_sub_categories_root->game_object().get_component<engine::RectTransform>();
    // With a row of 316 in a root of 400 the first button starts at (400 - 316) / 2 = 42 and the
    // next ones at 150 and 258. A row wider than its root would get a negative start; it is held
    // at 0, so that it begins at the left edge and runs over on the right.
    float x = root_rt ? std::max(0.0f, (root_rt->size_delta().x - width) / 2) : 0;
    for (engine::RectTransform* rt : row) {
      rt->set_anchored_position({x, 0});
      x += rt->size_delta().x + GAP;
    }
  } else {
    for (const auto& ref : ssv_ns.sub_category_buttons) {
      if (auto* b = ref.get()) set_subcategory_previewed_state(*b);
    }
  }
  // A missing trial copy sends the display back to the saved scene. The player data was tested
  // above, so the list is present from here on and can be dereferenced in the next call.
  if (!showroom_displayed_items()) ssv_ns.displayed_is_scene_items = true;
  const Showroom::MenuCards built =
      Showroom::menu_cards(ecd, *sd, *showroom_displayed_items(), is_shop, category_id, sub_category_id);
  int32_t index = 0;
  for (const Showroom::Card& c : built.cards) {
    ScreenShowroomItemButtonInfo info{c.is_locked, false, c.is_selected, c.is_owned, c.item};
    // The remove card is built as not selected even if the rule wants it selected. Its selection
    // is made after the loop, when the other cards are in place.
    if (c.item.id == Showroom::REMOVE_CARD_ID) info.is_selected = false;
    engine::GameObject* g = screen_showroom_create_item(info, c.item);
    if (!g) continue;
    if (auto* rt = g->get_component<engine::RectTransform>()) {
      constexpr int32_t COLUMNS = 3;
      const float w = rt->size_delta().x + 12;
      const float h = rt->size_delta().y + 14;
      // Three columns centred on the root, filled row by row. Index 4 gives column 1 and row 1: x
      // is 0 and y is one and a half row heights down. The half puts the card's middle, not its
      // top edge, at the row's centre.
      rt->set_anchored_position(
          {(static_cast<float>(index % COLUMNS) - 1) * w, -static_cast<float>(index / COLUMNS) * h - h / 2});
    }
    // Counts created cards only. A card whose template failed was skipped above, so it leaves no
    // hole in the grid.
    ++index;
    screen_showroom_prepare_item(*g, info, c.item);
  }
  if (menu->tr_items_root) {
    if (auto* rt = menu->tr_items_root->game_object().get_component<engine::RectTransform>()) {
      // Rounds up to full rows: 7 cards give (7 + 2) / 3 = 3 rows and a height of 3 * 224 + 20 =
      // 692. The 224 is the row step used for placing when a card is 210 high, 210 + 14; a
      // template of another height needs this number changed with it.
      const int32_t rows = (index + 2) / 3;
      rt->set_size_delta({rt->size_delta().x, static_cast<float>(rows) * 224.0f + 20});
    }
  }
  if (built.remove_card_selected && !ssv_ns.cards.empty()) {
    // The remove card is expected at the front of the list, and its id is checked because its
    // creation may have failed and left another card there.
    if (auto* remove = ssv_ns.cards.front().get(); remove && remove->info.item.id == Showroom::REMOVE_CARD_ID) {
      remove->info.is_selected = true;
      screen_showroom_set_item_state(*remove);
    }
  }
  // Cleared after the last selection and before the scene is drawn. There is no return between
  // setting and clearing the flag; one added there would leave it set and block the menu for good.
  ssv_ns.populate_menu_in_progress = false;
  showroom_draw_scene();
}

void MainShowroom::screen_showroom_prepare_sub_category_button(engine::GameObject& object,
                                                               const EconomyDefinition::SubCategory& sub_category,
                                                               const ScreenShowroomSubCategoryButtonInfo& info) {
  Main& m = main();
  auto* button = object.get_component<Accessor_ScreenShowroom_Menu_SubCategoryButton>();
  // A template without the accessor gets one here. Binding follows in both cases, before the
  // label, toggle and button it provides are used.
  if (!button) button = object.add_component<Accessor_ScreenShowroom_Menu_SubCategoryButton>();
  button->bind();
  button->info = info;
  button->info.sub_category = sub_category;
  ssv_ns.sub_category_buttons.emplace_back(button);
  if (button->txt_label) button->txt_label->set_text(sub_category.name);
  if (button->tgl_btn) {
    if (auto* group = ssv_ns.acc_menu ? ssv_ns.acc_menu->tgl_grp_sub_categories.get() : nullptr) {
      group->add(*button->tgl_btn);
    }
    // Earlier runtime listeners are dropped first, so a toggle prepared twice still acts once per
    // click.
    button->tgl_btn->remove_runtime_listeners();
    const int32_t category_id = sub_category.category_id;
    const int32_t sub_id = sub_category.id;
    // Captured by value, unlike in the popup's tab listeners. It cannot go stale, because a change
    // between shop and inventory rebuilds the whole row.
    const bool shop = ssv_ns.is_shop;
    button->tgl_btn->add_runtime_listener(
        shop ? "on_screen_showroom_menu_shop_clicked" : "on_screen_showroom_menu_inventory_clicked",
        [&m, shop, category_id, sub_id] {
          if (shop) {
            m.on_screen_showroom_menu_shop_clicked(category_id, sub_id);
          } else {
            m.on_screen_showroom_menu_inventory_clicked(category_id, sub_id);
          }
        });
  }
  if (button->btn) button->btn->set_interactable(!info.is_locked);
  // Comes last because it may select the toggle, which has to be in its group with its listener
  // attached by then.
  screen_showroom_set_sub_category_state(*button);
}

engine::GameObject* MainShowroom::screen_showroom_create_item(const ScreenShowroomItemButtonInfo& info,
                                                              const EconomyDefinition::Item&) {
  Accessor_ScreenShowroom_Menu* menu = ssv_ns.acc_menu.get();
  if (!menu || !menu->tr_items_root) return nullptr;
  // The template depends on the lock state, so a card that becomes unlocked needs a new object,
  // not just a new pose. The object is named after the item's id.
  const std::string& name = info.is_locked ? menu->item_locked_template : menu->item_template;
  engine::GameObject* g = showroom_templates().instantiate(name, menu->tr_items_root.get(), {});
  if (!g) {
    engine::Log::error(std::string(TAG) + " error: no card template " + name);
    return nullptr;
  }
  g->set_name(std::to_string(info.item.id));
  return g;
}

void MainShowroom::screen_showroom_prepare_item(engine::GameObject& object, const ScreenShowroomItemButtonInfo& info,
                                                const EconomyDefinition::Item& item) {
  Main& m = main();
  auto* card = object.get_component<Accessor_ScreenShowroom_Menu_Item>();
  if (!card) card = object.add_component<Accessor_ScreenShowroom_Menu_Item>();
  card->bind();
  card->info = info;
  card->info.item = item;
  ssv_ns.cards.emplace_back(card);
  if (card->btn_select) {
    if (auto* group = ssv_ns.acc_menu ? ssv_ns.acc_menu->tgl_grp_items.get() : nullptr) group->add(*card->btn_select);
    // The listeners hold a reference that turns empty when the card is destroyed, and test it
    // before use. Refilling the menu destroys the cards, so a plain pointer could outlive its
    // card.
    engine::Ref<Accessor_ScreenShowroom_Menu_Item> ref(card);
    card->btn_select->on_select_func.add_listener([&m, ref] {
      if (auto* c = ref.get()) m.screen_showroom_item_selected(*c);
    });
  }
  if (card->btn_purchase) {
    engine::Ref<Accessor_ScreenShowroom_Menu_Item> ref(card);
    card->btn_purchase->on_click.add_listener([&m, ref] {
      if (auto* c = ref.get()) m.screen_showroom_buy_item_clicked(*c);
    });
  }
  if (card->img) showroom_set_item_sprite(*card->img, item);
  // Must follow the group and the listener above: for a card marked as selected this call selects
  // the toggle, and the listener then places the item.
  screen_showroom_set_item_state(*card);
  for (const auto& t : card->txt_titles) {
    if (t) t->set_text(item.name);
  }
  // The price is preceded by an inline sprite tag, so the text field draws the money icon in front
  // of the number.
  if (card->txt_cost) card->txt_cost->set_text("<sprite name=\"Money\">" + std::to_string(item.price));
}

bool MainShowroom::showroom_card_can_click(const Accessor_ScreenShowroom_Menu_Item& card) const {
  // A card without that component can always be clicked. Selecting and buying share this test, so
  // both are held back under the same condition.
  return !card.fsr || card.fsr->can_click();
}

// ---------------------------------------------------------------- buying

void MainShowroom::screen_showroom_buy_item_clicked(Accessor_ScreenShowroom_Menu_Item& card) {
  Main& m = main();
  if (!showroom_card_can_click(card) || !m.ds.data) return;
  // The item is copied before other calls run, so the price tested and the price charged are the
  // same.
  const EconomyDefinition::Item item = card.info.item;
  // Ids of 0 and below are not goods and cannot be bought.
  if (item.id <= 0) return;
  // Exactly enough money passes: a price of 500 with 500 in hand goes on to the purchase. With 499
  // the shop is closed first and the notice opened in its place, not on top of it.
  if (item.price > m.ds.data->get_currency_amount(GameCurrency::Money)) {
    m.popup_close_top();
    m.popup_open(PopupID::Meta_Not_Enough_Money, {}, {}, std::string());
    return;
  }
  // The purchase id is the base value for showroom items plus the item's id, so each item has its
  // own id in the spending records. The bare item id goes along as the last argument.
  purchase_single(static_cast<int32_t>(PurchaseSource::Popup_Showroom_Shop),
                  static_cast<int32_t>(PurchaseId::ShowroomItem) + item.id, static_cast<int32_t>(GameCurrency::Money),
                  item.price, static_cast<int32_t>(GameVirtualItem::Showroom_Item), 1, item.id);
  // A paid item is owned for good: recorded once and written at once.
  if (auto* sd = showroom_data(); sd && !Showroom::contains(sd->inventory_data.owned_items, item.id)) {
    sd->inventory_data.owned_items.push_back(item.id);
  }
  m.ds.save(true);
  m.main_sound_play_sfx(SoundID::Meta_Showroom_Purchase, -1, 0.01f);
  // The selected mark is cleared on the cards before it is set on the bought one, so one card
  // carries it when the state is applied.
  for (const auto& ref : ssv_ns.cards) {
    if (auto* c = ref.get()) c->info.is_selected = false;
  }
  card.info.is_selected = true;
  card.info.is_owned = true;
  // Resets the memory of the last chosen card. The selection that follows concerns the same item,
  // and with the old id it would be taken for a second click and undo the placing.
  ssv_ns.selected_item_id = -1;
  // Read before the state is applied, since applying it selects the toggle. Read afterwards, it
  // would be true for a card that was not selected before, and the item would be placed twice.
  const bool was_selected = card.btn_select && card.btn_select->selected;
  screen_showroom_set_item_state(card);
  // The previewed card stays selected, so its toggle would not run the selection
  // again: run it here so the bought item is placed.
  if (was_selected) screen_showroom_item_selected(card);
  m.analytics_message_showroom_action(item.id, 1);
  m.mhub_send({MHubMessageType::Button_Clicked, std::string("Showroom_Shop_Item_Buy"), std::to_string(item.id), {}});
}

void MainShowroom::purchase_single(int32_t p_source, int32_t p_id, int32_t currency, int32_t currency_amount,
                                   int32_t vi, int32_t item_amount, int32_t id) {
  Main& m = main();
  if (!m.ds.data) return;
  const auto game_currency = static_cast<GameCurrency>(currency);
  const auto game_vi = static_cast<GameVirtualItem>(vi);
  // Lives until the function returns and covers the deduction as well as the delivery of the item,
  // so the two belong to one stretch of changes to the data.
  Datastore::WriteHold hold(m.ds);
  m.ds.data->dec_currency_amount(game_currency, currency_amount);
  m.analytics_message_spend_start(game_currency, currency_amount, p_id, 1, 1, static_cast<PurchaseSource>(p_source),
                                  RewardId::NONE);
  std::string vi_name;
  // The configuration maps names to values and the pack needs the name, so the map is searched
  // backwards. If several names share the value the last one stays; if none has it the name is
  // empty.
  for (const auto& [name, value] : m.main_vars_ns.config_virtual_item_to_game_virtual_item_mapping) {
    if (value == game_vi) vi_name = name;
  }
  std::string currency_name;
  for (const auto& [name, value] : m.main_vars_ns.config_currency_to_game_currency_mapping) {
    if (value == game_currency) currency_name = name;
  }
  Value pack_item{{"type", "virtual_item"},
                  {"virtual_item_type", vi_name},
                  {"currency_type", currency_name},
                  {"amount", item_amount}};
  // An id of -1 means that the item needs none, and the field is left out. Showroom items pass
  // their id, which tells the pack which piece to hand over.
  if (id != -1) pack_item["id"] = id;
  // The order is fixed: the spending is opened for the analytics, the pack is executed, the
  // message goes out and only then is the spending closed. The HUD's amounts are refreshed at the
  // end, when money and items have their final values.
  m.main_spend_pack_item_execute(pack_item, game_currency, true, false, false);
  m.spend_send_mhub_message(true, false);
  m.analytics_message_spend_end(true, 0, "", "");
  MonitorAndDisplayValues::refresh_all();
}

// ---------------------------------------------------------------- room and table editing

void MainShowroom::showroom_ensure_pin_set(bool room) {
  Main& m = main();
  auto& de = room ? ssv_ns.de_room : ssv_ns.de_table;
  // The set is made once per edit screen. This check lets both the initialisation and each opening
  // call the function, so a set that could not be created earlier gets another try.
  if (de.go_decoration_select) return;
  engine::GameObject* g = showroom_templates().instantiate(room ? PIN_SET_ROOM : PIN_SET_TABLE, nullptr, {});
  if (!g) {
    engine::Log::error(std::string(TAG) + " error: no pin set " + (room ? PIN_SET_ROOM : PIN_SET_TABLE));
    return;
  }
  if (auto* anim = g->get_component<engine::ClipPlayer>(); anim && anim->has("Button_Edit_Close")) {
    // Puts the new pins into the final pose of the closing clip, so they start closed and the
    // opening clip has something to open from.
    Util::anim_sample_one(*anim, "Button_Edit_Close");
  }
  engine::GameObject* canvas = screen_object(m, ScreenID::Showroom);
  engine::Transform* parent = canvas ? &canvas->transform() : nullptr;
  if (canvas) {
    // The pins hang under the Zoom node when there is one, so that they move and scale with the
    // picture. Otherwise they go to the canvas, and without a canvas they stay unparented.
    if (engine::GameObject* zoom = canvas->find_child("Root/Assets/Zoom")) parent = &zoom->transform();
  }
  if (parent) g->transform().set_parent(parent, false);
  de.go_decoration_select = g;
}

engine::Task MainShowroom::screen_showroom_room_edit_init_once() {
  showroom_ensure_pin_set(true);
  co_return;
}

engine::Task MainShowroom::screen_showroom_table_edit_init_once() {
  showroom_ensure_pin_set(false);
  co_return;
}

void MainShowroom::showroom_zoom(float scale, engine::Vec3 position, const char* curve) {
  engine::Transform* zoom = ssv_ns.acc ? ssv_ns.acc->tr_zoom_root.get() : nullptr;
  if (!zoom) return;
  auto seq = engine::tweens::sequence();
  auto s = engine::tweens::scale(*zoom, scale, ZOOM_SECONDS);
  auto p = engine::tweens::move_local(*zoom, position, ZOOM_SECONDS);
  // An unknown curve name leaves both tweens with their default easing, and the zoom still runs.
  if (const auto* c = Util::get_named_curve(curve)) {
    s->set_ease(*c);
    p->set_ease(*c);
  }
  // Both tweens are inserted at time 0 and so run side by side over the same duration. The shared
  // id is what the waiting task and the table screen's kill refer to.
  seq->insert(0, s).insert(0, p);
  seq->set_id(TWEEN_ID);
}

// Looks at the tween id once per frame and returns at once when nothing with that id is running,
// as when there was no zoom root to move.
engine::Task MainShowroom::showroom_wait_for_zoom() {
  while (engine::tweens::is_tweening(TWEEN_ID)) co_await engine::next_frame();
}

engine::Task MainShowroom::screen_showroom_room_edit_opened() {
  Main& m = main();
  ssv_ns.button_index = 1;
  select_section_tab(HudId::Switch_Showroom_Sections, 1);
  ssv_ns.de_current = ssv_ns.de_room;
  showroom_ensure_pin_set(true);
  // de_current is a copy of the room's entry. It is taken again here because the call above may
  // just have created the pin set; the copy made before it would still be empty.
  ssv_ns.de_current = ssv_ns.de_room;
  if (ssv_ns.de_table.go_decoration_select) ssv_ns.de_table.go_decoration_select->set_active(false);
  if (ssv_ns.de_room.go_decoration_select) ssv_ns.de_room.go_decoration_select->set_active(true);
  if (engine::Transform* zoom = ssv_ns.acc ? ssv_ns.acc->tr_zoom_root.get() : nullptr) {
    const auto s = zoom->local_scale();
    const auto p = zoom->local_position();
    // The zoom is skipped when the view already stands at scale 1 in the origin. While mtv_ns
    // reports that it is executing, the zoom runs in any case, as the position read now may not be
    // the final one.
    if (s.x != 1 || p.x != 0 || p.y != 0 || m.mtv_ns.is_executing) {
      showroom_zoom(1, {0, 0, 0}, "Camera_Zoom_Out");
      auto wait = showroom_wait_for_zoom();
      co_await wait;
    }
  }
  auto common = screen_showroom_common_opened();
  co_await common;
}

engine::Task MainShowroom::screen_showroom_table_edit_opened() {
  Main& m = main();
  ssv_ns.button_index = 2;
  select_section_tab(HudId::Switch_Showroom_Sections, 2);
  // Stops a zoom that is still running before the position is read below, so the table's own zoom
  // starts from a view at rest.
  engine::tweens::kill(TWEEN_ID, false);
  showroom_ensure_pin_set(false);
  ssv_ns.de_current = ssv_ns.de_table;
  if (ssv_ns.de_room.go_decoration_select) ssv_ns.de_room.go_decoration_select->set_active(false);
  if (ssv_ns.de_table.go_decoration_select) ssv_ns.de_table.go_decoration_select->set_active(true);
  if (engine::Transform* zoom = ssv_ns.acc ? ssv_ns.acc->tr_zoom_root.get() : nullptr) {
    const float assets_x = ssv_ns.acc->tr_assets_root ? ssv_ns.acc->tr_assets_root->local_scale().x : 1.0f;
    // The offset is scaled with the assets root. If that root is shown at 0.5, the view moves half
    // of TABLE_OFFSET and still centres on the same place. Without the root a factor of 1 is used.
    const engine::Vec3 target{TABLE_OFFSET * assets_x, 0, 0};
    const auto s = zoom->local_scale();
    const auto p = zoom->local_position();
    if (s.x != TABLE_ZOOM || p.x != target.x || p.y != target.y || m.mtv_ns.is_executing) {
      showroom_zoom(TABLE_ZOOM, target, "Camera_Zoom_In");
      auto wait = showroom_wait_for_zoom();
      co_await wait;
    }
  }
  auto common = screen_showroom_common_opened();
  co_await common;
}

void MainShowroom::screen_showroom_room_edit_on_focus() {
  // Getting the focus runs the same steps as opening. They wait for frames, which a plain function
  // cannot do, so they are started as a task with Main as its owner. This is also what opens the
  // pins again after a pin click has closed them.
  engine::Engine::current().scheduler().start(screen_showroom_room_edit_opened(), &main(),
                                              "screen_showroom_room_edit_opened");
}

void MainShowroom::screen_showroom_table_edit_on_focus() {
  engine::Engine::current().scheduler().start(screen_showroom_table_edit_opened(), &main(),
                                              "screen_showroom_table_edit_opened");
}

engine::Task MainShowroom::screen_showroom_common_opened() {
  // The pins are chosen, marked and wired before the opening clip starts, so that the clip shows
  // the current set. A player that is already busy is left alone and not restarted.
  screen_showroom_common_decoration_selection_prepare_buttons(true);
  if (engine::GameObject* set = ssv_ns.de_current.go_decoration_select.get()) {
    if (auto* anim = set->get_component<engine::ClipPlayer>();
        anim && !anim->is_playing() && anim->has("Button_Edit_Open")) {
      anim->play("Button_Edit_Open");
    }
  }
  co_await engine::next_frame();
}

engine::Task MainShowroom::screen_showroom_common_finit() {
  if (engine::GameObject* set = ssv_ns.de_current.go_decoration_select.get()) {
    if (auto* anim = set->get_component<engine::ClipPlayer>(); anim && anim->has("Button_Edit_Close")) {
      // Starts the closing clip and ends without waiting for it, so leaving the screen is not
      // delayed by the clip's length.
      anim->play("Button_Edit_Close");
    }
  }
  co_return;
}

void MainShowroom::screen_showroom_edit_back_clicked() {
  // Back acts by invoking the Exit button's listeners, so both ways out run the same code,
  // including its check of the active screen.
  if (engine::Button* exit = hud_button(HudId::Exit)) exit->on_click.invoke();
}

void MainShowroom::screen_showroom_common_decoration_selection_prepare_buttons(bool should_attach_listeners) {
  engine::GameObject* set = ssv_ns.de_current.go_decoration_select.get();
  const auto* sd = showroom_data();
  if (!set || !sd) return;
  // The pins are hidden first and then shown one by one for the unlocked categories. A pin whose
  // category is not unlocked thus stays hidden without a test of its own.
  for (size_t k = 0; k < set->child_count(); ++k) {
    if (engine::GameObject* c = set->child(k)) c->set_active(false);
  }
  const EconomyDefinition& ecd = *showroom_economy_definition();
  for (const int32_t id : sd->inventory_data.unlocked_categories) {
    // The pin is found by name, the prefix followed by the category id. An unlocked category that
    // has no pin in this set, for example one that belongs to the other edit screen, is passed
    // over.
    engine::GameObject* pin_object = set->find_child(PIN_PREFIX + std::to_string(id));
    if (!pin_object) continue;
    pin_object->set_active(true);
    const bool on = Showroom::stored_marker_on(sd->inventory_data.category_to_item_preview_count, id,
                                               Showroom::count_category(ecd, sd->inventory_data, id));
    showroom_apply_marker(pin_object->get_component<engine::ClipPlayer>(), on, false);
    const auto* category = ecd.category(id);
    // For a category the catalogue does not know, the sprite name is the bare prefix. The pin
    // itself is still shown.
    const std::string icon = Showroom::ICON_PREFIX + (category ? category->codename : std::string());
    for (const char* path : {"Root/Root2/Button/Content/Icon", "Root/Root2/Button/Content/IconShadow"}) {
      if (engine::GameObject* g = pin_object->find_child(path)) {
        if (auto* image = g->get_component<engine::UiImage>()) image->sprite = icon;
      }
    }
    if (should_attach_listeners) {
      engine::GameObject* b = pin_object->find_child("Root/Root2/Button");
      if (auto* button = b ? b->get_component<engine::Button>() : nullptr) {
        screen_showroom_common_decoration_selection_add_button_clicked_listener(
            *button, id, pin_object->get_component<Accessor_Pin>());
      }
    }
  }
}

void MainShowroom::screen_showroom_common_decoration_selection_add_button_clicked_listener(engine::Button& button,
                                                                                           int32_t category_id,
                                                                                           Accessor_Pin* pin) {
  Main& m = main();
  // The buttons are prepared at every opening and focus. Without the removal the listeners would
  // pile up and one click would open the shop several times.
  button.on_click.remove_all_listeners();
  engine::Ref<Accessor_Pin> ref(pin);
  button.on_click.add_listener([&m, category_id, ref] {
    m.screen_showroom_common_decoration_selection_button_clicked_handler(category_id, ref.get());
  });
}

void MainShowroom::screen_showroom_common_decoration_selection_button_clicked_handler(int32_t category_id,
                                                                                      Accessor_Pin*) {
  // The pins are closed before the shop is requested. The category id is the popup's data; the
  // zoom to the pin happens when the popup prepares itself.
  if (engine::GameObject* set = ssv_ns.de_current.go_decoration_select.get()) {
    if (auto* anim = set->get_component<engine::ClipPlayer>(); anim && anim->has("Button_Edit_Close")) {
      anim->play("Button_Edit_Close");
    }
  }
  main().popup_open(PopupID::Showroom_Shop, Value(category_id), {}, std::string());
}

void MainShowroom::screen_showroom_zoom_to_pin(int32_t category_id) {
  engine::GameObject* set = ssv_ns.de_current.go_decoration_select.get();
  engine::GameObject* g = set ? set->find_child(PIN_PREFIX + std::to_string(category_id)) : nullptr;
  const auto* pin = g ? g->get_component<Accessor_Pin>() : nullptr;
  engine::Transform* zoom = ssv_ns.acc ? ssv_ns.acc->tr_zoom_root.get() : nullptr;
  // Without a pin of this category or without a zoom root the view does not move. This is also the
  // case when the shop was opened while no pin set was current.
  if (!pin || !zoom) return;
  const auto s = zoom->local_scale();
  const auto p = zoom->local_position();
  // A view that already matches the pin is left alone, which saves a tween that would move
  // nothing.
  if (s.x == pin->zoom_factor && p.x == pin->zoom_delta.x && p.y == pin->zoom_delta.y) return;
  showroom_zoom(pin->zoom_factor, {pin->zoom_delta.x, pin->zoom_delta.y, 0}, "Camera_Zoom_In");
}

void MainShowroom::screen_showroom_item_selected(Accessor_ScreenShowroom_Menu_Item& card) {
  Main& m = main();
  Data::ShowroomData* sd = showroom_data();
  if (!sd || !showroom_card_can_click(card)) return;
  const EconomyDefinition& ecd = *showroom_economy_definition();
  const EconomyDefinition::Item item = card.info.item;
  const int32_t i = item.id;
  engine::Log::info("screen_showroom_item_selected: " + item.name);
  // The rival has to be looked up before the item is placed, because placing changes the list it
  // is searched in. It is searched in the saved scene, not in a trial copy.
  const std::optional<int32_t> rival = Showroom::find_rival(ecd, sd->scene_items, item);
  const auto* rival_item = rival ? ecd.item(*rival) : nullptr;
  const bool same_sub = rival_item && rival_item->sub_category_id == item.sub_category_id;
  enum class FollowUp { None, RemoveCard, Rival };
  FollowUp follow_up = FollowUp::None;
  // A second click on the card chosen last asks for the choice to be undone. Reselections made
  // while the menu is being filled do not count as clicks. With a rival in the saved scene the
  // choice goes back to it; without one, and in a removable category, it goes to the remove card.
  if (i == ssv_ns.selected_item_id && i != Showroom::REMOVE_CARD_ID && !ssv_ns.populate_menu_in_progress) {
    const auto* category = ecd.category(item.category_id);
    if (!rival) {
      follow_up = category && category->removable ? FollowUp::RemoveCard : FollowUp::None;
    } else {
      follow_up = FollowUp::Rival;
    }
  }
  // Owned items and the remove card change the saved scene itself. Any other item goes into a
  // fresh copy of it: trying item 31 and then 32 starts from the saved scene both times, so 31
  // does not linger and neither reaches the save.
  if (Showroom::contains(sd->inventory_data.owned_items, i) || i == Showroom::REMOVE_CARD_ID) {
    ssv_ns.displayed_is_scene_items = true;
    ssv_ns.displayed_copy.reset();
    m.analytics_message_showroom_action(i, 2);
  } else {
    ssv_ns.displayed_is_scene_items = false;
    ssv_ns.displayed_copy = sd->scene_items;
    m.analytics_message_showroom_action(i, 0);
  }
  // The loop's range expression does the placing. The body merely reports one action per item that
  // had to give way, so removing the loop as mere reporting would also stop items from being
  // placed.
  for (const int32_t removed [[maybe_unused]] : Showroom::place(ecd, *showroom_displayed_items(), item)) {
    m.analytics_message_showroom_action(i, 3);
  }
  // Kept free of duplicates, and updated before the marker is refreshed on the next line, which
  // reads this list.
  if (!Showroom::contains(sd->inventory_data.previewed_items, i)) sd->inventory_data.previewed_items.push_back(i);
  set_item_previewed_state(card);
  m.ds.save(false);
  // Set after the comparison above has used the old value. Setting it earlier would turn every
  // first click into a second one.
  ssv_ns.selected_item_id = i;
  if (follow_up == FollowUp::RemoveCard) {
    // Forgets the card, so that the next click on it counts as a first one again. Index 0 is
    // passed because the remove card stands at the front of the list.
    ssv_ns.selected_item_id = -1;
    engine::Engine::current().scheduler().start(screen_showroom_revert_selection_co(0), &m,
                                                "showroom_revert_selection");
  } else if (follow_up == FollowUp::Rival) {
    // The fallback if the rival has no card in the current list: the first card when both items
    // share a sub-category, otherwise -2, which clears the selection. If the rival's card is
    // found, say as the third toggle, the index becomes 2.
    int32_t index = same_sub ? 0 : -2;
    if (auto* group = ssv_ns.acc_menu ? ssv_ns.acc_menu->tgl_grp_items.get() : nullptr) {
      for (size_t k = 0; k < group->toggle_buttons.size(); ++k) {
        auto* t = group->toggle_buttons[k].get();
        // The toggle sits somewhere below its card, so the card is looked for among its parents.
        // An emptied reference or a toggle without a card is passed over.
        auto* c = t ? t->game_object().get_component_in_parent<Accessor_ScreenShowroom_Menu_Item>() : nullptr;
        if (c && c->info.item.id == *rival) {
          index = static_cast<int32_t>(k);
          break;
        }
      }
    }
    engine::Engine::current().scheduler().start(screen_showroom_revert_selection_co(index), &m,
                                                "showroom_revert_selection");
  }
  showroom_draw_scene();
}

engine::Task MainShowroom::screen_showroom_revert_selection_co(int32_t revert_index) {
  // Waits a frame so that the click which started this is finished before the selection changes
  // again. The group is looked up after the wait, because the menu may be gone by then.
  co_await engine::next_frame();
  auto* group = ssv_ns.acc_menu ? ssv_ns.acc_menu->tgl_grp_items.get() : nullptr;
  if (!group) co_return;
  if (revert_index <= -2) {
    group->deselect_all();
  } else {
    // Selects with notification, so the handler for the chosen card runs and the displayed items
    // follow the selection. Indexes from 0 up name a toggle; -2 and below clear the selection.
    group->select(revert_index, true);
  }
}

// ---------------------------------------------------------------- the scene

void MainShowroom::showroom_draw_scene() {
  engine::GameObject* spots = ssv_ns.acc ? ssv_ns.acc->go_spots.get() : nullptr;
  const auto* sd = showroom_data();
  if (!spots || !sd) return;
  const EconomyDefinition& ecd = *showroom_economy_definition();
  const std::vector<int32_t>* shown = showroom_displayed_items();
  // With player data present but no trial copy to show, the saved scene is drawn.
  if (!shown) shown = &sd->scene_items;
  for (size_t k = 0; k < spots->child_count(); ++k) {
    engine::GameObject* spot = spots->child(k);
    if (!spot) continue;
    auto* image = spot->get_component<engine::UiImage>();
    const std::string& name = spot->name();
    // The number after the five characters of Spot_ is the category: Spot_12 gives 12. Other names
    // give 0, and so does a suffix that is not a number.
    const int32_t category_id = name.starts_with("Spot_") ? std::atoi(name.c_str() + 5) : 0;
    const EconomyDefinition::Item* item = nullptr;
    // The search goes through to the end, so if two displayed items share a category the later one
    // is drawn. Ids of 0 and below and ids unknown to the catalogue do not count.
    for (const int32_t id : *shown) {
      const auto* candidate = id > 0 ? ecd.item(id) : nullptr;
      if (candidate && candidate->category_id == category_id) item = candidate;
    }
    // A spot without an item is hidden, so its last picture does not stay behind after the item is
    // removed.
    spot->set_active(item != nullptr);
    if (item && image) showroom_set_item_sprite(*image, *item);
  }
}

// Describes the showroom as data for a caller outside the UI: what is open, what is selected and
// where things can be clicked. Positions are world positions read at the moment of the call, so
// they hold only until the next layout, scroll or zoom.
Value MainShowroom::showroom_state_json() {
  Main& m = main();
  Value out = Value::object();
  const auto* sd = showroom_data();
  out["section"] = ssv_ns.button_index;
  out["category"] = ssv_ns.category_id;
  out["sub_category"] = ssv_ns.sub_category_id;
  bool shop_open = false;
  for (const auto& p : m.pv_ns.open_popups) shop_open = shop_open || p.popup_id == PopupID::Showroom_Shop;
  // The side of the menu is reported only while the popup is among the open ones, otherwise null.
  // is_shop keeps its last value after closing and would mislead on its own.
  out["shop"] = shop_open ? Value(ssv_ns.is_shop ? "shop" : "inventory") : Value(nullptr);
  Value cards = Value::array();
  for (size_t k = 0; k < ssv_ns.cards.size(); ++k) {
    const auto* c = ssv_ns.cards[k].get();
    if (!c) continue;
    const engine::Vec3 at = c->transform().position();
    // A card without a purchase button reports its own position for buying, so the field is
    // present for each card.
    const engine::Vec3 buy = c->btn_purchase ? c->btn_purchase->transform().position() : at;
    cards.push_back({{"id", c->info.item.id},
                     {"state", Showroom::card_state_clip(c->info.item, c->info.is_locked, c->info.is_owned)},
                     {"selected", c->btn_select && c->btn_select->selected},
                     {"at", {at.x, at.y}},
                     {"buy", {buy.x, buy.y}}});
  }
  out["cards"] = cards;
  Value subs = Value::array();
  for (const auto& ref : ssv_ns.sub_category_buttons) {
    if (const auto* b = ref.get()) {
      const engine::Vec3 at = b->transform().position();
      subs.push_back({{"id", b->info.sub_category.id}, {"at", {at.x, at.y}}});
    }
  }
  out["sub_categories"] = subs;
  Value pins = Value::object();
  // Pins are listed only while their set is visible, and hidden ones are left out. What is listed
  // can therefore be seen on the screen.
  if (engine::GameObject* set = ssv_ns.de_current.go_decoration_select.get(); set && set->active_in_hierarchy()) {
    for (size_t k = 0; k < set->child_count(); ++k) {
      engine::GameObject* pin = set->child(k);
      if (!pin || !pin->active_self()) continue;
      engine::GameObject* b = pin->find_child("Root/Root2/Button");
      const engine::Vec3 at = (b ? b : pin)->transform().position();
      // The key is the pin's name without the prefix, which is the category id as text. The
      // position is that of the inner button if there is one, otherwise that of the pin.
      pins[pin->name().substr(std::string_view(PIN_PREFIX).size())] = {at.x, at.y};
    }
  }
  out["pins"] = pins;
  Value toggles = Value::array();
  if (HudItem* item = HudItem::get(HudId::Switch_Showroom_Sections)) {
    for (engine::Toggle* t : item->game_object().get_components_in_children<engine::Toggle>(true)) {
      const engine::Vec3 at = t->transform().position();
      toggles.push_back({at.x, at.y});
    }
  }
  out["section_toggles"] = toggles;
  out["scene_items"] = sd ? Value(sd->scene_items) : Value::array();
  const auto* shown = const_cast<MainShowroom*>(this)->showroom_displayed_items();
  out["displayed_items"] = shown ? Value(*shown) : Value(nullptr);
  out["owned"] = sd ? Value(sd->inventory_data.owned_items) : Value::array();
  out["money"] = m.ds.data ? m.ds.data->get_currency_amount(GameCurrency::Money) : 0;
  return out;
}

// ---------------------------------------------------------------- by name

namespace {

template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainShowroom::*fn)(A...)) {
  // The return and argument types are deduced from the member function, so the registered
  // signature follows the declaration. The member pointer is captured by value, since the stored
  // function is used long after this call.
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

engine::Task done() { co_return; }

}  // namespace

void MainShowroom::register_showroom_calls(CallRegistry<Main>& calls) {
  using C = MainShowroom;
  for (const char* step :
       {"screen_showroom_init_once", "screen_showroom_init", "screen_showroom_opened", "screen_showroom_finit",
        "screen_showroom_back_clicked", "screen_showroom_room_edit_init", "screen_showroom_table_edit_init"}) {
    // These steps have nothing to do but are still registered. A caller that looks one up and
    // awaits it gets a task that ends at once.
    calls.add_function<engine::Task>(step, std::function<engine::Task(Main&)>([](Main&) { return done(); }));
  }
  add_call(calls, "screen_showroom_room_edit_init_once", &C::screen_showroom_room_edit_init_once);
  add_call(calls, "screen_showroom_table_edit_init_once", &C::screen_showroom_table_edit_init_once);
  add_call(calls, "screen_showroom_room_edit_opened", &C::screen_showroom_room_edit_opened);
  add_call(calls, "screen_showroom_table_edit_opened", &C::screen_showroom_table_edit_opened);
  add_call(calls, "screen_showroom_room_edit_on_focus", &C::screen_showroom_room_edit_on_focus);
  add_call(calls, "screen_showroom_table_edit_on_focus", &C::screen_showroom_table_edit_on_focus);
  // Both edit screens share the same closing step and, below, the same Back handler. They can,
  // because both work on de_current or on the Exit button and not on a particular screen.
  add_call(calls, "screen_showroom_room_edit_finit", &C::screen_showroom_common_finit);
  add_call(calls, "screen_showroom_table_edit_finit", &C::screen_showroom_common_finit);
  add_call(calls, "screen_showroom_room_edit_back_clicked", &C::screen_showroom_edit_back_clicked);
  add_call(calls, "screen_showroom_table_edit_back_clicked", &C::screen_showroom_edit_back_clicked);
  add_call(calls, "on_screen_meta_showroom_clicked", &C::on_screen_meta_showroom_clicked);
  add_call(calls, "on_screen_showroom_main_clicked", &C::on_screen_showroom_main_clicked);
  add_call(calls, "on_screen_showroom_room_clicked", &C::on_screen_showroom_room_clicked);
  add_call(calls, "on_screen_showroom_table_clicked", &C::on_screen_showroom_table_clicked);
  add_call(calls, "on_screen_showroom_profile_panel_clicked", &C::on_screen_showroom_profile_panel_clicked);
  add_call(calls, "on_screen_showroom_exit_clicked", &C::on_screen_showroom_exit_clicked);
  add_call(calls, "popup_showroom_shop_init_once", &C::popup_showroom_shop_init_once);
  // Registered by hand because the method takes its argument as a const reference. Through
  // add_call the signature would become that reference type, while here the name is registered
  // with a plain Value.
  calls.add_function<void, Value>(
      "popup_showroom_shop_prepare",
      std::function<void(Main&, Value)>([](Main& m, Value v) { m.popup_showroom_shop_prepare(v); }));
  add_call(calls, "popup_showroom_shop_closed", &C::popup_showroom_shop_closed);
}

}  // namespace Tovu
