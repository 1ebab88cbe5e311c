#pragma once
// Util scene helpers: objects by a path from a root of the active scene or by a tag
// and child path (tutorial steps, scene-set references), and moving a view tree from
// one sorting layer to another (chips lifted above the board for a flight and back).
// Lookups answer none rather than failing. Main thread only.

#include <optional>
#include <string_view>
#include <vector>

#include "core/util_tag_path.h"
#include "engine/core/game_object.h"
#include "engine/render/render_component.h"
#include "engine/render/sprite_mask.h"

namespace Tovu::Util {

// "Root/Child/Leaf" from the roots of the active scene; blanks around the root
// name and around the rest are ignored. Null when there is no such object.
engine::GameObject* get_go_at_path(std::string_view target_path);

// With a tag: the active objects of that tag, or the objects at path below each of
// them. Without: the one object at path from a scene root. None when nothing is found.
std::optional<std::vector<engine::GameObject*>> get_go_at_tagpath(const TagPath& tp);

// The object and everything below it, depth first in child order: renderers on the
// matching layer move to the new one; sprite masks move each of their masked
// layers that is the matching one.
void update_sorting_layers(engine::GameObject& go, std::string_view matching_sorting_layer_name,
                           std::string_view new_sorting_layer_name);

// One renderer or mask, as the tree walk and the chip view form apply it.
void update_sorting_layer(engine::RenderComponent& renderer, std::string_view matching_sorting_layer_name,
                          std::string_view new_sorting_layer_name);

// The chip view form: the view's own `renderers` and `sprite_masks` lists, missing
// entries skipped, no tree walk.
template <class ChipView>
void update_sorting_layers(ChipView& acc, std::string_view matching_sorting_layer_name,
                           std::string_view new_sorting_layer_name) {
  for (auto* r : acc.renderers) {
    if (r) update_sorting_layer(*r, matching_sorting_layer_name, new_sorting_layer_name);
  }
  for (auto* m : acc.sprite_masks) {
    if (m) update_sorting_layer(*m, matching_sorting_layer_name, new_sorting_layer_name);
  }
}

}  // namespace Tovu::Util
