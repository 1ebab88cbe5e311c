/*
 * Reads a group's settings and, in state_of(), folds the enabled groups from an object up through
 * its parents into one state.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/render/settings_json.h"

namespace engine {

void CanvasGroup::apply_settings(const nlohmann::ordered_json& settings) {
  const SettingsJson s(settings);
  s.read("alpha", alpha);
  s.read("interactable", interactable);
  s.read("blocks_raycasts", blocks_raycasts);
  s.read("ignore_parent_groups", ignore_parent_groups);
}

CanvasGroup::State CanvasGroup::state_of(const GameObject& object) {
  State state;
  for (const GameObject* g = &object; g; g = g->parent()) {
    bool stop = false;
    for (size_t i = 0; i < g->component_count(); ++i) {
      const auto* group = dynamic_cast<const CanvasGroup*>(g->component(i));
      if (!group || !group->enabled()) continue;
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocks_raycasts = state.blocks_raycasts && group->blocks_raycasts;
      // The flag is acted on after the loop, so every enabled group on this object still counts:
      // alphas 0.5 and 0.4 give 0.2 before the parents are left out.
      stop = stop || group->ignore_parent_groups;
    }
    if (stop) break;
  }
  return state;
}

}  // namespace engine
