#pragma once
// AnimController_Button: press feedback of a toolkit button through clips. Pointer
// down plays the press clip, pointer up the release clip with a tap sound and a
// light haptic, while the button takes input: not busy, the button enabled and
// interactable, and no ancestor's raycaster switched off (the input gate). Clicks
// stay the toolkit button's own; this only adds the look.
//
// Clip pairs are tried from the last added: "PressSmall"/"ReleaseSmall",
// "Press"/"Release", "Button_Generic_Press"/"Button_Generic_Release",
// "Button_Press"/"Button_Release".
//
// Lifecycle: awake takes the clip player, picks the pair and hooks the button's
// pointer relay; on_enable collects the ancestors' raycasters.

#include <array>
#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/pointer_event_data.h"
#include "shell/animated_state_switcher.h"

namespace Tovu {

class AnimController_Button : public engine::Component {
  ENGINE_COMPONENT(AnimController_Button)

  using AnimNames = std::array<const char*, 2>;
  static constexpr AnimNames anim_names_new2{"Button_Press", "Button_Release"};
  static constexpr AnimNames anim_names_new{"Button_Generic_Press", "Button_Generic_Release"};
  static constexpr AnimNames anim_names_normal{"Press", "Release"};
  static constexpr AnimNames anim_names_small{"PressSmall", "ReleaseSmall"};

  engine::Ref<engine::Button> btn;
  std::vector<engine::Ref<engine::GraphicRaycaster>> parent_input_raycasters;
  // ST1 = press, ST2 = release.
  AnimatedStateSwitcher animated_state_switcher;
  // Set with the scene: the button ignores pointer input.
  bool busy = false;
  engine::Ref<engine::ClipPlayer> anim;

  AnimController_Button() = default;
  // Run-time wiring (player, switcher states, relay entries) is redone on the copy.
  AnimController_Button(const AnimController_Button& other);

  // {"busy": false}
  void apply_settings(const nlohmann::ordered_json& settings) override;

  bool is_input_enabled() const;
  void on_pointer_down(engine::PointerEventData& ped);
  void on_pointer_up(engine::PointerEventData& ped);

 protected:
  // The creation step.
  void awake() override;
  // The enable step.
  void on_enable() override;
};

}  // namespace Tovu
