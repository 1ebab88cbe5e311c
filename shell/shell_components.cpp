/*
 * Makes the shell's components known to the engine by filling the component registry and, when one
 * is given, the template schema. Some types are added here directly, others through register
 * functions that receive both the registry and the schema. Registration has to precede the
 * instantiation of templates that use these types.
 */
#include "shell/shell_components.h"

#include "core/animation_helper.h"
#include "engine/core/component_registry.h"
#include "engine/render/template_schema.h"
#include "shell/accessor_popup_generic.h"
#include "shell/accessor_popup_views.h"
#include "shell/accessor_reward.h"
#include "shell/anim_controller_button.h"
#include "shell/anim_controller_settings.h"
#include "shell/anim_controller_toggle_button.h"
#include "shell/anim_controller_toggle_group.h"
#include "shell/animation_helper_set_zwindow.h"
#include "shell/animator_parameter_set.h"
#include "shell/fix_scroll_rect.h"
#include "shell/layout_components.h"
#include "shell/mhub_button.h"
#include "shell/monitor_and_display_values.h"
#include "shell/text_components.h"
#include "shell/tutorial_views.h"
#include "shell/video_player.h"

namespace Tovu {

void register_shell_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  using K = engine::PropertyKind;
  // Each type added directly in this function has its declaration further down, after the schema
  // check. A new one needs both lines, or templates would lack a description of its properties.
  registry.add<MHub_Button>();
  register_popup_generic_components(registry, schema);
  register_popup_view_components(registry, schema);
  registry.add<VideoPlayer>();
  registry.add<AnimationHelper>();
  registry.add<AnimationHelper_Set_ZWindow>();
  registry.add<Animator_Parameter_Set>();
  registry.add<AnimController_Button>();
  registry.add<AnimController_ToggleButton>();
  registry.add<AnimController_ToggleGroup>();
  registry.add<AnimController_Settings>();
  registry.add<FixScrollRect>();
  register_tutorial_components(registry, schema);
  // Clip events reach these by method name; the tables are global, defined once
  // whichever registry asks first.
  AnimationHelper::register_clip_events();
  // Runs before the schema check, so clip events work in a start without a schema too.
  AnimationHelper_Set_ZWindow::register_clip_events();
  register_monitor_and_display_values(registry, schema);
  register_text_components(registry, schema);
  register_layout_components(registry, schema);
  register_reward_components(registry, schema);
  // The register functions above were handed the same null pointer and must cope with it, as
  // register_text_components does.
  if (!schema) return;
  schema->declare({"VideoPlayer", {{"clip", K::Text}, {"fallback_length", K::Number}}, {}, {}, {}});
  // After the type name come the settings with their kinds, then the fields that refer to other
  // objects. Here config is read as a JSON object, while btn names an object in the template.
  schema->declare({"MHub_Button", {{"config", K::Object}}, {"btn"}, {}, {}});
  schema->declare({"AnimationHelper", {}, {}, {}, {}});
  schema->declare({"AnimationHelper_Set_ZWindow", {}, {"zwindow_target"}, {}, {}});
  schema->declare(
      {"Animator_Parameter_Set", {{"parameter_value", K::Integer}, {"parameter_name", K::Text}}, {}, {}, {}});
  schema->declare({"AnimController_Button", {{"busy", K::Bool}}, {}, {}, {}});
  schema->declare({"AnimController_ToggleButton",
                   {{"busy", K::Bool}, {"anim_names", K::Text_List}},
                   {},
                   {"on_select", "on_unselect"},
                   {}});
  schema->declare({"AnimController_ToggleGroup", {{"toggle_buttons", K::Text_List}}, {}, {}, {}});
  schema->declare({"AnimController_Settings", {}, {"btn", "btn_quit", "sfx", "music", "haptic"}, {}, {}});
  schema->declare({"FixScrollRect", {}, {}, {}, {}});
}

}  // namespace Tovu
