// The leaderboard popups' views and the main leaderboard's recycled rows.

#include "events/accessor_leaderboard.h"

#include "core/util_anim.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component_registry.h"
#include "engine/render/template_schema.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "events/main_ranked_events.h"
#include "game/main.h"
#include "shell/anim_controller_toggle_button.h"
#include "shell/anim_controller_toggle_group.h"
#include "teams/accessor_team_crest.h"

namespace Tovu {
namespace {

// Remaps the entries in place, so the list keeps its length and order.
template <class T>
void remap_all(std::vector<engine::Ref<T>>& list, const engine::CloneMap& map) {
  for (auto& r : list) r = map.remap(r.get());
}

// Text fields are optional in a row template: a reference that was never bound arrives here as
// null and is skipped.
void set(engine::Text* t, const std::string& s) {
  if (t) t->set_text(s);
}

}  // namespace

// Binds one named field of the template to an object. Names starting with "tr_" store the target's
// transform, the others the object itself. False tells the caller that no field has this name.
bool Accessor_PopupEventLeaderboardBase::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "template_row_leaderboard_player") {
    template_row_leaderboard_player = &target;
  } else if (field == "template_row_notification") {
    template_row_notification = &target;
  } else if (field == "tr_leaderboard_players_root") {
    tr_leaderboard_players_root = &target.transform();
  } else if (field == "tr_divider_bottom") {
    tr_divider_bottom = &target.transform();
  } else if (field == "tr_always_visible_row_root") {
    tr_always_visible_row_root = &target.transform();
  } else {
    return false;
  }
  return true;
}

// Points the clone at its own rows and roots. Every field bound in set_reference has to appear
// here, or the clone would keep using the original's object.
void Accessor_PopupEventLeaderboardBase::on_cloned(const engine::CloneMap& map) {
  template_row_leaderboard_player = map.remap(template_row_leaderboard_player.get());
  template_row_notification = map.remap(template_row_notification.get());
  tr_leaderboard_players_root = map.remap(tr_leaderboard_players_root.get());
  tr_divider_bottom = map.remap(tr_divider_bottom.get());
  tr_always_visible_row_root = map.remap(tr_always_visible_row_root.get());
}

bool Accessor_Popup_Leaderboard_Row::set_reference(std::string_view field, engine::GameObject& target) {
  // The part after the dot is not read: entries are appended in the order in which they are bound,
  // so "txt_rank.2" bound first becomes element 0. Binding the same name twice adds two entries.
  if (field.starts_with("txt_rank.")) {
    txt_rank.emplace_back(target.get_component<engine::Text>());
  } else if (field == "txt_member_name") {
    txt_member_name = target.get_component<engine::Text>();
  } else if (field == "txt_team_name") {
    txt_team_name = target.get_component<engine::Text>();
  } else if (field == "txt_gift_amount") {
    txt_gift_amount = target.get_component<engine::Text>();
  } else if (field == "txt_score") {
    txt_score = target.get_component<engine::Text>();
  } else if (field == "team_crest") {
    team_crest = target.get_component<Accessor_TeamCrest>();
  } else if (field == "go_reward_tooltip") {
    go_reward_tooltip = &target;
  } else if (field.starts_with("btn_gifts.")) {
    btn_gifts.emplace_back(target.get_component<engine::Button>());
  } else {
    return false;
  }
  return true;
}

// The lists are remapped entry by entry and the single references one at a time; together they
// cover everything that set_reference binds.
void Accessor_Popup_Leaderboard_Row::on_cloned(const engine::CloneMap& map) {
  remap_all(txt_rank, map);
  txt_member_name = map.remap(txt_member_name.get());
  txt_team_name = map.remap(txt_team_name.get());
  txt_gift_amount = map.remap(txt_gift_amount.get());
  txt_score = map.remap(txt_score.get());
  team_crest = map.remap(team_crest.get());
  go_reward_tooltip = map.remap(go_reward_tooltip.get());
  remap_all(btn_gifts, map);
}

// ---- main leaderboard rows ----

std::vector<std::string> Popup_MainLeaderboard_RowView::looks(const LeaderboardCache::Participant& p, bool is_self) {
  // A participant without a name, or with an empty one, stands for a team rather than a player.
  const bool team_row = !p.name || p.name->empty();
  // Three independent choices: the kind of row, the look for its rank, and whether it is the
  // player's own. A named participant that is not the player gets TopPlayers, its rank's look and
  // Others, in that order.
  return {team_row ? "RowReset_Leaderboard_TopTeams" : "RowReset_Leaderboard_TopPlayers",
          MainRankedEvents::events_rank_look(p.rank),
          is_self ? "RowReset_Leaderboard_Me" : "RowReset_Leaderboard_Others"};
}

// Fills every field whatever the kind of row, because the view is recycled and may still show
// another participant. The looks applied at the end set up the row for its kind, rank and owner.
void Popup_MainLeaderboard_RowView::set_data(const LeaderboardCache::Participant& p) {
  Main* m = Main::instance;
  for (auto& t : txt_rank) set(t.get(), std::to_string(p.rank));
  set(txt_member_name.get(), engine::escape_rich_text(MainPopup::popup_get_player_name_or_default(p.name)));
  // Player and team names are free text, so they are escaped before they reach a text that reads
  // markup; a name containing a tag is then shown as typed. A missing team name becomes empty
  // text.
  const std::string team = engine::escape_rich_text(p.team_name.value_or(""));
  set(txt_member_team_name.get(), team);
  set(txt_name_team.get(), team);
  set(txt_score.get(), std::to_string(p.score));
  set(txt_level.get(), std::to_string(p.level_index));
  set(txt_endless_loop_level.get(), std::to_string(p.endless_loop_level_index));
  set(txt_member_count.get(), std::to_string(p.member_count) + "/30");
  // Decides which of the two crests is on: the member crest when there is a team id, otherwise the
  // team crest. This goes by the id, while the looks go by the name.
  const bool has_team = p.team_id && !p.team_id->empty();
  const std::string logo = p.team_logo.value_or("");
  // Both crests are visited each time, so the one not wanted is switched off even if the view's
  // last participant used it.
  for (auto [crest, shown] : {std::pair{team_crest_member.get(), has_team}, {team_crest_team.get(), !has_team}}) {
    if (!crest) continue;
    crest->game_object().set_active(shown);
    // Team rows carry their crest too; an invalid crest shows none.
    if (shown && m && !logo.empty()) m->popup_team_draw_crest(logo, *crest);
  }
  auto* anim = game_object().get_component<engine::ClipPlayer>();
  // Without Main or its loaded data nobody can be recognised as the player, and the row takes the
  // look for others.
  const bool self = m && m->ds.data && LeaderboardCache::Participant::is_player_self(p, *m->ds.data);
  if (!anim) return;
  // The looks are applied in the order they are listed, so where two of them set the same property
  // the later one holds. A clip the row does not have is skipped.
  for (const auto& look : looks(p, self)) {
    if (anim->has(look)) Util::anim_sample_zero(*anim, look);
  }
}

// Rank texts are tried first, by prefix, then the table of single texts, and last the two crests,
// which are of another component type.
bool Popup_MainLeaderboard_RowView::set_reference(std::string_view field, engine::GameObject& target) {
  if (field.starts_with("txt_rank.")) {
    txt_rank.emplace_back(target.get_component<engine::Text>());
    return true;
  }
  // Pairs a template name with the member it fills. A pointer to member belongs to no particular
  // object, so one static table serves all rows, and a new text needs one line in it.
  struct Field {
    std::string_view name;
    engine::Ref<engine::Text> Popup_MainLeaderboard_RowView::*member;
  };
  static const Field texts[] = {{"txt_member_name", &Popup_MainLeaderboard_RowView::txt_member_name},
                                {"txt_member_team_name", &Popup_MainLeaderboard_RowView::txt_member_team_name},
                                {"txt_name_team", &Popup_MainLeaderboard_RowView::txt_name_team},
                                {"txt_score", &Popup_MainLeaderboard_RowView::txt_score},
                                {"txt_level", &Popup_MainLeaderboard_RowView::txt_level},
                                {"txt_endless_loop_level", &Popup_MainLeaderboard_RowView::txt_endless_loop_level},
                                {"txt_member_count", &Popup_MainLeaderboard_RowView::txt_member_count}};
  for (const auto& f : texts) {
    if (field == f.name) {
      this->*f.member = target.get_component<engine::Text>();
      return true;
    }
  }
  if (field == "team_crest_member") {
    team_crest_member = target.get_component<Accessor_TeamCrest>();
  } else if (field == "team_crest_team") {
    team_crest_team = target.get_component<Accessor_TeamCrest>();
  } else {
    return false;
  }
  return true;
}

void Popup_MainLeaderboard_RowView::on_cloned(const engine::CloneMap& map) {
  remap_all(txt_rank, map);
  // The loop works on the members' addresses so that it writes back to them. All entries must be
  // of one type, which is why the crests are remapped separately below.
  for (auto* r : {&txt_member_name, &txt_member_team_name, &txt_name_team, &txt_score, &txt_level,
                  &txt_endless_loop_level, &txt_member_count}) {
    *r = map.remap(r->get());
  }
  team_crest_member = map.remap(team_crest_member.get());
  team_crest_team = map.remap(team_crest_team.get());
}

// ---- main leaderboard list ----

void Popup_MainLeaderboard_ScrollerController::start() {
  // Makes this controller answer the list's questions about row count, size and views. An unbound
  // list is left alone.
  if (engine::RecyclingListView* list = scroller.get()) list->set_data_source(this);
}

// Takes this controller out of the list so that it is not asked for rows after its destruction. If
// another data source has replaced it in the meantime, that one is left in place.
void Popup_MainLeaderboard_ScrollerController::on_destroy() {
  if (engine::RecyclingListView* list = scroller.get(); list && list->data_source() == this) {
    list->set_data_source(nullptr);
  }
}

// Called when the participants have changed: the list then asks again for the count and the rows.
// It can be called repeatedly, and does nothing without a list.
void Popup_MainLeaderboard_ScrollerController::draw() {
  engine::RecyclingListView* list = scroller.get();
  if (!list) return;
  list->set_data_source(this);  // the popup may draw before its first frame
  list->reload(0);
}

int Popup_MainLeaderboard_ScrollerController::row_count(engine::RecyclingListView&) {
  Main* m = Main::instance;
  // With no leaderboard loaded yet the list is simply empty.
  if (!m || !m->pmlv_ns.cur_leaderboard_cache) return 0;
  return static_cast<int>(m->pmlv_ns.cur_leaderboard_cache->participants.size());
}

float Popup_MainLeaderboard_ScrollerController::row_size(engine::RecyclingListView&, int) { return ROW_SIZE; }

// Supplies the view of one row: the list hands out a view for the template, and the participant at
// the same index fills it. The index is the position in the cache, not the rank that the row
// displays.
engine::GameObject* Popup_MainLeaderboard_ScrollerController::row_view(engine::RecyclingListView& list, int row) {
  Main* m = Main::instance;
  engine::GameObject* tpl = template_leaderboard_player_row.get();
  if (!m || !tpl) return nullptr;
  engine::GameObject* view = list.take_row_view(*tpl);
  auto* row_view = view ? view->get_component<Popup_MainLeaderboard_RowView>() : nullptr;
  const auto& cache = m->pmlv_ns.cur_leaderboard_cache;
  // The index is checked against the cache as it is now, since it may have changed after the list
  // asked for the count. With 10 participants, row 9 is filled and row 10 is returned without new
  // data.
  if (row_view && cache && row >= 0 && static_cast<size_t>(row) < cache->participants.size()) {
    row_view->set_data(cache->participants[static_cast<size_t>(row)]);
  }
  return view;
}

// The list is found by its component on the target, the row template by the object itself. Until
// both are bound, drawing does nothing or yields no rows.
bool Popup_MainLeaderboard_ScrollerController::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "scroller") {
    scroller = target.get_component<engine::RecyclingListView>();
  } else if (field == "template_leaderboard_player_row") {
    template_leaderboard_player_row = &target;
  } else {
    return false;
  }
  return true;
}

// A cloned popup needs its own list; otherwise its controller would register itself with the
// original's list and take over its rows.
void Popup_MainLeaderboard_ScrollerController::on_cloned(const engine::CloneMap& map) {
  scroller = map.remap(scroller.get());
  template_leaderboard_player_row = map.remap(template_leaderboard_player_row.get());
}

// Besides the rows' template and root, this popup binds the controller that feeds the list and the
// toggles for global and local. Names outside this set are refused with false.
bool Accessor_PopupMainLeaderboard::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "template_row_leaderboard_player") {
    template_row_leaderboard_player = &target;
  } else if (field == "tr_leaderboard_players_root") {
    tr_leaderboard_players_root = &target.transform();
  } else if (field == "scroller_controller") {
    scroller_controller = target.get_component<Popup_MainLeaderboard_ScrollerController>();
  } else if (field == "tgl_grp_global_local") {
    tgl_grp_global_local = target.get_component<AnimController_ToggleGroup>();
  } else if (field == "tgl_btn_global") {
    tgl_btn_global = target.get_component<AnimController_ToggleButton>();
  } else if (field == "tgl_btn_local") {
    tgl_btn_local = target.get_component<AnimController_ToggleButton>();
  } else {
    return false;
  }
  return true;
}

// Each of the six references bound above is moved to the clone's own object.
void Accessor_PopupMainLeaderboard::on_cloned(const engine::CloneMap& map) {
  template_row_leaderboard_player = map.remap(template_row_leaderboard_player.get());
  tr_leaderboard_players_root = map.remap(tr_leaderboard_players_root.get());
  scroller_controller = map.remap(scroller_controller.get());
  tgl_grp_global_local = map.remap(tgl_grp_global_local.get());
  tgl_btn_global = map.remap(tgl_btn_global.get());
  tgl_btn_local = map.remap(tgl_btn_local.get());
}

// Makes the leaderboard components known under their type names and, if a schema is given,
// declares which references a template may set on them. A type used in a template needs both
// parts.
void register_leaderboard_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_PopupEvent4_Endless_Loop_Leaderboard>();
  registry.add<Accessor_PopupEvent7_Player_Tournament_Leaderboard>();
  registry.add<Accessor_PopupEvent8_Team_Tournament_Leaderboard>();
  registry.add<Accessor_Popup_Leaderboard_Row>();
  registry.add<Popup_MainLeaderboard_RowView>();
  registry.add<Popup_MainLeaderboard_ScrollerController>();
  registry.add<Accessor_PopupMainLeaderboard>();
  // The schema is optional; without one the components are registered all the same.
  if (!schema) return;
  // The three event popups share one list because they take the same references. The names repeat
  // the strings tested in Accessor_PopupEventLeaderboardBase::set_reference, and a change in one
  // place has to be made in the other.
  const std::vector<std::string> popup_refs = {"template_row_leaderboard_player", "template_row_notification",
                                               "tr_leaderboard_players_root", "tr_divider_bottom",
                                               "tr_always_visible_row_root"};
  for (const char* type :
       {"Accessor_PopupEvent4_Endless_Loop_Leaderboard", "Accessor_PopupEvent7_Player_Tournament_Leaderboard",
        "Accessor_PopupEvent8_Team_Tournament_Leaderboard"}) {
    schema->declare({type, {}, popup_refs, {}, {}});
  }
  // The names ending in ".*" stand for numbered entries and correspond to the prefix tests in
  // set_reference, so "txt_rank.0" and "txt_rank.1" both fall under "txt_rank.*".
  schema->declare({"Accessor_Popup_Leaderboard_Row",
                   {},
                   {"txt_rank.*", "txt_member_name", "txt_team_name", "txt_gift_amount", "txt_score", "team_crest",
                    "go_reward_tooltip", "btn_gifts.*"},
                   {},
                   {}});
  // Ten entries: the rank list, the seven texts of the row's table and the two crests. A text
  // added to that table has to be added here too.
  schema->declare({"Popup_MainLeaderboard_RowView",
                   {},
                   {"txt_rank.*", "txt_member_name", "txt_member_team_name", "txt_name_team", "txt_score", "txt_level",
                    "txt_endless_loop_level", "txt_member_count", "team_crest_member", "team_crest_team"},
                   {},
                   {}});
  schema->declare(
      {"Popup_MainLeaderboard_ScrollerController", {}, {"scroller", "template_leaderboard_player_row"}, {}, {}});
  // Declared on its own and not with the event popups, as it has the controller and toggles but no
  // notification row, divider or always visible row.
  schema->declare({"Accessor_PopupMainLeaderboard",
                   {},
                   {"template_row_leaderboard_player", "tr_leaderboard_players_root", "scroller_controller",
                    "tgl_grp_global_local", "tgl_btn_global", "tgl_btn_local"},
                   {},
                   {}});
}

}  // namespace Tovu
