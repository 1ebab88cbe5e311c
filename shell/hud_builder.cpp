/*
 * Registers the HUD's component types and turns the HUD templates into live objects. hud_build
 * makes the frame first, then the items under SafeArea/Items, then the screen groups held by Main,
 * and activates the manager object last, because the manager's start-up works from the all_huds
 * list filled here. A failed frame gives null, while a failed item is logged and skipped.
 * hud_build_sample builds on that result and sets conditions, locks, visibility and badges through
 * the static HudItem functions.
 */
#include "shell/hud_builder.h"

#include <string>

#include "core/enum_names.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/template_library.h"
#include "engine/render/template_schema.h"
#include "game/main.h"
#include "shell/bottom_hud_helpers.h"
#include "shell/hud_config.h"
#include "shell/hud_item.h"
#include "shell/hud_visible_group.h"

namespace Tovu {

namespace {

// These two ids are still enumerated; hud_build leaves them out before looking for a template, so
// they raise no error.
bool is_obsolete(HudId id) { return id == HudId::Panel_Stars_OBSOLETE || id == HudId::Button_DecorationEdit_OBSOLETE; }

}  // namespace

void register_hud_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<HudItem>();
  registry.add<HudConfig>();
  registry.add<HudVisibleGroup>();
  registry.add<::Episode_BottomHud_Helper>();
  registry.add<::Showroom_BottomHud_Helper>();
  registry.add<::Team_Within_BottomHud_Helper>();
  registry.add<::Team_Without_BottomHud_Helper>();
  if (!schema) return;
  using K = engine::PropertyKind;
  // The keys have to match the strings HudItem::apply_settings reads. ID and anchor_loc are K::Any
  // because read_enum takes a name or an integer. collect_target and collect_anim are the two
  // fields HudItem::set_reference accepts.
  schema->declare({"HudItem",
                   {{"ID", K::Any},
                    {"anchor_loc", K::Any},
                    {"horizontal", K::Bool},
                    {"vertical", K::Bool},
                    {"priority", K::Integer},
                    {"do_not_configure_engine_anchors", K::Bool},
                    {"custom_positioning_vector", K::Vec2},
                    {"fade_in_out", K::Bool},
                    {"start_as_conditions_met", K::Bool},
                    {"is_active", K::Bool},
                    {"notification_entry_list", K::Array},
                    {"collect_target_scale", K::Number},
                    {"collect_anim_name", K::Text}},
                   {"collect_target", "collect_anim"},
                   {},
                   {}});
  schema->declare({"HudConfig",
                   {{"spacing_4_3", K::Vec2},
                    {"spacing_16_9", K::Vec2},
                    {"h_edge_spacing_4_3", K::Number},
                    {"w_edge_spacing_4_3", K::Number},
                    {"h_edge_spacing_16_9", K::Number},
                    {"w_edge_spacing_16_9", K::Number},
                    {"enter_exit_delta", K::Vec2},
                    {"anim_duration_in_secs", K::Number},
                    {"enter_ease", K::Text},
                    {"exit_ease", K::Text},
                    {"move_ease", K::Text}},
                   {},
                   {},
                   {}});
  schema->declare({"HudVisibleGroup", {{"data", K::Object}}, {}, {}, {}});
  for (const char* helper : {"Episode_BottomHud_Helper", "Showroom_BottomHud_Helper", "Team_Within_BottomHud_Helper",
                             "Team_Without_BottomHud_Helper"}) {
    schema->declare({helper, {}, {}, {}, {}});
  }
}

HudItem* hud_build(Main& main, engine::Transform* parent) {
  engine::Engine& engine = engine::Engine::current();
  engine::HandlerLookup handlers;
  // The lambdas capture main by reference, so it has to outlive whatever keeps these handlers.
  handlers.is_known = [&main](std::string_view name) { return main.call_registry().contains(name); };
  handlers.invoke = [&main](std::string_view name) { main.call_registry().call(main, name, nullptr); };
  engine::TemplateLibrary templates(engine.files());

  engine::GameObject* root = templates.instantiate("Hud/Hud", parent, handlers);
  engine::GameObject* items = root ? root->find_child("SafeArea/Items") : nullptr;
  engine::GameObject* manager_object = root ? root->find_child("Manager") : nullptr;
  HudItem* manager = manager_object ? manager_object->get_component<HudItem>() : nullptr;
  // The id is tested as well as the component, because HudItem::awake starts the manager only for
  // HUD_MANAGER; with another id the HUD would be built but never laid out.
  if (!items || !manager || manager->ID != HudId::HUD_MANAGER) {
    engine::Log::error("[hud] the template Hud/Hud has no SafeArea/Items or no Manager with the HUD_MANAGER item");
    if (root) engine::GameObject::destroy_now(root);
    return nullptr;
  }

  manager->all_huds.clear();
  // Enum order becomes the order of all_huds, and the stable sorts in HudItem::update_coords fall
  // back on it for items of equal priority.
  for (const auto& entry : enum_entries<HudId>()) {
    if (entry.value == HudId::HUD_MANAGER || is_obsolete(entry.value)) continue;
    const std::string name = "Hud/Items/" + std::string(entry.name);
    engine::GameObject* object = templates.instantiate(name, &items->transform(), handlers);
    HudItem* item = object ? object->get_component<HudItem>() : nullptr;
    // HudItem::get searches by ID, so a template carrying another id would answer to the wrong
    // name.
    if (!item || item->ID != entry.value) {
      engine::Log::error("[hud] the template " + name + " gives no HudItem " + std::string(entry.name));
      continue;
    }
    manager->all_huds.push_back(item);
  }

  auto& groups = main.main_vars_s.screen_hvgds;
  groups.clear();
  if (engine::GameObject* list = root->find_child("ScreenGroups")) {
    for (size_t i = 0; i < list->child_count(); ++i) {
      engine::GameObject* g = list->child(i);
      // The object's name is the key: a child named Episode_Main supplies the group for
      // ScreenID::Episode_Main. A name that does not parse costs that group, not the build.
      const auto id = enum_parse<ScreenID>(g->name());
      const auto* group = g->get_component<HudVisibleGroup>();
      if (!id || !group) {
        engine::Log::warning("[hud] screen group '" + g->name() + "' names no screen or holds no group");
        continue;
      }
      groups.push_back({*id, group->data});
    }
  }
  // The manager's start-up lays every item out hidden.
  manager_object->set_active(true);
  return manager;
}

nlohmann::ordered_json hud_state_json() { return HudItem::state_json(); }

HudItem* hud_build_sample(Main& main, engine::Transform* parent) {
  HudItem* manager = hud_build(main, parent);
  if (!manager) return nullptr;
  for (const HudId id : {HudId::Daily_Challenge, HudId::Special_Offer, HudId::Button_Dailygift, HudId::Button_Inbox,
                         HudId::Player_Tournament, HudId::Button_Team}) {
    // No refresh is requested per item; the animated apply_hvgd below asks for one that takes in
    // all the conditions together.
    HudItem::is_conditions_met(id, true, false);
  }
  for (const auto& screen : main.main_vars_s.screen_hvgds) {
    if (screen.screen_id != ScreenID::Episode_Main) continue;
    HudItem::apply_lock_state(screen.hvgd, 0);
    HudItem::apply_hvgd(screen.hvgd, true);
  }
  HudItem::global_lock_unlock(false);
  HudItem::show_hide_notification(HudId::Button_EpisodeTasks, true, 0, 3, HudItem::NotificationColor::Red);
  HudItem::show_hide_notification(HudId::Button_Inbox, true, 0, 12, HudItem::NotificationColor::Red);
  // A count of -1 gives a badge without a number, where the 3 and 12 above appear as text.
  HudItem::show_hide_notification(HudId::Button_Dailygift, true, 0, -1, HudItem::NotificationColor::Green);
  HudItem::show_hide_notification(HudId::Player_Tournament, true, 0, -1, HudItem::NotificationColor::Red);
  return manager;
}

}  // namespace Tovu
