/*
 * Shows team crests with textures borrowed from a pool on Main, and lays out the crests of
 * team_crests_data in the rows of a recycling list. The list asks the scroller controller for a
 * row count and row views; the controller slices the crest array and hands the slice to a row
 * view, which gives its cells one crest value each. Selection is not stored here: rows compare the
 * index of their cells with ptcrv_ns.selected_index on Main. The controller must be attached
 * before the list can ask it for rows, and a cell returns its texture before it takes another.
 */
#include "teams/accessor_team_crest.h"
#include "teams/accessor_team_chat.h"

#include "teams/accessor_team_views.h"

#include "core/texture_2d.h"
#include "core/texture_pool.h"
#include "core/util_device.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/settings_json.h"
#include "engine/render/template_schema.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/toggle.h"
#include "game/main.h"

namespace Tovu {

namespace {

// One flag for the whole program, not a counter: after start, start, end it already reads false,
// so nested walks are not tracked.
bool bulk_open = false;

// Null while Main does not exist or holds no pool, so callers must test the result.
TexturePool* crest_pool() {
  Main* m = Main::instance;
  return m ? m->tv_ns.team_crest_texture_pool.get() : nullptr;
}

}  // namespace

// ---- Accessor_TeamCrest ----

Texture2D* Accessor_TeamCrest::draw_crest(const Value& crest_jo) {
  Main* m = Main::instance;
  // The id alone picks the texture. A crest whose id is absent, or a number instead of a string,
  // yields null, which a cell shows as an empty image.
  if (!m || !crest_jo.is_object()) return nullptr;
  const auto id = crest_jo.find("id");
  if (id == crest_jo.end() || !id->is_string()) return nullptr;
  return m->team_crest_texture(id->get<std::string>());
}

int32_t Accessor_TeamCrest::get_crest_size() { return Util::is_low_mem(0) ? 64 : 128; }

void Accessor_TeamCrest::start_bulk_op() { bulk_open = true; }
void Accessor_TeamCrest::end_bulk_op() { bulk_open = false; }
bool Accessor_TeamCrest::bulk_op_open() { return bulk_open; }

// A non-null texture_ marks a use that is still to be returned; nulling it makes a second call do
// nothing. The image is cleared as well, because it was given the address of the pooled texture's
// image and must not go on showing it after the return.
void Accessor_TeamCrest::put_back() {
  if (!texture_) return;
  if (TexturePool* pool = crest_pool()) pool->put_back(texture_);
  texture_ = nullptr;
  if (engine::RawImage* image = rt_image.get()) image->clear();
}

// Changing crest_jo alone does not change the picture: while a texture is held, the unforced calls
// return at once. Whoever swaps the value has to redraw with forced set, or have the cell disabled
// and enabled again.
void Accessor_TeamCrest::draw_crest(bool forced) {
  if (texture_ && !forced) return;
  // Back first, so a forced redraw of the same crest keeps its use count.
  put_back();
  texture_ = draw_crest(crest_jo);
  engine::RawImage* image = rt_image.get();
  if (!image) return;
  // White leaves the crest untinted; zero alpha keeps the image invisible until a later frame gets
  // a texture.
  image->color = texture_ ? engine::Color::white() : engine::Color{0, 0, 0, 0};
  if (texture_) {
    image->set_image(&texture_->image, texture_->revision);
  } else {
    image->clear();
  }
}

void Accessor_TeamCrest::on_enable() { draw_crest(false); }
void Accessor_TeamCrest::update() { draw_crest(false); }
void Accessor_TeamCrest::on_disable() { put_back(); }

bool Accessor_TeamCrest::set_reference(std::string_view field, engine::GameObject& target) {
  if (field != "rt_image") return false;
  rt_image = target.get_component<engine::RawImage>();
  return true;
}

// The copied reference still points at the original's image, and without the remap the copy would
// draw into that one.
void Accessor_TeamCrest::on_cloned(const engine::CloneMap& map) { rt_image = map.remap(rt_image.get()); }

// ---- Popup_TeamCrest_RowView ----

void Popup_TeamCrest_RowView::find_cells() {
  if (!crest_cells.empty()) return;
  for (Accessor_TeamCrest* cell : game_object().get_components_in_children<Accessor_TeamCrest>(true)) {
    crest_cells.emplace_back(cell);
  }
}

void Popup_TeamCrest_RowView::awake() { find_cells(); }

void Popup_TeamCrest_RowView::on_cloned(const engine::CloneMap& map) {
  // A clone of a row whose list is already filled starts with the original's cells, and find_cells
  // does not search again on a non-empty list. This remap is what ties the clone to its own cells.
  for (auto& cell : crest_cells) cell = map.remap(cell.get());
}

// With 14 crests and six per row, the third row arrives with two values and start_index 12: cells
// 0 and 1 get index 12 and 13, cells 2 to 5 are switched off.
void Popup_TeamCrest_RowView::set_data(const std::vector<Value>& row_data, int32_t row_item_count,
                                       int32_t start_index) {
  // Covers a row that is filled before its awake has run.
  find_cells();
  Main* m = Main::instance;
  for (int32_t k = 0; k < row_item_count && static_cast<size_t>(k) < crest_cells.size(); ++k) {
    Accessor_TeamCrest* cell = crest_cells[static_cast<size_t>(k)].get();
    if (!cell) continue;
    const bool has = static_cast<size_t>(k) < row_data.size();
    // An empty cell keeps its place in the row but shows and takes nothing.
    cell->game_object().set_active(has);
    if (!has) continue;
    cell->index = start_index + k;
    cell->crest_jo = row_data[static_cast<size_t>(k)];
    if (m) m->popup_team_crest_prepare_crest_cell(cell->crest_jo, *cell);
  }
  // Comes last because selection is judged by the index values just written.
  refresh_row();
}

void Popup_TeamCrest_RowView::refresh_row() {
  Main* m = Main::instance;
  const int32_t selected = m ? m->ptcrv_ns.selected_index : -1;
  for (auto& ref : crest_cells) {
    Accessor_TeamCrest* cell = ref.get();
    if (!cell) continue;
    if (auto* toggle = cell->game_object().get_component_in_children<engine::Toggle>(true)) {
      toggle->set_is_on(false, false);
      // The comparison uses the position in the whole list: with six per row, selected_index 13
      // turns on the second cell of the third row.
      toggle->set_is_on(cell->index == selected, false);
    }
  }
}

// ---- Popup_TeamCrest_ScrollerController ----

void Popup_TeamCrest_ScrollerController::attach() {
  if (engine::RecyclingListView* list = scroller.get()) list->set_data_source(this);
}

void Popup_TeamCrest_ScrollerController::start() { attach(); }

void Popup_TeamCrest_ScrollerController::on_destroy() {
  // The list was given a plain pointer to this controller, so it has to be detached before the
  // controller goes. The comparison leaves alone a source that has since replaced this one.
  if (engine::RecyclingListView* list = scroller.get(); list && list->data_source() == this) {
    list->set_data_source(nullptr);
  }
}

void Popup_TeamCrest_ScrollerController::refresh() {
  if (engine::RecyclingListView* list = scroller.get()) list->refresh_visible_rows();
}

void Popup_TeamCrest_ScrollerController::draw() {
  engine::Log::info("[team-crest] draw");
  attach();  // the popup may draw before its first frame
  if (engine::RecyclingListView* list = scroller.get()) list->reload(0);
}

int Popup_TeamCrest_ScrollerController::row_count(engine::RecyclingListView&) {
  Main* m = Main::instance;
  if (!m || items_per_row <= 0 || !m->tv_ns.team_crests_data || !m->tv_ns.team_crests_data->team_crests.is_array()) {
    return 0;
  }
  const auto n = static_cast<int32_t>(m->tv_ns.team_crests_data->team_crests.size());
  // Rounds up so that a partly filled last row counts: 14 crests at six per row give 19 / 6 = 3,
  // 12 give 17 / 6 = 2, and none give 0. The check above also keeps the divisor from being zero.
  return (n + items_per_row - 1) / items_per_row;
}

float Popup_TeamCrest_ScrollerController::row_size(engine::RecyclingListView&, int) { return row_size_units; }

engine::GameObject* Popup_TeamCrest_ScrollerController::row_view(engine::RecyclingListView& list, int row) {
  Main* m = Main::instance;
  engine::GameObject* tpl = template_crest_row.get();
  if (!m || !tpl || !m->tv_ns.team_crests_data) return nullptr;
  engine::GameObject* view = list.take_row_view(*tpl);
  auto* row_view = view ? view->get_component<Popup_TeamCrest_RowView>() : nullptr;
  if (!row_view) return view;
  const Value& crests = m->tv_ns.team_crests_data->team_crests;
  std::vector<Value> collected;
  // The slice is cut from the current data at each request. If the array has become shorter than
  // start, the slice stays empty and set_data hides the row's cells.
  const size_t start = static_cast<size_t>(row) * static_cast<size_t>(items_per_row);
  for (size_t i = start; i < start + static_cast<size_t>(items_per_row) && i < crests.size(); ++i) {
    collected.push_back(crests[i]);
  }
  row_view->set_data(collected, items_per_row, static_cast<int32_t>(start));
  return view;
}

void Popup_TeamCrest_ScrollerController::apply_settings(const nlohmann::ordered_json& settings) {
  const engine::SettingsJson s(settings);
  int per_row = items_per_row;
  s.read("items_per_row", per_row);
  items_per_row = per_row;
  s.read("row_size", row_size_units);
}

bool Popup_TeamCrest_ScrollerController::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "scroller") {
    scroller = target.get_component<engine::RecyclingListView>();
  } else if (field == "template_crest_row") {
    template_crest_row = &target;
  } else {
    return false;
  }
  return true;
}

void Popup_TeamCrest_ScrollerController::on_cloned(const engine::CloneMap& map) {
  scroller = map.remap(scroller.get());
  template_crest_row = map.remap(template_crest_row.get());
}

// ---- Accessor_PopupTeamCrest ----

bool Accessor_PopupTeamCrest::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "tr_content_root") {
    tr_content_root = &target.transform();
  } else if (field == "template_team_crest") {
    template_team_crest = &target;
  } else if (field == "btn_confirm") {
    btn_confirm = target.get_component<engine::Button>();
  } else if (field == "scroller_controller") {
    scroller_controller = target.get_component<Popup_TeamCrest_ScrollerController>();
  } else {
    return false;
  }
  return true;
}

void Accessor_PopupTeamCrest::on_cloned(const engine::CloneMap& map) {
  tr_content_root = map.remap(tr_content_root.get());
  template_team_crest = map.remap(template_team_crest.get());
  btn_confirm = map.remap(btn_confirm.get());
  scroller_controller = map.remap(scroller_controller.get());
}

void register_team_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_TeamCrest>();
  registry.add<Popup_TeamCrest_RowView>();
  registry.add<Popup_TeamCrest_ScrollerController>();
  registry.add<Accessor_PopupTeamCrest>();
  register_team_view_components(registry, schema);
  register_team_chat_components(registry, schema);
  // The component types are registered even without a schema; only the declarations are skipped.
  // The two calls above receive the null schema too.
  if (!schema) return;
  using K = engine::PropertyKind;
  schema->declare({"Accessor_TeamCrest", {}, {"rt_image"}, {}, {}});
  schema->declare({"Popup_TeamCrest_RowView", {}, {}, {}, {}});
  // These names must match the strings tested in apply_settings and set_reference.
  schema->declare({"Popup_TeamCrest_ScrollerController",
                   {{"items_per_row", K::Integer}, {"row_size", K::Number}},
                   {"scroller", "template_crest_row"},
                   {},
                   {}});
  schema->declare({"Accessor_PopupTeamCrest",
                   {},
                   {"tr_content_root", "template_team_crest", "btn_confirm", "scroller_controller"},
                   {},
                   {}});
}

}  // namespace Tovu
