/*
 * Takes the "data" entry of the settings as a copy, drops null lists from it and parses the rest
 * into the typed group.
 */
#include "shell/hud_visible_group.h"

#include "core/json_record.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Tovu {

void HudVisibleGroup::apply_settings(const nlohmann::ordered_json& settings) {
  const auto it = settings.find("data");
  if (it == settings.end()) return;
  try {
    // A null list counts as empty.
    Value group = *it;
    if (group.is_object()) {
      for (const char* key : {"visible", "hidden", "_lock", "unlock", "anchor_overrides"}) {
        if (const auto m = group.find(key); m != group.end() && m->is_null()) group.erase(m);
      }
    }
    // The parse finishes before the assignment, so a throw leaves data as it was.
    data = Json::from_json<Data>(group);
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[hud] visible group is broken: ") + e.what());
  }
}

}  // namespace Tovu
