/*
 * Tracks member toggles by unowned pointers and switches the others off when one turns on.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/render/settings_json.h"
#include "engine/ui/toggle.h"

namespace engine {

void ToggleGroup::apply_settings(const nlohmann::ordered_json& settings) {
  SettingsJson(settings).read("allow_switch_off", allow_switch_off);
}

bool ToggleGroup::any_on() const { return first_on() != nullptr; }

Toggle* ToggleGroup::first_on() const {
  for (Toggle* t : toggles_) {
    if (t->is_on()) return t;
  }
  return nullptr;
}

void ToggleGroup::set_all_off(bool notify) {
  // Listeners may change the membership, so a copy is walked. allow_switch_off is not consulted
  // here.
  const auto list = toggles_;
  for (Toggle* t : list) t->set_is_on(false, notify);
}

void ToggleGroup::add(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::remove(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::turned_on(Toggle& toggle, bool notify) {
  const auto list = toggles_;
  for (Toggle* t : list) {
    // Switching off never calls back into turned_on, so this cannot recurse.
    if (t != &toggle && t->is_on()) t->set_is_on(false, notify);
  }
}

void ToggleGroup::on_destroy() {
  // Copied because set_group(nullptr) erases each toggle from toggles_.
  const auto list = toggles_;
  for (Toggle* t : list) t->set_group(nullptr);
}

}  // namespace engine
