#pragma once
// A value between min and max picked by pressing or dragging along the slider's
// rectangle. The fill rectangle stretches from the start to the value and the
// handle sits at the value (both by their anchors).

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class Slider final : public Selectable, public DragHandler, public BeginDragHandler {
  ENGINE_COMPONENT(Slider)

  enum class Direction { Left_To_Right, Right_To_Left, Bottom_To_Top, Top_To_Bottom };

  UiEvent<float> on_value_changed;
  RectTransform* fill_rect = nullptr;
  RectTransform* handle_rect = nullptr;
  Direction direction = Direction::Left_To_Right;
  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, GameObject& target) override;
  void on_cloned(const CloneMap& map) override;

  float value() const { return value_; }
  void set_value(float value, bool notify = true);
  float normalized_value() const;
  void set_normalized_value(float value, bool notify = true);

  void on_pointer_down(PointerEventData& data) override;
  void on_begin_drag(PointerEventData& data) override { follow(data); }
  void on_drag(PointerEventData& data) override { follow(data); }

 private:
  void follow(const PointerEventData& data);
  void place();

  float value_ = 0;
};

}  // namespace engine
