#pragma once
// Building the heads-up display from its templates: the HUD canvas "Hud/Hud"
// (configuration, the inactive manager, one visible group per screen) and one
// template "Hud/Items/<HudId name>" per item. The manager starts once every item
// exists. Also the HUD's component registrations and the "--sample hud" scene.

#include <nlohmann/json.hpp>

namespace engine {
class ComponentRegistry;
class TemplateSchema;
class Transform;
}  // namespace engine

namespace Tovu {

class HudItem;
class Main;

// HudItem, HudConfig, HudVisibleGroup and the bottom section helpers by type name;
// with a schema, their template properties too.
void register_hud_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

// Builds the HUD under parent (null: a root of the current scene) and fills
// main.main_vars_s.screen_hvgds from the template's screen groups. Returns the
// manager, or null (logged) when the HUD template cannot be built.
HudItem* hud_build(Main& main, engine::Transform* parent);

// The "hud" fragment of the state dump.
nlohmann::ordered_json hud_state_json();

// The sample: the HUD with the Episode_Main group applied, animated, a few event
// buttons whose conditions are met and badges on.
HudItem* hud_build_sample(Main& main, engine::Transform* parent);

}  // namespace Tovu
