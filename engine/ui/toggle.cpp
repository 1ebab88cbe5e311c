/*
 * Holds an on/off state, shows it by enabling the check graphic and keeps it in step with an
 * optional group. Clicks and submits go through flip to set_is_on, which has the group switch the
 * others off before raising its own event.
 */
#include "engine/ui/toggle.h"

#include "engine/core/game_object.h"
#include "engine/render/settings_json.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine {

void Toggle::apply_settings(const nlohmann::ordered_json& settings) {
  apply_selectable_settings(settings);
  SettingsJson(settings).read("is_on", is_on_);
  show_check();
}

bool Toggle::set_reference(std::string_view field, GameObject& target) {
  if (field == "check_graphic") {
    check_graphic = target.get_component<Graphic>();
    show_check();
    return true;
  }
  if (field == "group") {
    set_group(target.get_component<ToggleGroup>());
    return true;
  }
  return Selectable::set_reference(field, target);
}

void Toggle::on_cloned(const CloneMap& map) {
  Selectable::on_cloned(map);
  check_graphic = map.remap(check_graphic);
  ToggleGroup* group = map.remap(group_);
  // The copied pointer names a group this clone never joined. Clearing it stops set_group from
  // returning early or removing the clone from the original's group.
  group_ = nullptr;
  set_group(group);
}

void Toggle::set_group(ToggleGroup* group) {
  if (group_ == group) return;
  if (group_) group_->remove(*this);
  group_ = group;
  if (group_) {
    group_->add(*this);
    if (is_on_) group_->turned_on(*this, true);
  }
}

void Toggle::set_is_on(bool on, bool notify) {
  if (on == is_on_) return;
  // Stored before the group and listeners run, so they see the new state.
  is_on_ = on;
  show_check();
  if (on && group_) group_->turned_on(*this, notify);
  if (notify) on_value_changed.invoke(on);
}

void Toggle::flip() {
  if (!is_interactable()) return;
  if (is_on_ && group_ && !group_->allow_switch_off) return;
  set_is_on(!is_on_);
}

void Toggle::on_pointer_click(PointerEventData&) { flip(); }
void Toggle::on_submit() { flip(); }

void Toggle::on_enable() {
  Selectable::on_enable();
  show_check();
}

// The group keeps plain pointers, so a dying toggle must leave it.
void Toggle::on_destroy() { set_group(nullptr); }

void Toggle::show_check() {
  if (check_graphic) check_graphic->set_enabled(is_on_);
}

}  // namespace engine
