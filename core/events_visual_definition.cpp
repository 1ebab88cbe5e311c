/*
 * Reads the event visuals as one record and searches them linearly.
 */
#include "core/events_visual_definition.h"

#include "core/definition_reader.h"

namespace Tovu {

const EventsVisualDefinition::Event* EventsVisualDefinition::find(int32_t event_id) const {
  for (const auto& event : events) {
    // Points into events: changing that vector or destroying this object can invalidate it.
    if (event.id == event_id) return &event;
  }
  return nullptr;
}

std::optional<EventsVisualDefinition> EventsVisualDefinition::load(const engine::Files& files) {
  return DefinitionReader::read_resource<EventsVisualDefinition>(files, "Events", "[events]");
}

}  // namespace Tovu
