// Team crests: the crest string, the composition with its PNG cache and texture pool,
// the pre-render walk of the catalogue and the crest picker's state.

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite_catalogue.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"
#include "game/main.h"
#include "shell/fix_scroll_rect.h"
#include "teams/accessor_team_crest.h"
#include "teams/main_team.h"
#include "teams/team_calls.h"

namespace Tovu {

using engine::Log;

namespace {

// The order of these keys is the order of the fields in the crest string: serializing and
// deserializing both pair key i with field i. Moving a key would make stored strings read back
// with their parts swapped. A larger CREST_PARTS without a matching key here would leave null
// pointers at the end of the array.
constexpr const char* CREST_KEYS[TeamDefinition::CREST_PARTS] = {"shadow_image",   "shadow_material", "frame_image",
                                                                 "frame_material", "bg_image",        "bg_material",
                                                                 "icon_image",     "icon_material"};

// Redraws the rows after a change of selection. It does nothing without the view or its
// controller, so the selection can change while the popup's canvas is absent.
void refresh_crest_rows(MainTeam& team) {
  if (Accessor_PopupTeamCrest* view = team.popup_team_crest_view()) {
    if (view->scroller_controller) view->scroller_controller->refresh();
  }
}

bool is_meta_screen(ScreenID id) {
  return id == ScreenID::Episode_Main || id == ScreenID::Episode_Design || id == ScreenID::Episode_Style;
}

}  // namespace

// Joins the parts with ':' in key order. A missing part leaves its field empty but keeps its
// separator, so later parts hold their position: an object with only bg_image "a" gives
// "::::a:::". A value that is not an object gives the separators alone, not an empty string. The
// "id" member is not read.
std::string MainTeam::team_serialize_crest(const Value& crest_jo) {
  std::string out;
  for (size_t i = 0; i < TeamDefinition::CREST_PARTS; ++i) {
    if (i) out += ':';
    const auto it = crest_jo.is_object() ? crest_jo.find(CREST_KEYS[i]) : crest_jo.end();
    if (!crest_jo.is_object() || it == crest_jo.end()) continue;
    // A part that is not a string goes in as its JSON text, so the number 7 becomes "7".
    out += it->is_string() ? it->get<std::string>() : it->dump();
  }
  return out;
}

// Gives null for an absent or empty string, otherwise an object with every crest key set. Nothing
// is validated here. For "a:b" the first field is "a", start moves to 2, the second is "b", and
// start then becomes npos, which makes the remaining fields empty strings.
Value MainTeam::team_deserialize_crest(const std::optional<std::string>& crest_str) {
  if (!crest_str || crest_str->empty()) return nullptr;
  Value crest = Value::object();
  size_t start = 0;
  for (size_t i = 0; i < TeamDefinition::CREST_PARTS; ++i) {
    const size_t colon = crest_str->find(':', start);
    // In the last field colon is npos, so the length is far too large and substr cuts it at the
    // end of the string. A string ending in ':' puts start at its size, which substr accepts and
    // answers with an empty field.
    crest[CREST_KEYS[i]] = start == std::string::npos ? std::string() : crest_str->substr(start, colon - start);
    start = colon == std::string::npos ? std::string::npos : colon + 1;
  }
  // The id keeps the whole input, including any fields beyond the last key that the loop did not
  // read.
  crest["id"] = *crest_str;
  return crest;
}

// A string must parse and its parts must be covered by the catalogue. Refused strings are
// remembered, so repeated draws of the same bad crest return at once and do not log again. The
// catalogue has to be loaded before the first call, because without it a well-formed string is
// refused and remembered too.
std::optional<TeamDefinition::CrestParts> MainTeam::team_valid_crest(std::string_view crest_str) {
  auto& refused = tv_ns.refused_crests;
  if (std::find(refused.begin(), refused.end(), crest_str) != refused.end()) return std::nullopt;
  auto parts = TeamDefinition::parse_crest_id(crest_str);
  if (parts && !(tv_ns.team_crests_data && tv_ns.team_crests_data->covers(*parts))) {
    // The quoted text is cut to 64 characters, so an overlong string cannot flood the log.
    Log::error("[team] Invalid crest id refused: \"" + std::string(crest_str.substr(0, 64)) +
               "\" is not in the crest catalogue");
    parts.reset();
  }
  // parse_crest_id has logged its own refusal; either way once per string.
  if (!parts) refused.emplace_back(crest_str);
  return parts;
}

std::optional<std::filesystem::path> MainTeam::team_crest_cache_file(std::string_view crest_str) {
  if (!tv_ns.team_crest_texture_pool || !team_valid_crest(crest_str)) return std::nullopt;
  return tv_ns.team_crest_texture_pool->crest_file(crest_str);
}

// Saves beside the target under a ".tmp" name and then renames, so a reader finds either the
// previous file or a complete new one, not a half-written image. Returns false if the save or the
// rename fails.
bool MainTeam::team_write_png_atomically(const engine::Image& image, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  if (!image.save_png(tmp)) return false;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    Log::error("[texture-pool] cannot move the crest image into place: " + ec.message());
    // The message has been logged by now, so ec can be reused. Removing the temporary file keeps
    // failed writes from piling up in the cache folder.
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

// Fetches the crest's texture from the pool and, when the pool had no finished image, composes it
// and writes the PNG. Null means there is no pool, the string was refused, or the pool gave no
// path or texture. The pre-render walk shows the other half of the contract: a texture no longer
// needed goes back through put_back.
Texture2D* MainTeam::team_crest_texture(std::string_view crest_str, bool* composed) {
  // Set before the first return, so every early exit reports that nothing was composed.
  if (composed) *composed = false;
  auto& pool = tv_ns.team_crest_texture_pool;
  if (!pool) return nullptr;
  const auto parts = team_valid_crest(crest_str);
  if (!parts) return nullptr;
  const auto file = pool->crest_file(crest_str);
  if (!file) return nullptr;
  std::error_code ec;
  std::filesystem::create_directories(file->parent_path(), ec);

  bool already_exists = false;
  Texture2D* texture = pool->get(crest_str, already_exists);
  if (!texture) return nullptr;
  if (already_exists) return texture;

  // The composer is built on first need and then shared by later calls. Without a current engine
  // the pool's texture is returned uncomposed, with composed still false.
  if (!tv_ns.crest_composer) {
    auto* eng = engine::Engine::current_or_null();
    if (!eng) return texture;
    tv_ns.crest_composer = std::make_shared<TeamCrestComposer>(TeamCrestComposer::for_files(eng->files()));
  }
  // The catalogue can be dereferenced here because team_valid_crest only returns parts when the
  // catalogue exists.
  tv_ns.crest_composer->compose(*tv_ns.team_crests_data, *parts, pool->width(), texture->image);
  // The texture object stays the same while its image changes in place; the higher revision
  // records that change.
  ++texture->revision;
  ++tv_ns.crests_composed;
  if (composed) *composed = true;
  // Composed only when no readable file exists: a missing or broken one is (re)written.
  Log::warning("[texture-pool] Writing to disk");
  team_write_png_atomically(texture->image, *file);
  return texture;
}

// Walks the catalogue one crest per frame so that the PNG files exist before they are needed. The
// done flag stays false and the bulk operation stays open until the whole walk has finished.
engine::Task MainTeam::team_read_crests_from_disk_co() {
  Main& m = main();
  tv_ns.crest_prerender_done = false;
  Accessor_TeamCrest::start_bulk_op();
  // A copy, so the walk keeps its entries and indices even if the catalogue is replaced while the
  // coroutine is suspended.
  const Value crests = tv_ns.team_crests_data ? tv_ns.team_crests_data->team_crests : Value::array();
  // Counts down without letting the unsigned index wrap: three crests are visited as 2, 1, 0. A
  // catalogue that is not an array gives no passes.
  for (size_t i = crests.is_array() ? crests.size() : 0; i-- > 0;) {
    // Tested again before each crest, so composing pauses as soon as the player leaves the meta
    // screens, opens a popup or starts loading.
    while (!is_meta_screen(m.pv_ns.active_screen_id) || !m.pv_ns.open_popups.empty() || m.grv_ns.in_progress ||
           (m.main_vars_s.cg_loading && m.main_vars_s.cg_loading->game_object().active_in_hierarchy())) {
      co_await engine::NextFrame{};
    }
    Log::info("[team-crest] Read team crest from disk");
    const Value& crest = crests[i];
    if (crest.is_object() && crest.contains("id") && crest["id"].is_string()) {
      // The texture is returned at once, since the walk wants the file and has no use for the
      // texture itself.
      if (Texture2D* t = team_crest_texture(crest["id"].get<std::string>())) tv_ns.team_crest_texture_pool->put_back(t);
    }
    co_await engine::NextFrame{};
  }
  Accessor_TeamCrest::end_bulk_op();
  tv_ns.crest_prerender_done = true;
}

// ---- Crest picker ----

void MainTeam::popup_team_crest_prepare() {
  // Clears the previous opening's selection, which would otherwise remain when the current logo
  // matches no catalogue entry.
  ptcrv_ns = {};
  Popup_TeamCrest_ScrollerController* list = nullptr;
  if (Accessor_PopupTeamCrest* view = popup_team_crest_view()) list = view->scroller_controller.get();
  if (list) list->draw();
  const std::string& logo = ptcv_ns.team_data.logo;
  const Value* crests = tv_ns.team_crests_data ? &tv_ns.team_crests_data->team_crests : nullptr;
  if (crests && crests->is_array()) {
    for (size_t i = 0; i < crests->size(); ++i) {
      const Value& c = (*crests)[i];
      if (c.is_object() && c.contains("id") && c["id"] == logo) {
        // The initial index and string are kept apart from the selection so that deselecting a
        // crest can go back to them.
        ptcrv_ns.initial_selected_index = ptcrv_ns.selected_index = static_cast<int32_t>(i);
        ptcrv_ns.initial_selected_str = logo;
        ptcrv_ns.scroll_row = static_cast<int32_t>(i) / CREST_ITEMS_PER_ROW;
        if (list) {
          // The list was drawn before the selection was known, so its rows are refreshed before
          // the jump. With four crests per row, index 9 is in row 2.
          list->refresh();
          if (list->scroller) list->scroller->jump_to_row(ptcrv_ns.scroll_row);
        }
        break;
      }
    }
  }
  popup_team_common_prepare_back_button();
}

Accessor_PopupTeamCrest* MainTeam::popup_team_crest_view() {
  const auto index = static_cast<size_t>(PopupID::Team_Crest);
  auto& canvases = main().main_vars_s.popup_canvases;
  engine::GameObject* canvas = index < canvases.size() ? canvases[index].get() : nullptr;
  return canvas ? canvas->get_component_in_children<Accessor_PopupTeamCrest>(true) : nullptr;
}

void MainTeam::popup_team_crest_prepare_crest_cell(const Value& team_crest_obj, Accessor_TeamCrest& acc_cell) {
  if (auto* fix = acc_cell.game_object().get_component_in_children<FixScrollRect>(true)) {
    Accessor_PopupTeamCrest* view = popup_team_crest_view();
    Popup_TeamCrest_ScrollerController* list = view ? view->scroller_controller.get() : nullptr;
    engine::RecyclingListView* scroller = list ? list->scroller.get() : nullptr;
    fix->scroll_rect = scroller ? scroller->game_object().get_component<engine::ScrollRect>() : nullptr;
  }
  popup_team_draw_crest_object(team_crest_obj, acc_cell);
  if (auto* toggle = acc_cell.game_object().get_component_in_children<engine::Toggle>(true)) {
    // List cells are reused, so the listener from an earlier use is removed first; otherwise one
    // tap would be handled several times.
    toggle->on_value_changed.remove_all_listeners();
    engine::Ref<Accessor_TeamCrest> cell(&acc_cell);
    // The index is read from the cell when the toggle changes, not captured now, so a reused cell
    // reports the crest it currently shows. The reference is tested because the cell may be gone
    // by then.
    toggle->on_value_changed.add_listener([this, cell](bool on) {
      if (!cell) return;
      if (on) {
        popup_team_crest_cell_selected(cell->index);
      } else {
        popup_team_crest_cell_unselected(cell->index);
      }
    });
  }
}

void MainTeam::popup_team_draw_crest(std::string_view team_crest_str, Accessor_TeamCrest& acc_cell) {
  if (team_crest_str.empty()) return;
  popup_team_draw_crest_object(team_deserialize_crest(std::string(team_crest_str)), acc_cell);
}

void MainTeam::popup_team_draw_crest_object(const Value& team_crest_obj, Accessor_TeamCrest& acc_cell) {
  // draw_crest takes no crest argument, so the cell's object has to be set before the call.
  acc_cell.crest_jo = team_crest_obj;
  acc_cell.draw_crest(true);
}

void MainTeam::popup_team_crest_front_from_back() { popup_team_common_prepare_back_button(); }
void MainTeam::on_popup_team_crest_close_clicked() { main().popup_close_top(0); }
void MainTeam::on_popup_team_crest_confirm_button_clicked() { main().popup_close_top(1); }

// Rounds up so that a partly filled last row counts: 9 crests at four per row give (9 + 3) / 4 =
// 3. A missing catalogue gives 0.
int32_t MainTeam::popup_team_crest_row_count() {
  if (!tv_ns.team_crests_data || !tv_ns.team_crests_data->team_crests.is_array()) return 0;
  const auto n = static_cast<int32_t>(tv_ns.team_crests_data->team_crests.size());
  return (n + CREST_ITEMS_PER_ROW - 1) / CREST_ITEMS_PER_ROW;
}

std::vector<std::pair<int32_t, Value>> MainTeam::popup_team_crest_row_cells(int32_t row) {
  std::vector<std::pair<int32_t, Value>> cells;
  // This check also covers a missing catalogue, since the row count is then 0 and no row passes.
  // The last row may return fewer cells: with 9 crests at four per row, row 2 holds only index 8.
  if (row < 0 || row >= popup_team_crest_row_count()) return cells;
  const Value& crests = tv_ns.team_crests_data->team_crests;
  for (int32_t k = 0; k < CREST_ITEMS_PER_ROW; ++k) {
    const auto index = static_cast<size_t>(row * CREST_ITEMS_PER_ROW + k);
    if (index >= crests.size()) break;
    cells.emplace_back(static_cast<int32_t>(index), crests[index]);
  }
  return cells;
}

// Writes the choice into the edited team data at once, without waiting for the confirm button.
void MainTeam::popup_team_crest_cell_selected(int32_t index) {
  const Value* crests = tv_ns.team_crests_data ? &tv_ns.team_crests_data->team_crests : nullptr;
  if (!crests || !crests->is_array() || index < 0 || static_cast<size_t>(index) >= crests->size()) return;
  ptcv_ns.team_data.logo = team_serialize_crest((*crests)[static_cast<size_t>(index)]);
  ptcrv_ns.selected_index = index;
  refresh_crest_rows(*this);
}

void MainTeam::popup_team_crest_cell_unselected(int32_t index) {
  // When the player moves from A to B, both toggles fire. If A's "off" comes after B's "on", A is
  // no longer selected and is ignored; if it comes first, the initial crest is restored and B then
  // replaces it. Either order ends on B.
  if (ptcrv_ns.selected_index != index) return;
  ptcrv_ns.selected_index = ptcrv_ns.initial_selected_index;
  ptcv_ns.team_data.logo = ptcrv_ns.initial_selected_str.value_or(std::string());
  refresh_crest_rows(*this);
}

void MainTeam::register_team_crest_calls(CallRegistry<Main>& calls) {
  add_team_call(calls, "popup_team_crest_init_once", &MainTeam::popup_team_crest_init_once);
  add_team_call(calls, "popup_team_crest_closed", &MainTeam::popup_team_crest_closed);
  add_team_call(calls, "popup_team_crest_prepare", &MainTeam::popup_team_crest_prepare);
  add_team_call(calls, "popup_team_crest_front_from_back", &MainTeam::popup_team_crest_front_from_back);
  add_team_call(calls, "on_popup_team_crest_close_clicked", &MainTeam::on_popup_team_crest_close_clicked);
  add_team_call(calls, "on_popup_team_crest_confirm_button_clicked",
                &MainTeam::on_popup_team_crest_confirm_button_clicked);
}

}  // namespace Tovu
