/*
 * Fills one registry with the component types of the engine and of each game area, by calling the
 * areas' own registration functions and adding a few types directly.
 */
#include "app/component_types.h"

#include "core/core_components.h"
#include "economy/accessor_store_button.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/look.h"
#include "engine/anim/skeleton.h"
#include "engine/core/component_registry.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "events/accessor_popup_daily_gift.h"
#include "meta/accessor_episode_tasks.h"
#include "meta/accessor_screen_meta.h"
#include "meta/accessor_showroom.h"
#include "puzzle/screen/accessor_booster_tooltip.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "shell/script_vars.h"
#include "shell/shell_components.h"
#include "teams/accessor_team_crest.h"

namespace Tovu::App {

// The schema is handed on to the groups that take one; the caller keeps ownership of both objects.
// A component type that scenes or templates name has to be reached from here, or the game and the
// validator will not know it.
void register_component_types(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  engine::register_render_components(registry, schema);
  engine::register_ui_components(registry, schema);
  // These types are added without the schema, so this call declares no template properties for
  // them.
  registry.add<engine::ClipPlayer>();
  registry.add<engine::Animator>();
  registry.add<engine::Look>();
  registry.add<engine::SkeletonAnimation>();
  registry.add<engine::Skeleton>();
  register_core_components(registry);
  register_shell_components(registry, schema);
  register_economy_components(registry, schema);
  register_hud_components(registry, schema);
  registry.add<ScriptVars>();
  register_screen_components(registry, schema);
  register_events_components(registry, schema);
  register_team_components(registry, schema);
  register_booster_tooltip_component(registry);
  register_meta_components(registry, schema);
  register_meta_popup_components(registry, schema);
  register_showroom_components(registry, schema);
}

}  // namespace Tovu::App
