/*
 * Reads the events entry by entry instead of as one list, because the list codec raises at the
 * first entry that does not fit.
 */
#include "core/event_data.h"

#include <string>

#include "engine/core/log.h"

#include "core/definition_reader.h"

namespace Tovu {

std::vector<EventData> EventData::read_all(const Value& events) {
  std::vector<EventData> out;
  if (events.is_null()) return out;
  const Value* list = &events;
  // The list writer wraps arrays in an object with "$values", so both forms are accepted.
  if (events.is_object() && events.contains("$values")) list = &events["$values"];
  if (!list->is_array()) {
    engine::Log::error("[events] Can not read events: expected an array, found " + std::string(list->type_name()));
    return out;
  }
  out.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    auto event = DefinitionReader::read<EventData>((*list)[i], "events[" + std::to_string(i) + "]", "[events]");
    if (event) out.push_back(std::move(*event));
  }
  return out;
}

}  // namespace Tovu
