/*
 * Makes the UI components known in two places: the registry, which gets the types, and the
 * template schema, which gets the properties, references and events a template may name for each.
 * The two are tied only by the type name, written here as a string, so a component added to one
 * list needs its entry in the other. The property names have to match the keys that the
 * component's apply_settings reads, and the reference names those its set_reference compares.
 */
#include "engine/ui/ui_components.h"

#include "engine/core/component_registry.h"
#include "engine/render/template_schema.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/hit_area_2d.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_event_relay.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_image.h"

namespace engine {

// Each entry gives the type name, its properties with their kinds, its references and its events;
// the last list is empty throughout. Types without settings are still declared, with every list
// empty.
void declare_ui_schemas(TemplateSchema& schema) {
  using K = PropertyKind;
  // Shared by UiImage, RawImage and Text, so a property added here reaches all three.
  const std::vector<PropertySpec> graphic = {{"color", K::Color}, {"raycast_target", K::Bool}};
  // Shared by Button, Toggle, Slider and InputField, the entries for controls with state colours.
  const std::vector<PropertySpec> selectable = {{"interactable", K::Bool},
                                                {"normal_color", K::Color},
                                                {"highlighted_color", K::Color},
                                                {"pressed_color", K::Color},
                                                {"disabled_color", K::Color}};
  // Takes the base by value and appends to that copy, so the shared lists stay unchanged from one
  // declaration to the next. With graphic and the five image properties it yields seven.
  auto with = [](std::vector<PropertySpec> base, std::vector<PropertySpec> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
  };
  schema.declare({"Canvas",
                  {{"render_mode", K::Text},
                   {"sorting_layer", K::Sorting_Layer},
                   {"order_in_layer", K::Integer},
                   {"sorting_order", K::Integer},
                   {"override_sorting", K::Bool},
                   {"reference_resolution", K::Vec2},
                   {"match_width_or_height", K::Number}},
                  {},
                  {},
                  {}});
  schema.declare({"RectTransform",
                  {{"anchor_min", K::Vec2},
                   {"anchor_max", K::Vec2},
                   {"pivot", K::Vec2},
                   {"size_delta", K::Vec2},
                   {"anchored_position", K::Vec2}},
                  {},
                  {},
                  {}});
  schema.declare({"CanvasGroup",
                  {{"alpha", K::Number},
                   {"interactable", K::Bool},
                   {"blocks_raycasts", K::Bool},
                   {"ignore_parent_groups", K::Bool}},
                  {},
                  {},
                  {}});
  schema.declare({"GraphicRaycaster", {}, {}, {}, {}});
  schema.declare({"RectMask", {}, {}, {}, {}});
  schema.declare({"SafeArea", {}, {}, {}, {}});
  schema.declare({"UiImage",
                  with(graphic, {{"sprite", K::Sprite},
                                 {"fill_method", K::Text},
                                 {"fill_amount", K::Number},
                                 {"fill_origin", K::Integer},
                                 {"fill_clockwise", K::Bool}}),
                  {},
                  {},
                  {}});
  // Adds nothing of its own: the result is just the two graphic properties.
  schema.declare({"RawImage", with(graphic, {}), {}, {}, {}});
  schema.declare({"RecyclingListView", {{"spacing", K::Number}, {"padding", K::Number}}, {}, {}, {}});
  // The alignments are declared as plain text. Text::apply_settings matches them against exact
  // names such as Left or Middle, and any other spelling leaves the alignment as it was.
  schema.declare({"Text",
                  with(graphic, {{"text", K::Text},
                                 {"font_size", K::Integer},
                                 {"bold", K::Bool},
                                 {"rich_text", K::Bool},
                                 {"wrap", K::Bool},
                                 {"align_h", K::Text},
                                 {"align_v", K::Text},
                                 {"line_spacing", K::Number},
                                 {"best_fit", K::Bool},
                                 {"min_size", K::Integer},
                                 {"max_size", K::Integer},
                                 {"max_visible_characters", K::Integer}}),
                  {},
                  {},
                  {}});
  // The only entry that declares an event. The on_value_changed of Toggle and Slider is not
  // listed.
  schema.declare({"Button", selectable, {"target_graphic"}, {"on_click"}, {}});
  // Membership is declared from this side: group names the object whose ToggleGroup the toggle
  // joins.
  schema.declare(
      {"Toggle", with(selectable, {{"is_on", K::Bool}}), {"target_graphic", "check_graphic", "group"}, {}, {}});
  schema.declare({"ToggleGroup", {{"allow_switch_off", K::Bool}}, {}, {}, {}});
  // The order here does not decide the order of loading: Slider::apply_settings reads the bounds
  // before the value, whatever the order in this list. The direction is text matched by exact
  // name, such as Left_To_Right.
  schema.declare({"Slider",
                  with(selectable, {{"min_value", K::Number},
                                    {"max_value", K::Number},
                                    {"value", K::Number},
                                    {"whole_numbers", K::Bool},
                                    {"direction", K::Text}}),
                  {"target_graphic", "fill_rect", "handle_rect"},
                  {},
                  {}});
  schema.declare({"InputField",
                  with(selectable, {{"text", K::Text}, {"character_limit", K::Integer}}),
                  {"target_graphic", "text_component", "placeholder", "caret_graphic"},
                  {},
                  {}});
  schema.declare(
      {"ScrollRect",
       {{"horizontal", K::Bool}, {"vertical", K::Bool}, {"inertia", K::Bool}, {"deceleration_rate", K::Number}},
       {"content", "viewport"},
       {},
       {}});
  schema.declare({"PointerEventRelay", {}, {}, {}, {}});
  schema.declare({"HitArea2D",
                  {{"shape", K::Text},
                   {"offset", K::Vec2},
                   {"size", K::Vec2},
                   {"radius", K::Number},
                   {"sorting_layer", K::Sorting_Layer},
                   {"order_in_layer", K::Integer}},
                  {},
                  {},
                  {}});
}

// Each type added here has an entry of the same name in declare_ui_schemas.
void register_ui_components(ComponentRegistry& registry, TemplateSchema* schema) {
  registry.add<Canvas>();
  registry.add<RectTransform>();
  registry.add<CanvasGroup>();
  registry.add<GraphicRaycaster>();
  registry.add<RectMask>();
  registry.add<SafeArea>();
  registry.add<UiImage>();
  registry.add<RawImage>();
  registry.add<RecyclingListView>();
  registry.add<Text>();
  registry.add<Button>();
  registry.add<Toggle>();
  registry.add<ToggleGroup>();
  registry.add<Slider>();
  registry.add<InputField>();
  registry.add<ScrollRect>();
  registry.add<PointerEventRelay>();
  registry.add<HitArea2D>();
  // A null schema skips the declarations and leaves the types registered all the same.
  if (schema) declare_ui_schemas(*schema);
}

}  // namespace engine
