/*
 * Maps the next or active screen to a tab index each frame and switches that tab on in the
 * ToggleGroup of a HUD item. tab_for decides the index, select_in_item finds the item's group, and
 * select does the switch; -1, a missing item or a missing group ends the chain quietly.
 */
#include "shell/bottom_hud_helpers.h"

#include <vector>

#include "core/screen_id.h"
#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "shell/hud_item.h"

namespace Tovu {

bool select(engine::ToggleGroup& group, int index, bool invoke_func) {
  std::vector<engine::Toggle*> tabs;
  // Inactive tabs count too, so hiding one does not shift the indexes; toggles of a nested group
  // are left out.
  for (engine::Toggle* t : group.game_object().get_components_in_children<engine::Toggle>(true)) {
    if (t->group() == &group) tabs.push_back(t);
  }
  if (index < 0 || index >= static_cast<int>(tabs.size())) return false;
  engine::Toggle& tab = *tabs[static_cast<size_t>(index)];
  if (tab.is_on() || !tab.is_interactable()) return false;
  tab.set_is_on(true, invoke_func);
  return true;
}

namespace {

// A hook that has not been set reads as ScreenID::None.
ScreenID next_screen() { return HudItem::screens.next_screen_id ? HudItem::screens.next_screen_id() : ScreenID::None; }
ScreenID active_screen() {
  return HudItem::screens.active_screen_id ? HudItem::screens.active_screen_id() : ScreenID::None;
}

void select_in_item(HudId id, int tab) {
  if (tab < 0) return;
  HudItem* item = HudItem::get(id);
  if (!item) return;
  if (auto* group = item->game_object().get_component_in_children<engine::ToggleGroup>(true)) select(*group, tab);
}

}  // namespace

}  // namespace Tovu

int Episode_BottomHud_Helper::tab_for(Tovu::ScreenID next, Tovu::ScreenID active) {
  using Tovu::ScreenID;
  if (next == ScreenID::Episode_Main) return 0;
  // Tested in this order: next Episode_Style while Episode_Design_Select is active gives 1, not 2.
  if (next == ScreenID::Episode_Design || active == ScreenID::Episode_Design_Select) return 1;
  if (next == ScreenID::Episode_Style || active == ScreenID::Episode_Style_Select) return 2;
  return -1;
}

void Episode_BottomHud_Helper::update() {
  Tovu::select_in_item(Tovu::HudId::Switch_Main_Sections, tab_for(Tovu::next_screen(), Tovu::active_screen()));
}

int Showroom_BottomHud_Helper::tab_for(Tovu::ScreenID next) {
  using Tovu::ScreenID;
  switch (next) {
    case ScreenID::Showroom: return 0;
    case ScreenID::Showroom_Room_Edit: return 1;
    case ScreenID::Showroom_Table_Edit: return 2;
    default: return -1;
  }
}

void Showroom_BottomHud_Helper::update() {
  Tovu::select_in_item(Tovu::HudId::Switch_Showroom_Sections, tab_for(Tovu::next_screen()));
}
