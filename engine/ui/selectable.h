#pragma once
// The base of the controls (buttons, toggles, sliders, input fields): whether it
// takes input, the look of its states through its target graphic's tint (normal,
// highlighted, pressed, disabled), and selection by the event system. A control
// takes input when it is interactable, enabled on an active object, and every
// canvas group above allows interaction.

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class Graphic;

class Selectable : public Component,
                   public TemplateBindable,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler {
 public:
  bool interactable = true;
  // Tinted by state; none leaves the looks alone.
  Graphic* target_graphic = nullptr;
  Color normal_color = Color::white();
  Color highlighted_color{0.96f, 0.96f, 0.96f, 1};
  Color pressed_color{0.78f, 0.78f, 0.78f, 1};
  Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};

  bool is_interactable() const;
  bool is_pressed() const { return pressed_; }
  bool is_highlighted() const { return hovered_; }
  bool is_selected() const { return selected_; }
  void set_interactable(bool value);

  void on_pointer_down(PointerEventData& data) override;
  void on_pointer_up(PointerEventData& data) override;
  void on_pointer_enter(PointerEventData& data) override;
  void on_pointer_exit(PointerEventData& data) override;
  void on_select() override { selected_ = true; }
  void on_deselect() override { selected_ = false; }

  bool set_reference(std::string_view field, GameObject& target) override;
  void on_cloned(const CloneMap& map) override;

  // Brings the target graphic's tint in line with the state.
  void refresh_look();

 protected:
  Selectable() = default;
  Selectable(const Selectable& other);
  void apply_selectable_settings(const nlohmann::ordered_json& settings);
  void on_enable() override { refresh_look(); }
  void on_disable() override;
  void late_update() override { refresh_look(); }

 private:
  bool pressed_ = false;
  bool hovered_ = false;
  bool selected_ = false;
};

}  // namespace engine
