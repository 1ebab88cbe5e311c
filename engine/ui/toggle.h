#pragma once
// An on/off control: a click flips it (within a toggle group: switches it on and
// the others off, and off only when the group allows that). The check graphic is
// shown while on. on_value_changed hears every change made by a click or by
// set_is_on with notify.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ToggleGroup;

class Toggle final : public Selectable, public PointerClickHandler, public SubmitHandler {
  ENGINE_COMPONENT(Toggle)

  UiEvent<bool> on_value_changed;
  Graphic* check_graphic = nullptr;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, GameObject& target) override;
  void on_cloned(const CloneMap& map) override;

  bool is_on() const { return is_on_; }
  void set_is_on(bool on, bool notify = true);
  ToggleGroup* group() const { return group_; }
  // Leaves the old group and joins the new one (null: none).
  void set_group(ToggleGroup* group);

  void on_pointer_click(PointerEventData& data) override;
  void on_submit() override;

 protected:
  void on_enable() override;
  void on_destroy() override;

 private:
  void flip();
  void show_check();

  bool is_on_ = false;
  ToggleGroup* group_ = nullptr;
};

}  // namespace engine
