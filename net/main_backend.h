#pragma once
// MainBackend: the game's client of its server. Every exchange goes through one
// envelope (the request fields every body carries, the answer's success, err and
// status) and one runner, backend_op, which runs one limited operation at a time
// behind the network gate, keeps each operation's callback under its request number
// and reloads the game once an operation has replaced the save data. On top of it:
// the save-data sync (automatic, with the player's choice between device and server
// progress and the forced update), the account link and the account deletion; the
// daily gift, developer date, event and team endpoints (main_backend_events.cpp,
// main_backend_teams.cpp), whose wrappers turn the generic callback into their
// caller's and apply what the answer says.
//
// Timing: backend_op is a frame task. The operation body starts inside the frame in
// which the runner admits it and runs its first step at once; the body calls its
// callback in its last step, before the runner's clean-up, so a callback runs before
// any reload. Nothing here retries: each operation ends with one callback (an
// unreadable server save in the progress choice ends it without one) and callers
// decide. The auto-sync waits its interval after each sync, longer after failures.
//
// With no server configured (an empty backend.api_endpoint) every operation fails at
// once without a request.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data.h"
#include "core/enum_names.h"
#include "core/leaderboard_cache.h"
#include "core/release_once.h"
#include "core/social_login.h"
#include "core/team_definition.h"
#include "core/value.h"
#include "engine/core/task.h"
#include "engine/http/http_request.h"
#include "engine/http/http_response.h"
#include "net/backend_answer.h"
#include "net/backend_shell.h"
#include "net/team_backend_action_type.h"

namespace engine {
class HttpClient;
}

namespace Tovu {

class Main;
struct Data;

class MainBackend {
 public:
  using BackendHttpStatus = Tovu::BackendHttpStatus;
  using BackendAnswer = BackendAnswers::BackendAnswer;

  static constexpr int32_t API_VERSION = 2;
  // 1 iOS, 2 Android, 3 any other platform.
  static constexpr int32_t DEVICE_PLATFORM = 3;
  static constexpr double SYNC_TIMEOUT_SECONDS = 5;
  // The daily gift, developer date, event and team endpoints.
  static constexpr double ENDPOINT_TIMEOUT_SECONDS = 2;
  static constexpr const char* NO_SERVER_ERROR = "no game server configured";
  // Server answers are untrusted: longer ones are refused, and a server save may not
  // inflate past its own limit.
  static constexpr size_t MAX_ANSWER_BYTES = BackendAnswers::MAX_ANSWER_BYTES;
  static constexpr float DEFAULT_AUTO_SYNC_INTERVAL_SECONDS = 60;
  static constexpr float MIN_AUTO_SYNC_INTERVAL_SECONDS = 10;
  // The auto-sync waits at most this many intervals after failures in a row.
  static constexpr double AUTO_SYNC_BACKOFF_CAP_INTERVALS = 16;

  // The response records handed to callbacks as their data.
  struct BackendResponseData {
    virtual ~BackendResponseData() = default;
  };
  struct BackendLinkResponseData : BackendResponseData {
    // The player cancelled the social login.
    bool cancelled = false;
  };
  struct BackendDailyGiftResponseData : BackendResponseData {
    std::optional<Value> data;
  };
  struct BackendDevResponseData : BackendResponseData {
    std::optional<Value> data;
  };
  struct BackendEventResponseData : BackendResponseData {
    std::optional<Value> data;
  };
  struct BackendTeamResponseData : BackendResponseData {
    // The answer's data object (team actions only).
    std::optional<Value> data;
    // The created or edited team (create and update, when they succeed).
    std::optional<std::string> team_id;
  };
  using TeamBackendActionType = Tovu::TeamBackendActionType;

  // (success, error, data, status) of every operation; see the runner's rules above.
  using BackendResponseCb = std::function<void(bool success, std::optional<std::string> error,
                                               std::shared_ptr<BackendResponseData> data, BackendHttpStatus status)>;

  struct BackendVarsNonSerializable {
    // A limited (non-bypass) operation is running.
    bool api_call_in_progress = false;
    // The running limited operation replaced or reset the save data.
    bool needs_reload = false;
    // The number the next started operation receives.
    int32_t request_index = 0;
    std::map<int32_t, BackendResponseCb> cb_for_requests;
    // Seconds per team action, filled by backend_teams_init_once.
    std::map<TeamBackendActionType, int32_t> api_call_timeouts;

    // The client every request goes through; made at the first request when unset.
    std::shared_ptr<engine::HttpClient> http;
    // The popups, screens, reload and sign-in (BackendShellStandIn until the shell's are wired).
    std::shared_ptr<BackendShell> shell = std::make_shared<BackendShellStandIn>();
    // The seed of the auto-sync's retry generator, its own so the game's draws stay put.
    int32_t retry_seed = 0;
    // The auto-sync's interval as read at start-up (seconds).
    float auto_sync_interval = DEFAULT_AUTO_SYNC_INTERVAL_SECONDS;
    // Trust anchors in place of the system's, as PEM text (tests against a local server).
    std::string ca_pem;
    // The same as a PEM bundle file ("server sync --ca-file"); the pins still apply.
    std::string ca_file;
    // Tests shorten every request's time-out with this.
    std::optional<double> timeout_override_seconds;
    // The missing server is logged once per session.
    bool no_server_logged = false;
    // Answers a reader refused (team polling tells a refused answer from a failed one).
    int64_t malformed_answer_count = 0;
  };
  BackendVarsNonSerializable bv_ns;

  MainBackend();

  // Start-up, after the save data: logs "[backend] init_once" and, unless told not
  // to (the support command), starts the auto-sync.
  void backend_init_once(bool start_auto_sync = true);
  // backend.api_endpoint + "/v2/"; empty when no server is configured.
  std::string backend_get_base_url();
  engine::HttpRequest backend_get_default_uwr(const std::string& url, const Value& body, double timeout);
  void backend_add_default_params_to_request(Value& body);
  // The runner; cb may be empty.
  engine::Task backend_op(engine::Task op, BackendResponseCb cb, bool bypass_single_request_limit);
  static void empty_cb(bool success, std::optional<std::string> error, std::shared_ptr<BackendResponseData> data,
                       BackendHttpStatus status);
  // Consent given and tracking authorised.
  bool backend_network_gate_open();

  engine::Task backend_auto_sync();
  engine::Task backend_sync();
  // linked_id absent: the provider's sign-in supplies it.
  engine::Task backend_link_co(SocialLoginData::Provider linked_type, std::optional<std::string> linked_id);
  // input_lock: the caller's lock on all input, released where the deletion enables
  // input again; without one the deletion enables input itself.
  engine::Task backend_delete_account(std::shared_ptr<ReleaseOnce> input_lock = nullptr);
  // Applies a sync or link answer's data object; false only when the server's save
  // data cannot be read (then nothing is changed).
  bool backend_maybe_received_new_data(const Value& res_data_holder, SocialLoginData::Provider linked_type,
                                       const std::string& linked_id);

  // ---- Daily gift, developer date and events ----
  // The wrappers start their body through backend_op (limited, but for the
  // leaderboard) and end when it has ended; each callback is called once.
  using DailyGiftGetCb =
      std::function<void(bool success, std::optional<std::string> error, bool has_reward, BackendHttpStatus status)>;
  using EventsSyncCb =
      std::function<void(bool success, std::optional<std::string> error, std::shared_ptr<BackendEventResponseData> data,
                         std::optional<std::string> team_id)>;
  using EventsClaimCb = std::function<void(bool success, BackendHttpStatus status)>;
  using Participants = std::vector<LeaderboardCache::Participant>;
  using LeaderboardCb =
      std::function<void(bool success, std::optional<std::string> error, std::optional<Participants> participants,
                         std::optional<Participants> in_team)>;

  engine::Task backend_daily_gift_get_co(DailyGiftGetCb cb);
  // A claim that succeeded or was ALREADY_CLAIMED clears the waiting claim.
  engine::Task backend_daily_gift_claim_co();
  // is_local is accepted and not used.
  engine::Task backend_events_sync_co(EventsSyncCb cb, bool is_local);
  engine::Task backend_events_claim_co(int32_t event_id, Data::EventParticipationData::RewardType reward_type,
                                       EventsClaimCb cb);
  engine::Task backend_events_get_leaderboard_co(int32_t event_id, int32_t event_type_id, LeaderboardCb cb,
                                                 bool is_local);

  // Bodies for backend_op.
  engine::Task backend_daily_gift_get_co_internal();
  engine::Task backend_daily_gift_claim_co_internal();
  // The developer date: a debug path; nothing in the game starts these.
  engine::Task backend_dev_date_get();
  engine::Task backend_dev_date_set(int32_t date_ut);
  engine::Task backend_events_sync_co_internal();
  engine::Task backend_events_claim_co_internal(int32_t event_id, Data::EventParticipationData::RewardType reward_type);
  engine::Task backend_events_get_leaderboard_co_internal(int32_t event_id, int32_t event_type_id, bool is_local);

  // ---- Teams ----
  template <class Record>
  using TeamListCb = std::function<void(bool success, std::optional<std::string> error, Record record)>;
  using TeamStatusCb = std::function<void(bool success, BackendHttpStatus status)>;
  using TeamHelpCb = std::function<void(bool success, std::optional<std::string> error, BackendHttpStatus status)>;
  using TeamLifeInboxCb = std::function<void(bool success, std::optional<std::string> error,
                                             std::optional<std::vector<std::string>> gifts)>;
  using TeamSearchCb = std::function<void(bool success, std::optional<std::string> error,
                                          std::optional<TeamDefinition::TeamSearchResultData> result)>;
  using TeamRequestHelpCb = std::function<void(bool success, BackendHttpStatus status, int32_t seconds)>;
  using TeamJoinCb = std::function<void(bool success, std::optional<std::string> error,
                                        std::optional<TeamDefinition::TeamData> team, BackendHttpStatus status)>;
  using TeamGetCb =
      std::function<void(bool success, std::optional<std::string> error, std::optional<TeamDefinition::TeamData> team)>;
  using TeamChangeTimesCb =
      std::function<void(bool success, Data::TeamDataChangeTimes times, BackendHttpStatus status)>;

  // Start-up: 2 seconds for every team action.
  void backend_teams_init_once();
  // Bodies for backend_op: team create (false) or update (true), and one team action
  // whose extra field (when custom_key is not empty) is custom_value, JSON null for none.
  engine::Task backend_teams_create_or_update_co(bool is_edit_mode, TeamDefinition::TeamData team_data);
  engine::Task backend_teams_team_action_co(TeamBackendActionType tbat, std::string custom_key,
                                            std::optional<std::string> custom_value);

  // The four list fetches call only on success.
  engine::Task backend_teams_get_messages_co(TeamListCb<TeamDefinition::TeamMessagesData> cb);
  engine::Task backend_teams_get_join_requests_co(TeamListCb<TeamDefinition::TeamJoinRequestData> cb);
  engine::Task backend_teams_get_help_requests_co(TeamListCb<TeamDefinition::TeamHelpData> cb);
  engine::Task backend_teams_get_self_join_requests_co(TeamListCb<TeamDefinition::TeamSelfJoinRequestData> cb);
  engine::Task backend_teams_message_co(std::string message, TeamStatusCb cb);
  engine::Task backend_teams_change_name_co(std::string name, TeamStatusCb cb);
  engine::Task backend_teams_help_co(std::string user_id, TeamHelpCb cb);
  engine::Task backend_teams_get_life_inbox_co(TeamLifeInboxCb cb);
  engine::Task backend_teams_get_random(TeamSearchCb cb);
  engine::Task backend_teams_search(std::string team_name, TeamSearchCb cb);
  engine::Task backend_teams_request_help_co(TeamRequestHelpCb cb);
  // Always calls once: a successful answer of another status than WAITING_APPROVAL or
  // IN_A_TEAM gives (false, none, none, status).
  engine::Task backend_teams_join_co(std::string team_id, TeamJoinCb cb);
  // team_id none: the player's own team.
  engine::Task backend_teams_get_team_data_co(std::optional<std::string> team_id, TeamGetCb cb);
  engine::Task backend_teams_get_data_change_times(TeamChangeTimesCb cb);
  // after_message_id of a message fetch: the last cached message id that is not
  // "dummy", "0-0" without one.
  std::string backend_teams_after_message_id();

  // The envelope check of an answer that arrived with a 2xx status: a malformed one
  // gives (false, "malformed answer: ...", none, HTTP_ERROR).
  static BackendAnswer backend_parse_answer(std::string_view text);
  // The same, then the sync answer's own fields checked (sync and link answers).
  static BackendAnswer backend_parse_sync_answer(std::string_view text);
  // Base64, gzip (at most MAX_SERVER_SAVE_BYTES), JSON of a server save, then the
  // store's loader. Null when it cannot be read or is of a newer format.
  std::shared_ptr<Data> backend_decode_server_data(const std::string& base64);
  // A server text made safe for a log line: cut and escaped.
  static std::string backend_loggable(std::string_view text);

 private:
  Main& main();
  // Posts body to base + path and waits; a missing server fails at once.
  engine::Task backend_post(std::string path, Value body, double timeout, engine::HttpResponse& out);
  double backend_timeout(double seconds) const;
  // The transport error of a response that did not arrive with a 2xx status, or none.
  static std::optional<std::string> backend_transport_error(const engine::HttpResponse& response);
  void backend_report(int32_t request, bool success, std::optional<std::string> error,
                      std::shared_ptr<BackendResponseData> data, BackendHttpStatus status);
  void backend_log_answer(const BackendAnswer& answer);
  void backend_log_error(std::string_view indent_before_tag, std::string_view error, bool error_is_ours);
  void backend_add_payload(Value& body);
  engine::Task backend_progress_choice(int32_t request, Value data);

  // One exchange of an endpoint body: the request, then either a transport failure
  // (or malformed envelope), logged, or the parsed answer, with completed_line logged
  // first when not empty. The answer lines are the body's to log.
  struct EndpointReply {
    bool failed = false;
    std::string error;
    BackendAnswer answer;
  };
  engine::Task backend_endpoint_exchange(std::string path, Value body, double timeout, std::string completed_line,
                                         EndpointReply& out);
  // A body whose record only carries the data object: exchange, log, report.
  template <class Record>
  engine::Task backend_data_body(std::string path, Value body, std::string completed_line);
  // A reader's fault as the one error line of a malformed answer.
  void backend_log_malformed(const std::string& fault);
  // Runs a team action through backend_op with the wrapper's callback.
  engine::Task backend_teams_run(TeamBackendActionType tbat, std::string custom_key,
                                 std::optional<std::string> custom_value, bool bypass, BackendResponseCb on_report);
  engine::Task backend_forced_update(int32_t request);
};

}  // namespace Tovu
