#pragma once
// The neon event's own part of a participation: the colour of the level being
// played (kept across retries of a lost level) and the colour of the last level
// won, which the next level's colour must differ from.

#include "core/json_record.h"
#include "puzzle/board/chip_definition.h"

namespace Tovu {

struct Event2_CustomData {
  ChipDefinition::Color prev_level_neon_chip_color = ChipDefinition::Color::Yellow;
  ChipDefinition::Color cur_level_neon_chip_color = ChipDefinition::Color::No_Color;
  QB_JSON_RECORD(Event2_CustomData, "Tovu.Main+Event2_CustomData, qb_events", QB_JSON_FIELD(prev_level_neon_chip_color),
                 QB_JSON_FIELD(cur_level_neon_chip_color))
};

}  // namespace Tovu
