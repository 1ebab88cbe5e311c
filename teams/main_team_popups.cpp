// The team popups' shared rules, the join list, founding and editing a team, and the
// member actions of My team. Every server action disables all input when it starts
// and enables it again on every path of its answer.
#include <algorithm>
#include <random>
#include <utility>

#include "core/util_calls.h"
#include "core/util_services.h"
#include "core/util_time.h"
#include "economy/purchase_ids.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "teams/accessor_team_crest.h"
#include "teams/main_team.h"
#include "teams/team_calls.h"

namespace Tovu {

using engine::Log;
using MemberType = TeamDefinition::MemberType;
using TeamType = TeamDefinition::TeamType;
using Status = MainBackend::BackendHttpStatus;

namespace {

// Shown when the player taps a team whose id is already in the pending list, so no second request
// is sent for it.
constexpr const char* WAITING_TEXT = "Your join request has been sent. Waiting for approval.";

// Both the subscribe and the unsubscribe in popup_team_name_check must name the same message.
// Sharing one key object keeps the two from drifting apart.
const MHubMessage& change_name_closed_key() {
  static const MHubMessage key{MHubMessageType::Popup_Closed, std::nullopt, std::string("Change_Name"), {}};
  return key;
}

// Searches the popup's object tree, the canvas itself included, and returns null when the id is
// out of range, the canvas is not there or no object has that name. The name is compared whole, so
// a path such as Tooltip/Kick finds nothing here. The stack takes the last child first: if two
// branches hold the same name, the one in the later sibling wins.
engine::GameObject* popup_child(Main& m, PopupID id, std::string_view name) {
  const auto index = static_cast<size_t>(id);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  engine::GameObject* canvas = m.main_vars_s.popup_canvases[index].get();
  if (!canvas) return nullptr;
  std::vector<engine::GameObject*> open{canvas};
  while (!open.empty()) {
    engine::GameObject* go = open.back();
    open.pop_back();
    if (go->name() == name) return go;
    for (size_t i = 0; i < go->child_count(); ++i) open.push_back(go->child(i));
  }
  return nullptr;
}

// A text of a team popup by the name of its object; nothing when the popup has none.
void popup_set_text(Main& m, PopupID id, std::string_view name, const std::string& text) {
  if (engine::GameObject* go = popup_child(m, id, name))
    if (auto* t = go->get_component<engine::Text>()) t->set_text(text);
}

// The input field of a team popup by the name of its object.
engine::InputField* popup_input(Main& m, PopupID id, std::string_view name) {
  // Null covers both a missing object and an object without an input field, so callers have one
  // case to test.
  engine::GameObject* go = popup_child(m, id, name);
  return go ? go->get_component<engine::InputField>() : nullptr;
}

// Reads a string out of a JSON row and gives an empty string for a row that is no object, a
// missing key or a value of another type. The string "12" comes back as 12, while the JSON number
// 12 comes back empty.
std::string row_text(const Value& row, const char* key) {
  if (!row.is_object()) return {};
  const auto it = row.find(key);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Button handlers are plain functions and cannot co_await, so they hand their coroutine to the
// scheduler through this helper. The task is moved in, and the caller keeps nothing to wait on.
void start(Main& m, engine::Task task, const char* name) {
  engine::Engine::current().scheduler().start(std::move(task), &m, name);
}

}  // namespace

// ---- common parts ----

MainTeam::TeamInfoTexts MainTeam::popup_team_info_common_texts(const TeamDefinition::TeamData& data) {
  // Both totals are added up over the member list. Two members with 3 and 5 help points and levels
  // 40 and 60 give a help total of 8 and a score of 100; an empty list gives 0 for both.
  int64_t help = 0, score = 0;
  for (const auto& member : data.members) {
    help += member.weekly_help_amount;
    score += member.level_index;
  }
  // Name and description are text typed by players, so they are escaped before a rich text
  // component draws them. The id is passed on as it is.
  return TeamInfoTexts{.name = engine::escape_rich_text(data.name),
                       .description = engine::escape_rich_text(data.description),
                       .member_count = std::to_string(data.members.size()),
                       .team_id = data.id,
                       .team_type = std::string(enum_name(data.type)),
                       .required_level = std::to_string(data.required_level),
                       .help_points = std::to_string(help),
                       .team_score = std::to_string(score)};
}

// The first three ranks have a clip of their own. Everything else shares the last one, and that
// includes 0 and negative ranks, not just 4 and up.
std::string MainTeam::popup_team_rank_clip(int32_t rank) {
  switch (rank) {
    case 1: return "RowReset_Rank_1st";
    case 2: return "RowReset_Rank_2nd";
    case 3: return "RowReset_Rank_3rd";
    default: return "RowReset_Rank_4thAndMore";
  }
}

// The clip name is built from the enumerator's name, so renaming a MemberType value changes which
// clip is asked for.
std::string MainTeam::popup_team_member_type_clip(MemberType type) {
  return "RowReset_TeamInfo_" + std::string(enum_name(type));
}

// The plus sign is fixed text: 5 is shown as +5, but -5 would be shown as +-5. Callers should pass
// amounts of zero or more.
std::string MainTeam::currency_tween_text(std::string_view sprite_name, int32_t amount) {
  return "<sprite name=\"" + std::string(sprite_name) + "\">+" + std::to_string(amount);
}

// An empty name is replaced by a fixed word so a row is not left blank. Any other name is escaped,
// so tags typed into it are drawn as plain text.
std::string MainTeam::popup_team_peer_name(std::string_view name) {
  return name.empty() ? std::string("Player") : engine::escape_rich_text(std::string(name));
}

// Returns true when the caller may go on. A name change count of exactly 1 returns false instead:
// the Change_Name popup opens, and retry runs the caller's action again from its start once that
// popup closes with a count of 2. The second pass then gets through this check. Since retry takes
// no arguments, the caller must store its input before calling this.
bool MainTeam::popup_team_name_check(const char* cb_name, std::function<void()> retry) {
  Main& m = main();
  if (tv_ns.change_times_remote.name_change_count != 1) return true;
  // The flag records that the priority engine was switched off here, so a second pass does not
  // disable it twice and popup_team_release_priority can pair the one disable with one enable.
  if (!tv_ns.popup_priority_disabled) {
    m.popup_priority_disable();
    tv_ns.popup_priority_disabled = true;
  }
  const std::string name(cb_name);
  MHubCallback cb;
  cb.owner = this;
  cb.name = name;
  cb.fn = [this, &m, name, retry = std::move(retry)](const MHubMessage&) {
    // The subscription is dropped before retry runs, so one closing triggers one retry and a later
    // closing of Change_Name does not repeat the action. The owner and name must be the same as
    // those used to subscribe below; the function is left empty.
    m.mhub_unsub(change_name_closed_key(), MHubCallback{this, name, {}});
    if (tv_ns.change_times_remote.name_change_count == 2) {
      retry();
    } else {
      // Closed without a name: nothing is sent, and the priority engine may run again.
      popup_team_release_priority();
    }
  };
  // Subscribing comes before opening, so the closing message cannot arrive while nobody listens
  // for it.
  m.mhub_sub(change_name_closed_key(), std::move(cb));
  m.popup_open(PopupID::Change_Name, Value(false));
  return false;
}

// Does nothing unless the name check switched the engine off, so the join and create flows can
// call it at their end without knowing whether the check stepped in.
void MainTeam::popup_team_release_priority() {
  if (!tv_ns.popup_priority_disabled) return;
  // The flag is cleared before the engine is enabled; if enabling leads back into this method, the
  // second call returns at once.
  tv_ns.popup_priority_disabled = false;
  main().popup_priority_enable();
}

// Returns the trimmed text, or nothing after showing the given message. The count is taken after
// the trim, so characters that the trim removes do not help to reach three.
std::optional<std::string> MainTeam::popup_team_trimmed_at_least_3(std::string_view typed, const char* message) {
  std::string trimmed = MainPopupChangeName::trim_name(typed);
  if (MainPopupChangeName::name_chars(trimmed) < 3) {
    Util::show_message(message);
    return std::nullopt;
  }
  return trimmed;
}

// ---- Team_Join ----

void MainTeam::popup_team_join_prepare() { popup_team_common_prepare_back_button_to_meta(); }

// Clearing the drawn flag makes popup_team_join_co rebuild the rows on a later frame, so they
// follow the pending list as it stands after the return.
void MainTeam::popup_team_join_front_from_back() {
  popup_team_common_prepare_back_button_to_meta();
  tv_ns.popup_team_join_drawn = false;
}

// The pending requests are held as a JSON array of ids. With no data, or data that is not an
// array, no team counts as pending; entries that are not strings are skipped.
bool MainTeam::popup_team_join_is_pending(std::string_view team_id) const {
  const auto& pending = tv_ns.self_join_request_data;
  if (!pending || !pending->data.is_array()) return false;
  for (const Value& id : pending->data)
    if (id.is_string() && id.get<std::string>() == team_id) return true;
  return false;
}

void MainTeam::on_popup_team_join_search_button_clicked() {
  Main& m = main();
  auto* field = popup_input(m, PopupID::Team_Join, "SearchField");
  // A missing field is read as empty text, which the search then turns down with its message about
  // three characters.
  start(m, popup_team_join_search(field ? field->text() : std::string()), "popup_team_join_search");
}

// The text is taken by value because the coroutine outlives the click handler's temporary string.
// The result is only stored here; the rows are drawn by popup_team_join_co.
engine::Task MainTeam::popup_team_join_search(std::string typed) {
  Main& m = main();
  // Cleared before the length check, so a search that is turned down as too short leaves the flag
  // off.
  tv_ns.manual_search_active = false;
  const auto name = popup_team_trimmed_at_least_3(typed, "Type at least 3 characters for searching.");
  if (!name) co_return;
  tv_ns.manual_search_active = true;
  m.input_disable_all();
  engine::Task op = m.backend_teams_search(
      *name, [this](bool success, std::optional<std::string>, std::optional<TeamDefinition::TeamSearchResultData> r) {
        // A failed search leaves the former result and its rows as they are. This return ends just
        // the callback, so the coroutine still reaches the line that enables input.
        if (!success || !r) return;
        tv_ns.team_join_source = TeamJoinSource::Search;
        tv_ns.search_result_data = std::move(*r);
        // Without this reset popup_team_join_co would take the new result for the one it has
        // already drawn.
        tv_ns.popup_team_join_drawn = false;
      });
  co_await op;
  m.input_enable_all();
}

void MainTeam::popup_team_join_clear_search_input() {
  if (auto* field = popup_input(main(), PopupID::Team_Join, "SearchField")) field->set_text("", false);
}

// Drops the rows together with the result behind them. With no result left, popup_team_join_co
// goes over to its waiting branch and shows Loading after its time limit, until another result is
// stored.
void MainTeam::on_popup_team_join_search_clear_button_clicked() {
  popup_team_join_clear();
  Main& m = main();
  if (auto* field = popup_input(m, PopupID::Team_Join, "SearchField")) field->set_text("", false);
  tv_ns.popup_team_join_drawn = false;
  tv_ns.search_result_data.reset();
  tv_ns.manual_search_active = false;
}

// The retry of a join that was held up by the name check. It reads the row that
// popup_team_join_join_clicked stored before the check.
void MainTeam::popup_team_join_mhub_cb() { popup_team_join_join_clicked(tv_ns.team_join_row_data); }

// The row is taken by value because the retry passes tv_ns.team_join_row_data, the very variable
// that is assigned below. The steps run in a fixed order: store the row, check the player's name,
// check for a pending request, and then ask the server.
void MainTeam::popup_team_join_join_clicked(Value row) {
  Main& m = main();
  const std::string team_id = row_text(row, "id");
  // This must come before the name check, whose retry has no other way to know which team was
  // tapped.
  tv_ns.team_join_row_data = row;
  if (!popup_team_name_check("popup_team_join_mhub_cb", [this] { popup_team_join_mhub_cb(); })) return;
  // The Pending button of a row has the same handler as Join, so a tap on a waiting team ends here
  // with a message.
  if (popup_team_join_is_pending(team_id)) {
    Util::show_message(WAITING_TEXT);
    // The flow ends here: a priority engine switched off by the name check runs again.
    popup_team_release_priority();
    return;
  }
  engine::Task op = team_join_team(team_id, [this, &m](bool success, int32_t status) {
    // A request that waits for the leader's approval is a success too, but the player is not in
    // the team yet, so the popups stay open. Any other success closes them and opens the team
    // view.
    if (success && static_cast<Status>(status) != Status::WAITING_APPROVAL) {
      team_close_all(true);
      m.on_screen_meta_team_hud_clicked();
    }
    // Done after success and failure alike, so the rows are built again from the current pending
    // list.
    tv_ns.popup_team_join_drawn = false;
    popup_team_release_priority();
  });
  start(m, std::move(op), "team_join_team");
}

void MainTeam::popup_team_join_clear() {
  engine::GameObject* root = popup_child(main(), PopupID::Team_Join, "Content");
  if (!root) return;
  // Going from the last child to the first keeps the remaining indexes valid while children are
  // being removed.
  for (size_t i = root->child_count(); i-- > 0;) engine::GameObject::destroy_now(root->child(i));
}

// Rebuilds the list from the stored search result. When there is no result or its data is not an
// array, it returns before clearing, and the present rows stay.
void MainTeam::popup_team_join_prepare_helper() {
  Main& m = main();
  if (!tv_ns.search_result_data || !tv_ns.search_result_data->data.is_array()) return;
  popup_team_join_clear();
  const Value& rows = tv_ns.search_result_data->data;
  // An empty array is a real answer and shows the NoTeamFound object. It is set before the
  // template check, so it is right even if no rows can be built.
  if (engine::GameObject* none = popup_child(m, PopupID::Team_Join, "NoTeamFound")) none->set_active(rows.empty());
  engine::GameObject* root = popup_child(m, PopupID::Team_Join, "Content");
  engine::GameObject* row_template = popup_child(m, PopupID::Team_Join, "RowTemplate");
  if (!root || !row_template) return;
  int32_t index = 0;
  for (const Value& row : rows) {
    // A skipped entry does not raise the index, so it leaves no gap between the rows.
    if (!row.is_object()) continue;
    engine::GameObject* go = engine::GameObject::instantiate(*row_template, &root->transform());
    go->set_active(true);
    // The half puts the anchor in the middle of its slot: the first three rows sit at 0.5, 1.5 and
    // 2.5 row heights below the top.
    if (auto* rt = go->get_component<engine::RectTransform>())
      rt->set_anchored_position({0, -JOIN_ROW_HEIGHT * (static_cast<float>(index) + 0.5F)});
    ++index;
    const std::string id = row_text(row, "id");
    const bool pending = popup_team_join_is_pending(id);
    const auto set = [go](std::string_view name, const std::string& text) {
      if (engine::GameObject* child = go->find_child(name))
        if (auto* t = child->get_component<engine::Text>()) t->set_text(text);
    };
    set("Name", engine::escape_rich_text(row_text(row, "name")));
    set("Count", row_text(row, "member_count") + "/30");
    // Exactly one of the two states is active. With pending true, Join compares false with true
    // and is hidden, while Pending compares true with true and is shown; with pending false it is
    // the other way round.
    for (const char* name : {"Join", "Pending"}) {
      engine::GameObject* child = go->find_child(name);
      if (!child) continue;
      child->set_active((std::string_view(name) == "Pending") == pending);
      if (auto* button = child->get_component<engine::Button>()) {
        // Listeners that came along with the template are removed first, so one tap runs one
        // action.
        button->on_click.remove_all_listeners();
        // The handler keeps its own copy of the row, because the search result that rows refers to
        // is replaced by the next search.
        button->on_click.add_listener([this, row] { popup_team_join_join_clicked(row); });
      }
    }
    if (engine::GameObject* info = go->find_child("Info")) {
      if (auto* button = info->get_component<engine::Button>()) {
        button->on_click.remove_all_listeners();
        button->on_click.add_listener([this, id] { popup_team_join_info_button_clicked(id); });
      }
    }
  }
}

// Runs for as long as its task lives and looks at the state once a frame. While Team_Join is the
// current popup it either draws a ready result once or measures how long the data has been
// missing. Other methods ask for a redraw by clearing popup_team_join_drawn; they do not draw the
// rows themselves.
engine::Task MainTeam::popup_team_join_co() {
  Main& m = main();
  int64_t loading_since = 0;
  bool loading_shown = false;
  for (;;) {
    co_await engine::next_frame();
    if (tv_ns.cur_open_team_popup != PopupID::Team_Join) continue;
    engine::GameObject* loading = popup_child(m, PopupID::Team_Join, "Loading");
    // All three must hold: the player has no team, the team status is settled and a search result
    // is there. Otherwise the list would offer joins on the strength of a state still being
    // checked.
    if (!team_is_player_in_team() && tv_ns.team_status != TeamStatus::Checking && tv_ns.search_result_data) {
      if (loading_shown && loading) loading->set_active(false);
      loading_since = 0;
      loading_shown = false;
      // An empty result is drawn once too; a new result clears the flag again.
      if (!tv_ns.popup_team_join_drawn) {
        tv_ns.popup_team_join_drawn = true;
        popup_team_join_prepare_helper();
      }
      continue;
    }
    const int64_t now = Util::time_unix();
    // Zero means that no wait is being timed. The first frame without data stores the start, and
    // the ready branch sets it back to zero.
    if (loading_since == 0) loading_since = now;
    // The limit must be passed, not just reached: with a start at 100 and a limit of 5, 105 shows
    // nothing yet and 106 shows Loading. The loading_shown flag keeps the clearing from being
    // repeated each frame.
    if (!loading_shown && now - loading_since > tv_ns.TEAM_DATA_LOADING_TIMEOUT_NO_DATA) {
      popup_team_join_clear();
      if (loading) loading->set_active(true);
      loading_shown = true;
    }
  }
}

// ---- Team_Create ----

std::string MainTeam::popup_team_create_random_crest() {
  if (!tv_ns.team_crests_data || !tv_ns.team_crests_data->team_crests.is_array()) return {};
  const Value& crests = tv_ns.team_crests_data->team_crests;
  // The draw is limited to the first CREST_TILL_FLAGS entries, or to the whole list when it is
  // shorter.
  const size_t n = std::min<size_t>(CREST_TILL_FLAGS, crests.size());
  // This return must come before the distribution is made: with n at 0, n - 1 would wrap round to
  // the largest size_t.
  if (n == 0) return {};
  static std::mt19937 rng{std::random_device{}()};
  // Both ends of the range are included, hence n - 1.
  std::uniform_int_distribution<size_t> pick(0, n - 1);
  return team_serialize_crest(crests[pick(rng)]);
}

// Whether team data is passed decides the mode: with it the popup edits that team, without it the
// popup starts from an empty one. The popup works on its own copy in ptcv_ns, which is also what
// gets sent to the server.
void MainTeam::popup_team_create_prepare(std::optional<TeamDefinition::TeamData> team_data) {
  Main& m = main();
  ptcv_ns.is_edit_mode = team_data.has_value();
  ptcv_ns.team_data = team_data ? std::move(*team_data) : TeamDefinition::TeamData{};
  if (ptcv_ns.is_edit_mode)
    popup_team_common_prepare_back_button();
  else
    popup_team_common_prepare_back_button_to_meta();
  // Applies to a new team and to an edited team without a crest. It must happen before the values
  // are shown, since that step draws the logo.
  if (ptcv_ns.team_data.logo.empty()) ptcv_ns.team_data.logo = popup_team_create_random_crest();
  popup_team_create_show_values();
  if (auto* field = popup_input(m, PopupID::Team_Create, "NameField")) field->set_text(ptcv_ns.team_data.name, false);
  if (auto* field = popup_input(m, PopupID::Team_Create, "DescriptionField"))
    field->set_text(ptcv_ns.team_data.description, false);
}

// Redraws everything that is chosen by buttons, plus the header, the button text and the crest.
// The two input fields are left out, so changing the type or the level does not overwrite what the
// player has typed.
void MainTeam::popup_team_create_show_values() {
  Main& m = main();
  popup_set_text(m, PopupID::Team_Create, "TeamTypeText", std::string(enum_name(ptcv_ns.team_data.type)));
  popup_set_text(m, PopupID::Team_Create, "RequiredLevelText", std::to_string(ptcv_ns.team_data.required_level));
  popup_set_text(m, PopupID::Team_Create, "Header", ptcv_ns.is_edit_mode ? "Edit team" : "Create team");
  popup_set_text(m, PopupID::Team_Create, "CreateText", ptcv_ns.is_edit_mode ? "Save" : "Create");
  const auto index = static_cast<size_t>(PopupID::Team_Create);
  engine::GameObject* canvas =
      index < m.main_vars_s.popup_canvases.size() ? m.main_vars_s.popup_canvases[index].get() : nullptr;
  if (auto* crest = canvas ? canvas->get_component_in_children<Accessor_TeamCrest>(true) : nullptr) {
    popup_team_draw_crest(ptcv_ns.team_data.logo, *crest);
  }
}

void MainTeam::on_popup_team_create_create_button_clicked() {
  Main& m = main();
  auto* name = popup_input(m, PopupID::Team_Create, "NameField");
  auto* description = popup_input(m, PopupID::Team_Create, "DescriptionField");
  start(
      m,
      popup_team_create_create(name ? name->text() : std::string(), description ? description->text() : std::string()),
      "popup_team_create_create");
}

// The input fields are not filled again here, unlike in popup_team_create_prepare, so typed text
// survives a visit to a popup opened on top, such as Team_Crest.
void MainTeam::popup_team_create_front_from_back() {
  popup_team_create_show_values();
  if (ptcv_ns.is_edit_mode)
    popup_team_common_prepare_back_button();
  else
    popup_team_common_prepare_back_button_to_meta();
}

void MainTeam::popup_team_create_change_team_type() {
  auto& type = ptcv_ns.team_data.type;
  // Any type other than Open becomes Open, so repeated taps switch between Open and Closed.
  type = type == TeamType::Open ? TeamType::Closed : TeamType::Open;
  // In edit mode the choice goes into the player's current team data at once, not at Save. The two
  // level buttons do the same with the required level.
  if (ptcv_ns.is_edit_mode && tv_ns.team_data) tv_ns.team_data->type = type;
  popup_team_create_show_values();
}

void MainTeam::on_popup_team_create_required_level_prev_button_clicked() {
  auto& level = ptcv_ns.team_data.required_level;
  // The lower end is held at zero: 100 becomes 50, while 50 and 30 both become 0.
  level = std::max(0, level - 50);
  if (ptcv_ns.is_edit_mode && tv_ns.team_data) tv_ns.team_data->required_level = level;
  popup_team_create_show_values();
}

void MainTeam::on_popup_team_create_required_level_next_button_clicked() {
  Main& m = main();
  // Without save data or level progress the player's level counts as 0, so the check below refuses
  // any raise from a level of zero or more.
  const int32_t player_level = m.ds.data && !m.ds.data->level_progress.empty() ? m.ds.data->level_progress[0].index : 0;
  auto& level = ptcv_ns.team_data.required_level;
  // A team cannot require more than its editor has reached. At player level 120 a limit of 50 may
  // go to 100, but the next tap would need 150 and shows the message instead.
  if (level + 50 > player_level) {
    Util::show_message("Reach level " + std::to_string(level + 50) + " to increase the required level limit.");
    return;
  }
  // The player's level is rounded down to a multiple of 50, which also caps a limit that is off
  // that grid: with limit 30 and player level 90, the smaller of 50 and 80 is taken, giving 50.
  level = std::min(player_level / 50 * 50, level + 50);
  if (ptcv_ns.is_edit_mode && tv_ns.team_data) tv_ns.team_data->required_level = level;
  popup_team_create_show_values();
}

void MainTeam::on_popup_team_create_edit_crest_button_clicked() { main().popup_open(PopupID::Team_Crest); }

// The retry after the name check. It uses the texts saved by popup_team_create_create, not the
// present content of the input fields.
void MainTeam::popup_team_create_mhub_cb() {
  start(main(), popup_team_create_create(ptc_typed_name, ptc_typed_description), "popup_team_create_create");
}

// Founds a team or saves an edited one. Founding goes through the fee, the funds and the name
// check before anything is charged; editing skips all of that. The texts are taken by value
// because the retry passes the same members that are assigned below, and because the coroutine
// outlives its caller's strings.
engine::Task MainTeam::popup_team_create_create(std::string typed_name, std::string typed_description) {
  Main& m = main();
  ptc_typed_name = typed_name;
  ptc_typed_description = typed_description;
  const auto name = popup_team_trimmed_at_least_3(typed_name, "Type at least 3 characters for the team name.");
  if (!name) co_return;
  // The mode is copied before the wait, so the answer is handled in the mode the request was sent
  // in, even if the popup is prepared anew meanwhile.
  const bool editing = ptcv_ns.is_edit_mode;
  const auto fee = m.main_spend_get_data_by_purchase_id(PurchaseId::Create_Team, 1, 1);
  if (!editing) {
    if (!fee) {
      Log::error("[team] No spend entry for Create_Team: the team cannot be founded");
      Util::show_message(TEAM_ERROR_TEXT);
      co_return;
    }
    // Too little currency leads to the shop: the team popups close and nothing is charged or sent.
    if (!m.main_spend_can_buy(*fee)) {
      team_close_all(true);
      m.popup_open(PopupID::Shop);
      co_return;
    }
    // The name check must stand before the charge. When it returns false, the whole method runs
    // again later, and a fee taken before this line would be taken twice.
    if (!popup_team_name_check("popup_team_create_mhub_cb", [this] { popup_team_create_mhub_cb(); })) co_return;
    // Deducted but not created marks a fee whose team is not confirmed yet. Both flags are set
    // before the purchase, so a save made while it runs already carries the mark.
    m.ds.data->team.is_team_creation_fee_deducted = true;
    m.ds.data->team.is_team_created = false;
    m.purchase_execute_pack(*fee, PurchaseSource::Popup_Team_Create, "", 0, "", "", false);
  }
  m.input_disable_all();
  std::string description = MainPopupChangeName::trim_name(typed_description);
  // At most 119 characters (counted in code points).
  if (MainPopupChangeName::name_chars(description) > TEAM_DESCRIPTION_MAX_CHARS) {
    size_t at = 0;
    for (size_t count = 0; at < description.size() && count < TEAM_DESCRIPTION_MAX_CHARS; ++count) {
      // Each round steps over one lead byte and then over its UTF-8 continuation bytes, whose top
      // bits are 10. For the bytes 61 C3 A9 the position goes from 0 to 1 and then to 3, so the
      // cut falls between characters and does not split one.
      ++at;
      while (at < description.size() && (static_cast<unsigned char>(description[at]) & 0xc0) == 0x80) ++at;
    }
    description.resize(at);
  }
  ptcv_ns.team_data.name = *name;
  ptcv_ns.team_data.description = description;
  bool success = false;
  // The starting value counts as an unclear outcome. If the callback does not run, the failure
  // branch therefore gives no refund.
  Status status = Status::HTTP_ERROR;
  std::optional<std::string> team_id;
  engine::Task body = m.backend_teams_create_or_update_co(editing, ptcv_ns.team_data);
  // The callback writes to locals by reference. They live in the coroutine frame and stay valid
  // while it is suspended at co_await.
  engine::Task op = m.backend_op(
      std::move(body),
      [&](bool ok, std::optional<std::string>, std::shared_ptr<MainBackend::BackendResponseData> data, Status st) {
        success = ok;
        status = st;
        // A dynamic_cast of a null pointer gives null, so an answer without data, or with data of
        // another kind, leaves team_id empty.
        if (auto* r = dynamic_cast<MainBackend::BackendTeamResponseData*>(data.get())) team_id = r->team_id;
      },
      false);
  co_await op;
  // The reference is taken after the wait, so it points into the save data as it is now.
  auto& saved = m.ds.data->team;
  // Success alone is not enough: without a team id the answer is handled as a failure.
  if (success && team_id) {
    // The confirmation is saved before any of the follow-up work, so the stored fee mark is
    // settled even if the steps below do not finish.
    saved.is_team_created = true;
    m.ds.save(true);
    ptcv_ns.team_data.id = *team_id;
    const int32_t player_level = m.ds.data->level_progress.empty() ? 0 : m.ds.data->level_progress[0].index;
    // A new team's member list is put together here, with the founder as its one member and
    // leader. My team can then draw a row without waiting for a list from the server.
    if (!editing) {
      TeamDefinition::Member self;
      self.id = m.ds.data->get_client_id();
      self.level_index = player_level;
      self.name = m.ds.data->settings.name.value_or("");
      self.member_type = MemberType::Leader;
      ptcv_ns.team_data.members = {self};
    }
    team_updated_team_data_received(ptcv_ns.team_data);
    if (editing)
      m.analytics_message_team_updated();
    else
      m.analytics_message_team_created();
    saved.team_type_last_session = static_cast<int32_t>(ptcv_ns.team_data.type);
    if (editing) {
      m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
    } else {
      // Previous and current status are set together, so comparing the two shows no change.
      tv_ns.team_status_prev = tv_ns.team_status = TeamStatus::In_A_Team;
      saved.is_in_team_last_session = true;
      // Zeroed display stamps are older than any positive local stamp, which is what makes
      // popup_team_myteam_co draw the team again.
      saved.change_times_for_display = {};
      m.ds.save(false);
      team_close_all(true);
      m.on_screen_meta_team_hud_clicked();
    }
  } else {
    // Only a definite refusal refunds: after a time-out or a lost answer the team may
    // exist, and the next change stamps settle the fee (team_on_change_times).
    const bool definite = status != Status::HTTP_ERROR;
    // The flag is tested again after the wait, because the fee may have been settled in the
    // meantime. It is cleared along with the refund, so the same fee is not paid back twice.
    if (!editing && definite && fee && saved.is_team_creation_fee_deducted) {
      m.main_spend_refund(*fee);
      saved.is_team_creation_fee_deducted = false;
      m.ds.save(true);
    }
    Util::show_message(TEAM_ERROR_TEXT);
  }
  popup_team_release_priority();
  m.input_enable_all();
}

// ---- Team_MyTeam ----

std::optional<MainTeam::TooltipPose> MainTeam::popup_team_myteam_tooltip_pose(MemberType role, MemberType row_type,
                                                                              bool is_self, float pointer_y,
                                                                              float divider_y) {
  // Decides from plain values whether a row offers actions and where its tooltip goes. Nothing is
  // returned for viewers who are ordinary members or have no role, for the player's own row, and
  // for a co-leader who taps the leader.
  if (role == MemberType::Member || role == MemberType::None || is_self) return std::nullopt;
  if (role == MemberType::CoLeader && row_type == MemberType::Leader) return std::nullopt;
  TooltipPose pose;
  // With the divider at 200, a pointer at 340 gives the Bottom placement, while 350 and above give
  // Top.
  pose.placement =
      pointer_y < divider_y + 150 ? "Tooltip_Reset_TeamMemberAction_Bottom" : "Tooltip_Reset_TeamMemberAction_Top";
  // Only a leader can demote, and only a co-leader's row. Ordinary members can be promoted by both
  // leaders and co-leaders. A co-leader who taps another co-leader gets a pose with an empty
  // variant.
  if (role == MemberType::Leader && row_type == MemberType::CoLeader)
    pose.variant = "Tooltip_Reset_TeamMemberAction_Demote";
  else if (row_type == MemberType::Member)
    pose.variant = "Tooltip_Reset_TeamMemberAction_Promote";
  return pose;
}

void MainTeam::popup_team_myteam_prepare() {
  popup_team_common_prepare_back_button_to_meta();
  // The rows come from popup_team_myteam_co once the team is there.
  if (!tv_ns.team_data) popup_set_text(main(), PopupID::Team_MyTeam, "Header", "");
}

void MainTeam::popup_team_myteam_front_from_back() { popup_team_common_prepare_back_button_to_meta(); }

// Does nothing visible when no tooltip is open. Dropping the reference matters as much as hiding:
// popup_team_myteam_row_clicked compares against it to tell a second tap on the same row.
void MainTeam::popup_team_myteam_close_cur_tooltip() {
  if (engine::GameObject* tooltip = tv_ns.cur_open_team_myteam_tooltip.get()) tooltip->set_active(false);
  tv_ns.cur_open_team_myteam_tooltip = {};
}

void MainTeam::popup_team_myteam_closed() { popup_team_myteam_close_cur_tooltip(); }

void MainTeam::popup_team_myteam_prepare_helper() {
  Main& m = main();
  if (!tv_ns.team_data) return;
  const TeamDefinition::TeamData& team = *tv_ns.team_data;
  // The tooltip is a child of one of the rows destroyed below, so it is closed while that row
  // still exists.
  popup_team_myteam_close_cur_tooltip();
  popup_set_text(m, PopupID::Team_MyTeam, "Header", engine::escape_rich_text(team.name));
  popup_set_text(m, PopupID::Team_MyTeam, "MemberCount", std::to_string(team.members.size()) + "/30");
  engine::GameObject* root = popup_child(m, PopupID::Team_MyTeam, "Content");
  engine::GameObject* row_template = popup_child(m, PopupID::Team_MyTeam, "RowTemplate");
  if (!root || !row_template) return;
  for (size_t i = root->child_count(); i-- > 0;) engine::GameObject::destroy_now(root->child(i));
  for (size_t i = 0; i < team.members.size(); ++i) {
    const TeamDefinition::Member& member = team.members[i];
    engine::GameObject* go = engine::GameObject::instantiate(*row_template, &root->transform());
    go->set_active(true);
    if (auto* rt = go->get_component<engine::RectTransform>())
      rt->set_anchored_position({0, -MYTEAM_ROW_SPACING * (static_cast<float>(i) + 0.5F)});
    const auto set = [go](std::string_view name, const std::string& text) {
      if (engine::GameObject* child = go->find_child(name))
        if (auto* t = child->get_component<engine::Text>()) t->set_text(text);
    };
    set("Rank", std::to_string(i + 1));
    set("Name", popup_team_peer_name(member.name));
    set("Level", "Level " + std::to_string(member.level_index));
    set("Help", std::to_string(member.weekly_help_amount));
    const bool self = team_is_member_player(member.id);
    if (engine::GameObject* me = go->find_child("Me")) me->set_active(self);
    engine::GameObject* tooltip = go->find_child("Tooltip");
    if (tooltip) tooltip->set_active(false);
    // Replaces the click action of a named child, or of the row itself when the name is empty.
    // Missing objects and objects without a button are passed over.
    const auto bind = [&](std::string_view name, std::function<void()> fn) {
      engine::GameObject* child = name.empty() ? go : go->find_child(name);
      if (!child) return;
      if (auto* button = child->get_component<engine::Button>()) {
        button->on_click.remove_all_listeners();
        button->on_click.add_listener(std::move(fn));
      }
    };
    // The handlers keep their own copy of the member, since the team data it comes from can be
    // replaced while the row is still on screen.
    bind("", [this, go, member] { popup_team_myteam_row_clicked(go, member); });
    bind("Tooltip/Kick", [this, member] { popup_team_myteam_action_clicked(TeamBackendActionType::Kick, member); });
    bind("Tooltip/Demote", [this, member] { popup_team_myteam_action_clicked(TeamBackendActionType::Demote, member); });
    bind("Tooltip/Promote",
         [this, member] { popup_team_myteam_action_clicked(TeamBackendActionType::Promote, member); });
  }
}

// Opens the row's tooltip, or closes it if it was the open one. Opening one closes any other, so
// at most one is open at a time.
void MainTeam::popup_team_myteam_row_clicked(engine::GameObject* row, const TeamDefinition::Member& member) {
  Main& m = main();
  engine::GameObject* tooltip = row ? row->find_child("Tooltip") : nullptr;
  engine::GameObject* divider = popup_child(m, PopupID::Team_MyTeam, "DividerBottom");
  if (!tooltip) return;
  // The row's own height on screen stands in for the pointer position that the pose is computed
  // from.
  const float row_y = row->transform().position().y;
  // Without a divider both heights are equal, so the comparison with 150 added holds and the
  // Bottom placement is used.
  const float divider_y = divider ? divider->transform().position().y : row_y;
  const auto pose = popup_team_myteam_tooltip_pose(team_get_player_member_type(), member.member_type,
                                                   team_is_member_player(member.id), row_y, divider_y);
  if (!pose) return;
  // This has to be read before the tooltip is closed, because closing clears the reference it
  // compares with.
  const bool was_open = tv_ns.cur_open_team_myteam_tooltip.get() == tooltip;
  popup_team_myteam_close_cur_tooltip();
  if (was_open) return;
  // Near the list's lower edge the tooltip opens above the row, else below it.
  if (auto* rt = tooltip->get_component<engine::RectTransform>())
    rt->set_anchored_position({110, pose->placement == "Tooltip_Reset_TeamMemberAction_Bottom" ? 95.F : -95.F});
  if (!pose->variant.empty()) {
    const bool demote = pose->variant == "Tooltip_Reset_TeamMemberAction_Demote";
    if (engine::GameObject* b = tooltip->find_child("Demote")) b->set_active(demote);
    if (engine::GameObject* b = tooltip->find_child("Promote")) b->set_active(!demote);
  }
  tooltip->set_active(true);
  tv_ns.cur_open_team_myteam_tooltip = engine::Ref<engine::GameObject>(tooltip);
  // The scroll position at opening is kept, so the scroll handler can judge from it whether the
  // list has moved enough to close the tooltip.
  if (engine::GameObject* content = popup_child(m, PopupID::Team_MyTeam, "Content"))
    tv_ns.team_myteam_prev_scroll_y_val = content->transform().local_position().y;
}

// Asks for confirmation; the server is called from the confirm handler. The member is taken by
// value because the question can stay open after the rows, and the handlers holding their copies,
// have been rebuilt.
void MainTeam::popup_team_myteam_action_clicked(TeamBackendActionType action, TeamDefinition::Member member) {
  Main& m = main();
  popup_team_myteam_close_cur_tooltip();
  const std::string shown = popup_team_peer_name(member.name);
  m.sv_set("[MEMBER_NAME]", shown);
  const bool kick = action == TeamBackendActionType::Kick, demote = action == TeamBackendActionType::Demote;
  const char* what = kick ? "Kick" : demote ? "Demote" : "Promote";
  PopupGenericOpenOptions options;
  options.pgt = PopupGenericType::Custom_OkCancel;
  options.custom_header = kick ? "Remove Member" : demote ? "Demote Member" : "Promote Member";
  options.custom_message = kick     ? "Do you want to remove " + shown + " from your team?"
                           : demote ? "Do you want to make " + shown + " a member again?"
                                    : "Do you want to make " + shown + " a co-leader?";
  options.custom_ok_button_name = "Yes";
  options.custom_cancel_button_name = "No";
  // Confirming starts the request but does not close the question. The member action closes it on
  // success, so after an error it is still there and the player can try again.
  options.confirm_func = [this, &m, action, member] {
    start(m, popup_team_myteam_member_action(action, member), "popup_team_myteam_member_action");
  };
  // Declining closes the question directly, as no request follows. The log gets the raw name,
  // while the player sees the escaped one.
  options.decline_func = [&m, what = std::string(what), name = member.name] {
    Log::info("[team] " + what + " Member declined: " + name);
    m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  };
  m.popup_generic_open(std::move(options), kick     ? PopupSubID::Team_KickOut
                                           : demote ? PopupSubID::Team_Demote
                                                    : PopupSubID::Team_Promote);
  Log::info("[team] " + std::string(what) + " Member button clicked: " + member.name);
}

// The two scroll values are ignored. The content's own position is read instead, as it is the same
// measure that was stored when the tooltip opened.
void MainTeam::on_popup_team_myteam_scroll_value_changed(float, float) {
  engine::GameObject* content = popup_child(main(), PopupID::Team_MyTeam, "Content");
  if (content && popup_team_myteam_scroll_closes_tooltip(tv_ns.team_myteam_prev_scroll_y_val,
                                                         content->transform().local_position().y))
    popup_team_myteam_close_cur_tooltip();
}

// Checks the state once a frame while Team_MyTeam is the current popup. Rows are built on the
// first draw and after that when the local team stamp is newer than the displayed one; without
// usable data it times the wait and then shows Loading.
engine::Task MainTeam::popup_team_myteam_co() {
  Main& m = main();
  int64_t loading_since = 0;
  bool loading_shown = false;
  for (;;) {
    co_await engine::next_frame();
    if (tv_ns.cur_open_team_popup != PopupID::Team_MyTeam) continue;
    engine::GameObject* loading = popup_child(m, PopupID::Team_MyTeam, "Loading");
    if (team_is_player_in_team() && tv_ns.team_status != TeamStatus::Checking && tv_ns.team_data) {
      loading_since = 0;
      auto& shown = m.ds.data->team.change_times_for_display;
      // With a displayed stamp of 7 and a local one of 9 the rows are drawn and the displayed
      // stamp becomes 9, so the next frame finds nothing newer and draws nothing.
      if (!tv_ns.popup_team_drawn_initial || shown.team < tv_ns.change_times_local.team) {
        if (loading_shown && loading) loading->set_active(false);
        loading_shown = false;
        shown.team = tv_ns.change_times_local.team;
        tv_ns.popup_team_drawn_initial = true;
        m.ds.save(false);
        popup_team_myteam_prepare_helper();
      }
      continue;
    }
    const int64_t now = Util::time_unix();
    if (loading_since == 0) loading_since = now;
    // The time limit depends on whether team data is already in hand, for example while its status
    // is being checked, or whether there is none to show at all.
    const int32_t delay =
        tv_ns.team_data ? tv_ns.TEAM_DATA_LOADING_TIMEOUT_WITH_DATA : tv_ns.TEAM_DATA_LOADING_TIMEOUT_NO_DATA;
    if (!loading_shown && now - loading_since > delay) {
      if (engine::GameObject* root = popup_child(m, PopupID::Team_MyTeam, "Content"))
        for (size_t i = root->child_count(); i-- > 0;) engine::GameObject::destroy_now(root->child(i));
      if (loading) loading->set_active(true);
      loading_shown = true;
    }
  }
}

// Sends one kick, demotion or promotion and waits for the answer. It does not change the member
// list itself; the rows follow when popup_team_myteam_co sees a newer team stamp.
engine::Task MainTeam::popup_team_myteam_member_action(TeamBackendActionType action, TeamDefinition::Member member) {
  Main& m = main();
  const char* what = action == TeamBackendActionType::Kick     ? "Kick"
                     : action == TeamBackendActionType::Demote ? "Demote"
                                                               : "Promote";
  m.input_disable_all();
  bool success = false;
  // The member acted on is identified by id, not by name, since names need not be unique.
  engine::Task body = m.backend_teams_team_action_co(action, "t_client_id", member.id);
  engine::Task op = m.backend_op(
      std::move(body),
      [&](bool ok, std::optional<std::string>, std::shared_ptr<MainBackend::BackendResponseData>, Status) {
        success = ok;
      },
      false);
  co_await op;
  if (success) {
    Log::info("[team] " + std::string(what) + " Member confirmed: " + member.name);
    // The confirmation popup is closed on success only; a failure leaves it open beneath the error
    // message.
    m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
    if (action == TeamBackendActionType::Kick)
      m.analytics_message_team_kicked(member.id);
    else if (action == TeamBackendActionType::Demote)
      m.analytics_message_team_demoted(member.id);
    else
      m.analytics_message_team_promoted(member.id);
  } else {
    Util::show_message(TEAM_ERROR_TEXT);
  }
  m.input_enable_all();
}

// Makes the popup methods callable by name. The strings are the lookup keys, so renaming a method
// must leave its string alone unless the callers change with it.
void MainTeam::register_team_popup_calls(CallRegistry<Main>& calls) {
  add_team_call(calls, "popup_team_join_init_once", &MainTeam::popup_team_join_init_once);
  add_team_call(calls, "popup_team_join_prepare", &MainTeam::popup_team_join_prepare);
  add_team_call(calls, "popup_team_join_front_from_back", &MainTeam::popup_team_join_front_from_back);
  add_team_call(calls, "on_popup_team_join_search_button_clicked", &MainTeam::on_popup_team_join_search_button_clicked);
  add_team_call(calls, "on_popup_team_join_search_clear_button_clicked",
                &MainTeam::on_popup_team_join_search_clear_button_clicked);
  add_team_call(calls, "popup_team_join_mhub_cb", &MainTeam::popup_team_join_mhub_cb);
  add_team_call(calls, "popup_team_join_co", &MainTeam::popup_team_join_co);
  add_team_call(calls, "popup_team_join_clear", &MainTeam::popup_team_join_clear);
  add_team_call(calls, "popup_team_join_clear_search_input", &MainTeam::popup_team_join_clear_search_input);
  add_team_call(calls, "popup_team_create_init_once", &MainTeam::popup_team_create_init_once);
  // Registered by hand because the argument needs converting: a JSON object becomes team data and
  // opens the popup for editing, while any other value, null included, opens it for founding.
  calls.add_function<void, Value>("popup_team_create_prepare",
                                  std::function<void(Main&, Value)>([](Main& m, Value data) {
                                    std::optional<TeamDefinition::TeamData> team;
                                    if (data.is_object()) team = Json::from_json<TeamDefinition::TeamData>(data);
                                    m.popup_team_create_prepare(std::move(team));
                                  }));
  add_team_call(calls, "on_popup_team_create_create_button_clicked",
                &MainTeam::on_popup_team_create_create_button_clicked);
  add_team_call(calls, "popup_team_create_front_from_back", &MainTeam::popup_team_create_front_from_back);
  add_team_call(calls, "popup_team_create_mhub_cb", &MainTeam::popup_team_create_mhub_cb);
  add_team_call(calls, "on_popup_team_create_team_type_prev_button_clicked",
                &MainTeam::on_popup_team_create_team_type_prev_button_clicked);
  add_team_call(calls, "on_popup_team_create_team_type_next_button_clicked",
                &MainTeam::on_popup_team_create_team_type_next_button_clicked);
  add_team_call(calls, "on_popup_team_create_required_level_prev_button_clicked",
                &MainTeam::on_popup_team_create_required_level_prev_button_clicked);
  add_team_call(calls, "on_popup_team_create_required_level_next_button_clicked",
                &MainTeam::on_popup_team_create_required_level_next_button_clicked);
  add_team_call(calls, "on_popup_team_create_edit_crest_button_clicked",
                &MainTeam::on_popup_team_create_edit_crest_button_clicked);
  add_team_call(calls, "popup_team_myteam_init_once", &MainTeam::popup_team_myteam_init_once);
  add_team_call(calls, "popup_team_myteam_prepare", &MainTeam::popup_team_myteam_prepare);
  add_team_call(calls, "popup_team_myteam_closed", &MainTeam::popup_team_myteam_closed);
  add_team_call(calls, "popup_team_myteam_front_from_back", &MainTeam::popup_team_myteam_front_from_back);
  add_team_call(calls, "popup_team_myteam_co", &MainTeam::popup_team_myteam_co);
  // Also written out by hand, as this call carries two float arguments that are handed through to
  // the method.
  calls.add_function<void, float, float>("on_popup_team_myteam_scroll_value_changed",
                                         std::function<void(Main&, float, float)>([](Main& m, float x, float y) {
                                           m.on_popup_team_myteam_scroll_value_changed(x, y);
                                         }));
}

}  // namespace Tovu
