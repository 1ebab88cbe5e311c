// The join requests popup: one row per player asking to join, approved or rejected
// through the server; a decided row closes with its clip and leaves the cached list.

#include <string>

#include "core/util_anim.h"
#include "core/util_calls.h"
#include "core/util_services.h"
#include "core/util_time.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "teams/accessor_team_views.h"
#include "teams/main_team.h"
#include "teams/team_calls.h"

namespace Tovu {

using engine::Log;

namespace {

constexpr const char* POSE_REQUESTS = "Popup_Reset_TeamRequests_Request";
constexpr const char* POSE_NO_REQUEST = "Popup_Reset_TeamRequests_NoRequest";
constexpr const char* ROW_CLOSE = "Row_TeamRequests_Close";

// Anything but a string under the key reads as empty: a missing key, a number, or an entry that is
// no object. A caller therefore can't tell a missing id from an empty one.
std::string entry_text(const Value& entry, const char* key) {
  if (!entry.is_object()) return {};
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

engine::ClipPlayer* popup_anim(Accessor_PopupTeamRequests& view) {
  return view.game_object().get_component<engine::ClipPlayer>();
}

constexpr float ROW_SPACING = 104;

// Rows stand top to bottom in child order (a decided row closes the gap).
void stack_rows(engine::Transform& root) {
  // The index counts children without a RectTransform too, so such a child would leave its slot
  // blank.
  for (size_t i = 0; i < root.child_count(); ++i) {
    if (auto* rt = root.child(i)->game_object().get_component<engine::RectTransform>()) {
      // The half step puts the first row's anchor half a spacing below the origin: with 104 the
      // rows stand at y -52, -156, -260.
      rt->set_anchored_position({0, -ROW_SPACING * (static_cast<float>(i) + 0.5F)});
    }
  }
}

// Sets the popup to the zero sample of one of two clips, chosen by whether there are rows. A popup
// without a clip player, or without that state, keeps its present look.
void pose(Accessor_PopupTeamRequests& view, bool has_rows) {
  if (engine::ClipPlayer* anim = popup_anim(view)) {
    const char* clip = has_rows ? POSE_REQUESTS : POSE_NO_REQUEST;
    if (anim->state(clip)) Util::anim_sample_zero(*anim, clip);
  }
}

}  // namespace

// Looks the popup up afresh in the canvas list, with the PopupID's number as the index. The result
// is null when the list is too short, the slot is empty or the canvas lacks the accessor, so
// callers must test it each time.
Accessor_PopupTeamRequests* MainTeam::popup_team_requests_view() {
  const auto index = static_cast<size_t>(PopupID::Team_Requests);
  auto& canvases = main().main_vars_s.popup_canvases;
  engine::GameObject* canvas = index < canvases.size() ? canvases[index].get() : nullptr;
  return canvas ? canvas->get_component_in_children<Accessor_PopupTeamRequests>(true) : nullptr;
}

void MainTeam::popup_team_requests_prepare() { popup_team_common_prepare_back_button_to_meta(); }
void MainTeam::popup_team_requests_front_from_back() { popup_team_common_prepare_back_button_to_meta(); }

void MainTeam::popup_team_requests_clear() {
  Accessor_PopupTeamRequests* view = popup_team_requests_view();
  engine::Transform* root = view ? view->tr_content_requests_root.get() : nullptr;
  // The loop below takes the last child until none are left. It relies on destroy_now detaching
  // the child at once; a deferred destroy would leave the count unchanged and the loop would not
  // end.
  if (!root) return;
  while (root->child_count() > 0) engine::GameObject::destroy_now(&root->child(root->child_count() - 1)->game_object());
}

// Rebuilds all the rows from the cached list. Without cached data it returns before clearing, so
// rows already shown stay; an empty list, or one that is no array, clears them and shows the
// no-request pose.
void MainTeam::popup_team_requests_prepare_helper() {
  Accessor_PopupTeamRequests* view = popup_team_requests_view();
  if (!view || !tv_ns.join_request_data) return;
  popup_team_requests_clear();
  const Value& list = tv_ns.join_request_data->data;
  const bool has_rows = list.is_array() && !list.empty();
  pose(*view, has_rows);
  if (!has_rows) return;
  for (const Value& entry : list) {
    if (entry.is_object()) popup_team_request_prepare_request_row(*view, entry);
  }
}

void MainTeam::popup_team_request_prepare_request_row(Accessor_PopupTeamRequests& acc, const Value& team_message) {
  engine::GameObject* tpl = acc.template_row_requests.get();
  engine::Transform* root = acc.tr_content_requests_root.get();
  if (!tpl || !root) return;
  engine::GameObject* go = engine::GameObject::instantiate(*tpl, root);
  go->set_active(true);
  // The new row is already a child of the root here, so it gets its place as the last one.
  stack_rows(*root);
  auto* row = go->get_component<Accessor_PopupTeamRequests_RequestRow>();
  if (!row) {
    Log::error("[team] The request row template has no Accessor_PopupTeamRequests_RequestRow");
    return;
  }
  // The row carries its own request: deciding and removing read the id from here, not from a
  // position in the cached list, which may have changed by then.
  row->team_message = team_message;
  if (engine::Text* text = row->txt_requesting_player.get()) {
    std::string name = popup_team_peer_name(entry_text(team_message, "name"));
    if (name.empty()) name = "Player";
    std::string shown = text->text();
    // 13 is the length of "{Player_Name}". The search resumes after the inserted name, so a name
    // that itself contains the token can't loop forever: with "Marit" put in at 0, it goes on from
    // 5.
    for (size_t at = shown.find("{Player_Name}"); at != std::string::npos; at = shown.find("{Player_Name}", at)) {
      shown.replace(at, 13, name);
      at += name.size();
    }
    text->set_text(shown);
  }
  // The listeners capture this Ref by value and test it at the click, because the row can be
  // destroyed before then.
  engine::Ref<Accessor_PopupTeamRequests_RequestRow> ref(row);
  if (engine::Button* b = row->btn_confirm.get()) {
    // Listeners already on the button are dropped first, so that one click starts one decision.
    b->on_click.remove_all_listeners();
    b->on_click.add_listener([this, ref] {
      if (ref) on_popup_team_requests_confirm_button_clicked(*ref);
    });
  }
  if (engine::Button* b = row->btn_reject.get()) {
    b->on_click.remove_all_listeners();
    b->on_click.add_listener([this, ref] {
      if (ref) on_popup_team_requests_reject_button_clicked(*ref);
    });
  }
}

void MainTeam::on_popup_team_requests_confirm_button_clicked(Accessor_PopupTeamRequests_RequestRow& acc) {
  if (auto* eng = engine::Engine::current_or_null()) {
    eng->scheduler().start(popup_team_requests_decide_co(&acc, TeamBackendActionType::Approve), &main(),
                           "popup_team_requests_decide_co");
  }
}

void MainTeam::on_popup_team_requests_reject_button_clicked(Accessor_PopupTeamRequests_RequestRow& acc) {
  if (auto* eng = engine::Engine::current_or_null()) {
    eng->scheduler().start(popup_team_requests_decide_co(&acc, TeamBackendActionType::Reject), &main(),
                           "popup_team_requests_decide_co");
  }
}

// Sends the decision and waits for the answer. On success the row's removal starts and analytics
// are told; on failure the row stays, so the player can try again. The test for a lost row comes
// before input is disabled, so that early return can't leave input off.
engine::Task MainTeam::popup_team_requests_decide_co(engine::Ref<Accessor_PopupTeamRequests_RequestRow> row,
                                                     TeamBackendActionType action) {
  Main& m = main();
  if (!row) co_return;
  // Taken before the wait, since the row may be gone when the answer arrives and analytics still
  // need the id.
  const std::string id = entry_text(row->team_message, "id");
  m.input_disable_all();
  bool success = false;
  engine::Task body = m.backend_teams_team_action_co(action, "t_client_id", id);
  // The callback writes to success by reference. That holds because the variable lives in this
  // coroutine's frame, which is suspended on op until the operation ends.
  engine::Task op = m.backend_op(
      std::move(body),
      [&](bool ok, std::optional<std::string>, std::shared_ptr<MainBackend::BackendResponseData>, BackendHttpStatus) {
        success = ok;
      },
      false);
  co_await op;
  if (success) {
    const bool approve = action == TeamBackendActionType::Approve;
    Log::info(approve ? "[team] Join Request Approved" : "[team] Join Request Declined");
    if (auto* eng = engine::Engine::current_or_null()) {
      // Runs as its own coroutine, so input comes back without waiting for the closing clip.
      eng->scheduler().start(popup_team_requests_remove_request_row_co(row), &m,
                             "popup_team_requests_remove_request_row_co");
    }
    if (approve) {
      m.analytics_message_team_approved(id);
    } else {
      m.analytics_message_team_rejected(id);
    }
  } else {
    Util::show_message(TEAM_ERROR_TEXT);
  }
  m.input_enable_all();
}

engine::Task MainTeam::popup_team_requests_remove_request_row_co(
    engine::Ref<Accessor_PopupTeamRequests_RequestRow> row) {
  if (!row) co_return;
  // The clip player belongs to the row's object, so the wait tests row before it touches anim. A
  // row without the clip is removed at once.
  if (auto* anim = row->game_object().get_component<engine::ClipPlayer>(); anim && anim->has(ROW_CLOSE)) {
    anim->play(ROW_CLOSE);
    while (row && anim->is_playing(ROW_CLOSE)) co_await engine::next_frame();
  }
  // Tested again because a rebuild of the list may have destroyed the row while its clip played.
  if (!row) co_return;
  // Must be read before the destroy, as the row holds the request.
  const std::string id = entry_text(row->team_message, "id");
  engine::GameObject::destroy_now(&row->game_object());
  // The cached list loses the request too, or the next rebuild would bring the decided row back.
  // Duplicates with the same id go with it.
  if (tv_ns.join_request_data && tv_ns.join_request_data->data.is_array()) {
    Value kept = Value::array();
    for (const Value& entry : tv_ns.join_request_data->data) {
      if (entry_text(entry, "id") != id) kept.push_back(entry);
    }
    tv_ns.join_request_data->data = std::move(kept);
  }
  co_await engine::next_frame();
  // The view is fetched again after the frame's wait, as the popup may have gone meanwhile.
  // Closing the last row switches to the no-request pose.
  if (Accessor_PopupTeamRequests* view = popup_team_requests_view()) {
    engine::Transform* root = view->tr_content_requests_root.get();
    if (root) stack_rows(*root);
    pose(*view, root && root->child_count() > 0);
  }
}

// Polls once a frame without end and acts only while this popup is the open one. It either draws
// the rows, once the team state is settled and data is there, or times the wait for the loading
// clip.
engine::Task MainTeam::popup_team_requests_co() {
  Main& m = main();
  int64_t loading_since = 0;
  bool loading_shown = false;
  for (;;) {
    co_await engine::next_frame();
    if (tv_ns.cur_open_team_popup != PopupID::Team_Requests) continue;
    Accessor_PopupTeamRequests* view = popup_team_requests_view();
    engine::ClipPlayer* anim = view ? popup_anim(*view) : nullptr;
    if (tv_ns.team_status != TeamStatus::Checking && team_is_player_in_team() && tv_ns.join_request_data) {
      if (loading_shown && anim && anim->has("Team_Loading_Hide")) anim->play("Team_Loading_Hide");
      loading_shown = false;
      loading_since = 0;
      auto& shown = m.ds.data->team.change_times_for_display;
      // Redraws on the first pass, then only when the local change time is newer than the one
      // displayed: 100 shown against 120 local redraws and stores 120, after which equal times
      // leave the rows alone.
      if (!tv_ns.popup_team_join_requests_drawn_initial ||
          shown.join_requests < tv_ns.change_times_local.join_requests) {
        shown.join_requests = tv_ns.change_times_local.join_requests;
        tv_ns.popup_team_join_requests_drawn_initial = true;
        m.ds.save(false);
        popup_team_requests_prepare_helper();
      }
      continue;
    }
    const int64_t now = Util::time_unix();
    // Zero means no wait is being timed, so the first waiting frame only records the start.
    if (loading_since == 0) {
      loading_since = now;
      continue;
    }
    const int32_t delay =
        tv_ns.join_request_data ? tv_ns.TEAM_DATA_LOADING_TIMEOUT_WITH_DATA : tv_ns.TEAM_DATA_LOADING_TIMEOUT_NO_DATA;
    // The delay must be exceeded, not just reached: a wait begun at 1000 with a delay of 5 shows
    // the clip at 1006. The flag keeps the clip from restarting every frame.
    if (!loading_shown && now - loading_since > delay) {
      popup_team_requests_clear();
      if (anim && anim->has("Team_Loading_Show")) anim->play("Team_Loading_Show");
      loading_shown = true;
    }
  }
}

// The strings are the keys for calls by name, so they must stay in step with whoever uses them
// when a method is renamed.
void MainTeam::register_team_requests_calls(CallRegistry<Main>& calls) {
  add_team_call(calls, "popup_team_requests_init_once", &MainTeam::popup_team_requests_init_once);
  add_team_call(calls, "popup_team_requests_prepare", &MainTeam::popup_team_requests_prepare);
  add_team_call(calls, "popup_team_requests_front_from_back", &MainTeam::popup_team_requests_front_from_back);
  add_team_call(calls, "popup_team_requests_clear", &MainTeam::popup_team_requests_clear);
  add_team_call(calls, "popup_team_requests_co", &MainTeam::popup_team_requests_co);
}

}  // namespace Tovu
