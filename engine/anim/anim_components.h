#pragma once
// Registers the animation components (ClipPlayer, Animator, Look) by type name, so
// templates can create them. Called once at start-up by the runner and by tools
// that read templates.

namespace engine {

class ComponentRegistry;

void register_anim_components(ComponentRegistry& registry);

}  // namespace engine
