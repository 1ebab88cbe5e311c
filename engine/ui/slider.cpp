/*
 * Turns presses and drags into a clamped value and shows it through the anchors of the fill and
 * the handle. Pointer positions go through follow, which makes a fraction of the rectangle, then
 * set_normalized_value and set_value, which clamps, rounds, places and notifies. Settings and
 * references end in place too, so the picture follows the stored value.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/settings_json.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Slider::apply_settings(const nlohmann::ordered_json& settings) {
  apply_selectable_settings(settings);
  // The bounds and whole_numbers are read before the value because set_value clamps and rounds by
  // them. An unknown direction name leaves the direction unchanged, and loading raises no event.
  const SettingsJson s(settings);
  s.read("min_value", min_value);
  s.read("max_value", max_value);
  s.read("whole_numbers", whole_numbers);
  std::string d;
  s.read("direction", d);
  if (d == "Left_To_Right") direction = Direction::Left_To_Right;
  if (d == "Right_To_Left") direction = Direction::Right_To_Left;
  if (d == "Bottom_To_Top") direction = Direction::Bottom_To_Top;
  if (d == "Top_To_Bottom") direction = Direction::Top_To_Bottom;
  float v = value_;
  s.read("value", v);
  set_value(v, false);
}

bool Slider::set_reference(std::string_view field, GameObject& target) {
  if (field == "fill_rect") {
    fill_rect = target.get_component<RectTransform>();
  } else if (field == "handle_rect") {
    handle_rect = target.get_component<RectTransform>();
  } else {
    return Selectable::set_reference(field, target);
  }
  place();
  return true;
}

void Slider::on_cloned(const CloneMap& map) {
  Selectable::on_cloned(map);
  fill_rect = map.remap(fill_rect);
  handle_rect = map.remap(handle_rect);
}

float Slider::normalized_value() const {
  // An empty range gives 0 instead of dividing by zero. Inverted bounds work: min 10, max 0 and
  // value 7.5 give 0.25.
  if (max_value == min_value) return 0;
  return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::set_normalized_value(float value, bool notify) {
  set_value(min_value + (max_value - min_value) * std::clamp(value, 0.0f, 1.0f), notify);
}

void Slider::set_value(float value, bool notify) {
  // std::clamp needs its bounds in order, and min_value may be above max_value.
  const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  value = std::clamp(value, lo, hi);
  if (whole_numbers) value = std::round(value);
  if (value == value_) {
    // Placed even when the value is unchanged, since the bounds, the direction or a rectangle may
    // have changed.
    place();
    return;
  }
  value_ = value;
  place();
  if (notify) on_value_changed.invoke(value_);
}

void Slider::place() {
  const float n = normalized_value();
  const bool vertical = direction == Direction::Bottom_To_Top || direction == Direction::Top_To_Bottom;
  const bool reversed = direction == Direction::Right_To_Left || direction == Direction::Top_To_Bottom;
  // At 0.25 with Right_To_Left this is 0.75: the fill spans 0.75 to 1 and the handle sits at 0.75.
  const float at = reversed ? 1 - n : n;
  if (fill_rect) {
    Vec2 lo{0, 0}, hi{1, 1};
    float& lo_axis = vertical ? lo.y : lo.x;
    float& hi_axis = vertical ? hi.y : hi.x;
    if (reversed) {
      lo_axis = at;
    } else {
      hi_axis = at;
    }
    fill_rect->set_anchors(lo, hi);
    fill_rect->set_size_delta({0, 0});
    fill_rect->set_anchored_position({0, 0});
  }
  if (handle_rect) {
    Vec2 lo{0, 0}, hi{1, 1};
    (vertical ? lo.y : lo.x) = at;
    (vertical ? hi.y : hi.x) = at;
    // Read before the anchors move and written back after, so the handle keeps its size delta.
    const Vec2 size = handle_rect->size_delta();
    handle_rect->set_anchors(lo, hi);
    handle_rect->set_size_delta(size);
    handle_rect->set_anchored_position({0, 0});
  }
}

void Slider::on_pointer_down(PointerEventData& data) {
  Selectable::on_pointer_down(data);
  follow(data);
}

void Slider::follow(const PointerEventData& data) {
  if (!is_interactable()) return;
  UiSystem* ui = UiSystem::current();
  const RectTransform* rt = get_component<RectTransform>();
  if (!ui || !rt) return;
  const auto world = ui->events().screen_to_world(game_object(), data.position);
  if (!world) return;
  const Vec3 local = transform().inverse_transform_point({world->x, world->y, transform().position().z});
  const RectF r = rt->rect();
  const bool vertical = direction == Direction::Bottom_To_Top || direction == Direction::Top_To_Bottom;
  const bool reversed = direction == Direction::Right_To_Left || direction == Direction::Top_To_Bottom;
  // With r.x -50, r.w 200 and local.x 0 this is 0.25, or 0.75 once reversed.
  float n = vertical ? (r.h > 0 ? (local.y - r.y) / r.h : 0) : (r.w > 0 ? (local.x - r.x) / r.w : 0);
  if (reversed) n = 1 - n;
  set_normalized_value(n);
}

}  // namespace engine
