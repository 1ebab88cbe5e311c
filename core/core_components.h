#pragma once
// Registers the scene components of core/ (Timescale) by type name, so templates
// and scene data can name them. Called once at start-up, beside the engine layers'
// registrations.

namespace engine {
class ComponentRegistry;
}

namespace Tovu {

void register_core_components(engine::ComponentRegistry& registry);

}  // namespace Tovu
