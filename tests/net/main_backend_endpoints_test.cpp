/*
 * Drives the backend operations of Main against a fake game server and checks both directions: the
 * path and JSON body each call sends, and what an answer does to the callback, the save data and
 * the log. Tests script an answer, start a coroutine task on the main object, then pump the engine
 * until the started handles are done before looking at results. Callbacks write into locals or
 * shared result structs, so the wait has to come before the checks. A large table covers the
 * request side, while smaller tables and single answers cover success, refusal, malformed data and
 * transport failure.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <type_traits>

#include "core/util_time.h"

#include "engine/core/log.h"
#include "net/main_backend.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {
namespace {

using namespace std::chrono_literals;
using Script = ::Test::FakeGameServer::Script;
using Action = TeamBackendActionType;
using RewardType = Data::EventParticipationData::RewardType;

// Returns the keys in the order the object iterates them. Comparing the result with an expected
// vector therefore checks the order of the fields as well as their presence.
std::vector<std::string> keys_of(const Value& object) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : object.items()) keys.push_back(k);
  return keys;
}

// The nine common fields expected in each request of the endpoint table, in the order they are
// sent. A field added to the common part of the requests has to be added here at the same
// position, or each row fails.
const std::vector<std::string> ENVELOPE = {"client_id",   "device_id",       "app_bundle_id",
                                           "app_version", "build_number",    "level_index",
                                           "time_unix",   "time_local_unix", "device_platform"};

// Builds the key order of the daily gift, developer date and event endpoints, whose own fields
// come first. With {"date_ut"} the result has ten keys, starting with date_ut and ending with
// device_platform.
std::vector<std::string> before_envelope(const std::vector<std::string>& fields) {
  std::vector<std::string> keys = fields;
  keys.insert(keys.end(), ENVELOPE.begin(), ENVELOPE.end());
  return keys;
}

// Counterpart for the team endpoints, which put their own fields last: {"t_name"} gives the nine
// common keys followed by t_name. Picking the wrong helper for a new row fails on order even when
// the fields are right.
std::vector<std::string> after_envelope(const std::vector<std::string>& fields) {
  std::vector<std::string> keys = ENVELOPE;
  keys.insert(keys.end(), fields.begin(), fields.end());
  return keys;
}

// The names the callers use on Main.
static_assert(std::is_same_v<Main::TeamDataChangeTimes, Data::TeamDataChangeTimes>);
static_assert(std::is_same_v<Main::TeamBackendActionType, TeamBackendActionType>);
// decltype on the member name yields its declared type without needing an object, so changing the
// member to a pointer, a reference or another struct stops the build here.
static_assert(std::is_same_v<decltype(Main::pdgv_ns), Main::PopupDailyGiftVarsNonSerialized>);
static_assert(std::is_same_v<decltype(Main::sov_ns), Main::SpecialOfferVarsNonSerializable>);
static_assert(std::is_same_v<decltype(Main::tv_ns), Main::TeamVarsNonSerializable>);
static_assert(std::is_base_of_v<Main::BackendResponseData, Main::BackendTeamResponseData>);

// Adds task handling to the backend fixture: start_task collects a handle per operation and
// run_all waits on the collected ones, so several operations can be in flight before a single
// wait.
class EndpointTest : public BackendTest {
 protected:
  // Starts a whole operation (a wrapper, or a body inside backend_op) on the main object.
  void start_task(engine::Task task) { handles.push_back(eng.scheduler().start(std::move(task), main.get(), "test")); }
  // Pumps through run_until until no collected handle is unfinished. Finished handles stay in the
  // list and simply count as done, so it can be called again after more tasks are started. Callers
  // check the returned bool, since the results are not filled in if the wait gave up.
  bool run_all() {
    return run_until([&] {
      for (const auto& h : handles) {
        if (!h.done()) return false;
      }
      return true;
    });
  }
  // Matches are moved out of the list that server.requests() hands back, so that call has to yield
  // a fresh copy. The request table counts the same path before and after a start, and drained
  // records would no longer match.
  std::vector<::Test::FakeGameServer::Recorded> requests_to(const std::string& path) {
    std::vector<::Test::FakeGameServer::Recorded> out;
    for (auto& r : server.requests()) {
      if (r.path == path) out.push_back(std::move(r));
    }
    return out;
  }
};

// ---- Requests ----

TEST_F(EndpointTest, RequestOfEachEndpoint) {
  Main& m = start();
  m.backend_teams_init_once();
  // The numbers differ from each other, so a claim that sends weekly_progress in place of
  // monthly_progress shows up in the field check.
  m.ds.data->daily_gift = {.waiting_claim = true, .weekly_package_id = 3, .weekly_progress = 5, .monthly_progress = 17};
  // Both records must appear in the event sync body in this order, with all three fields written
  // out even where they are 0 or false.
  m.ds.data->level_success_records = {{.index = 7, .endless_loop_event_id = 0, .is_doubled = true},
                                      {.index = 8, .endless_loop_event_id = 45, .is_doubled = false}};
  // Source of the create and update bodies. The id set here is not among the expected keys of
  // either request, and required_level 50 is expected as the string "50" while the type goes out
  // as the number 1.
  TeamDefinition::TeamData team;
  team.id = "t-3";
  team.name = "Tea Lovers";
  team.description = "Daily players";
  team.type = TeamDefinition::TeamType::Closed;
  team.required_level = 50;
  team.logo = "3:-1:5:2:7:0:12:-1";
  // Builds a starter for the plain team actions. The arguments are captured by value because the
  // starter runs later, in the loop, when the parameters of this call are gone.
  const auto direct = [&m](Action a, const char* key, std::optional<std::string> v, bool bypass = false) {
    return [&m, a, key, v, bypass] { return m.backend_op(m.backend_teams_team_action_co(a, key, v), nullptr, bypass); };
  };
  // Wraps an operation body that does not go through backend_op by itself, with bypass off. It
  // takes a function rather than a task because the body must be created anew for each start.
  const auto limited = [&m](std::function<engine::Task()> body) {
    return [&m, body] { return m.backend_op(body(), nullptr, false); };
  };

  struct Case {
    const char* name;
    // A factory, not a ready task: a row that does not bypass is started twice, once to be refused
    // and once to be sent, and each start needs its own coroutine.
    std::function<engine::Task()> start;
    const char* path;
    // The complete key list in wire order, so an extra field fails the row as much as a missing
    // one.
    std::vector<std::string> keys;
    // True when the operation may run while another is in progress. It decides whether the loop
    // expects one request or a refusal during the sync.
    bool bypass;
    Value fields;  // the endpoint's own fields, as sent
  };
  // Some rows differ in small ways that matter. Demote without a value still sends t_client_id as
  // null, while leave, with an empty key, adds no field. Search with an empty name sends t_name
  // "", whereas the random list uses the same team/search path with no t_name at all. Update lists
  // two of its five values, since create already checks the rest, but its keys are still compared
  // in full.
  const Case cases[] = {
      {"daily gift get", [&] { return m.backend_daily_gift_get_co(nullptr); }, "dailygift/get", ENVELOPE, false,
       Value::object()},
      {"daily gift claim",
       [&] { return m.backend_daily_gift_claim_co(); },
       "dailygift/claim",
       before_envelope({"weekly_package_id", "monthly_progress", "weekly_progress"}),
       false,
       {{"weekly_package_id", 3}, {"monthly_progress", 17}, {"weekly_progress", 5}}},
      {"developer date get", limited([&] { return m.backend_dev_date_get(); }), "dev/date/get", ENVELOPE, false,
       Value::object()},
      {"developer date set",
       limited([&] { return m.backend_dev_date_set(1767000000); }),
       "dev/date/set",
       before_envelope({"date_ut"}),
       false,
       {{"date_ut", 1767000000}}},
      {"event sync",
       [&] { return m.backend_events_sync_co(nullptr, true); },
       "event/sync",
       before_envelope({"level_success_records"}),
       false,
       {{"level_success_records", Value::parse(R"([{"index":7,"endless_loop_event_id":0,"is_doubled":true},
                                                   {"index":8,"endless_loop_event_id":45,"is_doubled":false}])")}}},
      {"event claim",
       [&] { return m.backend_events_claim_co(45, RewardType::Completion, nullptr); },
       "event/claim",
       before_envelope({"event_id", "reward_type"}),
       false,
       {{"event_id", 45}, {"reward_type", 2}}},
      {"event leaderboard",
       [&] { return m.backend_events_get_leaderboard_co(45, 4, nullptr, true); },
       "event/leaderboard",
       before_envelope({"event_id", "event_type_id", "is_local"}),
       true,
       {{"event_id", 45}, {"event_type_id", 4}, {"is_local", true}}},
      {"team create",
       limited([&] { return m.backend_teams_create_or_update_co(false, team); }),
       "team/create",
       after_envelope({"t_name", "t_description", "t_type", "t_required_level", "t_logo"}),
       false,
       {{"t_name", "Tea Lovers"},
        {"t_description", "Daily players"},
        {"t_type", 1},
        {"t_required_level", "50"},
        {"t_logo", "3:-1:5:2:7:0:12:-1"}}},
      {"team update",
       limited([&] { return m.backend_teams_create_or_update_co(true, team); }),
       "team/update",
       after_envelope({"t_name", "t_description", "t_type", "t_required_level", "t_logo"}),
       false,
       {{"t_type", 1}, {"t_required_level", "50"}}},
      {"approve",
       direct(Action::Approve, "t_client_id", "c-5"),
       "team/approve",
       after_envelope({"t_client_id"}),
       false,
       {{"t_client_id", "c-5"}}},
      {"reject",
       direct(Action::Reject, "t_client_id", "c-5"),
       "team/reject",
       after_envelope({"t_client_id"}),
       false,
       {{"t_client_id", "c-5"}}},
      {"kick",
       direct(Action::Kick, "t_client_id", "c-6"),
       "team/kick",
       after_envelope({"t_client_id"}),
       false,
       {{"t_client_id", "c-6"}}},
      {"promote",
       direct(Action::Promote, "t_client_id", "c-6"),
       "team/promote",
       after_envelope({"t_client_id"}),
       false,
       {{"t_client_id", "c-6"}}},
      {"demote",
       direct(Action::Demote, "t_client_id", std::nullopt),
       "team/demote",
       after_envelope({"t_client_id"}),
       false,
       {{"t_client_id", nullptr}}},
      {"leave", direct(Action::Leave, "", std::nullopt), "team/leave", ENVELOPE, false, Value::object()},
      {"messages",
       [&] { return m.backend_teams_get_messages_co(nullptr); },
       "team/get_messages",
       after_envelope({"after_message_id"}),
       false,
       {{"after_message_id", "0-0"}}},
      {"join requests", [&] { return m.backend_teams_get_join_requests_co(nullptr); }, "team/get_join_requests",
       ENVELOPE, false, Value::object()},
      {"help requests", [&] { return m.backend_teams_get_help_requests_co(nullptr); }, "team/get_help_requests",
       ENVELOPE, false, Value::object()},
      {"change times", [&] { return m.backend_teams_get_data_change_times(nullptr); }, "team/get_data_change_times",
       ENVELOPE, true, Value::object()},
      {"message",
       [&] { return m.backend_teams_message_co("hello team", nullptr); },
       "team/message",
       after_envelope({"t_message"}),
       false,
       {{"t_message", "hello team"}}},
      {"request help", [&] { return m.backend_teams_request_help_co(nullptr); }, "team/request_help", ENVELOPE, false,
       Value::object()},
      {"help",
       [&] { return m.backend_teams_help_co("c-8", nullptr); },
       "team/help",
       after_envelope({"t_client_id"}),
       false,
       {{"t_client_id", "c-8"}}},
      {"life inbox", [&] { return m.backend_teams_get_life_inbox_co(nullptr); }, "team/get_life_inbox", ENVELOPE, true,
       Value::object()},
      {"search",
       [&] { return m.backend_teams_search("", nullptr); },
       "team/search",
       after_envelope({"t_name"}),
       false,
       {{"t_name", ""}}},
      {"random teams", [&] { return m.backend_teams_get_random(nullptr); }, "team/search", ENVELOPE, true,
       Value::object()},
      {"self join requests", [&] { return m.backend_teams_get_self_join_requests_co(nullptr); },
       "team/get_self_join_requests", ENVELOPE, true, Value::object()},
      {"get own team",
       [&] { return m.backend_teams_get_team_data_co(std::nullopt, nullptr); },
       "team/get",
       after_envelope({"team_id"}),
       false,
       {{"team_id", nullptr}}},
      {"join",
       [&] { return m.backend_teams_join_co("t-9", nullptr); },
       "team/join",
       after_envelope({"team_id"}),
       false,
       {{"team_id", "t-9"}}},
      {"change name",
       [&] { return m.backend_teams_change_name_co("Ann", nullptr); },
       "team/change_name",
       after_envelope({"t_name"}),
       false,
       {{"t_name", "Ann"}}},
  };
  // The delay keeps the sync in progress long enough for the operation started right after it to
  // meet a busy backend.
  Script slow_sync;
  slow_sync.delay = 100ms;
  server.script("/v2/sync", {slow_sync});
  for (const auto& c : cases) {
    const std::string path = "/v2/" + std::string(c.path);
    // Counts are taken relative to this baseline because two rows, search and random teams, post
    // to the same path; an absolute count of 1 would fail for the second.
    const size_t before = requests_to(path).size();
    // While a sync runs, a bypass operation is sent and a limited one is refused.
    engine::LogCapture log;
    // The sync has to start before the operation under test. In the other order the operation
    // would find the backend idle and the refusal would not be exercised.
    op(m.backend_sync());
    start_task(c.start());
    ASSERT_TRUE(run_all()) << c.name;
    EXPECT_EQ(requests_to(path).size(), before + (c.bypass ? 1 : 0)) << c.name;
    // The capture is created anew for each row, so the count covers this row alone: no refusal for
    // a bypass operation, exactly one for the others.
    EXPECT_EQ(log.count("[backend] An operation is already in progress. op cancelled"), c.bypass ? 0u : 1u) << c.name;
    // The first start sent nothing for these rows, so a second one without a competing sync
    // produces the request to inspect. Bypass rows already sent theirs, and both kinds end at the
    // baseline plus one.
    if (!c.bypass) {
      start_task(c.start());
      ASSERT_TRUE(run_all()) << c.name;
    }
    const auto sent = requests_to(path);
    ASSERT_EQ(sent.size(), before + 1) << c.name;
    EXPECT_TRUE(log.contains("[backend] backend request created: " + server.url(path) + " (timeout: 2 secs)"))
        << c.name;
    // The newest request on the path is the last in the list; earlier ones may belong to another
    // row that shares the path.
    const Value body = Value::parse(sent.back().body);
    EXPECT_EQ(keys_of(body), c.keys) << c.name;
    // Goes through the expected fields only, so a row with an empty object checks no values here
    // and relies on the key comparison above.
    for (const auto& [key, value] : c.fields.items()) EXPECT_EQ(body[key], value) << c.name << " " << key;
    EXPECT_EQ(body["client_id"], "client-42") << c.name;
  }
  // Neither a refused, a sent nor a bypassing operation may leave the flag set, because a stuck
  // flag would block later limited operations.
  EXPECT_FALSE(m.bv_ns.api_call_in_progress);
}

// The size check notices an entry dropped from or added to the timeout map, and the loop requires
// 2 seconds for each entry present. Whoever adds an action with a timeout has to raise the 19. The
// paths are sampled on three names of several words; the request table covers the others it uses.
TEST_F(EndpointTest, EveryTeamActionHasItsPathAndTwoSeconds) {
  Main& m = start();
  m.backend_init_once(false);
  ASSERT_EQ(m.bv_ns.api_call_timeouts.size(), 19u);
  for (const auto& [action, seconds] : m.bv_ns.api_call_timeouts) EXPECT_EQ(seconds, 2) << enum_name(action);
  EXPECT_EQ(team_backend_action_path(Action::Get_Self_Join_Requests), "team/get_self_join_requests");
  EXPECT_EQ(team_backend_action_path(Action::Change_Name), "team/change_name");
  EXPECT_EQ(team_backend_action_path(Action::Get_Data_Change_Times), "team/get_data_change_times");
}

// ---- Answers of the daily gift and the events ----

struct GiftResult {
  // A count rather than a flag, so that a callback run twice is told apart from one run once.
  int calls = 0;
  bool success = false;
  std::optional<std::string> error;
  bool has_reward = false;
  MainBackend::BackendHttpStatus status = MainBackend::BackendHttpStatus::OK;
};

TEST_F(EndpointTest, DailyGiftAnswers) {
  Main& m = start();
  // Runs one daily gift fetch to its end. The callback holds its own shared_ptr to the result, so
  // the struct stays alive for as long as the callback does, even if the wait gives up early.
  const auto get = [&](std::shared_ptr<GiftResult> r) {
    start_task(m.backend_daily_gift_get_co(
        [r](bool success, std::optional<std::string> error, bool has_reward, MainBackend::BackendHttpStatus status) {
          ++r->calls;
          r->success = success;
          r->error = std::move(error);
          r->has_reward = has_reward;
          r->status = status;
        }));
    return run_all();
  };

  // No reward: nothing in the save changes, nothing is written.
  m.pdgv_ns.processed_waiting_claim = true;
  const std::string file_before = save_file();
  server.answer("/v2/dailygift/get", R"({"success":true,"data":{"status":"OK","reward":false}})");
  auto none = std::make_shared<GiftResult>();
  ASSERT_TRUE(get(none));
  EXPECT_EQ(none->calls, 1);
  EXPECT_TRUE(none->success);
  EXPECT_FALSE(none->has_reward);
  EXPECT_FALSE(m.ds.data->daily_gift.waiting_claim);
  // Still the value from before any gift was stored; an answer without a reward must not write 0
  // or any other number here.
  EXPECT_EQ(m.ds.data->daily_gift.weekly_package_id, -1);
  EXPECT_EQ(save_file(), file_before);
  EXPECT_TRUE(m.ds.data->rewards.empty());
  EXPECT_TRUE(m.pdgv_ns.processed_waiting_claim);

  // A reward: stored, queued and written at once.
  server.answer("/v2/dailygift/get", R"({"success":true,"data":{"status":"OK","reward":true,
      "weekly_package_id":2,"weekly_progress":4,"monthly_progress":11}})");
  auto gift = std::make_shared<GiftResult>();
  ASSERT_TRUE(get(gift));
  EXPECT_TRUE(gift->has_reward);
  EXPECT_TRUE(m.ds.data->daily_gift.waiting_claim);
  EXPECT_EQ(m.ds.data->daily_gift.weekly_package_id, 2);
  EXPECT_EQ(m.ds.data->daily_gift.weekly_progress, 4);
  EXPECT_EQ(m.ds.data->daily_gift.monthly_progress, 11);
  // The package id is kept twice, in the save and in the non-serialized popup variables, and both
  // have to follow the answer.
  EXPECT_EQ(m.pdgv_ns.weekly_package_id, 2);
  EXPECT_FALSE(m.pdgv_ns.processed_waiting_claim);
  ASSERT_EQ(m.ds.data->rewards.size(), 1u);
  EXPECT_EQ(m.ds.data->rewards[0].reward_id, 18);  // weekly gift of day 4
  EXPECT_NE(save_file(), file_before);
  // The gift is written to the file immediately, so no unsaved change may be left marked.
  EXPECT_FALSE(m.ds.is_dirty);

  // A reward without its numbers is malformed: one error line, nothing stored.
  engine::LogCapture log;
  // Two numbers are absent, weekly_package_id and monthly_progress, but just one line is logged,
  // naming weekly_package_id. The weekly_progress 5 that is present must not be stored on its own:
  // the check below still finds the 4 of the previous gift.
  server.answer("/v2/dailygift/get", R"({"success":true,"data":{"status":"OK","reward":true,"weekly_progress":5}})");
  auto bad = std::make_shared<GiftResult>();
  ASSERT_TRUE(get(bad));
  EXPECT_FALSE(bad->success);
  EXPECT_FALSE(bad->has_reward);
  EXPECT_EQ(log.count("[backend]         error: malformed answer: weekly_package_id is missing"), 1u);
  EXPECT_EQ(m.ds.data->daily_gift.weekly_progress, 4);

  // Claims: ALREADY_CLAIMED counts as done; another failure leaves the claim pending.
  struct Claim {
    const char* answer;
    bool done;
  };
  // The first row carries status OK with success false and is not done, so the status alone does
  // not complete a claim. The second also has success false, but ALREADY_CLAIMED completes it.
  const Claim claims[] = {
      {R"({"success":false,"err":"busy","data":{"status":"OK"}})", false},
      {R"({"success":false,"err":"twice","data":{"status":"ALREADY_CLAIMED"}})", true},
      {R"({"success":true,"data":{"status":"OK"}})", true},
  };
  for (const auto& c : claims) {
    // Both flags are put back for each row, since a completed claim flips them and the next row
    // would otherwise start from its result.
    m.ds.data->daily_gift.waiting_claim = true;
    m.pdgv_ns.processed_waiting_claim = false;
    server.answer("/v2/dailygift/claim", c.answer);
    // The claim takes no callback, so its outcome can be read only from the two flags: after a
    // completed claim waiting_claim is false and processed_waiting_claim is true.
    start_task(m.backend_daily_gift_claim_co());
    ASSERT_TRUE(run_all()) << c.answer;
    EXPECT_EQ(m.ds.data->daily_gift.waiting_claim, !c.done) << c.answer;
    EXPECT_EQ(m.pdgv_ns.processed_waiting_claim, c.done) << c.answer;
  }
  EXPECT_FALSE(m.ds.is_dirty);
}

TEST_F(EndpointTest, EventSyncAnswers) {
  Main& m = start();
  struct SyncResult {
    int calls = 0;
    bool success = false;
    std::optional<std::string> error;
    std::shared_ptr<MainBackend::BackendEventResponseData> data;
    std::optional<std::string> team_id;
  };
  // Scripts the answer first and then starts the sync, so the request finds this answer waiting.
  // The returned struct is shared with the callback.
  const auto sync = [&](const std::string& answer) {
    server.answer("/v2/event/sync", answer);
    auto r = std::make_shared<SyncResult>();
    start_task(m.backend_events_sync_co(
        [r](bool success, std::optional<std::string> error, std::shared_ptr<MainBackend::BackendEventResponseData> d,
            std::optional<std::string> team_id) {
          ++r->calls;
          r->success = success;
          r->error = std::move(error);
          r->data = std::move(d);
          r->team_id = std::move(team_id);
        },
        false));
    // EXPECT is used because the ASSERT macros return without a value, which does not compile in a
    // lambda that returns a result.
    EXPECT_TRUE(run_all());
    return r;
  };
  using Record = Data::LevelSuccessRecord;
  // Index 12 occurs twice, once plain and once for event 45. Removal goes by index: after an
  // answer listing 12 and 13, three of the five records are gone and 11 and 14 remain.
  m.ds.data->level_success_records = {{.index = 11},
                                      {.index = 12},
                                      {.index = 13, .is_doubled = true},
                                      {.index = 12, .endless_loop_event_id = 45},
                                      {.index = 14}};
  // An older offer list that the first answer must replace as a whole rather than extend. The
  // entries are strings holding JSON and are kept as strings.
  m.sov_ns.backend_special_offers = Value::parse(R"(["{\"id\":1}"])");
  m.ds.save(true);

  // Indexes 12 and 13 taken: every record of them goes, the rest stay; offers kept.
  const auto taken = sync(R"({"success":true,"data":{"status":"OK","team_id":"t-3",
      "level_success_records":[{"index":12},{"index":13,"is_doubled":true}],
      "special_offers":["{\"id\":7}","{\"id\":8}"]}})");
  EXPECT_TRUE(taken->success);
  EXPECT_EQ(taken->team_id, "t-3");
  ASSERT_TRUE(taken->data && taken->data->data);
  EXPECT_EQ((*taken->data->data)["status"], "OK");
  EXPECT_EQ(m.ds.data->level_success_records, (std::vector<Record>{{.index = 11}, {.index = 14}}));
  // Removing records marks the save dirty, unlike a new game version or a daily gift, which reach
  // the file straight away.
  EXPECT_TRUE(m.ds.is_dirty);
  EXPECT_EQ(m.sov_ns.backend_special_offers, Value::parse(R"(["{\"id\":7}","{\"id\":8}"])"));

  // No special_offers clears the kept list; no team_id gives none.
  const auto plain = sync(R"({"success":true,"data":{"status":"OK"}})");
  EXPECT_TRUE(plain->success);
  EXPECT_FALSE(plain->team_id);
  EXPECT_FALSE(m.sov_ns.backend_special_offers);
  // A list is put back because the previous sync already left none, and the next check would pass
  // without doing anything. A special_offers value that is not a list clears it just as an absent
  // key does.
  m.sov_ns.backend_special_offers = Value::array();
  sync(R"({"success":true,"data":{"status":"OK","special_offers":"not a list"}})");
  EXPECT_FALSE(m.sov_ns.backend_special_offers);

  // A new game version is copied and written; the same again writes nothing.
  const std::string version = R"({"success":true,"data":{"status":"OK","game_version":{"has_reward":true,
      "is_forced":false,"version":"1.25.0","version_code":1250,"release_notes":"New levels"}}})";
  const std::string file_before = save_file();
  sync(version);
  // The answer's version and version_code arrive under the names new_version and new_version_code;
  // the other three fields keep theirs.
  const auto& nv = m.ds.data->new_version_available_data;
  EXPECT_TRUE(nv.has_reward);
  EXPECT_FALSE(nv.is_forced);
  EXPECT_EQ(nv.new_version, "1.25.0");
  EXPECT_EQ(nv.new_version_code, 1250);
  EXPECT_EQ(nv.release_notes, "New levels");
  const std::string file_after = save_file();
  EXPECT_NE(file_after, file_before);
  // The flag is cleared by hand before the identical answer is repeated. It then shows, together
  // with the unchanged file, that equal version data is recognised and neither written nor marked
  // as a change.
  m.ds.is_dirty = false;
  sync(version);
  EXPECT_EQ(save_file(), file_after);
  EXPECT_FALSE(m.ds.is_dirty);

  // Malformed: one error line naming the key, nothing removed, failure passed on.
  m.ds.data->level_success_records = {{.index = 12}};
  engine::LogCapture log;
  // 12.5 is a JSON number but no integer. Cutting it down to 12 would match the single stored
  // record and delete it, so the whole answer has to be rejected instead.
  const auto bad = sync(R"({"success":true,"data":{"status":"OK","level_success_records":[{"index":12.5}]}})");
  EXPECT_EQ(bad->calls, 1);
  EXPECT_FALSE(bad->success);
  EXPECT_FALSE(bad->data);
  EXPECT_EQ(
      log.count("[backend]         error: malformed answer: level_success_records[0].index is not a 32-bit integer"),
      1u);
  EXPECT_EQ(m.ds.data->level_success_records.size(), 1u);

  // An unsuccessful answer removes nothing.
  const auto refused = sync(R"({"success":false,"err":"later","data":{"level_success_records":[{"index":12}]}})");
  EXPECT_FALSE(refused->success);
  EXPECT_EQ(refused->error, "later");
  EXPECT_EQ(m.ds.data->level_success_records.size(), 1u);
}

TEST_F(EndpointTest, LeaderboardAndClaimAnswers) {
  Main& m = start();
  using Participants = MainBackend::Participants;
  struct BoardResult {
    int calls = 0;
    bool success = false;
    std::optional<std::string> error;
    std::optional<Participants> participants;
    std::optional<Participants> in_team;
  };
  // Runs one leaderboard fetch for event 45 and returns what the callback got. The HTTP status
  // defaults to 200; another one lets the same helper test a failing server.
  const auto board = [&](const std::string& answer, int http_status = 200) {
    server.answer("/v2/event/leaderboard", http_status, answer);
    auto r = std::make_shared<BoardResult>();
    start_task(m.backend_events_get_leaderboard_co(
        45, 4,
        [r](bool success, std::optional<std::string> error, std::optional<Participants> p,
            std::optional<Participants> t) {
          ++r->calls;
          r->success = success;
          r->error = std::move(error);
          r->participants = std::move(p);
          r->in_team = std::move(t);
        },
        false));
    EXPECT_TRUE(run_all());
    return r;
  };
  // Reduces rows to their ids for comparison. None and an empty list both give an empty vector, so
  // tests that care about the difference check the optional itself. A row without an id shows as
  // "?".
  const auto ids = [](const std::optional<Participants>& rows) {
    std::vector<std::string> out;
    for (const auto& p : rows.value_or(Participants{})) out.push_back(p.id.value_or("?"));
    return out;
  };

  engine::LogCapture log;
  // Rows arrive as ranks 3, 1, 2, 2, 2 and are handed on as 1, 2, 2, 2, 3. The three rows of rank
  // 2 keep the order they arrived in, so the sort has to be stable. A row may leave out its score
  // or name.
  const auto sorted = board(R"({"success":true,"data":{"status":"OK","leaderboard":[
      {"id":"c","rank":3,"score":10},{"id":"a","rank":1,"score":30,"name":"Ann","team_logo":"1:1:1:1:1:1:1:1"},
      {"id":"b1","rank":2},{"id":"b2","rank":2},{"id":"b3","rank":2}]}})");
  EXPECT_TRUE(sorted->success);
  EXPECT_EQ(ids(sorted->participants), (std::vector<std::string>{"a", "b1", "b2", "b3", "c"}));
  // A successful answer without in_team_leaderboard gives an empty list, not none; none is what a
  // failed fetch gives.
  ASSERT_TRUE(sorted->in_team);
  EXPECT_TRUE(sorted->in_team->empty());
  EXPECT_EQ(sorted->participants->front().name, "Ann");
  EXPECT_EQ(sorted->participants->front().score, 30);
  EXPECT_TRUE(log.contains("[backend]        leaderboard, event_id: 45"));

  // The team list is sorted by rank on its own, 9 and 4 becoming 4 and 9, and an empty main list
  // is still a success.
  const auto team = board(R"({"success":true,"data":{"status":"OK","leaderboard":[],
      "in_team_leaderboard":[{"id":"y","rank":9},{"id":"x","rank":4}]}})");
  EXPECT_TRUE(team->participants->empty());
  EXPECT_EQ(ids(team->in_team), (std::vector<std::string>{"x", "y"}));

  // A rank of the wrong type in one row fails the whole board; no partly read list is handed on.
  const auto bad = board(R"({"success":true,"data":{"status":"OK","leaderboard":[{"id":"c","rank":"first"}]}})");
  EXPECT_FALSE(bad->success);
  EXPECT_FALSE(bad->participants);
  EXPECT_EQ(log.count("[backend]         error: malformed answer: leaderboard[0]"), 1u);

  // The body is not JSON, and with status 503 that does not matter: the error text is made from
  // the HTTP status, and the callback still runs once.
  const auto down = board("busy", 503);
  EXPECT_EQ(down->calls, 1);
  EXPECT_FALSE(down->success);
  EXPECT_EQ(down->error, "HTTP 503");
  EXPECT_FALSE(down->in_team);

  // The claim passes on success and status.
  server.answer("/v2/event/claim", R"({"success":false,"err":"over","data":{"status":"NO_TEAM"}})");
  int calls = 0;
  // Starts as the opposite of the expected result, so the check fails if the callback is skipped.
  bool claimed = true;
  MainBackend::BackendHttpStatus status = MainBackend::BackendHttpStatus::OK;
  start_task(m.backend_events_claim_co(45, RewardType::Entry, [&](bool s, MainBackend::BackendHttpStatus st) {
    ++calls;
    claimed = s;
    status = st;
  }));
  ASSERT_TRUE(run_all());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(claimed);
  EXPECT_EQ(status, MainBackend::BackendHttpStatus::NO_TEAM);
}

TEST_F(EndpointTest, DeveloperDateHandsOnTheDataObject) {
  Main& m = start();
  server.answer("/v2/dev/date/set", R"({"success":true,"data":{"status":"OK","date_ut":1767000000}})");
  engine::LogCapture log;
  const auto result = op(m.backend_dev_date_set(1767000000));
  ASSERT_TRUE(run_until([&] { return op_done(); }));
  EXPECT_TRUE(result->success);
  // The record comes back through a general pointer. The cast gives null if the operation produced
  // another record type, and the assertion stops the test before the pointer is used.
  const auto* record = dynamic_cast<const MainBackend::BackendDevResponseData*>(result->data.get());
  ASSERT_TRUE(record && record->data);
  // The server's data object is passed on as JSON, so the caller reads date_ut from it directly.
  EXPECT_EQ((*record->data)["date_ut"], 1767000000);
  EXPECT_TRUE(log.contains("[backend]        dev/date/set"));
  EXPECT_TRUE(log.contains("[backend]             status: OK"));
}

// ---- Answers of the team operations ----

TEST_F(EndpointTest, TeamRecordsAreSortedByLevelAndTheOwnEntryIsSaved) {
  Main& m = start();
  // Cleared so that the dirty flag checked after the fetch can be put down to noting the player's
  // own entry.
  m.ds.is_dirty = false;
  // Each element of members_str is a string with its own JSON text, parsed one by one. The third
  // is broken on purpose: it costs that one member and a warning, not the whole team.
  const std::string answer = R"({"success":true,"data":{"status":"OK","team":{"id":"t-3","name":"Tea Lovers",
      "description":"","type":1,"required_level":20,"logo":"3:-1:5:2:7:0:12:-1","event_leaderboards":{"8":{"rank":2}},
      "members_str":[
        "{\"id\":\"c-1\",\"name\":\"Ann\",\"member_type\":3,\"level_index\":12}",
        "{\"id\":\"client-42\",\"name\":\"Me\",\"member_type\":2,\"level_index\":40,\"weekly_help_amount\":6}",
        "{not json",
        "{\"id\":\"c-7\",\"member_type\":1,\"level_index\":7}"]}}})";
  server.answer("/v2/team/get", answer);
  // The same team is served to the join, which hands on a team for status IN_A_TEAM and not for
  // OK. The quotes are part of the pattern, and the status is the one place in the text where "OK"
  // stands.
  server.answer("/v2/team/join", std::regex_replace(answer, std::regex("\"OK\""), "\"IN_A_TEAM\""));
  engine::LogCapture log;
  std::optional<TeamDefinition::TeamData> got;
  int calls = 0;
  start_task(m.backend_teams_get_team_data_co(
      std::nullopt, [&](bool success, std::optional<std::string>, std::optional<TeamDefinition::TeamData> team) {
        ++calls;
        EXPECT_TRUE(success);
        got = std::move(team);
      }));
  ASSERT_TRUE(run_all());
  // Also guards the expectation inside the callback, which would be silently skipped if the
  // callback did not run.
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(got);
  std::vector<int32_t> levels;
  for (const auto& member : got->members) levels.push_back(member.level_index);
  // Levels arrive as 12, 40 and 7 around the broken entry and come out from highest to lowest,
  // which puts client-42 in front.
  EXPECT_EQ(levels, (std::vector<int32_t>{40, 12, 7}));
  EXPECT_EQ(got->members[0].weekly_help_amount, 6);
  EXPECT_EQ(got->event_leaderboards["8"]["rank"], 2);
  // The raw strings are kept in full, the broken one included, so members_str can be longer than
  // members.
  EXPECT_EQ(got->members_str.size(), 4u);
  EXPECT_EQ(log.count("[backend] warning: team.members_str[2] is not JSON; the member is left out"), 1u);
  // 2 is the member_type of client-42, the id this client sends with its requests, and not that of
  // the first entry, which has 3. The team type beside it comes from the team itself.
  EXPECT_EQ(m.ds.data->team.member_type_last_session, 2);
  EXPECT_EQ(m.ds.data->team.team_type_last_session, 1);
  EXPECT_TRUE(m.ds.is_dirty);

  // The join reads the same record, without noting the player's entry.
  m.ds.data->team.member_type_last_session = 0;
  std::optional<TeamDefinition::TeamData> joined;
  start_task(m.backend_teams_join_co(
      "t-3", [&](bool success, std::optional<std::string>, std::optional<TeamDefinition::TeamData> team,
                 MainBackend::BackendHttpStatus status) {
        EXPECT_TRUE(success);
        EXPECT_EQ(status, MainBackend::BackendHttpStatus::IN_A_TEAM);
        joined = std::move(team);
      }));
  ASSERT_TRUE(run_all());
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->members.front().id, "client-42");
  EXPECT_EQ(m.ds.data->team.member_type_last_session, 0);
}

TEST_F(EndpointTest, JoinCallsOnceForEveryStatus) {
  Main& m = start();
  using Status = MainBackend::BackendHttpStatus;
  struct Case {
    const char* answer;
    // What the callback should report, which is not always the answer's own success flag:
    // TEAM_IS_FULL and a plain OK arrive with success true and are still failed joins.
    bool success;
    bool team;
    Status status;
    std::optional<std::string> error;
  };
  // Two outcomes count as success, WAITING_APPROVAL without a team and IN_A_TEAM with one.
  // IN_A_TEAM without a team is malformed, yet the callback still gets that status along with the
  // error. TEAM_IS_FULL and OK fail without any error text, because the server gave none.
  const Case cases[] = {
      {R"({"success":true,"data":{"status":"WAITING_APPROVAL"}})", true, false, Status::WAITING_APPROVAL, {}},
      {R"({"success":true,"data":{"status":"IN_A_TEAM","team":{"id":"t-9","members_str":[]}}})",
       true,
       true,
       Status::IN_A_TEAM,
       {}},
      {R"({"success":true,"data":{"status":"TEAM_IS_FULL"}})", false, false, Status::TEAM_IS_FULL, {}},
      {R"({"success":true,"data":{"status":"OK"}})", false, false, Status::OK, {}},
      {R"({"success":false,"err":"kicked","data":{"status":"KICKED_BEFORE"}})", false, false, Status::KICKED_BEFORE,
       "kicked"},
      {R"({"success":false,"err":"low","data":{"status":"LEVEL_CONDITION_FAILED"}})", false, false,
       Status::LEVEL_CONDITION_FAILED, "low"},
      {R"({"success":true,"data":{"status":"IN_A_TEAM"}})", false, false, Status::IN_A_TEAM,
       "malformed answer: team is missing"},
  };
  for (const auto& c : cases) {
    server.answer("/v2/team/join", c.answer);
    // These locals are captured by reference, so the task must be finished before the end of the
    // loop body; that is why a failed wait ends the test.
    int calls = 0;
    bool success = false;
    bool team = false;
    Status status = Status::OK;
    std::optional<std::string> error;
    start_task(m.backend_teams_join_co(
        "t-9", [&](bool s, std::optional<std::string> e, std::optional<TeamDefinition::TeamData> t, Status st) {
          ++calls;
          success = s;
          error = std::move(e);
          team = t.has_value();
          status = st;
        }));
    ASSERT_TRUE(run_all()) << c.answer;
    // The count is needed for the plain OK row, where the expected values equal the initial ones
    // and the other checks would pass with no callback at all.
    EXPECT_EQ(calls, 1) << c.answer;
    EXPECT_EQ(success, c.success) << c.answer;
    EXPECT_EQ(team, c.team) << c.answer;
    EXPECT_EQ(status, c.status) << c.answer;
    EXPECT_EQ(error, c.error) << c.answer;
  }
}

// Messages with the id "dummy" are local echoes and have no place in the server's numbering. The
// start id is therefore the last cached id that is not an echo, or "0-0" if there is none.
TEST_F(EndpointTest, MessageFetchStartsAfterTheLastServerMessage) {
  Main& m = start();
  struct Case {
    const char* name;
    // None stands for no chat loaded at all, as opposed to a loaded chat without messages; both
    // start from "0-0".
    std::optional<Value> cached;
    const char* after;
  };
  const Case cases[] = {
      {"no chat", std::nullopt, "0-0"},
      {"empty chat", Value::array(), "0-0"},
      {"only echoes", Value::parse(R"([{"id":"dummy"},{"id":"dummy"}])"), "0-0"},
      {"echo last", Value::parse(R"([{"id":"5-1"},{"id":"5-2"},{"id":"dummy"}])"), "5-2"},
      {"echo between", Value::parse(R"([{"id":"5-1"},{"id":"dummy"},{"id":"5-3"}])"), "5-3"},
  };
  for (const auto& c : cases) {
    // Cleared first, otherwise the row without a chat would see the messages of an earlier one.
    m.tv_ns.messages_data.reset();
    if (c.cached) m.tv_ns.messages_data = TeamDefinition::TeamMessagesData{*c.cached};
    // For 5-1, 5-2, dummy the search passes over the trailing echo and gives 5-2. For 5-1, dummy,
    // 5-3 the echo in the middle plays no part and the result is 5-3.
    EXPECT_EQ(m.backend_teams_after_message_id(), c.after) << c.name;
  }
  m.tv_ns.messages_data = TeamDefinition::TeamMessagesData{Value::parse(R"([{"id":"5-1"},{"id":"dummy"}])")};
  server.answer("/v2/team/get_messages", R"({"success":true,"data":{"status":"OK","data":[{"id":"5-2"}]}})");
  std::optional<TeamDefinition::TeamMessagesData> got;
  start_task(m.backend_teams_get_messages_co(
      [&](bool, std::optional<std::string>, TeamDefinition::TeamMessagesData messages) { got = std::move(messages); }));
  ASSERT_TRUE(run_all());
  // Ties the helper to the request: the cached chat ends in an echo, so the id sent is 5-1.
  EXPECT_EQ(Value::parse(server.requests().back().body)["after_message_id"], "5-1");
  ASSERT_TRUE(got);
  // The callback gets just the newly fetched rows; the cached 5-1 is not merged in.
  EXPECT_EQ(got->data, Value::parse(R"([{"id":"5-2"}])"));
}

TEST_F(EndpointTest, ListFetchesCallOnlyOnSuccess) {
  Main& m = start();
  struct Case {
    const char* answer;
    // Whether the callbacks run at all. These fetches stay silent on failure, so a caller waiting
    // for an answer cannot rely on the callback to learn of one.
    bool called;
  };
  // The last two rows claim success, but one has no list and the other has an object in its place;
  // both are treated as failures and give no call.
  const Case cases[] = {
      {R"({"success":true,"data":{"status":"OK","data":[{"id":"r-1"},{"id":"r-2"}]}})", true},
      {R"({"success":false,"err":"no","data":{"status":"NO_TEAM"}})", false},
      {R"({"success":true,"data":{"status":"OK"}})", false},
      {R"({"success":true,"data":{"status":"OK","data":{"id":"r-1"}}})", false},
  };
  for (const auto& c : cases) {
    server.answer("/v2/team/get_join_requests", c.answer);
    server.answer("/v2/team/get_help_requests", c.answer);
    server.answer("/v2/team/get_self_join_requests", c.answer);
    int calls = 0;
    Value rows;
    start_task(m.backend_teams_get_join_requests_co(
        [&](bool, std::optional<std::string>, TeamDefinition::TeamJoinRequestData r) {
          ++calls;
          rows = r.data;
        }));
    // Can be started while the join request fetch is still running, because the self join request
    // fetch bypasses the check for an operation in progress.
    start_task(m.backend_teams_get_self_join_requests_co(
        [&](bool, std::optional<std::string>, TeamDefinition::TeamSelfJoinRequestData r) {
          ++calls;
          rows = r.data;
        }));
    ASSERT_TRUE(run_all()) << c.answer;
    // Waits for the first two to finish because the help request fetch does not bypass that check.
    // Started together with the join request fetch, it would be refused and the count would stay
    // at 2.
    start_task(
        m.backend_teams_get_help_requests_co([&](bool, std::optional<std::string>, TeamDefinition::TeamHelpData r) {
          ++calls;
          rows = r.data;
        }));
    ASSERT_TRUE(run_all()) << c.answer;
    // One counter serves three fetches, so a single one that calls on failure, or does not call on
    // success, changes the sum.
    EXPECT_EQ(calls, c.called ? 3 : 0) << c.answer;
    if (c.called) {
      EXPECT_EQ(rows.size(), 2u) << c.answer;
    }
  }
}

TEST_F(EndpointTest, SmallTeamAnswers) {
  Main& m = start();
  using Status = MainBackend::BackendHttpStatus;

  // Life inbox: NO_TEAM fails like any failure.
  struct Inbox {
    const char* answer;
    // None means the fetch is expected to fail, so this field also gives the expected success
    // flag.
    std::optional<std::vector<std::string>> gifts;
  };
  // The second row has success true and a readable list, but NO_TEAM still discards it. In the
  // third, the number 7 among the names spoils the whole list instead of being skipped.
  const Inbox inboxes[] = {
      {R"({"success":true,"data":{"status":"OK","data":["Ann","Bo"]}})", std::vector<std::string>{"Ann", "Bo"}},
      {R"({"success":true,"data":{"status":"NO_TEAM","data":["Ann"]}})", std::nullopt},
      {R"({"success":true,"data":{"status":"OK","data":["Ann",7]}})", std::nullopt},
      {R"({"success":false,"err":"x"})", std::nullopt},
  };
  for (const auto& c : inboxes) {
    server.answer("/v2/team/get_life_inbox", c.answer);
    int calls = 0;
    bool success = true;
    std::optional<std::vector<std::string>> gifts;
    start_task(m.backend_teams_get_life_inbox_co(
        [&](bool s, std::optional<std::string> e, std::optional<std::vector<std::string>> g) {
          ++calls;
          success = s;
          // Holds for the failing rows too: this callback reports failure through the flag and
          // leaves the error empty, even when the answer has an err text.
          EXPECT_FALSE(e);
          gifts = std::move(g);
        }));
    ASSERT_TRUE(run_all()) << c.answer;
    EXPECT_EQ(calls, 1) << c.answer;
    EXPECT_EQ(success, c.gifts.has_value()) << c.answer;
    EXPECT_EQ(gifts, c.gifts) << c.answer;
  }

  // Change times: missing numbers read as 0; an unsuccessful answer still carries them.
  struct Times {
    const char* answer;
    bool success;
    Data::TeamDataChangeTimes times;
    Status status;
  };
  // In the second row help_requests 3 is delivered despite the failure, with the absent numbers as
  // 0. In the third, the text in team makes the answer malformed, so the valid messages 9 is
  // dropped as well and a zeroed struct arrives, with status OK.
  const Times times[] = {
      {R"({"success":true,"data":{"status":"OK","team":5,"messages":9,"name_change_count":1}})",
       true,
       {.team = 5, .messages = 9, .name_change_count = 1},
       Status::OK},
      {R"({"success":false,"err":"no","data":{"status":"NO_TEAM","help_requests":3}})",
       false,
       {.help_requests = 3},
       Status::NO_TEAM},
      {R"({"success":true,"data":{"status":"OK","team":"five","messages":9}})", false, {}, Status::OK},
  };
  for (const auto& c : times) {
    server.answer("/v2/team/get_data_change_times", c.answer);
    // The three start values are ones no row expects: the opposite flag, a team time of -1 and
    // HTTP_ERROR. A callback that does not run therefore fails the row.
    bool success = !c.success;
    Data::TeamDataChangeTimes got{.team = -1};
    Status status = Status::HTTP_ERROR;
    start_task(m.backend_teams_get_data_change_times([&](bool s, Data::TeamDataChangeTimes t, Status st) {
      success = s;
      got = t;
      status = st;
    }));
    ASSERT_TRUE(run_all()) << c.answer;
    EXPECT_EQ(success, c.success) << c.answer;
    // Comparing the JSON forms covers the serialized fields in one step, including those a row
    // leaves at 0.
    EXPECT_EQ(Json::to_json(got), Json::to_json(c.times)) << c.answer;
    EXPECT_EQ(status, c.status) << c.answer;
  }

  // Request help: the time is saved, the wait passed on; a failure gives 0.
  server.answer("/v2/team/request_help",
                R"({"success":true,"data":{"status":"OK","time_to_new_help_request_in_secs":3600}})");
  int seconds = -1;
  start_task(m.backend_teams_request_help_co([&](bool s, Status, int32_t secs) {
    EXPECT_TRUE(s);
    seconds = secs;
  }));
  ASSERT_TRUE(run_all());
  EXPECT_EQ(seconds, 3600);
  // The stored time is taken from the clock during the operation, so a difference of up to 5 is
  // allowed for the time the test needs to get here.
  EXPECT_NEAR(m.ds.data->team.last_request_help_ut, Util::time_unix(), 5);
  server.answer("/v2/team/request_help", R"({"success":false,"err":"soon","data":{"status":"ALREADY_REQUESTED"}})");
  Status refused = Status::OK;
  start_task(m.backend_teams_request_help_co([&](bool s, Status st, int32_t secs) {
    EXPECT_FALSE(s);
    // A refused request hands on 0 as the wait, although the player may well have to wait; the
    // status is what tells the caller why.
    EXPECT_EQ(secs, 0);
    refused = st;
  }));
  ASSERT_TRUE(run_all());
  EXPECT_EQ(refused, Status::ALREADY_REQUESTED);

  // Change name: the count and the name are kept.
  server.answer("/v2/team/change_name", R"({"success":true,"data":{"status":"OK","name_change_count":2}})");
  bool renamed = false;
  start_task(m.backend_teams_change_name_co("Ann", [&](bool s, Status) { renamed = s; }));
  ASSERT_TRUE(run_all());
  EXPECT_TRUE(renamed);
  // The count comes from the answer, 2 here, and is not counted up locally. The name comes from
  // the argument, since the answer does not contain it.
  EXPECT_EQ(m.tv_ns.change_times_remote.name_change_count, 2);
  EXPECT_EQ(m.ds.data->settings.name, "Ann");

  // Search and random list: rows on success, (false, none, none) otherwise.
  server.answer("/v2/team/search", R"({"success":true,"data":{"status":"OK","data":[{"id":"t-1","name":"Tea"}]}})");
  std::optional<TeamDefinition::TeamSearchResultData> found;
  start_task(m.backend_teams_search("Tea", [&](bool, std::optional<std::string>,
                                               std::optional<TeamDefinition::TeamSearchResultData> r) { found = r; }));
  ASSERT_TRUE(run_all());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->data[0]["name"], "Tea");
  // The random list is served by the same path as the search, so this replaces the earlier answer
  // and the next request fails.
  server.answer("/v2/team/search", R"({"success":false,"err":"x"})");
  bool random_ok = true;
  start_task(m.backend_teams_get_random(
      [&](bool s, std::optional<std::string>, std::optional<TeamDefinition::TeamSearchResultData> r) {
        // Turns true if either success or rows are reported. Because it also starts as true, the
        // check below needs a callback that ran and delivered neither.
        random_ok = s || r.has_value();
      }));
  ASSERT_TRUE(run_all());
  EXPECT_FALSE(random_ok);
}

TEST_F(EndpointTest, CreateAndUpdateReportTheTeamId) {
  Main& m = start();
  TeamDefinition::TeamData team;
  // The id an update falls back on when the answer names no team.
  team.id = "t-own";
  struct Case {
    bool edit;
    const char* answer;
    bool success;
    std::optional<std::string> team_id;
  };
  // Create takes the id from the answer, giving t-new; update has no team in its answer and
  // reports t-own from the argument. A numeric id is malformed and fails the operation, and a
  // failed operation reports no id even though the team passed in has one.
  const Case cases[] = {
      {false, R"({"success":true,"data":{"status":"OK","team":{"id":"t-new"}}})", true, "t-new"},
      {true, R"({"success":true,"data":{"status":"OK"}})", true, "t-own"},
      {false, R"({"success":true,"data":{"status":"OK","team":{"id":12}}})", false, std::nullopt},
      {false, R"({"success":false,"err":"taken","data":{"status":"OK"}})", false, std::nullopt},
  };
  for (const auto& c : cases) {
    server.answer(c.edit ? "/v2/team/update" : "/v2/team/create", c.answer);
    const auto result = op(m.backend_teams_create_or_update_co(c.edit, team));
    ASSERT_TRUE(run_until([&] { return op_done(); })) << c.answer;
    EXPECT_EQ(result->success, c.success) << c.answer;
    const auto* record = dynamic_cast<const MainBackend::BackendTeamResponseData*>(result->data.get());
    ASSERT_TRUE(record) << c.answer;
    EXPECT_EQ(record->team_id, c.team_id) << c.answer;
    // The record for create and update carries the id alone; its data stays empty on success as
    // well, so callers must not read the team from it.
    EXPECT_FALSE(record->data) << c.answer;
  }
}

TEST_F(EndpointTest, TransportFailuresGiveTheFailurePaths) {
  Main& m = start(server.drop_endpoint());
  // Shortens the usual 2 seconds, which limits how long an unanswered request can hold up the
  // test.
  m.bv_ns.timeout_override_seconds = 0.5;
  using Status = MainBackend::BackendHttpStatus;
  // Filled with 9s so the failure path has to overwrite them: the callback must get a default
  // struct, not old or untouched numbers.
  Data::TeamDataChangeTimes times{.team = 9, .messages = 9};
  Status status = Status::OK;
  bool success = true;
  start_task(m.backend_teams_get_data_change_times([&](bool s, Data::TeamDataChangeTimes t, Status st) {
    success = s;
    times = t;
    status = st;
  }));
  int list_calls = 0;
  start_task(m.backend_teams_get_self_join_requests_co(
      [&](bool, std::optional<std::string>, TeamDefinition::TeamSelfJoinRequestData) { ++list_calls; }));
  bool gift_called = false;
  // Three operations run at once here without a refusal, because the first two bypass the check
  // for an operation in progress and the gift fetch is the single limited one.
  start_task(m.backend_daily_gift_get_co([&](bool s, std::optional<std::string> e, bool reward, Status st) {
    gift_called = true;
    EXPECT_FALSE(s);
    EXPECT_TRUE(e);
    EXPECT_FALSE(reward);
    EXPECT_EQ(st, Status::HTTP_ERROR);
  }));
  ASSERT_TRUE(run_all());
  EXPECT_FALSE(success);
  EXPECT_EQ(Json::to_json(times), Json::to_json(Data::TeamDataChangeTimes{}));
  EXPECT_EQ(status, Status::HTTP_ERROR);
  // Silence is the expected result for the list fetch, while the other two operations report the
  // same transport failure through their callbacks.
  EXPECT_EQ(list_calls, 0);
  // Shows that the expectations inside the gift callback were reached, since they check nothing if
  // it is not called.
  EXPECT_TRUE(gift_called);
}

}  // namespace
}  // namespace Tovu
