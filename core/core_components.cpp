/*
 * Registers four component types with the caller's registry, one add per type; another component
 * to be registered here needs its own line.
 */
#include "core/core_components.h"

#include "core/accessor_animation_config.h"
#include "core/sprite_renderer_jpeg_mapper.h"
#include "core/timescale.h"
#include "core/util_component.h"
#include "engine/core/component_registry.h"

namespace Tovu {

void register_core_components(engine::ComponentRegistry& registry) {
  registry.add<Timescale>();
  registry.add<Util::UtilComponent>();
  registry.add<Accessor_AnimationConfig>();
  registry.add<SpriteRenderer_JpegMapper>();
}

}  // namespace Tovu
