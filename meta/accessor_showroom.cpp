/*
 * Wires the showroom's view components to the objects they stand for and makes them known to the
 * engine. Each bind() starts at its own game object, looks children up by path and stores
 * references to what it finds; awake() runs it, and a later call repeats the lookup. Accessor_Pin
 * has no parts to find and takes its numbers from template settings instead. The registration
 * function has to run before templates that name these types can be built from the registry.
 */
#include "meta/accessor_showroom.h"

#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/render/settings_json.h"
#include "engine/render/template_schema.h"
#include "engine/ui/scroll_rect.h"

namespace Tovu {

namespace {

// An empty path means the root itself. A child that is not found gives null, so the bind() methods
// can assign the result without a test of their own.
template <class T>
T* part(engine::GameObject& root, std::string_view path) {
  engine::GameObject* g = path.empty() ? &root : root.find_child(path);
  return g ? g->get_component<T>() : nullptr;
}

}  // namespace

// The transforms are taken only from objects that were found, because transform() needs an object
// to be called on; a failed lookup leaves the earlier reference in place. go_spots takes the
// lookup's result as it is.
void Accessor_ScreenShowroom::bind() {
  engine::GameObject& g = game_object();
  if (engine::GameObject* a = g.find_child("Root/Assets")) tr_assets_root = &a->transform();
  if (engine::GameObject* z = g.find_child("Root/Assets/Zoom")) tr_zoom_root = &z->transform();
  go_spots = g.find_child("Root/Assets/Zoom/Spots");
}

void Accessor_ScreenShowroom_Menu::bind() {
  engine::GameObject& g = game_object();
  tgl_shop = part<AnimController_ToggleButton>(g, "Panel/Tabs/Shop");
  tgl_inventory = part<AnimController_ToggleButton>(g, "Panel/Tabs/Inventory");
  tgl_grp_tabs = part<AnimController_ToggleGroup>(g, "Panel/Tabs");
  tgl_grp_sub_categories = part<AnimController_ToggleGroup>(g, "Panel/SubCategories");
  tgl_grp_items = part<AnimController_ToggleGroup>(g, "Panel/Items");
  scroll_items = part<engine::ScrollRect>(g, "Panel/Items");
  if (engine::GameObject* s = g.find_child("Panel/SubCategories")) tr_sub_categories_root = &s->transform();
  if (engine::GameObject* c = g.find_child("Panel/Items/Content")) tr_items_root = &c->transform();
  txt_sub_category_name = part<engine::Text>(g, "Panel/Header");
}

void Accessor_ScreenShowroom_Menu_Item::bind() {
  engine::GameObject& g = game_object();
  // The titles are appended, so without this clear a second bind() would list the same text twice.
  txt_titles.clear();
  if (auto* t = part<engine::Text>(g, "Title")) txt_titles.emplace_back(t);
  txt_cost = part<engine::Text>(g, "Buy/Cost");
  anim = g.get_component<engine::ClipPlayer>();
  btn_select = part<AnimController_ToggleButton>(g, "Select");
  btn_purchase = part<engine::Button>(g, "Buy");
  img = part<engine::UiImage>(g, "Select/Picture");
  fsr = g.get_component<FixScrollRect>();
}

void Accessor_ScreenShowroom_Menu_SubCategoryButton::bind() {
  engine::GameObject& g = game_object();
  btn = g.get_component<engine::Button>();
  tgl_btn = g.get_component<AnimController_ToggleButton>();
  anim = g.get_component<engine::ClipPlayer>();
  txt_label = part<engine::Text>(g, "Label");
}

void Accessor_Pin::apply_settings(const nlohmann::ordered_json& settings) {
  engine::SettingsJson(settings).read("zoom_factor", zoom_factor);
  const auto it = settings.find("zoom_delta");
  // The old value stays whole unless the first two entries are numbers. A third entry that is
  // missing or not a number counts as 0: [120, -40] gives {120, -40, 0}.
  if (it != settings.end() && it->is_array() && it->size() >= 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
    zoom_delta = {(*it)[0].get<float>(), (*it)[1].get<float>(),
                  it->size() > 2 && (*it)[2].is_number() ? (*it)[2].get<float>() : 0.0f};
  }
}

void register_showroom_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_ScreenShowroom>();
  registry.add<Accessor_ScreenShowroom_Menu>();
  registry.add<Accessor_ScreenShowroom_Menu_Item>();
  registry.add<Accessor_ScreenShowroom_Menu_SubCategoryButton>();
  registry.add<Accessor_Pin>();
  // Without a schema the types are still registered, but no properties are declared.
  if (!schema) return;
  using K = engine::PropertyKind;
  for (const char* name : {"Accessor_ScreenShowroom", "Accessor_ScreenShowroom_Menu",
                           "Accessor_ScreenShowroom_Menu_Item", "Accessor_ScreenShowroom_Menu_SubCategoryButton"}) {
    schema->declare({name, {}, {}, {}, {}});
  }
  // The property names must match the keys that Accessor_Pin::apply_settings reads.
  schema->declare({"Accessor_Pin", {{"zoom_factor", K::Number}, {"zoom_delta", K::Vec3}}, {}, {}, {}});
}

}  // namespace Tovu
