#pragma once
// EventsVisualDefinition: the looks of the live events on the puzzle screen (collect
// tweens, fail icons, out-of-moves progress, neon sprites per colour). Loaded from the
// "Events" asset, a JSON manifest that names templates and sprites; the puzzle and
// event views read it. The neon event (id 1) must be present for the neon group hint.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json_record.h"
#include "engine/core/files.h"

namespace Tovu {

class EventsVisualDefinition {
 public:
  struct SpritesForColor {
    // A ChipDefinition::Color value (Blue 2 .. Yellow 7).
    int32_t color = 0;
    // Sprite names.
    std::vector<std::string> sprites;
    QB_JSON_RECORD(SpritesForColor, "Tovu.EventsVisualDefinition+SpritesForColor, qb_core", QB_JSON_FIELD(color),
                   QB_JSON_FIELD(sprites))
  };

  struct Event {
    std::string name;
    // Event kind id.
    int32_t id = 0;
    // Template names.
    std::string go_puzzle_tween;
    std::string go_puzzle_fail_icon;
    std::string go_puzzle_outofmoves_progress;
    std::vector<SpritesForColor> spr_neon_off;
    std::vector<SpritesForColor> spr_neon_on;
    QB_JSON_RECORD(Event, "Tovu.EventsVisualDefinition+Event, qb_core", QB_JSON_FIELD(name), QB_JSON_FIELD(id),
                   QB_JSON_FIELD(go_puzzle_tween), QB_JSON_FIELD(go_puzzle_fail_icon),
                   QB_JSON_FIELD(go_puzzle_outofmoves_progress), QB_JSON_FIELD(spr_neon_off),
                   QB_JSON_FIELD(spr_neon_on))
  };

  std::vector<Event> events;

  // The visual of that event kind, or nullptr.
  const Event* find(int32_t event_id) const;

  // The "Events" asset; none (and logged) when it cannot be read.
  static std::optional<EventsVisualDefinition> load(const engine::Files& files);
  QB_JSON_RECORD(EventsVisualDefinition, "Tovu.EventsVisualDefinition, qb_core", QB_JSON_FIELD(events))
};

}  // namespace Tovu
