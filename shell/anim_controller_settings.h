#pragma once
// AnimController_Settings: the settings drawer of the meta and puzzle screens. The
// drawer button plays the drawer's clip open or closed (reversing it when tapped
// mid-way); three animated toggles switch music, sound and haptics (a toggle shows
// its selected look while its setting is off); quit leaves the level or the meta
// screen. The scene names the parts:
//
//   {"type": "AnimController_Settings",
//    "references": {"btn": "Root/Btn", "sfx": "Panel/Sfx", "music": "Panel/Music",
//                   "haptic": "Panel/Haptic", "btn_quit": "Panel/Quit"}}
//
// The buttons and toggles are wired at run time under the handler names "on_click",
// "on_quit_clicked", "on_sfx_clicked", "on_music_clicked" and "on_haptic_clicked",
// which scripted presses find. Settings changes mark the save changed (not forced).
//
// Lifecycle: awake poses the drawer closed and wires the buttons; reset() (the
// puzzle screen entering play) poses it closed again and refreshes the toggles.

#include <string_view>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/button.h"

namespace Tovu {

class AnimController_ToggleButton;

class AnimController_Settings final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(AnimController_Settings)

  engine::Ref<engine::ClipPlayer> anim;
  engine::ClipState* ast = nullptr;
  engine::Ref<engine::ClipPlayer> sfx;
  engine::Ref<engine::ClipPlayer> music;
  engine::Ref<engine::ClipPlayer> haptic;
  // The drawer button and the quit entry.
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Button> btn_quit;

  AnimController_Settings() = default;
  AnimController_Settings(const AnimController_Settings& other);

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

  void update_anim_and_ast();
  void reset();
  void refresh_state();
  void on_click();
  void on_music_clicked();
  void on_sfx_clicked();
  void on_haptic_clicked();
  void on_quit_clicked();
  void on_quit_clicked_no_anim();

 protected:
  void awake() override;

 private:
  static AnimController_ToggleButton* toggle_of(const engine::Ref<engine::ClipPlayer>& player);
  void pose_closed();
};

}  // namespace Tovu
