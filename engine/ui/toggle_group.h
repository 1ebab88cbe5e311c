#pragma once
// Keeps at most one of its toggles on (radio buttons). With allow_switch_off false
// the one that is on cannot be switched off by a click.

#include <vector>

#include "engine/core/component.h"

namespace engine {

class Toggle;

class ToggleGroup final : public Component {
  ENGINE_COMPONENT(ToggleGroup)

  ToggleGroup() = default;
  ToggleGroup(const ToggleGroup& other) : Component(other), allow_switch_off(other.allow_switch_off) {}

  bool allow_switch_off = false;

  void apply_settings(const nlohmann::ordered_json& settings) override;

  const std::vector<Toggle*>& toggles() const { return toggles_; }
  bool any_on() const;
  Toggle* first_on() const;
  void set_all_off(bool notify = true);

  // Called by Toggle.
  void add(Toggle& toggle);
  void remove(Toggle& toggle);
  void turned_on(Toggle& toggle, bool notify);

 protected:
  void on_destroy() override;

 private:
  std::vector<Toggle*> toggles_;
};

}  // namespace engine
