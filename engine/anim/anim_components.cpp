/*
 * Adds the animation component types to the registry the caller passes in, keeping no state of its
 * own.
 */
#include "engine/anim/anim_components.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/look.h"
#include "engine/core/component_registry.h"

namespace engine {

void register_anim_components(ComponentRegistry& registry) {
  registry.add<ClipPlayer>();
  registry.add<Animator>();
  registry.add<Look>();
}

}  // namespace engine
