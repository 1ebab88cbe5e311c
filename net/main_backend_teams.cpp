// The team endpoints of MainBackend.

#include <string>
#include <utility>

#include "core/util_time.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "net/backend_endpoint_answers.h"
#include "net/main_backend.h"

namespace Tovu {

using engine::Log;
namespace Answers = BackendEndpointAnswers;
using Action = TeamBackendActionType;

namespace {

// Used twice: to fill the timeout table, and as the fallback for an action that the table lacks.
constexpr int32_t TEAM_ACTION_TIMEOUT_SECONDS = 2;

// Gives nullopt for a null pointer, for a record of another type and for a record without data, so
// the readers below meet one kind of absence.
std::optional<Value> team_data_of(const std::shared_ptr<MainBackend::BackendResponseData>& data) {
  const auto* record = dynamic_cast<const MainBackend::BackendTeamResponseData*>(data.get());
  return record ? record->data : std::nullopt;
}

}  // namespace

// Gives each action its own entry, so one timeout can be changed without touching the rest.
// Clearing first means that a repeated call brings back the default everywhere.
void MainBackend::backend_teams_init_once() {
  bv_ns.api_call_timeouts.clear();
  for (const auto& entry : enum_entries<TeamBackendActionType>()) {
    bv_ns.api_call_timeouts[entry.value] = TEAM_ACTION_TIMEOUT_SECONDS;
  }
}

// ---- Bodies ----

engine::Task MainBackend::backend_teams_create_or_update_co(bool is_edit_mode, TeamDefinition::TeamData team_data) {
  // Fixed before the wait, because the report must carry the number of this request and not of one
  // started later.
  const int32_t n = bv_ns.request_index - 1;
  Value body = Value::object();
  backend_add_default_params_to_request(body);
  // Written after the default parameters, so on a shared key the team's value would win.
  body["t_name"] = team_data.name;
  body["t_description"] = team_data.description;
  body["t_type"] = static_cast<int32_t>(team_data.type);
  // The level goes out as text, so 20 is sent as "20", while the type above it is sent as a
  // number.
  body["t_required_level"] = std::to_string(team_data.required_level);
  body["t_logo"] = team_data.logo;
  EndpointReply reply;
  co_await backend_endpoint_exchange(is_edit_mode ? "team/update" : "team/create", std::move(body),
                                     backend_timeout(ENDPOINT_TIMEOUT_SECONDS), "", reply);
  if (reply.failed) {
    backend_report(n, false, reply.error, std::make_shared<BackendTeamResponseData>(), BackendHttpStatus::HTTP_ERROR);
    co_return;
  }
  const BackendAnswer& a = reply.answer;
  backend_log_answer(a);
  // A refusal is reported with an empty record but with the server's own status and error, unlike
  // a failed exchange, which is reported as HTTP_ERROR.
  if (!a.success) {
    backend_report(n, false, a.error, std::make_shared<BackendTeamResponseData>(), a.status);
    co_return;
  }
  auto record = std::make_shared<BackendTeamResponseData>();
  // On an edit the id is already known and the answer's data is not read. On a create the id comes
  // only from the answer, so an unreadable one turns the server's success into a failure.
  if (is_edit_mode) {
    record->team_id = team_data.id;
  } else {
    const auto id = Answers::read_created_team_id(a.data);
    if (!id) {
      backend_log_malformed(id.fault);
      backend_report(n, false, "malformed answer: " + id.fault, std::make_shared<BackendTeamResponseData>(), a.status);
      co_return;
    }
    record->team_id = *id.value;
  }
  backend_report(n, true, std::nullopt, std::move(record), a.status);
}

// Body shared by the actions that need at most one field beyond the default parameters. It passes
// the payload on unread; the wrapper's on_report decides whether it makes sense.
engine::Task MainBackend::backend_teams_team_action_co(TeamBackendActionType tbat, std::string custom_key,
                                                       std::optional<std::string> custom_value) {
  const int32_t n = bv_ns.request_index - 1;
  Value body = Value::object();
  backend_add_default_params_to_request(body);
  // An empty key adds no field. A key without a value is sent as an explicit null: "team_id" with
  // nullopt gives "team_id": null, not a missing field.
  if (!custom_key.empty()) body[custom_key] = custom_value ? Value(*custom_value) : Value(nullptr);
  // Looked up with find so that a missing action falls back to the default without adding an entry
  // to the table.
  const auto it = bv_ns.api_call_timeouts.find(tbat);
  const double timeout = it != bv_ns.api_call_timeouts.end() ? it->second : TEAM_ACTION_TIMEOUT_SECONDS;
  EndpointReply reply;
  co_await backend_endpoint_exchange(team_backend_action_path(tbat), std::move(body), backend_timeout(timeout),
                                     "[backend]        " + std::string(enum_name(tbat)), reply);
  if (reply.failed) {
    backend_report(n, false, reply.error, std::make_shared<BackendTeamResponseData>(), BackendHttpStatus::HTTP_ERROR);
    co_return;
  }
  BackendAnswer& a = reply.answer;
  // Logged before the data is moved into the record below.
  backend_log_answer(a);
  auto record = std::make_shared<BackendTeamResponseData>();
  record->data = std::move(a.data);
  backend_report(n, a.success, a.error, std::move(record), a.status);
}

// Joins the shared action body to a wrapper's on_report. The strings are taken by value and moved
// on, so they live in the coroutine and do not depend on the caller's variables during the wait.
engine::Task MainBackend::backend_teams_run(TeamBackendActionType tbat, std::string custom_key,
                                            std::optional<std::string> custom_value, bool bypass,
                                            BackendResponseCb on_report) {
  engine::Task body = backend_teams_team_action_co(tbat, std::move(custom_key), std::move(custom_value));
  engine::Task op = backend_op(std::move(body), std::move(on_report), bypass);
  co_await op;
}

// ---- Wrappers ----

namespace {

// The list fetches: the data array on success, nothing otherwise.
template <class Record>
MainBackend::BackendResponseCb list_report(MainBackend::TeamListCb<Record> cb) {
  return [cb = std::move(cb)](bool success, std::optional<std::string>,
                              std::shared_ptr<MainBackend::BackendResponseData> data, MainBackend::BackendHttpStatus) {
    if (!success) return;
    auto rows = BackendEndpointAnswers::read_list(team_data_of(data));
    // A free function has no MainBackend to call backend_log_malformed on, so the fault is logged
    // directly and malformed_answer_count does not move.
    if (!rows) {
      engine::Log::error("[backend]         error: malformed answer: " + rows.fault);
      return;
    }
    Record record;
    record.data = std::move(*rows.value);
    if (cb) cb(true, std::nullopt, std::move(record));
  };
}

}  // namespace

// Returns the last usable id in list order, without comparing ids, so the cached messages must be
// kept oldest first. Ids "5-0", "6-0", "dummy" give "6-0". With no cache, a cache that is not an
// array or no usable id, the result is "0-0".
std::string MainBackend::backend_teams_after_message_id() {
  const auto& cached = main().tv_ns.messages_data;
  std::string after = "0-0";
  if (!cached || !cached->data.is_array()) return after;
  for (const Value& message : cached->data) {
    if (!message.is_object()) continue;
    const auto id = message.find("id");
    // The type test has to come before get_ref below, which throws when the value is not a string.
    if (id == message.end() || !id->is_string()) continue;
    // Locally echoed messages are not on the server yet.
    if (id->get_ref<const std::string&>() != "dummy") after = id->get<std::string>();
  }
  return after;
}

engine::Task MainBackend::backend_teams_get_messages_co(TeamListCb<TeamDefinition::TeamMessagesData> cb) {
  BackendResponseCb on_report = list_report(std::move(cb));
  // The id is worked out when the fetch starts, from the messages cached at that moment.
  engine::Task op = backend_teams_run(Action::Get_Messages, "after_message_id", backend_teams_after_message_id(), false,
                                      std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_get_join_requests_co(TeamListCb<TeamDefinition::TeamJoinRequestData> cb) {
  BackendResponseCb on_report = list_report(std::move(cb));
  engine::Task op = backend_teams_run(Action::Get_Join_Requests, "", std::nullopt, false, std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_get_help_requests_co(TeamListCb<TeamDefinition::TeamHelpData> cb) {
  BackendResponseCb on_report = list_report(std::move(cb));
  engine::Task op = backend_teams_run(Action::Get_Help_Requests, "", std::nullopt, false, std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_get_self_join_requests_co(
    TeamListCb<TeamDefinition::TeamSelfJoinRequestData> cb) {
  BackendResponseCb on_report = list_report(std::move(cb));
  // Bypass is true here, while the other three list fetches pass false.
  engine::Task op = backend_teams_run(Action::Get_Self_Join_Requests, "", std::nullopt, true, std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_message_co(std::string message, TeamStatusCb cb) {
  BackendResponseCb on_report = [cb = std::move(cb)](bool success, std::optional<std::string>,
                                                     std::shared_ptr<BackendResponseData>, BackendHttpStatus status) {
    // Only success and status are passed on; a caller that needs to explain a refusal has to go by
    // the status.
    if (cb) cb(success, status);
  };
  engine::Task op = backend_teams_run(Action::Message, "t_message", std::move(message), false, std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_change_name_co(std::string name, TeamStatusCb cb) {
  // The name is copied into the lambda here because the original is moved into the request further
  // down. Swapping the two steps would store a moved-from name.
  BackendResponseCb on_report = [this, name, cb = std::move(cb)](bool success, std::optional<std::string>,
                                                                 std::shared_ptr<BackendResponseData> data,
                                                                 BackendHttpStatus status) {
    if (!success) {
      if (cb) cb(false, status);
      return;
    }
    // The count is read before anything is stored, so the remote count and the saved name change
    // together or not at all.
    const auto count = Answers::read_int(team_data_of(data), "name_change_count");
    if (!count) {
      backend_log_malformed(count.fault);
      if (cb) cb(false, status);
      return;
    }
    Main& m = main();
    m.tv_ns.change_times_remote.name_change_count = *count.value;
    m.ds.data->settings.name = name;
    m.ds.save(false);
    if (cb) cb(true, status);
  };
  engine::Task op = backend_teams_run(Action::Change_Name, "t_name", std::move(name), false, std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_help_co(std::string user_id, TeamHelpCb cb) {
  BackendResponseCb on_report = [cb = std::move(cb)](bool success, std::optional<std::string> error,
                                                     std::shared_ptr<BackendResponseData>, BackendHttpStatus status) {
    // Nothing but the callback depends on this answer, so without one there is no work left.
    if (!cb) return;
    if (success) {
      cb(true, std::nullopt, status);
    } else {
      cb(false, std::move(error), status);
    }
  };
  engine::Task op = backend_teams_run(Action::Help, "t_client_id", std::move(user_id), false, std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_get_life_inbox_co(TeamLifeInboxCb cb) {
  BackendResponseCb on_report = [this, cb = std::move(cb)](bool success, std::optional<std::string>,
                                                           std::shared_ptr<BackendResponseData> data,
                                                           BackendHttpStatus status) {
    // NO_TEAM counts as a failure even when the server reports success, and its payload is not
    // read.
    if (!success || status == BackendHttpStatus::NO_TEAM) {
      if (cb) cb(false, std::nullopt, std::nullopt);
      return;
    }
    auto gifts = Answers::read_life_inbox(team_data_of(data));
    if (!gifts) {
      backend_log_malformed(gifts.fault);
      if (cb) cb(false, std::nullopt, std::nullopt);
      return;
    }
    // The optional is moved as a whole; the check above has made sure that it holds a value.
    if (cb) cb(true, std::nullopt, std::move(gifts.value));
  };
  engine::Task op = backend_teams_run(Action::Get_Life_Inbox, "", std::nullopt, true, std::move(on_report));
  co_await op;
}

namespace {

// Differs from list_report in that a callback, if set, hears about failures and malformed answers
// too, with false and no result. A caller can therefore end its waiting state on this call.
MainBackend::BackendResponseCb search_report(MainBackend::TeamSearchCb cb) {
  return [cb = std::move(cb)](bool success, std::optional<std::string>,
                              std::shared_ptr<MainBackend::BackendResponseData> data, MainBackend::BackendHttpStatus) {
    if (!cb) return;
    if (!success) {
      cb(false, std::nullopt, std::nullopt);
      return;
    }
    auto rows = BackendEndpointAnswers::read_list(team_data_of(data));
    if (!rows) {
      engine::Log::error("[backend]         error: malformed answer: " + rows.fault);
      cb(false, std::nullopt, std::nullopt);
      return;
    }
    TeamDefinition::TeamSearchResultData result;
    result.data = std::move(*rows.value);
    cb(true, std::nullopt, std::move(result));
  };
}

}  // namespace

engine::Task MainBackend::backend_teams_get_random(TeamSearchCb cb) {
  BackendResponseCb on_report = search_report(std::move(cb));
  // The same action as backend_teams_search, but without the t_name field and with bypass set.
  engine::Task op = backend_teams_run(Action::Search, "", std::nullopt, true, std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_search(std::string team_name, TeamSearchCb cb) {
  BackendResponseCb on_report = search_report(std::move(cb));
  engine::Task op = backend_teams_run(Action::Search, "t_name", std::move(team_name), false, std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_request_help_co(TeamRequestHelpCb cb) {
  BackendResponseCb on_report = [this, cb = std::move(cb)](bool success, std::optional<std::string>,
                                                           std::shared_ptr<BackendResponseData> data,
                                                           BackendHttpStatus status) {
    if (!success) {
      // The 0 only fills the parameter. The caller must test the success flag before treating it
      // as a waiting time.
      if (cb) cb(false, status, 0);
      return;
    }
    const auto seconds = Answers::read_int(team_data_of(data), "time_to_new_help_request_in_secs");
    if (!seconds) {
      backend_log_malformed(seconds.fault);
      if (cb) cb(false, status, 0);
      return;
    }
    Main& m = main();
    // Takes the local clock when the answer arrives, not when the request was sent, and only after
    // the waiting time has been read.
    m.ds.data->team.last_request_help_ut = Util::time_unix();
    m.ds.save(false);
    if (cb) cb(true, status, *seconds.value);
  };
  engine::Task op = backend_teams_run(Action::Request_Help, "", std::nullopt, false, std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_join_co(std::string team_id, TeamJoinCb cb) {
  BackendResponseCb on_report = [this, cb = std::move(cb)](bool success, std::optional<std::string> error,
                                                           std::shared_ptr<BackendResponseData> data,
                                                           BackendHttpStatus status) {
    // This report stores nothing itself, so without a callback it can stop before reading the
    // team.
    if (!cb) return;
    if (!success) {
      cb(false, std::move(error), std::nullopt, status);
      return;
    }
    // Success alone does not mean that the player is in the team. WAITING_APPROVAL gives true with
    // no team, so callers must check the optional or the status before using it. IN_A_TEAM goes on
    // to read the team, and any other status becomes false.
    if (status == BackendHttpStatus::WAITING_APPROVAL) {
      cb(true, std::nullopt, std::nullopt, status);
      return;
    }
    if (status != BackendHttpStatus::IN_A_TEAM) {
      // The player who asked to join is always told.
      cb(false, std::nullopt, std::nullopt, status);
      return;
    }
    std::vector<std::string> warnings;
    auto team = Answers::read_team(team_data_of(data), warnings);
    // Logged before the result is tested, so the warnings appear even when the team as a whole is
    // rejected.
    for (const auto& w : warnings) Log::warning("[backend] warning: " + w + "; the member is left out");
    if (!team) {
      backend_log_malformed(team.fault);
      cb(false, "malformed answer: " + team.fault, std::nullopt, status);
      return;
    }
    cb(true, std::nullopt, std::move(team.value), status);
  };
  engine::Task op = backend_teams_run(Action::Join, "team_id", std::move(team_id), false, std::move(on_report));
  co_await op;
}

// A team_id of nullopt is still sent, as an explicit null, because the key passed to
// backend_teams_run is not empty.
engine::Task MainBackend::backend_teams_get_team_data_co(std::optional<std::string> team_id, TeamGetCb cb) {
  BackendResponseCb on_report = [this, cb = std::move(cb)](bool success, std::optional<std::string> error,
                                                           std::shared_ptr<BackendResponseData> data,
                                                           BackendHttpStatus) {
    if (!success) {
      if (cb) cb(false, std::move(error), std::nullopt);
      return;
    }
    std::vector<std::string> warnings;
    auto team = Answers::read_team(team_data_of(data), warnings);
    for (const auto& w : warnings) Log::warning("[backend] warning: " + w + "; the member is left out");
    if (!team) {
      backend_log_malformed(team.fault);
      if (cb) cb(false, "malformed answer: " + team.fault, std::nullopt);
      return;
    }
    Main& m = main();
    // The saved member and team types change only if the player's own id is among the members.
    // Fetching some other team leaves them alone.
    const std::string self = m.ds.data->get_client_id();
    for (const auto& member : team.value->members) {
      if (member.id != self) continue;
      m.ds.data->team.member_type_last_session = static_cast<int32_t>(member.member_type);
      m.ds.data->team.team_type_last_session = static_cast<int32_t>(team.value->type);
      m.ds.save(false);
      // Stops at the first match, so there is at most one save for each answer.
      break;
    }
    if (cb) cb(true, std::nullopt, std::move(team.value));
  };
  engine::Task op = backend_teams_run(Action::Get, "team_id", std::move(team_id), false, std::move(on_report));
  co_await op;
}

engine::Task MainBackend::backend_teams_get_data_change_times(TeamChangeTimesCb cb) {
  BackendResponseCb on_report = [this, cb = std::move(cb)](bool success, std::optional<std::string>,
                                                           std::shared_ptr<BackendResponseData> data,
                                                           BackendHttpStatus status) {
    // Only HTTP_ERROR ends here, since its record carries no data. A refusal with another status
    // goes on, because its payload may still hold readable change times.
    if (!success && status == BackendHttpStatus::HTTP_ERROR) {
      if (cb) cb(false, Data::TeamDataChangeTimes{}, status);
      return;
    }
    const std::optional<Value> d = team_data_of(data);
    if (success) {
      // With the replace handler, dump substitutes invalid UTF-8; the default handler would throw
      // from inside the report.
      Log::info("[backend]         change times: " +
                backend_loggable(d ? d->dump(-1, ' ', false, Value::error_handler_t::replace) : std::string("null")));
    }
    const auto times = Answers::read_change_times(d);
    if (!times) {
      backend_log_malformed(times.fault);
      if (cb) cb(false, Data::TeamDataChangeTimes{}, status);
      return;
    }
    // The server's success flag is passed through, so valid times can arrive together with false.
    if (cb) cb(success, *times.value, status);
  };
  engine::Task op = backend_teams_run(Action::Get_Data_Change_Times, "", std::nullopt, true, std::move(on_report));
  co_await op;
}

}  // namespace Tovu
