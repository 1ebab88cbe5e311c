#pragma once
// Building the screen and popup part of the main scene from templates: one screen
// object and canvas per ScreenID ("Screens/<ScreenID name>", else the placeholder
// "Screens/Placeholder" titled with the screen's name), the screen clip player,
// the game and backdrop cameras, the loading overlay ("Loading/Loading"), and the
// popups canvas with its two holders, clip player and alpha group, holding one
// canvas per PopupID that can be opened ("Popups/<PopupID name>", else
// "Popups/Placeholder"). Everything is made once, inactive, and never destroyed.
// Also the "--sample screens" and "--sample popups" runs, the screens' and popups'
// part of the state dump, and the scripted session's "popup" line.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/popup_id.h"

namespace engine {
class ComponentRegistry;
class TemplateSchema;
class Transform;
}  // namespace engine

namespace Tovu {

class Main;

// Accessor_PopupBase and CanvasGroupLook by type name; with a schema, their
// template properties too.
void register_screen_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

// Builds the objects under root (null: roots of the current scene) and fills the
// references of main.main_vars_s, the input gate's raycasters included. Call before
// Main::popup_init_once, which switches them all off.
void screens_build_scene(Main& main, engine::Transform* root);

// Whether an id gets a canvas: not None, Max, the _Obsolete and the
// _ONLY_FOR_ANALYTICS ids.
bool popup_id_can_open(PopupID popup_id);

// "screens": once Applaunch is open, Episode_Main with the loading overlay and
// both clips. "popups": the same, then, once idle, Settings and Information opened
// in one frame. "generic": the screens run, then a two-button Generic confirmation.
// False for another name.
bool screens_run_sample(Main& main, std::string_view sample);

// The "--state" keys: "prev_screen", "switching", "focus", "loading", "screen",
// "popups" (the open popups' names, bottom first).
nlohmann::ordered_json screens_state_json(const Main& main);

// The scripted session's {"frame": F, "popup": "NAME", "sub_id": "SUBNAME"}.
struct PopupLine {
  PopupID popup_id = PopupID::None;
  PopupSubID popup_sub_id = PopupSubID::None;
};
// The popup and variant of a line with a "popup" member; an error text (without
// the file and line) when the name is no PopupID or the sub_id no PopupSubID. An id
// without a canvas passes: the popup manager logs and drops it.
std::optional<PopupLine> screens_parse_popup_line(const nlohmann::json& line, std::string& error);
// Queues the line's popup with its sample data (Generic: type None, buttons that
// close it; the others none).
void screens_open_popup_line(Main& main, const PopupLine& line);

}  // namespace Tovu
