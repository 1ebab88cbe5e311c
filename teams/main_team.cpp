/*
 * Keeps the player's team state in step with the game server and turns it into popups, tabs and
 * badges. team_init_once loads the settings and starts team_data_check_co, a loop that asks the
 * server for change stamps, derives the team status from the answer and then fetches just the data
 * whose local stamp is behind the remote one. The results go into tv_ns, which the tab, badge and
 * state dump methods read, while a few flags in the saved data bridge the time until the first
 * answer. Server answers arrive in callbacks that the calling coroutine awaits, so the fetches of
 * one cycle run one after another.
 */
#include "teams/main_team.h"
#include "teams/team_calls.h"

#include <algorithm>
#include <utility>

#include "core/util_anim.h"
#include "core/util_calls.h"
#include "core/util_device.h"
#include "core/util_services.h"
#include "core/util_time.h"
#include "economy/purchase_ids.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/main.h"
#include "shell/anim_controller_toggle_group.h"
#include "shell/hud_item.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {

using engine::Log;
using Status = MainBackend::BackendHttpStatus;
using MemberType = TeamDefinition::MemberType;
using TeamType = TeamDefinition::TeamType;

namespace {

constexpr const char* ERROR_TRY_AGAIN = "An error occured, please try again.";

// Pairs a config path with a pointer to the field it fills, so one loop in team_init_once can load
// every interval. A new interval needs just a field with a default and a row in the table below.
struct IntervalKey {
  const char* path;
  int32_t MainTeam::TeamVarsNonSerializable::*field;
};
const IntervalKey INTERVAL_KEYS[] = {
    {"backend.team_data_change_check_interval_in_meta_in_secs",
     &MainTeam::TeamVarsNonSerializable::BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_META},
    {"backend.team_data_change_check_interval_in_team_in_secs",
     &MainTeam::TeamVarsNonSerializable::BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_TEAM},
    {"backend.team_data_change_check_interval_in_team_messages_in_secs",
     &MainTeam::TeamVarsNonSerializable::BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_TEAM_MESSAGES},
    {"backend.team_search_result_data_fetch_interval_in_secs",
     &MainTeam::TeamVarsNonSerializable::BACKEND_TEAM_SEARCH_RESULT_DATA_FETCH_INTERVAL},
    {"backend.team_self_join_data_fetch_interval_in_secs",
     &MainTeam::TeamVarsNonSerializable::BACKEND_TEAM_SELF_JOIN_DATA_FETCH_INTERVAL},
    {"backend.team_get_life_inbox_fetch_interval_in_secs",
     &MainTeam::TeamVarsNonSerializable::BACKEND_TEAM_GET_LIFE_INBOX_FETCH_INTERVAL},
    {"backend.team_data_loading_timeout_no_data_in_secs",
     &MainTeam::TeamVarsNonSerializable::TEAM_DATA_LOADING_TIMEOUT_NO_DATA},
    {"backend.team_data_loading_timeout_with_data_in_secs",
     &MainTeam::TeamVarsNonSerializable::TEAM_DATA_LOADING_TIMEOUT_WITH_DATA},
};

// The team popups of the team area and its dialogs.
[[maybe_unused]] bool is_team_popup(PopupID id) {
  switch (id) {
    case PopupID::Team_MyTeam:
    case PopupID::Team_About:
    case PopupID::Team_Chat:
    case PopupID::Team_Create:
    case PopupID::Team_Crest:
    case PopupID::Team_Info:
    case PopupID::Team_Join:
    case PopupID::Team_Lives:
    case PopupID::Team_Requests: return true;
    default: return false;
  }
}

bool is_meta_screen(ScreenID id) {
  return id == ScreenID::Episode_Main || id == ScreenID::Episode_Design || id == ScreenID::Episode_Style;
}

int64_t now_ut() { return Util::time_unix(); }

// Without a data argument the message carries a JSON null.
MHubMessage hub_message(MHubMessageType type, std::optional<std::string> id, Value data = nullptr) {
  MHubMessage message;
  message.type = type;
  message.id = std::move(id);
  message.data = std::move(data);
  return message;
}

// Null when no engine is running; the callers then start no coroutine, so there is no polling and
// a tab click does nothing.
engine::Scheduler* scheduler() {
  auto* eng = engine::Engine::current_or_null();
  return eng ? &eng->scheduler() : nullptr;
}

}  // namespace

// An unchecked downcast: it holds only as long as every MainTeam object is the base part of a
// Main.
Main& MainTeam::main() { return static_cast<Main&>(*this); }

// ---- Queries and updates ----

bool MainTeam::team_is_player_in_team() {
  Main& m = main();
  // Without a game server no team can be confirmed or used.
  if (m.backend_get_base_url().empty()) return false;
  // A confirmed status wins. While the status is still Checking, the flag saved in the last
  // session answers, so a returning team member gets the team tabs before the first server answer.
  if (tv_ns.team_status == TeamStatus::In_A_Team) return true;
  return tv_ns.team_status == TeamStatus::Checking && m.ds.data && m.ds.data->team.is_in_team_last_session;
}

// Takes the type from the loaded team, else from the value saved last session while the status is
// Checking, else Open.
TeamDefinition::TeamType MainTeam::team_get_type() {
  if (tv_ns.team_data) return tv_ns.team_data->type;
  Main& m = main();
  if (tv_ns.team_status == TeamStatus::Checking && m.ds.data) {
    return static_cast<TeamType>(m.ds.data->team.team_type_last_session);
  }
  return TeamType::Open;
}

TeamDefinition::MemberType MainTeam::team_get_player_member_type() {
  // Checked first, so team data still in memory cannot give a role to a player who has left the
  // team.
  if (tv_ns.team_status == TeamStatus::No_Team) return MemberType::None;
  Main& m = main();
  // Until the member list is loaded, the role saved last session stands in, also when the status
  // is already In_A_Team.
  if (!tv_ns.team_data) {
    return m.ds.data ? static_cast<MemberType>(m.ds.data->team.member_type_last_session) : MemberType::None;
  }
  for (const auto& member : tv_ns.team_data->members) {
    if (team_is_member_player(member.id)) return member.member_type;
  }
  return MemberType::None;
}

bool MainTeam::team_is_member_player(std::string_view member_id) {
  Main& m = main();
  // The saved account id may still be empty; get_client_id makes it on first use.
  return m.ds.data && member_id == m.ds.data->get_client_id();
}

// Compares the message stamps and ignores the others. With t1 at 5 and t2 at 7 the result is -1,
// which team_fetch_in_team_data reads as "local is behind, fetch messages".
int MainTeam::team_compare_message_change_times(const TeamDataChangeTimes& t1, const TeamDataChangeTimes& t2) {
  if (t1.messages < t2.messages) return -1;
  if (t1.messages > t2.messages) return 1;
  return 0;
}

// Takes over a full team answer: stores it, rebuilds the analytics summary, marks the team stamp
// as fetched and refreshes the tab bar. The data must be stored first, because
// team_get_player_member_type and team_prepare_team_hud read it from tv_ns.
void MainTeam::team_updated_team_data_received(TeamDefinition::TeamData team_data) {
  tv_ns.team_data = std::move(team_data);
  // Bound to the stored copy, since the parameter has been moved from and must not be read any
  // more.
  const auto& team = *tv_ns.team_data;
  Value analytics = Value::object();
  analytics["id"] = team.id;
  analytics["name"] = team.name;
  analytics["required_level"] = team.required_level;
  analytics["is_closed"] = team.type == TeamType::Closed;
  int64_t help = 0;
  int64_t score = 0;
  Value members = Value::array();
  for (const auto& member : team.members) {
    // The team totals are summed up from the member rows: members with help amounts 3 and 4 give a
    // weekly_help_amount of 7. weekly_score adds up the level indexes in the same way.
    help += member.weekly_help_amount;
    score += member.level_index;
    Value row = Value::object();
    row["id"] = member.id;
    row["member_type"] = std::string(enum_name(member.member_type));
    row["level_index"] = member.level_index;
    row["weekly_help_amount"] = member.weekly_help_amount;
    members.push_back(std::move(row));
  }
  analytics["weekly_help_amount"] = help;
  analytics["weekly_score"] = score;
  analytics["player_member_type"] = std::string(enum_name(team_get_player_member_type()));
  analytics["members"] = std::move(members);
  tv_ns.team_data_json_str_cache_for_analytics = std::move(analytics);
  // Marks the team as fetched up to the last known remote stamp. Without this the poll would load
  // the same team again in each cycle while a team popup is showing.
  tv_ns.change_times_local.team = tv_ns.change_times_remote.team;
  team_prepare_team_hud();
  HudItem::is_conditions_met(HudId::Panel_Team_Without, false, true);
  HudItem::is_conditions_met(HudId::Panel_Team_Within, true, true);
}

// Makes the popups draw again from current data. The join popup shows search results rather than
// team data, so it is included only on request.
void MainTeam::team_reset_drawn_flags(bool clear_search_data) {
  tv_ns.popup_team_drawn_initial = false;
  tv_ns.popup_team_messages_drawn_initial = false;
  tv_ns.popup_team_join_requests_drawn_initial = false;
  if (clear_search_data) tv_ns.popup_team_join_drawn = false;
}

// Forgets everything tied to a team, in memory and in the saved flags. Search results and the
// player's own join requests stay, because a player without a team still uses them. It can run in
// each poll cycle that finds no team, so it must stay harmless when repeated.
void MainTeam::team_reset_data() {
  team_reset_drawn_flags(false);
  tv_ns.team_data_json_str_cache_for_analytics.reset();
  tv_ns.team_data.reset();
  tv_ns.join_request_data.reset();
  tv_ns.messages_data.reset();
  tv_ns.help_request_data.reset();
  // The stamps must go together with the data they describe. If a local team stamp of 900 outlived
  // its team, a new team with stamp 500 would count as already fetched.
  tv_ns.change_times_local = {};
  // The name-change count belongs to the player, not to the team.
  tv_ns.change_times_remote = {.name_change_count = tv_ns.change_times_remote.name_change_count};
  Main& m = main();
  if (m.ds.data) {
    m.ds.data->team.is_in_team_last_session = false;
    m.ds.data->team.member_type_last_session = static_cast<int32_t>(MemberType::None);
    // Only marks the saved data as changed; writing it is left to a later save, such as the one in
    // step 4 of the poll loop.
    m.ds.is_dirty = true;
  }
  team_clear_popup_rows();
}

void MainTeam::team_clear_popup_rows() {
  Main& m = main();
  // The rows are cleared through calls by name, so the strings must match the registered names
  // exactly.
  Util::call_func(m, "popup_team_chat_clear");
  Util::call_func(m, "popup_team_requests_clear");
}

// ---- Start-up ----

int32_t MainTeam::team_crest_size() const { return Util::is_low_mem(0) ? 64 : 128; }

// Prepares everything the team area needs, in a fixed order: intervals before the poller that
// waits by them, the texture pool before the crest folder that is made inside its cache directory,
// and crest ids before the crest reader starts.
void MainTeam::team_init_once() {
  Main& m = main();
  for (const auto& key : INTERVAL_KEYS) {
    // The try block sits inside the loop, so one missing key keeps its default and the remaining
    // keys are still loaded.
    try {
      tv_ns.*key.field = m.ci(key.path);
    } catch (const std::exception& e) {
      Log::error(std::string("[team] ") + key.path + " missing, keeping " + std::to_string(tv_ns.*key.field) + ": " +
                 e.what());
    }
  }
  // The low_mem key is chosen by the same test that makes team_crest_size return 64 instead of
  // 128, so pool size and texture size step down together.
  const char* pool_key = Util::is_low_mem(0)      ? "config.team_crest_pool_size.low_mem"
                         : Util::is_low_mem(1536) ? "config.team_crest_pool_size.med_mem"
                                                  : "config.team_crest_pool_size.high_mem";
  int32_t pool_size = 32;
  try {
    // A configured 0 or negative size becomes 1, so the pool is asked for at least one texture. A
    // missing key leaves the 32 set above.
    pool_size = std::max(1, m.ci(pool_key));
  } catch (const std::exception& e) {
    Log::error(std::string("[team] ") + pool_key + " missing, using 32: " + e.what());
  }
  const int32_t size = team_crest_size();
  tv_ns.team_crest_texture_pool = std::make_unique<TexturePool>(pool_size, size, size);
  if (!m.ds.env().temporary_cache_dir.empty())
    tv_ns.team_crest_texture_pool->set_cache_dir(m.ds.env().temporary_cache_dir);
  tv_ns.cur_open_team_popup = PopupID::None;

  // A founding whose answer never came is settled by the first usable change stamps:
  // a team then means the server created it, no team means the fee goes back.
  if (m.ds.data && m.ds.data->team.is_team_creation_fee_deducted && !m.ds.data->team.is_team_created) {
    // Set before the poller starts, so even its first answer can settle the fee in
    // team_on_change_times.
    tv_ns.fee_settle_pending = true;
  }

  if (auto* s = scheduler()) tv_ns.poller = s->start(team_data_check_co(), &m, "team_data_check_co");
  for (const char* task : {"popup_team_chat_co", "popup_team_myteam_co", "popup_team_requests_co", "popup_team_join_co",
                           "team_help_request_timer_co"}) {
    Util::call_func(m, task);
  }

  if (auto* eng = engine::Engine::current_or_null())
    tv_ns.team_crests_data = TeamDefinition::TeamCrestsData::load(eng->files());
  if (tv_ns.team_crests_data) {
    std::error_code ec;
    // The overload with an error_code reports a failure through ec instead of throwing, so a
    // folder that cannot be made does not stop start-up.
    std::filesystem::create_directories(tv_ns.team_crest_texture_pool->cache_dir() / TexturePool::CREST_FOLDER, ec);
    auto& crests = tv_ns.team_crests_data->team_crests;
    if (crests.is_array()) {
      for (Value& crest : crests) {
        // The id is derived from the crest's own content and replaces whatever id the definition
        // held. Entries that are not objects are passed over.
        if (crest.is_object()) crest["id"] = team_serialize_crest(crest);
      }
    }
    Log::info("[team_crest] Definition deserialized.");
    if (auto* s = scheduler()) s->start(team_read_crests_from_disk_co(), &m, "team_read_crests_from_disk_co");
  }
}

// ---- Polling ----

double MainTeam::team_get_data_check_wait_limit() {
  // The puzzle check comes first, so a puzzle sets the pace even if a team popup is still noted as
  // open. After that the chat has its own interval, and the other team popups share one.
  Main& m = main();
  if (m.pv_ns.active_screen_id == ScreenID::Puzzle) return WAIT_LIMIT_PUZZLE;
  if (tv_ns.cur_open_team_popup == PopupID::None) return tv_ns.BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_META;
  if (tv_ns.cur_open_team_popup == PopupID::Team_Chat) {
    return tv_ns.BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_TEAM_MESSAGES;
  }
  return tv_ns.BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_TEAM;
}

// Waits in steps of one second and reads the limit anew before each step, so a change of screen or
// popup acts on a wait already running. With 12 seconds counted against a limit of 60, opening a
// chat with a limit of 10 ends the wait at the next check. Unscaled seconds keep the poll going
// when game time is slowed or stopped.
engine::Task MainTeam::team_data_check_wait_co() {
  double counter = 0;
  for (;;) {
    tv_ns.poll_wait_secs = team_get_data_check_wait_limit();
    if (counter >= tv_ns.poll_wait_secs) break;
    co_await engine::WaitUnscaledSeconds{1.0};
    counter += 1;
  }
}

// Turns one change stamps answer into a team status, stores the stamps, settles an open founding
// fee and tells the hub. The status is set even when the request failed, because the poll loop
// compares it with team_status_prev afterwards.
void MainTeam::team_on_change_times(bool success, const TeamDataChangeTimes& times, int32_t status_number) {
  Main& m = main();
  const auto status = static_cast<Status>(status_number);
  switch (status) {
    // These refusals can only be given to a player who has a team, so they count as membership.
    case Status::ALREADY_HELPED:
    case Status::ALREADY_REQUESTED:
    case Status::NOT_LEADER_OR_COLEADER:
    case Status::IN_A_TEAM:
      tv_ns.team_status = TeamStatus::In_A_Team;
      if (m.ds.data) m.ds.data->team.is_in_team_last_session = true;
      break;
    // For this request a plain OK stands for a player without a team, as does a join request that
    // still waits for approval.
    case Status::OK:
    case Status::NO_TEAM:
    case Status::WAITING_APPROVAL:
      tv_ns.team_status = TeamStatus::No_Team;
      team_reset_data();
      break;
    // Any other status, HTTP_ERROR included, proves nothing either way. Checking makes
    // team_is_player_in_team fall back on the flag from the last session, and the loaded team data
    // is kept.
    default: tv_ns.team_status = TeamStatus::Checking; break;
  }
  // A success replaces all stamps. An HTTP error carries no usable ones, so the old stamps stay
  // and the hub gets no message. Other refusals still deliver the name change count, and just that
  // is taken over.
  if (success) {
    tv_ns.change_times_remote = times;
  } else if (status == Status::HTTP_ERROR) {
    return;
  } else {
    tv_ns.change_times_remote.name_change_count = times.name_change_count;
  }

  // Checking is not an answer to whether the team was founded, so the fee stays open until a cycle
  // brings In_A_Team or No_Team.
  if (tv_ns.fee_settle_pending && m.ds.data && tv_ns.team_status != TeamStatus::Checking) {
    tv_ns.fee_settle_pending = false;
    auto& team = m.ds.data->team;
    if (tv_ns.team_status == TeamStatus::In_A_Team) {
      team.is_team_created = true;
      team.is_team_creation_fee_deducted = false;
      Log::info("[team] The unconfirmed founding was made by the server; the fee stays paid");
    } else {
      // The refund is built from the spend entry registered for this purchase, so that entry
      // decides what the player gets back.
      const auto entry = m.main_spend_get_data_by_purchase_id(PurchaseId::Create_Team, 1, 1);
      if (entry) {
        m.main_spend_refund(*entry);
        Log::info("[team] The unconfirmed founding fee was refunded");
      } else {
        Log::error("[team] No spend entry for Create_Team: the founding fee cannot be refunded");
      }
      // Cleared with or without a refund; team_init_once would otherwise take the fee as unsettled
      // again at the next start.
      team.is_team_creation_fee_deducted = false;
    }
    // The cleared flag and the refund go into the same save. If only the refund were kept, the
    // next start could pay it a second time.
    m.ds.save(true);
  }

  m.mhub_send(hub_message(MHubMessageType::Team_Data_Changed, std::nullopt, Json::to_json(tv_ns.change_times_remote)));
}

// Tells the poll loop whether it may close and open popups by itself. The meta screens always
// allow it; elsewhere no refresh, screen switch or running sequence may be under way.
bool MainTeam::team_popups_may_be_moved() {
  Main& m = main();
  if (is_meta_screen(m.pv_ns.active_screen_id)) return true;
  return !m.grv_ns.in_progress && !m.pv_ns.is_screen_switching && !m.mtv_ns.is_executing &&
         !HudItem::is_refresh_in_progress();
}

// Closes every open popup, not only the team ones, and returns the team area to its closed state.
// The lower popups are removed first, so just the top one goes through a normal close.
void MainTeam::team_close_all(bool reset_data) {
  Main& m = main();
  if (!m.pv_ns.open_popups.empty()) {
    if (m.pv_ns.open_popups.size() > 1) m.popup_kill_all_but_top();
    m.popup_close_top(0);
  }
  // Lets the poll loop fetch suggested teams again, which it holds back while a manual search is
  // active.
  tv_ns.manual_search_active = false;
  Util::call_func(m, "popup_team_join_clear_search_input");
  // reset_data alone does not drop anything: the poll loop also passes true when the player has
  // just got a team, and that team's data must survive.
  if (reset_data && tv_ns.team_status == TeamStatus::No_Team) team_reset_data();
  // Must be None before a tab is opened next, because on_screen_meta_team_tab_clicked_co returns
  // early for the popup noted here and closes the top popup for any other.
  tv_ns.cur_open_team_popup = PopupID::None;
}

std::string MainTeam::team_join_failure_text(int32_t status) {
  switch (static_cast<Status>(status)) {
    case Status::LEVEL_CONDITION_FAILED: return "Your level is not enough to join this team.";
    case Status::KICKED_BEFORE: return "You've been kicked from this team.";
    case Status::TEAM_IS_FULL: return "Team capacity is full.";
    default: return ERROR_TRY_AGAIN;
  }
}

// Sends a join request with input off until the answer is in. The callback captures locals by
// reference, which holds because this coroutine awaits the operation and keeps its frame alive. cb
// gets true both for a real join and for a request that waits for approval, so it must look at the
// status to tell them apart.
engine::Task MainTeam::team_join_team(std::string team_id, std::function<void(bool, int32_t)> cb) {
  Main& m = main();
  m.input_disable_all();
  bool success = false;
  Status status = Status::OK;
  engine::Task op = m.backend_teams_join_co(
      team_id, [&](bool ok, std::optional<std::string>, std::optional<TeamDefinition::TeamData> team, Status st) {
        success = ok;
        status = st;
        const std::string source(enum_name(tv_ns.team_join_source));
        if (!ok) {
          Util::show_message(team_join_failure_text(static_cast<int32_t>(st)));
          return;
        }
        // The request was accepted but the player has no team yet, so the team status stays as it
        // is and only the pending list grows.
        if (st == Status::WAITING_APPROVAL) {
          Util::show_message("Your join request has been sent. Waiting for approval.");
          if (!tv_ns.self_join_request_data) tv_ns.self_join_request_data = TeamDefinition::TeamSelfJoinRequestData{};
          auto& pending = tv_ns.self_join_request_data->data;
          // A team asked twice is listed once.
          if (std::find(pending.begin(), pending.end(), Value(team_id)) == pending.end()) pending.push_back(team_id);
          m.analytics_message_team_join_request_sent(team_id, source);
          return;
        }
        if (team) team_updated_team_data_received(std::move(*team));
        // Both values are set together so that step 4 of the poll loop sees no status change and
        // does not close the player's popups or move the tabs.
        tv_ns.team_status_prev = tv_ns.team_status = TeamStatus::In_A_Team;
        if (m.ds.data) {
          m.ds.data->team.is_in_team_last_session = true;
          // Clears what the player has seen so far, since those stamps belonged to another team
          // and would distort the badges of this one.
          m.ds.data->team.change_times_for_display = {};
        }
        m.ds.save(false);
        m.analytics_message_team_joined(source);
      });
  co_await op;
  m.input_enable_all();
  // Runs after input is on again, so cb may open popups or disable input itself.
  if (cb) cb(success, static_cast<int32_t>(status));
}

// Runs for as long as the object's coroutine lives, one numbered step after another. The order
// matters: the status from step 3 drives steps 4 and 5, while step 1 works with the status of the
// cycle before.
engine::Task MainTeam::team_data_check_co() {
  Main& m = main();
  for (;;) {
    ++tv_ns.poll_cycles;
    // Zero marks a cycle that is busy asking; the wait at the end puts the current limit here, and
    // team_state_json shows it.
    tv_ns.poll_wait_secs = 0;
    if (m.backend_get_base_url().empty()) {
      // No server: nothing to ask; the player has no team (team_is_player_in_team).
      engine::Task wait = team_data_check_wait_co();
      co_await wait;
      continue;
    }

    // 1. Suggested teams.
    const int64_t now = now_ut();
    // With an interval of 300 and now at 1000, results fetched at 700 are still fresh and those
    // from 699 are not.
    const bool search_fresh =
        tv_ns.search_result_data &&
        tv_ns.last_search_result_data_fetch_time_ut >= now - tv_ns.BACKEND_TEAM_SEARCH_RESULT_DATA_FETCH_INTERVAL;
    // Suggested teams must not overwrite the results of a search the player typed, nor be loaded
    // for a player who has a team.
    if (!search_fresh && tv_ns.team_status == TeamStatus::No_Team && !tv_ns.manual_search_active) {
      engine::Task op = m.backend_teams_get_random(
          [this](bool success, std::optional<std::string>, std::optional<TeamDefinition::TeamSearchResultData> r) {
            if (success && r) {
              tv_ns.team_join_source = TeamJoinSource::Random;
              tv_ns.search_result_data = std::move(r);
              tv_ns.popup_team_join_drawn = false;
              tv_ns.last_search_result_data_fetch_time_ut = now_ut();
            } else if (tv_ns.search_result_data) {
              // After a failure the old results count as fresh for another interval. With no
              // results to show the time is left alone, so the next cycle tries again.
              tv_ns.last_search_result_data_fetch_time_ut = now_ut();
            }
          });
      co_await op;
    }

    // 2. Own join requests.
    const bool self_fresh =
        tv_ns.self_join_request_data &&
        tv_ns.last_self_join_data_fetch_time_ut >= now_ut() - tv_ns.BACKEND_TEAM_SELF_JOIN_DATA_FETCH_INTERVAL;
    if (!self_fresh) {
      engine::Task op = m.backend_teams_get_self_join_requests_co(
          [this](bool, std::optional<std::string>, TeamDefinition::TeamSelfJoinRequestData r) {
            auto& cached = tv_ns.self_join_request_data;
            // The cache and the drawn popup are replaced only if the lists differ in size or a
            // cached entry is gone. [a, b] against [b, a] changes nothing, which spares the join
            // popup a redraw.
            bool replace = !cached || cached->data.size() != r.data.size();
            if (!replace) {
              for (const Value& entry : cached->data) {
                if (std::find(r.data.begin(), r.data.end(), entry) == r.data.end()) {
                  replace = true;
                  break;
                }
              }
            }
            if (replace) {
              cached = std::move(r);
              tv_ns.popup_team_join_drawn = false;
            }
            tv_ns.last_self_join_data_fetch_time_ut = now_ut();
          });
      co_await op;
    }

    // 3. Change stamps. A refused (malformed) answer is a failed request: nothing changes.
    const int64_t refused_before = m.bv_ns.malformed_answer_count;
    engine::Task times_op = m.backend_teams_get_data_change_times(
        [this, &m, refused_before](bool success, TeamDataChangeTimes times, Status status) {
          // The count was copied before the request, so a different count now means this answer
          // was refused. Returning here keeps the old status; going on would turn it into
          // Checking.
          if (m.bv_ns.malformed_answer_count != refused_before) {
            Log::warning("[team] Change stamps answer refused; polling goes on");
            return;
          }
          team_on_change_times(success, times, static_cast<int32_t>(status));
        });
    co_await times_op;

    // 4. Status change.
    if (tv_ns.team_status != tv_ns.team_status_prev) {
      team_reset_drawn_flags(true);
      const bool may_move = team_popups_may_be_moved();
      const PopupID cur = tv_ns.cur_open_team_popup;
      // The player got a team, perhaps by an approved request, while looking at the join or create
      // popup. That popup no longer applies, so the team tabs open instead. The continue skips the
      // wait, so the next cycle loads the team data at once.
      if (tv_ns.team_status == TeamStatus::In_A_Team && may_move &&
          (cur == PopupID::Team_Join || cur == PopupID::Team_Create)) {
        team_close_all(true);
        on_screen_meta_team_hud_clicked();
        continue;
      }
      if (tv_ns.team_status == TeamStatus::No_Team) {
        team_reset_data();
        if (m.ds.data) m.ds.data->team.change_times_for_display = {};
        m.ds.save(false);
        // Popups that need a team are closed when the team is gone. Join and Create remain,
        // because they are the ones meant for a player without a team.
        if (may_move && cur != PopupID::None && cur != PopupID::Team_Create && cur != PopupID::Team_Join) {
          team_close_all(true);
          on_screen_meta_team_hud_clicked();
          tv_ns.team_status_prev = tv_ns.team_status;
          continue;
        }
      }
      // Also reached when the popups may not be moved just now: the change counts as handled, and
      // the move is not made up for later.
      tv_ns.team_status_prev = tv_ns.team_status;
    }

    // 5. Team data.
    if (tv_ns.team_status == TeamStatus::In_A_Team) {
      engine::Task fetch = team_fetch_in_team_data();
      co_await fetch;
    }

    // 6. Wait.
    engine::Task wait = team_data_check_wait_co();
    co_await wait;
  }
}

// Brings the local team data up to the remote stamps, fetching just the parts that are behind. The
// team comes first because the player's role, needed for the join requests, is read from it.
engine::Task MainTeam::team_fetch_in_team_data() {
  Main& m = main();
  tv_ns.popup_team_join_drawn = false;
  // A player in a team needs no suggestions. With the results gone, step 1 loads new ones as soon
  // as the player is without a team.
  tv_ns.search_result_data.reset();

  // The full team is loaded only while a team popup shows or when there is none in memory.
  // Otherwise the local stamp simply stays behind, and the fetch follows once a popup is open.
  if (tv_ns.change_times_local.team < tv_ns.change_times_remote.team &&
      (team_is_team_popup_showing() || !tv_ns.team_data)) {
    engine::Task op = m.backend_teams_get_team_data_co(
        std::nullopt, [this](bool success, std::optional<std::string>, std::optional<TeamDefinition::TeamData> team) {
          // A failed answer leaves data and stamp untouched, so the next cycle asks again.
          if (success && team) team_updated_team_data_received(std::move(*team));
        });
    co_await op;
  }

  const MemberType member_type = team_get_player_member_type();
  // Join requests concern only leaders and co-leaders. For a plain member the local stamp stays
  // behind, so a later promotion triggers the fetch without further code.
  if (tv_ns.change_times_local.join_requests < tv_ns.change_times_remote.join_requests &&
      (member_type == MemberType::CoLeader || member_type == MemberType::Leader)) {
    engine::Task op = m.backend_teams_get_join_requests_co(
        [this](bool, std::optional<std::string>, TeamDefinition::TeamJoinRequestData r) {
          tv_ns.join_request_data = std::move(r);
          tv_ns.change_times_local.join_requests = tv_ns.change_times_remote.join_requests;
        });
    co_await op;
  }

  if (tv_ns.change_times_local.help_requests < tv_ns.change_times_remote.help_requests) {
    engine::Task op =
        m.backend_teams_get_help_requests_co([this](bool, std::optional<std::string>, TeamDefinition::TeamHelpData r) {
          tv_ns.help_request_data = std::move(r);
          tv_ns.change_times_local.help_requests = tv_ns.change_times_remote.help_requests;
        });
    co_await op;
  }

  if (team_compare_message_change_times(tv_ns.change_times_local, tv_ns.change_times_remote) == -1) {
    engine::Task op =
        m.backend_teams_get_messages_co([this](bool, std::optional<std::string>, TeamDefinition::TeamMessagesData r) {
          auto& cached = tv_ns.messages_data;
          // New messages are added behind the cached ones instead of replacing them. Rows with the
          // id "dummy" are dropped on the way, so they last only until the next message fetch.
          if (cached && cached->data.is_array()) {
            Value kept = Value::array();
            for (Value& entry : cached->data) {
              const bool dummy = entry.is_object() && entry.contains("id") && entry["id"] == "dummy";
              if (!dummy) kept.push_back(std::move(entry));
            }
            for (Value& entry : r.data) kept.push_back(std::move(entry));
            cached->data = std::move(kept);
          } else {
            cached = std::move(r);
          }
          tv_ns.change_times_local.messages = tv_ns.change_times_remote.messages;
        });
    co_await op;
  }

  if (tv_ns.last_get_life_inbox_fetch_time_ut < now_ut() - tv_ns.BACKEND_TEAM_GET_LIFE_INBOX_FETCH_INTERVAL) {
    engine::Task op = m.backend_teams_get_life_inbox_co(
        [this, &m](bool success, std::optional<std::string>, std::optional<std::vector<std::string>> names) {
          if (!success || !names || names->empty() || !m.ds.data) return;
          auto& gifts = m.ds.data->team.life_gifts;
          // One entry per gift: a helper who appears twice adds two entries. The length of this
          // list also decides in team_get_badges whether lives can be asked for.
          gifts.insert(gifts.end(), names->begin(), names->end());
          MonitorAndDisplayValues::refresh(MonitorAndDisplayValues::Type::Team_Life_Gift_Notification);
          m.ds.save(true);
          tv_ns.last_get_life_inbox_fetch_time_ut = now_ut();
          m.analytics_message_team_help_received(static_cast<int32_t>(names->size()));
        });
    co_await op;
  }
}

// ---- Team button and tabs ----

void MainTeam::on_screen_meta_team_hud_clicked() {
  Main& m = main();
  m.mhub_send(hub_message(MHubMessageType::Button_Clicked, "Episode_Team"));
  // Without saved data the level index counts as 0.
  const int32_t level_index = m.ds.data ? m.ds.data->level_progress[0].index : 0;
  if (level_index < TEAM_UNLOCK_LEVEL_INDEX) {
    m.popup_open(PopupID::Team_Tutorial_Unlock, {}, {}, std::string(), PopupSubID::None);
    return;
  }
  // Both panels are given false before the fitting one gets true, so a change between having a
  // team and having none cannot leave both set.
  HudItem::is_conditions_met(HudId::Panel_Team_Within, false, true);
  HudItem::is_conditions_met(HudId::Panel_Team_Without, false, true);
  if (team_is_player_in_team()) {
    HudItem::is_conditions_met(HudId::Panel_Team_Within, true, true);
    team_prepare_team_hud();
    on_screen_meta_team_tab_clicked(PopupID::Team_Chat, HudId::Panel_Team_Within, 0);
  } else {
    HudItem::is_conditions_met(HudId::Panel_Team_Without, true, true);
    on_screen_meta_team_tab_clicked(PopupID::Team_Join, HudId::Panel_Team_Without, 0);
  }
}

void MainTeam::on_screen_meta_team_tab_clicked(PopupID popup_id, HudId hud_id, int32_t index) {
  if (auto* s = scheduler()) {
    s->start(on_screen_meta_team_tab_clicked_co(popup_id, hud_id, index, PopupSubID::None), &main(),
             "on_screen_meta_team_tab_clicked_co");
  }
}

// Switches the team area to one popup and holds input off until the popup queue is quiet, so a
// second click cannot open another popup in between.
engine::Task MainTeam::on_screen_meta_team_tab_clicked_co(PopupID popup_id, HudId hud_id, int32_t index,
                                                          PopupSubID popup_sub_id) {
  Main& m = main();
  // Must come before input is disabled, since this way out does not enable it again.
  if (popup_id == tv_ns.cur_open_team_popup) co_return;
  m.input_disable_all();
  if (tv_ns.cur_open_team_popup != PopupID::None) m.popup_close_top();
  if (HudItem* item = HudItem::get(hud_id)) {
    if (auto* group = item->game_object().get_component_in_children<AnimController_ToggleGroup>(true)) {
      // Selects the tab by code as well, because a popup can be opened without a tab click, as the
      // poll loop does.
      group->select(index, false);
    }
  }
  tv_ns.cur_open_team_popup = popup_id;
  m.popup_open(popup_id, {}, {}, std::string(), popup_sub_id);
  const double started = engine::Engine::current().time().unscaled_time();
  for (;;) {
    // At least one frame passes before the first check, which gives the open request time to reach
    // the queue and the list of open popups.
    co_await engine::NextFrame{};
    const bool settled = m.pv_ns.popup_open_close_queue.empty() && m.pv_ns.open_popups.size() == 1 &&
                         !m.grv_ns.in_progress && !m.pv_ns.is_screen_switching;
    if (settled) break;
    // Gives input back even if the queue never settles; the player would otherwise be locked out.
    // Unscaled time lets the limit run while game time stands still.
    if (engine::Engine::current().time().unscaled_time() - started >= TAB_INPUT_SETTLE_TIMEOUT_SECS) {
      Log::warning("[team] The popup queue did not settle after opening " + std::string(enum_name(popup_id)) +
                   "; input enabled again");
      break;
    }
  }
  m.input_enable_all();
}

// The index passed here and below is the position in the panel's toggle group. Without a team 0 is
// join and 1 is create; within a team 0 is chat, 1 is my team and 2 is requests.
void MainTeam::on_screen_meta_team_join_clicked() {
  on_screen_meta_team_tab_clicked(PopupID::Team_Join, HudId::Panel_Team_Without, 0);
}
void MainTeam::on_screen_meta_team_create_clicked() {
  on_screen_meta_team_tab_clicked(PopupID::Team_Create, HudId::Panel_Team_Without, 1);
}
void MainTeam::on_screen_meta_team_chat_clicked() {
  on_screen_meta_team_tab_clicked(PopupID::Team_Chat, HudId::Panel_Team_Within, 0);
}
void MainTeam::on_screen_meta_team_myteam_clicked() {
  on_screen_meta_team_tab_clicked(PopupID::Team_MyTeam, HudId::Panel_Team_Within, 1);
}
void MainTeam::on_screen_meta_team_requests_clicked() {
  on_screen_meta_team_tab_clicked(PopupID::Team_Requests, HudId::Panel_Team_Within, 2);
}

std::string MainTeam::team_hud_layout_clip() {
  // The leader layout needs both a role above Member and a team that is not Open. A leader of an
  // Open team thus gets the player layout.
  const bool leader = team_get_player_member_type() != MemberType::Member && team_get_type() != TeamType::Open;
  return leader ? "Hud_Bottom_Reset_TeamLeader" : "Hud_Bottom_Reset_TeamPlayer";
}

void MainTeam::team_prepare_team_hud() {
  HudItem* item = HudItem::get(HudId::Panel_Team_Within);
  if (!item) return;
  // The layout clips live on the tab bar's own player (its badges have players of their own).
  auto* anim = item->game_object().get_component<engine::ClipPlayer>();
  const std::string clip = team_hud_layout_clip();
  // Samples the clip at its start to take over the pose without playing it. If the panel, its
  // player or the clip is missing, the layout stays as it was.
  if (anim && anim->state(clip)) Util::anim_sample_zero(*anim, clip);
}

// Works out the reasons for a badge from three sets of stamps: display is what the player has
// seen, remote is the newest on the server, and local is what has been fetched. Without saved data
// all reasons keep their defaults.
MainTeam::TeamBadges MainTeam::team_get_badges() {
  Main& m = main();
  TeamBadges b;
  if (!m.ds.data) return b;
  const auto& display = m.ds.data->team.change_times_for_display;
  const auto& remote = tv_ns.change_times_remote;
  const auto& local = tv_ns.change_times_local;
  // A remote stamp of exactly 1 raises no badge: display 0 and remote 1 stay quiet, while display
  // 0 and remote 7 count as new. The unread messages below follow the same rule.
  b.new_join_requests = display.join_requests < remote.join_requests && remote.join_requests != 1;
  if (tv_ns.help_request_data && tv_ns.help_request_data->data.is_array()) {
    const std::string self = m.ds.data->get_client_id();
    for (const Value& entry : tv_ns.help_request_data->data) {
      if (!entry.is_object()) continue;
      const auto obj = entry.find("message_obj");
      if (obj == entry.end() || !obj->is_object()) continue;
      const auto from = obj->find("from_id");
      const auto helped = obj->find("already_helped");
      // A row without a usable from_id counts as coming from someone else, but already_helped must
      // be present and false. One open request is enough, so the loop stops there.
      const bool from_self = from != obj->end() && from->is_string() && from->get_ref<const std::string&>() == self;
      if (!from_self && helped != obj->end() && helped->is_boolean() && !helped->get<bool>()) {
        b.pending_help = true;
        break;
      }
    }
  }
  // Unread messages count only once they are fetched. With display 3, local 3 and remote 7 there
  // is no badge yet; when the fetch sets local to 7 it appears, and the chat already has the rows
  // to show.
  b.unread_messages = display.messages < remote.messages && local.messages == remote.messages && remote.messages != 1;
  // Asking for lives needs a team, no more than 10 stored gifts and less than one second left
  // until the next request is allowed.
  b.lives_can_be_asked = team_is_player_in_team() && m.ds.data->team.life_gifts.size() <= 10 &&
                         remote.time_to_new_help_request_in_secs < 1;
  b.join_request_rows =
      tv_ns.join_request_data && tv_ns.join_request_data->data.is_array() && !tv_ns.join_request_data->data.empty();
  return b;
}

// Returns no value if there is nothing to report. Green means that asking for lives is the sole
// reason; as soon as a join request, an open help request or an unread message is there as well,
// Red wins.
std::optional<std::string> MainTeam::team_button_badge() {
  const TeamBadges b = team_get_badges();
  if (!(b.new_join_requests || b.lives_can_be_asked || b.pending_help || b.unread_messages)) return std::nullopt;
  const bool green = !b.new_join_requests && !b.pending_help && !b.unread_messages;
  return std::string(green ? "Green" : "Red");
}

void MainTeam::hud_Button_Team_refresh() {
  const auto badge = team_button_badge();
  HudItem::show_hide_notification(
      HudId::Button_Team, badge.has_value(), 0, -1,
      badge && *badge == "Green" ? HudItem::NotificationColor::Green : HudItem::NotificationColor::Red);
}

void MainTeam::hud_Panel_Team_Within_refresh() {
  const TeamBadges b = team_get_badges();
  // This badge depends on join request rows already loaded, not on stamps, so it stays until the
  // rows are gone, even if the player has seen them.
  HudItem::show_hide_notification(HudId::Panel_Team_Within, b.join_request_rows, 1, -1,
                                  HudItem::NotificationColor::Red);
  // Follows the colour rule of the team button but leaves out join requests, which have their own
  // badge above.
  const bool general = b.lives_can_be_asked || b.pending_help || b.unread_messages;
  const bool green = !b.pending_help && !b.unread_messages;
  HudItem::show_hide_notification(HudId::Panel_Team_Within, general, 0, -1,
                                  green ? HudItem::NotificationColor::Green : HudItem::NotificationColor::Red);
}

namespace {

engine::Button* back_button() {
  HudItem* item = HudItem::get(HudId::Back);
  return item ? item->game_object().get_component_in_children<engine::Button>(true) : nullptr;
}

}  // namespace

void MainTeam::on_popup_team_tutorial_unlock_close_clicked() { main().popup_close_top(0); }

void MainTeam::popup_team_common_prepare(bool back_to_meta) {
  if (back_to_meta) {
    popup_team_common_prepare_back_button_to_meta();
  } else {
    popup_team_common_prepare_back_button();
  }
}

void MainTeam::popup_team_common_prepare_back_button_to_meta() {
  engine::Button* button = back_button();
  if (!button) return;
  // The one Back button is shared by all popups, so the listeners of the previous popup must go
  // first; otherwise one click would run both actions.
  button->on_click.remove_all_listeners();
  button->on_click.add_listener([this] {
    Main& m = main();
    // Cleared before the popup closes, so that the next click on the team button opens the same
    // tab again instead of returning early.
    tv_ns.cur_open_team_popup = PopupID::None;
    m.mhub_send(hub_message(MHubMessageType::Button_Clicked, "Back"));
    m.popup_close_top(nullptr, 0, false);
  });
}

void MainTeam::popup_team_common_prepare_back_button() {
  engine::Button* button = back_button();
  if (!button) return;
  button->on_click.remove_all_listeners();
  // Closes just the top popup and leaves cur_open_team_popup alone, so the poll interval and the
  // tabs still treat the team popup as open.
  button->on_click.add_listener([this] { main().popup_close_top(); });
}

// Loads the player's team on demand. cb gets true with the team stored and false if the player has
// none; after a failed request it is not called and the player sees a message instead. Unlike in
// team_join_team, cb runs while input is still off.
engine::Task MainTeam::team_get_myteam_helper(std::function<void(bool)> cb) {
  Main& m = main();
  m.input_disable_all();
  engine::Task op = m.backend_teams_get_team_data_co(
      std::nullopt, [this, &cb](bool success, std::optional<std::string>, std::optional<TeamDefinition::TeamData> t) {
        if (!success) {
          Util::show_message(ERROR_TRY_AGAIN);
          return;
        }
        if (!t || t->id.empty()) {
          if (cb) cb(false);
          return;
        }
        // The local stamps are not touched, so the poll loop still fetches the team when the
        // remote stamp is newer.
        tv_ns.team_data = std::move(t);
        if (cb) cb(true);
      });
  co_await op;
  m.input_enable_all();
}

// ---- State dump ----

Value MainTeam::team_state_json() {
  Value j = Value::object();
  j["status"] = std::string(enum_name(tv_ns.team_status));
  j["in_team"] = team_is_player_in_team();
  j["member_type"] = std::string(enum_name(team_get_player_member_type()));
  j["team_type"] = std::string(enum_name(team_get_type()));
  // Zero can also mean that the member list is not loaded yet, even with in_team true.
  j["members"] = tv_ns.team_data ? static_cast<int64_t>(tv_ns.team_data->members.size()) : 0;
  j["open_popup"] = tv_ns.cur_open_team_popup == PopupID::None
                        ? Value(nullptr)
                        : Value(std::string(enum_name(tv_ns.cur_open_team_popup)));
  const auto badge = team_button_badge();
  j["badge"] = badge ? Value(*badge) : Value(nullptr);
  j["poll_wait_secs"] = tv_ns.poll_wait_secs;
  if (tv_ns.cur_open_team_popup == PopupID::Team_Chat) j["chat_rows"] = popup_team_chat_rows_state();
  return j;
}

// ---- By-name calls ----

void MainTeam::register_team_calls(CallRegistry<Main>& calls) {
  add_team_call(calls, "on_screen_meta_team_hud_clicked", &MainTeam::on_screen_meta_team_hud_clicked);
  add_team_call(calls, "on_screen_meta_team_join_clicked", &MainTeam::on_screen_meta_team_join_clicked);
  add_team_call(calls, "on_screen_meta_team_create_clicked", &MainTeam::on_screen_meta_team_create_clicked);
  add_team_call(calls, "on_screen_meta_team_chat_clicked", &MainTeam::on_screen_meta_team_chat_clicked);
  add_team_call(calls, "on_screen_meta_team_myteam_clicked", &MainTeam::on_screen_meta_team_myteam_clicked);
  add_team_call(calls, "on_screen_meta_team_requests_clicked", &MainTeam::on_screen_meta_team_requests_clicked);
  add_team_call(calls, "hud_Button_Team_refresh", &MainTeam::hud_Button_Team_refresh);
  add_team_call(calls, "hud_Panel_Team_Within_refresh", &MainTeam::hud_Panel_Team_Within_refresh);
  add_team_call(calls, "on_popup_team_tutorial_unlock_close_clicked",
                &MainTeam::on_popup_team_tutorial_unlock_close_clicked);
  register_team_crest_calls(calls);
  register_team_popup_calls(calls);
  register_team_requests_calls(calls);
  register_team_chat_calls(calls);
  register_team_about_calls(calls);
  register_team_lives_calls(calls);
}

}  // namespace Tovu
