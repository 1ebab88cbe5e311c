#pragma once
// Checks of the shipped tutorial data for `quenbarrow validate`: enumeration names
// parse (message types, HUD ids in groups and "Hud_Sorting", popup ids in
// "Open_Popup", currencies in "Give_Currency"), popup triggers name popups and
// screen triggers screen categories, actions are known and take parameters that
// parse, and every step with an insert path has its view template.

#include <string>
#include <vector>

#include "core/value.h"

namespace engine {
class Files;
}

namespace Tovu {

// One tutorial's JSON (what: where it came from, for the lines); each problem is
// one "<what>: <tutorial>/<step>: <problem>" line.
std::vector<std::string> tutorial_check_one(const Value& tutorial, const std::string& what, const engine::Files& files);
// "_GameData/tutorials" and every "Tutorials/<id>" of the resources.
std::vector<std::string> tutorial_check_data(const engine::Files& files);

}  // namespace Tovu
