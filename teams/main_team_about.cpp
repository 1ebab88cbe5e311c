// The team information popups: about (the player's own team: copy the id, edit,
// leave after a confirmation worded by role) and info (another team: its members and
// a join button). Every server action disables all input and enables it again on
// every path of its answer.

#include <string>
#include <utility>

#include "core/util_anim.h"
#include "core/util_calls.h"
#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/clipboard.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "teams/accessor_team_crest.h"
#include "teams/accessor_team_views.h"
#include "teams/main_team.h"
#include "teams/team_calls.h"

namespace Tovu {

using engine::Log;
using MemberType = TeamDefinition::MemberType;
using Status = MainBackend::BackendHttpStatus;

namespace {

// Vertical pitch of the member rows in Team_Info. It sets both the row positions and the height of
// the list, so the two stay in step: three members give a content height of 3 * 84 = 252.
constexpr float MEMBER_ROW_SPACING = 84;
// Compared for equality with the count read from the panel's text, so a full team is refused
// before a request is sent.
constexpr int32_t TEAM_CAPACITY = 30;

// Finds a popup's view through its canvas, which is indexed by the popup id. The result is null
// when the id lies past the list, the canvas slot is empty or the canvas holds no such view, so
// callers test it before drawing.
template <class View>
View* popup_view(Main& m, PopupID id) {
  const auto index = static_cast<size_t>(id);
  auto& canvases = m.main_vars_s.popup_canvases;
  engine::GameObject* canvas = index < canvases.size() ? canvases[index].get() : nullptr;
  return canvas ? canvas->get_component_in_children<View>(true) : nullptr;
}

// A label the view does not have is skipped, so one fill routine can serve layouts with fewer
// texts.
void set(engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->set_text(value);
}

// Applies a reset clip only if the object has a player that knows the clip; otherwise the object
// keeps its present look.
void pose(engine::GameObject& go, const std::string& clip) {
  if (auto* anim = go.get_component<engine::ClipPlayer>(); anim && anim->state(clip)) {
    Util::anim_sample_zero(*anim, clip);
  }
}

// The copied badge posed at its start and hidden until the id is tapped.
void hide_copied(Accessor_PopupTeamInfoCommon& acc) {
  engine::ClipPlayer* anim = acc.anim_id_copied.get();
  if (!anim) return;
  // Stopped before the pose, so a run left over from an earlier tap does not carry on over it. The
  // object is switched off last, once the pose has been taken.
  anim->stop();
  if (anim->state("ID_Copied_Tween")) Util::anim_sample_zero(*anim, "ID_Copied_Tween");
  anim->game_object().set_active(false);
}

// Hands the task to the scheduler with the Main as its owner. Without a current engine the task is
// never scheduled.
void start(Main& m, engine::Task task, const char* name) {
  if (auto* eng = engine::Engine::current_or_null()) eng->scheduler().start(std::move(task), &m, name);
}

}  // namespace

// ---- common parts ----

void MainTeam::popup_team_info_common_prepare(const TeamDefinition::TeamData& data, Accessor_PopupTeamInfoCommon& acc) {
  const TeamInfoTexts t = popup_team_info_common_texts(data);
  set(acc.txt_description, t.description);
  set(acc.txt_help_points, t.help_points);
  set(acc.txt_required_level, t.required_level);
  set(acc.txt_team_name, t.name);
  set(acc.txt_team_score, t.team_score);
  set(acc.txt_team_type, t.team_type);
  set(acc.txt_member_count, t.member_count);
  set(acc.txt_team_id, t.team_id);
  if (acc.acc_team_crest) popup_team_draw_crest(data.logo, *acc.acc_team_crest);
}

// Serves both information popups. The copied text comes from the label itself, so the clipboard
// gets exactly what the player sees, or an empty string when there is no label.
void MainTeam::popup_team_common_id_text_clicked(Accessor_PopupTeamInfoCommon& acc) {
  Main& m = main();
  if (engine::ClipPlayer* anim = acc.anim_id_copied.get()) {
    // hide_copied left the badge inactive, so it is activated before it plays. The stop makes a
    // second tap during the animation start it again from the beginning.
    anim->game_object().set_active(true);
    anim->stop();
    if (anim->has("ID_Copied_Tween")) anim->play("ID_Copied_Tween");
  }
  // The clipboard is made on first use and kept in psv_ns; one that is already set there is used
  // as it is.
  if (!m.psv_ns.clipboard) m.psv_ns.clipboard = std::make_shared<engine::DesktopClipboard>(false);
  m.psv_ns.clipboard->set_text(acc.txt_team_id ? acc.txt_team_id->text() : std::string());
}

void MainTeam::popup_team_prepare_member_row_common(Accessor_PopupTeam_MemberRow& acc_row,
                                                    const TeamDefinition::Member& member, int32_t rank) {
  // The number goes into each rank label, so it does not matter which of them the rank clip posed
  // below displays.
  for (auto& t : acc_row.txt_rank) {
    if (t) t->set_text(std::to_string(rank));
  }
  set(acc_row.txt_member_name, popup_team_peer_name(member.name));
  set(acc_row.txt_level, std::to_string(member.level_index));
  set(acc_row.txt_help_count, std::to_string(member.weekly_help_amount));
  // Both clips are posed on the same row object. The rank clip comes second, so it would win
  // wherever the two set the same property.
  pose(acc_row.game_object(), popup_team_member_type_clip(member.member_type));
  pose(acc_row.game_object(), popup_team_rank_clip(rank));
}

// ---- Team_About ----

PopupSubID MainTeam::popup_team_leave_sub_id(MemberType role, size_t member_count) {
  // Only a leader's departure depends on the team size. A co-leader in a team of 5 gets
  // Team_Leave1, a leader of 5 gets Team_Leave2, and a leader alone gets Team_Leave3, as does a
  // leader with a count of 0.
  if (role != MemberType::Leader) return PopupSubID::Team_Leave1;
  return member_count > 1 ? PopupSubID::Team_Leave2 : PopupSubID::Team_Leave3;
}

std::string MainTeam::popup_team_about_clip(MemberType role) {
  // Co-leaders share the leader's layout; any other role, None included, gets the member's.
  return role == MemberType::Leader || role == MemberType::CoLeader ? "PopupReset_TeamAbout_Leader"
                                                                    : "PopupReset_TeamAbout_Member";
}

// Draws from the cached team, not from a popup argument. It runs at prepare and again when the
// popup comes back to the front, so the panel then shows what the cache holds at that moment.
// Without a cached team the old texts stay.
void MainTeam::popup_team_about_fill() {
  auto* view = popup_view<Accessor_PopupTeamAbout>(main(), PopupID::Team_About);
  if (view && view->acc_info && tv_ns.team_data) popup_team_info_common_prepare(*tv_ns.team_data, *view->acc_info);
}

void MainTeam::popup_team_about_prepare() {
  const MemberType role = team_get_player_member_type();
  popup_team_about_fill();
  if (auto* view = popup_view<Accessor_PopupTeamAbout>(main(), PopupID::Team_About)) {
    pose(view->game_object(), popup_team_about_clip(role));
    if (view->acc_info) hide_copied(*view->acc_info);
  }
  // Outside the view check, so the Back button is set up even when the view is not loaded.
  popup_team_common_prepare_back_button();
}

void MainTeam::popup_team_about_front_from_back() {
  popup_team_about_fill();
  popup_team_common_prepare_back_button();
}

void MainTeam::on_popup_team_about_close_clicked() { main().popup_close_top(0); }

void MainTeam::on_popup_team_about_id_text_clicked() {
  auto* view = popup_view<Accessor_PopupTeamAbout>(main(), PopupID::Team_About);
  if (view && view->acc_info) popup_team_common_id_text_clicked(*view->acc_info);
}

void MainTeam::on_popup_team_about_edit_button_clicked() {
  if (!tv_ns.team_data) return;
  // The team travels as a JSON value, so the edit popup works on its own copy and typing there
  // does not touch the cached team. Team_Update is what tells this opening apart from founding a
  // new team.
  main().popup_open(PopupID::Team_Create, Json::to_json(*tv_ns.team_data), {}, std::string(), PopupSubID::Team_Update);
}

void MainTeam::on_popup_team_about_leave_button_clicked() {
  Main& m = main();
  // Blocks further taps while the confirmation is on its way. The matching enable is in
  // popup_team_about_enable_input_when_open_co, so that task must be started after this call.
  m.input_disable_all();
  // Without cached team data the size counts as 0.
  const size_t members = tv_ns.team_data ? tv_ns.team_data->members.size() : 0;
  const PopupSubID sub_id = popup_team_leave_sub_id(team_get_player_member_type(), members);
  PopupGenericOpenOptions options;
  options.pgt = PopupGenericType::None;
  options.confirm_func = [this] { popup_team_about_leave_confirm(); };
  options.decline_func = [this] { popup_team_about_leave_decline(); };
  m.popup_generic_open(std::move(options), sub_id);
  // Input comes back once the confirmation has opened (it holds the input itself).
  start(m, popup_team_about_enable_input_when_open_co(), "popup_team_about_enable_input");
  Log::info("[team] Leave button clicked");
}

engine::Task MainTeam::popup_team_about_enable_input_when_open_co() {
  Main& m = main();
  // Waits at most 600 frames, about 10 seconds at 60 frames per second. After that input returns
  // anyway, so a confirmation that never opens cannot lock the game.
  for (int frames = 0; frames < 600; ++frames) {
    co_await engine::next_frame();
    // The confirmation must be on top and no popup may still be queued to open or close; enabling
    // input earlier would let taps through in the middle of a transition.
    if (!m.pv_ns.open_popups.empty() && m.pv_ns.open_popups.back().popup_id == PopupID::Generic &&
        m.pv_ns.popup_open_close_queue.empty()) {
      break;
    }
  }
  m.input_enable_all();
}

void MainTeam::popup_team_about_leave_confirm() {
  Log::info("[team] Leave Team Confirmed");
  start(main(), popup_team_about_leave_co(), "popup_team_about_leave_co");
}

engine::Task MainTeam::popup_team_about_leave_co() {
  Main& m = main();
  m.input_disable_all();
  // Copied before the request because the success path resets the team data, while the analytics
  // message after it still needs the id.
  const std::string team_id = tv_ns.team_data ? tv_ns.team_data->id : std::string();
  bool success = false;
  engine::Task body = m.backend_teams_team_action_co(TeamBackendActionType::Leave, "", std::nullopt);
  // The callback writes into a local of this coroutine. That local stays alive for the whole
  // operation because op is awaited before the result is read.
  engine::Task op = m.backend_op(
      std::move(body),
      [&](bool ok, std::optional<std::string>, std::shared_ptr<MainBackend::BackendResponseData>, Status) {
        success = ok;
      },
      false);
  co_await op;
  if (success) {
    // Both statuses change together, so a comparison of previous and current finds no transition
    // left to handle. This comes before team_close_all(true), which forgets the team caches only
    // when the player has no team.
    tv_ns.team_status_prev = tv_ns.team_status = TeamStatus::No_Team;
    team_reset_data();
    // The saved record is cleared and written as well, so the next session does not start from a
    // remembered membership.
    m.ds.data->team.is_in_team_last_session = false;
    m.ds.data->team.member_type_last_session = static_cast<int32_t>(MemberType::None);
    m.ds.save(false);
    team_close_all(true);
    // Enters the team area afresh, now as a player without a team, after the old team popups were
    // closed.
    m.on_screen_meta_team_hud_clicked();
    m.analytics_message_team_left(team_id);
  } else {
    // A failed leave keeps the team state as it was: only the top popup closes and the error is
    // shown.
    m.popup_close_top(0);
    Util::show_message(TEAM_ERROR_TEXT);
  }
  m.input_enable_all();
}

void MainTeam::popup_team_about_leave_decline() {
  Log::info("[team] Leave Team Declined");
  main().popup_close_top(1);
}

// ---- Team_Info ----

void MainTeam::popup_team_info_prepare(TeamDefinition::TeamData data) {
  // The Back button is set before the view is tested, so it works even if the view is missing; the
  // rest needs the view.
  auto* acc = popup_view<Accessor_PopupTeamInfo>(main(), PopupID::Team_Info);
  popup_team_common_prepare_back_button();
  if (!acc) return;
  // The view keeps the record, because the rows and the join button state are read from it, the
  // latter again after a join answer.
  acc->team_data = std::move(data);
  if (acc->acc_info) {
    popup_team_info_common_prepare(acc->team_data, *acc->acc_info);
    hide_copied(*acc->acc_info);
  }
  // Rows of the previously shown team are destroyed at once, last child first. The loop relies on
  // the child count dropping with each pass; a deferred destroy would never end it.
  if (engine::Transform* root = acc->tr_members_root.get()) {
    while (root->child_count() > 0)
      engine::GameObject::destroy_now(&root->child(root->child_count() - 1)->game_object());
    int32_t rank = 0;
    // Rank is simply the position in the received list, starting at 1. After the loop it equals
    // the member count, which gives the content height below; an empty team gets height 0.
    for (const auto& member : acc->team_data.members) popup_team_info_prepare_member_row(*acc, member, ++rank);
    if (auto* content = root->game_object().get_component<engine::RectTransform>()) {
      content->set_size_delta({content->size_delta().x, MEMBER_ROW_SPACING * static_cast<float>(rank)});
    }
  }
  popup_team_info_update_join_button_state(*acc);
}

void MainTeam::popup_team_info_prepare_member_row(Accessor_PopupTeamInfo& acc, const TeamDefinition::Member& member,
                                                  int32_t rank) {
  engine::GameObject* tpl = acc.template_row_member.get();
  engine::Transform* root = acc.tr_members_root.get();
  if (!tpl || !root) return;
  engine::GameObject* go = engine::GameObject::instantiate(*tpl, root);
  go->set_active(true);
  // Places a row by the middle of its slot: rank 1 at -84 * 0.5 = -42, rank 2 at -126, rank 3 at
  // -210.
  if (auto* rt = go->get_component<engine::RectTransform>())
    rt->set_anchored_position({0, -MEMBER_ROW_SPACING * (static_cast<float>(rank) - 0.5F)});
  auto* row = go->get_component<Accessor_PopupTeam_MemberRow>();
  if (!row) return;
  row->member = member;
  popup_team_prepare_member_row_common(*row, member, rank);
}

// Reads the id from the view's stored record, so that must be filled first. Called at prepare and
// after a join answer, when a new request may have become pending.
void MainTeam::popup_team_info_update_join_button_state(Accessor_PopupTeamInfo& acc) {
  pose(acc.game_object(),
       popup_team_join_is_pending(acc.team_data.id) ? "PopupReset_TeamInfo_Pending" : "PopupReset_TeamInfo_Join");
}

void MainTeam::popup_team_info_front_from_back() { popup_team_common_prepare_back_button(); }
void MainTeam::on_popup_team_info_close_clicked() { main().popup_close_top(0); }

void MainTeam::on_popup_team_info_id_text_clicked() {
  auto* acc = popup_view<Accessor_PopupTeamInfo>(main(), PopupID::Team_Info);
  if (acc && acc->acc_info) popup_team_common_id_text_clicked(*acc->acc_info);
}

// Retry entry for the name check: once a name is set, the join runs again from its first test.
void MainTeam::popup_team_info_mhub_cb() { on_popup_team_info_join_button_clicked(); }

void MainTeam::on_popup_team_info_join_button_clicked() {
  Main& m = main();
  auto* acc = popup_view<Accessor_PopupTeamInfo>(m, PopupID::Team_Info);
  if (!acc || !acc->acc_info) return;
  // On false the name popup has taken over and will call back, so nothing is released here. Each
  // later exit releases the priority engine, which the name flow may have switched off.
  if (!popup_team_name_check("popup_team_info_mhub_cb", [this] { popup_team_info_mhub_cb(); })) return;
  const std::string count_text = acc->acc_info->txt_member_count ? acc->acc_info->txt_member_count->text() : "";
  const std::string team_id = acc->acc_info->txt_team_id ? acc->acc_info->txt_team_id->text() : "";
  int32_t count = 0;
  try {
    // std::stoi reads the leading digits and ignores the rest, so a text like "12/30" gives 12. An
    // empty or non-numeric text throws and counts as 0, which does not block the join.
    count = std::stoi(count_text);
  } catch (const std::exception&) {
    count = 0;
  }
  if (count == TEAM_CAPACITY) {
    Util::show_message("Team capacity is full.");
    popup_team_release_priority();
    return;
  }
  if (popup_team_join_is_pending(team_id)) {
    Util::show_message("Your join request has been sent. Waiting for approval.");
    popup_team_release_priority();
    return;
  }
  // The answer may arrive after the popup is gone, or after team_close_all in the callback itself,
  // so the view is held by a reference that is tested before use.
  engine::Ref<Accessor_PopupTeamInfo> ref(acc);
  engine::Task op = team_join_team(team_id, [this, &m, ref](bool success, int32_t status) {
    // Waiting for approval is also a success, but the player is not in the team yet. The popup
    // then stays open and its button is refreshed to show the pending state.
    if (success && static_cast<Status>(status) != Status::WAITING_APPROVAL) {
      team_close_all(true);
      m.on_screen_meta_team_hud_clicked();
    }
    if (ref) popup_team_info_update_join_button_state(*ref);
    popup_team_release_priority();
  });
  start(m, std::move(op), "team_join_team");
}

// ---- the join list's info button ----

void MainTeam::popup_team_join_info_button_clicked(std::string team_id) {
  start(main(), popup_team_join_info_co(std::move(team_id)), "popup_team_join_info_co");
}

engine::Task MainTeam::popup_team_join_info_co(std::string team_id) {
  Main& m = main();
  m.input_disable_all();
  std::optional<TeamDefinition::TeamData> team;
  bool success = false;
  engine::Task op = m.backend_teams_get_team_data_co(
      team_id, [&](bool ok, std::optional<std::string>, std::optional<TeamDefinition::TeamData> t) {
        // Both the flag and the record are required, as the record is dereferenced below to open
        // the popup.
        success = ok && t.has_value();
        team = std::move(t);
      });
  co_await op;
  if (success) {
    m.popup_open(PopupID::Team_Info, Json::to_json(*team));
  } else {
    Util::show_message(TEAM_ERROR_TEXT);
  }
  m.input_enable_all();
}

// Binds the handlers to the names they are called by. The strings are the link, so renaming a
// method here does not change what callers must use.
void MainTeam::register_team_about_calls(CallRegistry<Main>& calls) {
  add_team_call(calls, "popup_team_about_init_once", &MainTeam::popup_team_about_init_once);
  add_team_call(calls, "popup_team_about_prepare", &MainTeam::popup_team_about_prepare);
  add_team_call(calls, "popup_team_about_front_from_back", &MainTeam::popup_team_about_front_from_back);
  add_team_call(calls, "on_popup_team_about_close_clicked", &MainTeam::on_popup_team_about_close_clicked);
  add_team_call(calls, "on_popup_team_about_id_text_clicked", &MainTeam::on_popup_team_about_id_text_clicked);
  add_team_call(calls, "on_popup_team_about_leave_button_clicked", &MainTeam::on_popup_team_about_leave_button_clicked);
  add_team_call(calls, "on_popup_team_about_edit_button_clicked", &MainTeam::on_popup_team_about_edit_button_clicked);
  // My team's about button: the member tooltip closes first.
  calls.add_function<void>("on_popup_team_about_button_clicked", std::function<void(Main&)>([](Main& m) {
                             m.popup_team_myteam_close_cur_tooltip();
                             m.popup_open(PopupID::Team_About);
                           }));
  add_team_call(calls, "popup_team_info_init_once", &MainTeam::popup_team_info_init_once);
  calls.add_function<void, Value>(
      "popup_team_info_prepare", std::function<void(Main&, Value)>([](Main& m, Value data) {
        TeamDefinition::TeamData team;
        // Team_Info receives its team as JSON. A value that is not an object, or one that fails to
        // convert, leaves a default team, so the popup is still prepared, only with empty data.
        if (data.is_object()) {
          try {
            team = Json::from_json<TeamDefinition::TeamData>(data);
          } catch (const std::exception& e) {
            Log::error(std::string("[team] The info popup's team cannot be read: ") + e.what());
          }
        }
        m.popup_team_info_prepare(std::move(team));
      }));
  add_team_call(calls, "popup_team_info_front_from_back", &MainTeam::popup_team_info_front_from_back);
  add_team_call(calls, "on_popup_team_info_close_clicked", &MainTeam::on_popup_team_info_close_clicked);
  add_team_call(calls, "on_popup_team_info_id_text_clicked", &MainTeam::on_popup_team_info_id_text_clicked);
  add_team_call(calls, "on_popup_team_info_join_button_clicked", &MainTeam::on_popup_team_info_join_button_clicked);
  // The same name is passed to popup_team_name_check in the join handler; the two must stay equal.
  add_team_call(calls, "popup_team_info_mhub_cb", &MainTeam::popup_team_info_mhub_cb);
}

}  // namespace Tovu
