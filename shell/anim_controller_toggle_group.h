#pragma once
// AnimController_ToggleGroup: radio behaviour for animated toggles. Only one listed
// toggle is selected; selecting another deselects the previous one without raising
// its events. The group deselects every toggle on its first frame; selections by
// index asked before then are kept (the last one wins) and applied right after.
//
// Lifecycle: awake resolves the scene's "toggle_buttons" paths below this object;
// update does the first-frame set-up and the pending selection.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Tovu {

class AnimController_ToggleButton;

class AnimController_ToggleGroup final : public engine::Component {
  ENGINE_COMPONENT(AnimController_ToggleGroup)

  std::vector<engine::Ref<AnimController_ToggleButton>> toggle_buttons;
  engine::Ref<AnimController_ToggleButton> selected;
  bool initted = false;
  int to_be_selected = -1;
  bool to_be_selected_invoke_func = false;

  AnimController_ToggleGroup() = default;
  AnimController_ToggleGroup(const AnimController_ToggleGroup& other);

  // {"toggle_buttons": ["Tabs/A", "Tabs/B"]}: child paths below this object.
  void apply_settings(const nlohmann::ordered_json& settings) override;

  void select(int index, bool invoke_func);
  void select(AnimController_ToggleButton& button, bool invoke_func);
  void add(AnimController_ToggleButton& button);
  bool contains(const AnimController_ToggleButton& button) const;
  void clear();
  void deselect_all();

 protected:
  void awake() override;
  void update() override;

 private:
  std::vector<std::string> toggle_button_paths_;
};

}  // namespace Tovu
