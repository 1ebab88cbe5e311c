#include "core/core_components.h"

#include "core/timescale.h"
#include "engine/core/component_registry.h"

namespace Tovu {

void register_core_components(engine::ComponentRegistry& registry) { registry.add<Timescale>(); }

}  // namespace Tovu
