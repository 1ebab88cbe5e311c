// The main leaderboard: the standing player and team lists (kinds 5 and 6), each
// global and local, on a recycling list; and the leaderboard part of the session state.

#include <algorithm>

#include "core/util_anim.h"
#include "core/util_time.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_system.h"
#include "events/accessor_leaderboard.h"
#include "events/main_ranked_events.h"
#include "game/main.h"
#include "shell/anim_controller_toggle_button.h"
#include "shell/anim_controller_toggle_group.h"
#include "shell/bottom_hud_helpers.h"
#include "shell/hud_item.h"

namespace Tovu {
namespace {

using Type = MainRankedEvents::MainLeaderboardType;

// Yields null both when the popup list is too short to hold this id and when its slot is empty, so
// callers need only the one null check.
engine::GameObject* main_leaderboard_canvas(Main& m) {
  const auto index = static_cast<size_t>(PopupID::Main_Leaderboard);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  return m.main_vars_s.popup_canvases[index].get();
}

// The canvas itself is searched before its children, so a view on the root wins over a nested one.
// Null means there is no canvas or no view on it.
Accessor_PopupMainLeaderboard* main_leaderboard_view(Main& m) {
  engine::GameObject* canvas = main_leaderboard_canvas(m);
  if (!canvas) return nullptr;
  if (auto* v = canvas->get_component<Accessor_PopupMainLeaderboard>()) return v;
  return canvas->get_component_in_children<Accessor_PopupMainLeaderboard>(true);
}

// Index 0 is the player tab and 1 the team tab, as the callers below use them. Nothing happens
// while the panel or its toggle group is absent.
void select_panel_tab(int index) {
  if (HudItem* panel = HudItem::get(HudId::Panel_Main_Leaderboard)) {
    if (auto* tabs = panel->game_object().get_component_in_children<engine::ToggleGroup>(true))
      Tovu::select(*tabs, index, false);
  }
}

}  // namespace

// Combines the two independent choices, who is ranked and how widely, into one list type. For
// example, (true, false) gives Player_Global and (false, true) gives Team_Local.
MainRankedEvents::MainLeaderboardType MainRankedEvents::popup_leaderboard_get_leaderboard_type(bool is_player,
                                                                                               bool local) {
  if (is_player) return local ? Type::Player_Local : Type::Player_Global;
  return local ? Type::Team_Local : Type::Team_Global;
}

// These strings are cache keys as well as labels: the helper looks a list up by this name and
// passes the same name with its request. Changing one changes both sides together, and also the
// "list" field of the state JSON. A value outside the enum gives an empty string.
std::string MainRankedEvents::main_leaderboard_type_name(Type type) {
  switch (type) {
    case Type::Player_Global: return "player_global";
    case Type::Player_Local: return "player_local";
    case Type::Team_Global: return "team_global";
    case Type::Team_Local: return "team_local";
  }
  return {};
}

// Derived from the list type rather than from is_player: Player_Local gives 5, Team_Global gives
// 6.
int32_t MainRankedEvents::popup_main_leaderboard_get_event_id() const {
  return pmlv_ns.mlt == Type::Player_Global || pmlv_ns.mlt == Type::Player_Local ? 5 : 6;
}

// Must run once per view. Listeners are added without clearing earlier ones, so a second run would
// make one selection call the handler twice. The lambdas hold this, which therefore has to outlive
// the toggle buttons.
void MainRankedEvents::popup_main_leaderboard_init_once() {
  Accessor_PopupMainLeaderboard* view = main_leaderboard_view(main());
  if (!view) return;
  if (AnimController_ToggleButton* global = view->tgl_btn_global.get()) {
    global->on_select_func.add_listener([this] { on_popup_main_leaderboard_locality_selected(false); });
  }
  if (AnimController_ToggleButton* local = view->tgl_btn_local.get()) {
    local->on_select_func.add_listener([this] { on_popup_main_leaderboard_locality_selected(true); });
  }
}

// Only the locality changes; the player or team side is kept. With is_player false, choosing local
// moves from Team_Global to Team_Local, and the helper then loads that list.
void MainRankedEvents::on_popup_main_leaderboard_locality_selected(bool local) {
  pmlv_ns.mlt = popup_leaderboard_get_leaderboard_type(pmlv_ns.is_player, local);
  popup_main_leaderboard_prepare_helper();
}

// Every opening starts again at the global player list, whatever was shown last. The type and
// is_player are set first because the helper at the end reads both.
void MainRankedEvents::popup_main_leaderboard_prepare() {
  Main& m = main();
  pmlv_ns.mlt = Type::Player_Global;
  pmlv_ns.is_player = true;
  Accessor_PopupMainLeaderboard* view = main_leaderboard_view(m);
  if (engine::GameObject* canvas = main_leaderboard_canvas(m)) {
    if (auto* scroll = canvas->get_component_in_children<engine::ScrollRect>(true))
      scroll->set_normalized_position({0, 1});
  }
  // Index 0 is the global side, matching the Player_Global type set above.
  if (view && view->tgl_grp_global_local) view->tgl_grp_global_local->select(0, false);
  if (HudItem* back = HudItem::get(HudId::Back)) {
    if (auto* button = back->game_object().get_component_in_children<engine::Button>(true)) {
      // The listeners are cleared first because this runs on every opening; otherwise each visit
      // would add one more close to a single press. This also drops any listener another screen
      // left on the button.
      button->on_click.remove_all_listeners();
      button->on_click.add_listener([this] { main().popup_close_top(); });
    }
  }
  select_panel_tab(0);
  popup_main_leaderboard_prepare_helper();
}

// Shows the list named by the current type, either at once from a fresh cache or later when a
// request is answered. is_player picks the event kind and mlt picks the cache name, so callers
// must have both in agreement before calling.
void MainRankedEvents::popup_main_leaderboard_prepare_helper() {
  Main& m = main();
  const bool pass_player = pmlv_ns.is_player;
  const Data::EventParticipationData* epd = m.events_get_event_participation_data_any_state(pass_player ? 5 : 6);
  // Without participation data for the kind there is no event id to request with, so nothing is
  // drawn or fetched.
  if (!epd) return;
  // Looks the view up each time it runs instead of capturing a pointer, since the request callback
  // may call it much later.
  const auto draw = [this] {
    Accessor_PopupMainLeaderboard* view = main_leaderboard_view(main());
    if (view && view->scroller_controller) view->scroller_controller->draw();
  };
  // Only the list on show is tested for freshness. A hit draws immediately and returns before any
  // request is made.
  if (auto cache = m.leaderboard_get_cache(main_leaderboard_type_name(pmlv_ns.mlt));
      cache && MainEvents::leaderboard_is_fresh(*cache, Util::time_unix())) {
    pmlv_ns.cur_leaderboard_cache = std::move(cache);
    draw();
    return;
  }
  const int32_t event_id = epd->backend.event_id;
  const int32_t kind = epd->event_type_id;
  // Both localities are fetched though only one is shown, so the other can come from the cache
  // when the player switches. If player_global is stale, both player_global and player_local are
  // requested.
  for (const bool local : {false, true}) {
    const Type type = popup_leaderboard_get_leaderboard_type(pass_player, local);
    // Goes up by two for each pass that the cache could not serve.
    ++pmlv_ns.requests;
    m.events_get_leaderboard(event_id, kind, local, main_leaderboard_type_name(type),
                             [this, type, draw](bool success, std::optional<std::string>,
                                                const MainEvents::Participants& rows, const MainEvents::Participants&) {
                               // A failed answer leaves the current list and its rows as they
                               // were.
                               if (!success) return;
                               engine::GameObject* canvas = main_leaderboard_canvas(main());
                               // A missing canvas is folded into a null player here, so the
                               // condition covers no canvas, no player and no such clip.
                               if (auto* anim = canvas ? canvas->get_component<engine::ClipPlayer>() : nullptr;
                                   anim && anim->has("Loading_Hide")) {
                                 anim->play("Loading_Hide");
                               }
                               // Only the list shown when the answer arrives is replaced; the cache
                               // (written by the request) keeps every answer under its own name.
                               if (type != pmlv_ns.mlt) return;
                               // This is the copy for display, stamped with the arrival time. The
                               // freshness test above reads the cache stored by name, not this
                               // one.
                               LeaderboardCache cache;
                               cache.participants = rows;
                               cache.last_fetch_time = Util::time_unix();
                               pmlv_ns.cur_leaderboard_cache = std::move(cache);
                               draw();
                             });
  }
}

// Keeps the locality while changing sides: Team_Local becomes Player_Local, anything else
// Player_Global. Clicking the tab already shown returns early, avoiding a needless reload. Both
// mlt and is_player must change before the helper runs, or it would look up one side and request
// the other.
void MainRankedEvents::on_popup_main_leaderboard_player_tab_clicked() {
  if (pmlv_ns.is_player) return;
  pmlv_ns.mlt = pmlv_ns.mlt == Type::Team_Local ? Type::Player_Local : Type::Player_Global;
  select_panel_tab(0);
  pmlv_ns.is_player = true;
  popup_main_leaderboard_prepare_helper();
}

// Mirror of the player tab: Player_Local becomes Team_Local, anything else Team_Global, and tab 1
// is selected.
void MainRankedEvents::on_popup_main_leaderboard_team_tab_clicked() {
  if (!pmlv_ns.is_player) return;
  pmlv_ns.mlt = pmlv_ns.mlt == Type::Player_Local ? Type::Team_Local : Type::Team_Global;
  select_panel_tab(1);
  pmlv_ns.is_player = false;
  popup_main_leaderboard_prepare_helper();
}

void MainRankedEvents::on_popup_main_leaderboard_close_clicked() { main().popup_close_top(); }

// ---------------------------------------------------------------- shared

engine::Vec2 MainRankedEvents::leaderboard_pointer_position() const {
  // A scripted run's last point; else the engine's pointer.
  if (last_pointer_screen) return *last_pointer_screen;
  if (engine::UiSystem* ui = engine::UiSystem::current()) {
    // The mouse is preferred; pointer 0 is used only when no mouse pointer exists.
    for (const int id : {engine::EventSystem::MOUSE, 0}) {
      if (const auto* p = ui->events().pointer(id)) return p->position;
    }
  }
  // Reached with no UI system or no known pointer, so callers cannot tell this default from a real
  // position of the same value.
  return {};
}

// Walks the open popups from the last entry back and describes the first leaderboard it meets,
// passing over other popups above it. The result is null when no leaderboard is open.
Value MainRankedEvents::leaderboard_state_json() {
  Main& m = main();
  const auto& open = m.pv_ns.open_popups;
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    const PopupID id = it->popup_id;
    if (id == PopupID::Main_Leaderboard) {
      const auto& c = pmlv_ns.cur_leaderboard_cache;
      // Carries the same keys as the event leaderboards below, so a reader can treat both alike.
      // Pinned and own_row_alpha are fixed here, and rows is 0 until a list has been loaded.
      return Value{{"popup", "Main_Leaderboard"},
                   {"list", main_leaderboard_type_name(pmlv_ns.mlt)},
                   {"rows", c ? static_cast<int64_t>(c->participants.size()) : 0},
                   {"pinned", false},
                   {"own_row_alpha", nullptr}};
    }
    // Finds the kind whose popup is the open one. If the popup belongs to kind 7, kind 4 is
    // skipped and the variables of kind 7 are reported.
    for (const int32_t kind : {4, 7, 8}) {
      if (events_leaderboard_popup_id(kind) != id) continue;
      const auto& v = leaderboard_vars(kind);
      // Stays null when there is no own row or it has no canvas group, which keeps that case
      // distinct from a real alpha of 0.
      Value alpha = nullptr;
      if (engine::Transform* own = v.tr_player_row.get()) {
        if (auto* g = own->game_object().get_component<engine::CanvasGroup>()) alpha = g->alpha;
      }
      return Value{{"popup", std::string(enum_name(id))},
                   {"list", v.list_name},
                   {"rows", v.rows},
                   {"pinned", v.pinned_shown},
                   {"own_row_alpha", alpha}};
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- by name

namespace {

void register_leaderboard_calls(CallRegistry<Main>& calls) {
  using F = std::function<void(Main&)>;
  using FV = std::function<void(Main&, Value)>;
  // Each pair yields four calls built from its name. Kind 7, for instance, gets
  // "popup_event7_player_tournament_leaderboard_prepare", which runs the shared prepare with 7.
  static const std::pair<int32_t, const char*> popups[] = {
      {4, "event4_endless_loop_leaderboard"},
      {7, "event7_player_tournament_leaderboard"},
      {8, "event8_team_tournament_leaderboard"},
  };
  for (const auto& [kind, name] : popups) {
    // A plain copy, because C++17 lambdas cannot capture a structured binding. The lambdas take it
    // by value, so they stay valid after the loop ends.
    const int32_t k = kind;
    const std::string n = name;
    // Does nothing, but keeps the name registered like that of the main leaderboard.
    calls.add_function<void>("popup_" + n + "_init_once", F([](Main&) {}));
    // The Value argument is accepted for the signature and ignored; the captured kind decides
    // which leaderboard is prepared.
    calls.add_function<void, Value>("popup_" + n + "_prepare",
                                    FV([k](Main& m, Value) { m.popup_event_leaderboard_prepare(k); }));
    calls.add_function<void>("on_popup_" + n + "_close_clicked",
                             F([k](Main& m) { m.on_popup_event_leaderboard_close_clicked(k); }));
    calls.add_function<void>("on_popup_" + n + "_info_clicked",
                             F([k](Main& m) { m.on_popup_event_leaderboard_info_clicked(k); }));
  }
  using Tab = MainRankedEvents::TeamTournamentLeaderboardType;
  // Both tab calls go to one handler and differ only in the tab value they pass.
  calls.add_function<void>("on_popup_team_tournament_team_battle_tab_clicked",
                           F([](Main& m) { m.on_popup_team_tournament_tab_clicked(Tab::Team_Battle); }));
  calls.add_function<void>("on_popup_team_tournament_my_team_tab_clicked",
                           F([](Main& m) { m.on_popup_team_tournament_tab_clicked(Tab::My_Team); }));
  calls.add_function<void>("popup_main_leaderboard_init_once",
                           F([](Main& m) { m.popup_main_leaderboard_init_once(); }));
  // The argument is ignored here too, since preparing always resets to the global player list.
  calls.add_function<void, Value>("popup_main_leaderboard_prepare",
                                  FV([](Main& m, Value) { m.popup_main_leaderboard_prepare(); }));
  calls.add_function<void>("on_popup_main_leaderboard_player_tab_clicked",
                           F([](Main& m) { m.on_popup_main_leaderboard_player_tab_clicked(); }));
  calls.add_function<void>("on_popup_main_leaderboard_team_tab_clicked",
                           F([](Main& m) { m.on_popup_main_leaderboard_team_tab_clicked(); }));
  calls.add_function<void>("on_popup_main_leaderboard_close_clicked",
                           F([](Main& m) { m.on_popup_main_leaderboard_close_clicked(); }));
}

}  // namespace

// Gives other files a way to reach the registration function, which has internal linkage in the
// unnamed namespace.
void register_ranked_leaderboard_calls(CallRegistry<Main>& calls) { register_leaderboard_calls(calls); }

}  // namespace Tovu
