/*
 * Supplies a component's sorting values: apply_sorting fills the two fields from settings, and
 * layer_index looks the layer name up at each call, so a changed name takes effect at once.
 */
#include "engine/render/render_component.h"

#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/settings_json.h"

namespace engine {

void RenderComponent::apply_sorting(const nlohmann::ordered_json& settings) {
  const SettingsJson s(settings);
  s.read("sorting_layer", sorting_layer);
  s.read("order_in_layer", order_in_layer);
}

int RenderComponent::layer_index(Graphics& graphics) const { return graphics.sorting_layers().index(sorting_layer); }

float RenderComponent::world_z() const { return transform().position().z; }

}  // namespace engine
