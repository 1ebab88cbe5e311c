/*
 * Links the meta screen and the decoration selection panel to their objects. The screen gets its
 * references by field name from the template, while the panel looks up its parts by child path.
 * The screen also switches its world root on and off together with itself.
 */
#include "meta/accessor_screen_meta.h"

#include <type_traits>

#include <nlohmann/json.hpp>

namespace Tovu {

using engine::GameObject;

namespace {

template <class T>
bool bind(engine::Ref<T>& field, engine::GameObject& target) {
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    field = &target;
  } else if constexpr (std::is_same_v<T, engine::Transform>) {
    field = &target.transform();
  } else {
    field = target.template get_component<T>();
  }
  return true;
}

}  // namespace

#define QB_REF(name) \
  if (field == #name) return bind(name, target);

void Accessor_ScreenMeta::apply_settings(const nlohmann::ordered_json& settings) {
  // A missing or non-text value keeps the current clip name.
  if (const auto it = settings.find("clip_new_task_panel"); it != settings.end() && it->is_string()) {
    clip_new_task_panel = it->get<std::string>();
  }
}

bool Accessor_ScreenMeta::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(go_play)
  QB_REF(dialogue)
  QB_REF(task_overlays)
  QB_REF(anim_new_task_panel)
  QB_REF(tr_new_task_panel_root)
  QB_REF(prefab_new_task)
  QB_REF(tr_zoom_root)
  QB_REF(tr_zoom_root_style)
  QB_REF(tr_style_character_root)
  QB_REF(tr_install_effect_root)
  QB_REF(img_flash)
  return false;
}

#undef QB_REF

// Starts from the panel's own object and overwrites the earlier results, so it can be run again
// after the tree changes. A missing part leaves a null in its slot and does not stop the search
// for the others.
void Accessor_DecorationSelection::find_parts() {
  toggle_group.reset();
  GameObject* items = game_object().find_child("Root/Items");
  if (items) toggle_group = items->get_component<engine::ToggleGroup>();
  for (size_t k = 0; k < NUM_OPTIONS; ++k) {
    // Slots count from 0 but the objects from 1: slot 0 holds "Option_1".
    GameObject* item = items ? items->find_child("Option_" + std::to_string(k + 1)) : nullptr;
    go_items[k] = item;
    GameObject* caption = item ? item->find_child("Caption") : nullptr;
    GameObject* thumb = item ? item->find_child("Thumb") : nullptr;
    txt_options[k] = caption ? caption->get_component<engine::Text>() : nullptr;
    images_overlays[k] = thumb ? thumb->get_component<engine::UiImage>() : nullptr;
  }
}

// An unset world_root is simply skipped, here and in on_disable.
void Accessor_ScreenMeta::on_enable() {
  if (engine::GameObject* g = world_root.get()) g->set_active(true);
}

void Accessor_ScreenMeta::on_disable() {
  if (engine::GameObject* g = world_root.get()) g->set_active(false);
}

}  // namespace Tovu
