#pragma once
// The bottom-HUD section switches: small scene components that keep the section
// tabs of the Switch_Main_Sections and Switch_Showroom_Sections items in step with
// the screen being shown. Each looks once per frame; selecting a tab that is
// already on does nothing, so they only act when the screen changes. They stand
// outside the game's namespace, as the scene names them.

#include "core/screen_id.h"
#include "engine/core/component.h"

namespace engine {
class ToggleGroup;
}

namespace Tovu {

// Switches the tab at index (children order) of the group on, with its change
// notification when invoke_func is set. Nothing when the index has no tab, the tab
// is already on or it is not interactable. True when a tab was switched on.
bool select(engine::ToggleGroup& group, int index, bool invoke_func = true);

}  // namespace Tovu

class Episode_BottomHud_Helper final : public engine::Component {
  ENGINE_COMPONENT(Episode_BottomHud_Helper)

  // The tab for the next and the active screen: -1 for none.
  static int tab_for(Tovu::ScreenID next_screen_id, Tovu::ScreenID active_screen_id);

 protected:
  void update() override;
};

class Showroom_BottomHud_Helper final : public engine::Component {
  ENGINE_COMPONENT(Showroom_BottomHud_Helper)

  static int tab_for(Tovu::ScreenID next_screen_id);

 protected:
  void update() override;
};

class Team_Within_BottomHud_Helper final : public engine::Component {
  ENGINE_COMPONENT(Team_Within_BottomHud_Helper)
};

class Team_Without_BottomHud_Helper final : public engine::Component {
  ENGINE_COMPONENT(Team_Without_BottomHud_Helper)
};
