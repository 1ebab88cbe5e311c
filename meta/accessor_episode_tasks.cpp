/*
 * Connects the episode popups and the progress panel to their template: settings arrive as JSON,
 * and references arrive as pairs of a field name and a target object. A name is compared with the
 * member names, and the matching member takes the object, its transform or a component of it,
 * depending on the member's type. Numbered names fill lists instead. Copied task cards then have
 * their references moved to the copy's own parts. The registration function at the end must list
 * the same names as the binding code.
 */
#include "meta/accessor_episode_tasks.h"

#include <charconv>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/render/template_schema.h"

namespace Tovu {

namespace {

// The field's type decides what is stored: the object itself, its transform, or the component of
// type T found on it. True means only that the name was recognised; the result of the component
// lookup is not reported.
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

// "prefix<n>" binds entry n of list (grown as needed); false for another name.
template <class T>
bool bind_indexed(std::string_view field, std::string_view prefix, std::vector<engine::Ref<T>>& list,
                  engine::GameObject& target) {
  if (field.substr(0, prefix.size()) != prefix) return false;
  const std::string_view digits = field.substr(prefix.size());
  size_t index = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The whole rest of the name must be a number from 0 to 64: "stage_2" gives index 2, while
  // "stage_", "stage_2x" and "stage_65" are refused. The upper limit keeps a mistyped name from
  // growing the list without bound.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || index > 64) return false;
  // Names may arrive in any order. If "stage_2" comes first, the list grows to three and entries 0
  // and 1 stay unset until their own names arrive.
  if (list.size() <= index) list.resize(index + 1);
  return bind(list[index], target);
}

template <class T>
void remap(engine::Ref<T>& field, const engine::CloneMap& map) {
  field = map.remap(field.get());
}

// A missing key or a value that is not a number leaves out unchanged, so the default from the
// header stays in force.
void read_float(const nlohmann::ordered_json& s, const char* key, float& out) {
  if (const auto it = s.find(key); it != s.end() && it->is_number()) out = it->get<float>();
}

}  // namespace

// Turns the member's name into the template's field name, so renaming a member also renames what
// the template must say. It returns from the enclosing function and needs parameters called field
// and target.
#define QB_REF(name) \
  if (field == #name) return bind(name, target);

void Accessor_PopupMetaEpisodeTasks::apply_settings(const nlohmann::ordered_json& settings) {
  read_float(settings, "intended_edge_margin", intended_edge_margin);
  read_float(settings, "delay_between_task_tweens", delay_between_task_tweens);
  read_float(settings, "tween_duration", tween_duration);
  read_float(settings, "item_spacing", item_spacing);
  // Only the type is checked here; the easing name itself is stored as given.
  if (const auto it = settings.find("tween_easing"); it != settings.end() && it->is_string()) {
    tween_easing = it->get<std::string>();
  }
}

bool Accessor_PopupMetaEpisodeTasks::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(go_task_prefab)
  QB_REF(tasks_parent)
  QB_REF(tr_giftbox1)
  QB_REF(tr_giftbox2)
  return false;
}

bool Accessor_PopupMetaEpisodeTask::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(txt_task_name)
  QB_REF(txt_task_cost)
  QB_REF(anim)
  QB_REF(btn)
  QB_REF(btn_endless_loop)
  QB_REF(img_done)
  QB_REF(anim_spend_star)
  QB_REF(txt_anim_spend_star_cost)
  QB_REF(tr_button_star_icon)
  QB_REF(spr_icon)
  return false;
}

// Must cover the same ten references that set_reference binds. One left out would keep pointing
// into the card that was copied, so changes to the copy would show on the wrong object.
void Accessor_PopupMetaEpisodeTask::on_cloned(const engine::CloneMap& map) {
  remap(txt_task_name, map);
  remap(txt_task_cost, map);
  remap(anim, map);
  remap(btn, map);
  remap(btn_endless_loop, map);
  remap(img_done, map);
  remap(anim_spend_star, map);
  remap(txt_anim_spend_star_cost, map);
  remap(tr_button_star_icon, map);
  remap(spr_icon, map);
}

// Fixed names are tried first; what is left is accepted only as a numbered stage.
bool Accessor_Hud_EpisodeProgress::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(tr_root)
  QB_REF(prefab_spacer)
  QB_REF(prefab_divider)
  QB_REF(slider)
  QB_REF(tr_marker)
  QB_REF(go_fx)
  QB_REF(anim_fx)
  QB_REF(txt_header)
  return bind_indexed(field, "stage_", stages, target);
}

bool Accessor_Hud_EpisodeProgress_Divider::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(tr_chest_root)
  return false;
}

bool Accessor_PopupEpisodeIntro::set_reference(std::string_view field, engine::GameObject& target) {
  // The second list is tried only when the first refuses the name: "intro_image_0" fails the first
  // prefix and becomes entry 0 of intro_images.
  return bind_indexed(field, "txt_intro_card_", txt_intro_cards, target) ||
         bind_indexed(field, "intro_image_", intro_images, target);
}

#undef QB_REF

void register_meta_popup_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_PopupMetaEpisodeTasks>();
  registry.add<Accessor_PopupMetaEpisodeTask>();
  registry.add<Accessor_Hud_EpisodeProgress>();
  registry.add<Accessor_Hud_EpisodeProgress_Divider>();
  registry.add<Accessor_PopupEpisodeIntro>();
  // The types are registered either way; a null schema skips just the property declarations.
  if (!schema) return;
  using K = engine::PropertyKind;
  schema->declare({"Accessor_PopupMetaEpisodeTasks",
                   {{"intended_edge_margin", K::Number},
                    {"delay_between_task_tweens", K::Number},
                    {"tween_duration", K::Number},
                    {"item_spacing", K::Number},
                    {"tween_easing", K::Text}},
                   {"go_task_prefab", "tasks_parent", "tr_giftbox1", "tr_giftbox2"},
                   {},
                   {}});
  schema->declare({"Accessor_PopupMetaEpisodeTask",
                   {},
                   {"txt_task_name", "txt_task_cost", "anim", "btn", "btn_endless_loop", "img_done", "anim_spend_star",
                    "txt_anim_spend_star_cost", "tr_button_star_icon", "spr_icon"},
                   {},
                   {{"TaskItem_Reset_Basic", {}}, {"TaskItem_Reset_EndlessLoop", {}}, {"TaskItem_Complete", {}}}});
  // Three stages are declared, although set_reference takes indexes up to 64. Declaring a fourth
  // means adding its name here, with no change to the binding.
  schema->declare({"Accessor_Hud_EpisodeProgress",
                   {},
                   {"tr_root", "prefab_spacer", "prefab_divider", "slider", "tr_marker", "go_fx", "anim_fx",
                    "txt_header", "stage_0", "stage_1", "stage_2"},
                   {},
                   {}});
  schema->declare({"Accessor_Hud_EpisodeProgress_Divider", {}, {"tr_chest_root"}, {}, {}});
  schema->declare(
      {"Accessor_PopupEpisodeIntro",
       {},
       {"txt_intro_card_0", "txt_intro_card_1", "txt_intro_card_2", "intro_image_0", "intro_image_1", "intro_image_2"},
       {},
       {}});
}

}  // namespace Tovu
