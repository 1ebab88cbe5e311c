/*
 * Drives the network operations of Main against a fake HTTP server and checks the bytes sent, the
 * result handed to the callback, the save in memory and on disk, and the popups, reloads and log
 * lines that follow. The usual path is: start() gives a Main, the server is given an answer, op()
 * starts a coroutine and returns a shared result record, and run_until() steps frames until a
 * condition holds. Server, shell and log are then inspected. Table tests run several cases against
 * one server and shell, so their loops compare counts with a value taken beforehand or clear the
 * shell's lists first. Answers are scripted before the frames that would fetch them.
 */
#include "net/main_backend.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/util_time.h"
#include "engine/core/log.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {
namespace {

using namespace std::chrono_literals;
using Script = ::Test::FakeGameServer::Script;
using Mode = ::Test::FakeGameServer::Mode;
using Provider = SocialLoginData::Provider;

// Returns the keys in iteration order, so comparing the result with a list also pins the order of
// the fields. ENVELOPE is not alphabetical, so such a comparison can hold only while Value keeps
// keys in the order they were parsed.
std::vector<std::string> keys_of(const Value& object) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : object.items()) keys.push_back(k);
  return keys;
}

// The fields expected at the front of each request body, in this order. A deletion sends exactly
// these nine; sync and link append their own after them. A field added to the envelope has to be
// added here at the same position.
const std::vector<std::string> ENVELOPE = {"client_id",   "device_id",       "app_bundle_id",
                                           "app_version", "build_number",    "level_index",
                                           "time_unix",   "time_local_unix", "device_platform"};

// Takes the first list by value, so extending it leaves ENVELOPE untouched and calls can be
// nested.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An operation body without any waiting or network traffic, used to see whether the runner ran it.
// Tests that expect false rely on the coroutine not running when it is merely created. The flag is
// held by reference, so it must outlive the task.
engine::Task flag_body(bool& started) {
  started = true;
  co_return;
}

// ---- Request shape ----

TEST_F(BackendTest, RequestShapeOfEachOperation) {
  Main& m = start();
  // A value set just for this test, so that level_index in the body must have come from the level
  // progress in the save.
  m.ds.data->level_progress.front().index = 12;
  server.answer("/v2/sync", R"({"success":true})");
  server.answer("/v2/link", R"({"success":true,"data":{"status":"OK"}})");
  // A refusal lets the deletion end without its success popup, which would wait for a
  // confirmation, and keeps the client_id that is checked after the loop.
  server.answer("/v2/delete_account", R"({"success":false,"err":"not now"})");
  const std::string save_before = m.ds.serialize();

  struct Case {
    const char* name;
    // A factory, so that each coroutine is created only when its turn in the loop comes and sees
    // the state of that moment.
    std::function<engine::Task()> body;
    const char* path;
    std::vector<std::string> keys;
  };
  const std::vector<std::string> payload = {"clientdata", "clientdata_version", "clientdata_format_version"};
  const Case cases[] = {
      {"sync", [&] { return m.backend_sync(); }, "/v2/sync", plus(ENVELOPE, payload)},
      {"link", [&] { return m.backend_link_co(Provider::fb, std::string("fb-7")); }, "/v2/link",
       plus(plus(ENVELOPE, payload), {"linked_type", "linked_id", "linked_token", "linked_auth_data"})},
      {"delete_account", [&] { return m.backend_delete_account(); }, "/v2/delete_account", ENVELOPE},
  };
  for (const auto& c : cases) {
    const size_t before = server.request_count();
    m.input_disable_all();  // the deletion gives back one enable
    op(c.body());
    ASSERT_TRUE(run_until([&] { return op_done(); })) << c.name;
    // Exactly one more request per operation; this also guarantees that requests().back() belongs
    // to the current case.
    ASSERT_EQ(server.request_count(), before + 1) << c.name;
    const auto r = server.requests().back();
    EXPECT_EQ(r.method, "POST") << c.name;
    EXPECT_EQ(r.path, c.path) << c.name;
    EXPECT_EQ(r.header("Content-Type"), "application/json") << c.name;
    // With an Expect header the client would hold the body back until the server sends an interim
    // answer.
    EXPECT_FALSE(r.has_header("Expect")) << c.name;
    const Value body = Value::parse(r.body);
    EXPECT_EQ(keys_of(body), c.keys) << c.name;
    EXPECT_EQ(body["client_id"], "client-42");
    EXPECT_EQ(body["device_id"], "device-0001");
    EXPECT_EQ(body["app_bundle_id"], "com.tovu.quenbarrow");
    EXPECT_EQ(body["app_version"], "1.24.0");
    EXPECT_EQ(body["build_number"], 417);
    EXPECT_EQ(body["level_index"], 12);
    EXPECT_EQ(body["device_platform"], 3);
    // The clock moves on between building the request and this check, hence a tolerance of five
    // seconds instead of equality.
    EXPECT_NEAR(body["time_unix"].get<double>(), static_cast<double>(Util::time_unix()), 5);
    // The key lists compared above already decide which operations carry these fields, so skipping
    // this block cannot hide an absent one.
    if (body.contains("clientdata")) {
      // The save travels as JSON text that is gzipped and then base64 encoded; undoing both gives
      // the document to inspect.
      const Value sent = Value::parse(Util::text_from_gzipped_data_as_base64(body["clientdata"].get<std::string>()));
      // The part of the save that belongs to the device must not be uploaded. Either form counts
      // as not sent: no key at all, or a null.
      EXPECT_TRUE(!sent.contains("client_only_data") || sent["client_only_data"].is_null());
      EXPECT_EQ(sent["data_version"], 0);
      EXPECT_EQ(body["clientdata_version"], m.ds.data->data_version);
      EXPECT_EQ(body["clientdata_format_version"], 11);
    }
    if (body.contains("linked_type")) {
      EXPECT_EQ(body["linked_type"], "fb");
      EXPECT_EQ(body["linked_id"], "fb-7");
      // The id was passed in instead of coming from a sign-in, so there is no token or auth data.
      // Both keys are still sent, as null, which the key list above requires.
      EXPECT_TRUE(body["linked_token"].is_null());
      EXPECT_TRUE(body["linked_auth_data"].is_null());
    }
  }
  EXPECT_EQ(m.ds.data->account.client_id, "client-42");
}

TEST_F(BackendTest, SyncOverTlsWithTheTestAuthority) {
  // The certificate has to name the address the client connects to; for a numeric host that is an
  // IP entry and not a DNS name.
  const auto certs = ::Test::TestCertificates::make("IP:127.0.0.1");
  ::Test::FakeGameServer tls(certs);
  Main& m = start(tls.endpoint());
  // Must be set before the first request: the authority was generated for this test, so the client
  // can only verify the server's certificate if it is given this one.
  m.bv_ns.ca_pem = certs.ca_pem;
  tls.answer("/v2/sync", R"({"success":true,"data":{"status":"OK","data_version":3}})");
  const auto result = op(m.backend_sync());
  ASSERT_TRUE(run_until([&] { return op_done(); }));
  EXPECT_TRUE(result->success);
  EXPECT_EQ(m.ds.data->data_version, 3);
  EXPECT_EQ(tls.request_count(), 1u);
}

// ---- Faults: transport, HTTP, malformed answers ----

TEST_F(BackendTest, FaultsReportHttpErrorAndLeaveTheSaveFileAlone) {
  Main& m = start();
  // Short enough to keep the time-out cases quick; the delayed answer below takes 1500 ms and so
  // overruns it.
  m.bv_ns.timeout_override_seconds = 0.6;
  // Well-formed JSON that reports success, so only its size can get it refused. The x characters
  // alone reach the limit and the JSON around them goes past it.
  const std::string huge = R"({"success":true,"err":")" + std::string(MainBackend::MAX_ANSWER_BYTES, 'x') + "\"}";
  auto answer = [](int status, std::string body) {
    Script s;
    s.status = status;
    s.body = std::move(body);
    return s;
  };
  auto mode = [](Mode mode, std::chrono::milliseconds delay = 0ms) {
    Script s;
    s.mode = mode;
    s.delay = delay;
    // A perfectly good answer: if a faulty transfer were applied after all, data_version would
    // become 9 and the check for 0 would catch it.
    s.body = R"({"success":true,"data":{"status":"OK","data_version":9}})";
    return s;
  };
  struct Case {
    const char* name;
    Script script;
    bool success;
    Status status;
    const char* error;  // contained in the callback's error
  };
  // Apart from the last two rows, each case must end as HTTP_ERROR, also where the HTTP status is
  // 200 but the JSON has the wrong shape. The 500 row carries a body that reports success, which
  // must not count. 4294967296 is 2^32, one more than 32 bits can hold. In the last row the answer
  // is well formed, so its refusal is no fault: the status stays OK and the error is the server's
  // own text.
  const Case cases[] = {
      {"500 with a JSON body", answer(500, R"({"success":true,"data":{"data_version":9}})"), false, Status::HTTP_ERROR,
       "HTTP 500"},
      {"404", answer(404, "nope"), false, Status::HTTP_ERROR, "HTTP 404"},
      {"time-out", mode(Mode::Answer, 1500ms), false, Status::HTTP_ERROR, "imed out"},
      {"dripped past the time-out", mode(Mode::Drip, 100ms), false, Status::HTTP_ERROR, "imed out"},
      {"truncated", mode(Mode::Truncated), false, Status::HTTP_ERROR, ""},
      {"over 4 MB", answer(200, huge), false, Status::HTTP_ERROR, ""},
      {"garbage", answer(200, "<html>busy</html>"), false, Status::HTTP_ERROR, "malformed answer: not JSON"},
      {"array", answer(200, "[true]"), false, Status::HTTP_ERROR, "malformed answer: not a JSON object"},
      {"success not a flag", answer(200, R"({"success":"yes"})"), false, Status::HTTP_ERROR,
       "malformed answer: success is not a flag"},
      {"no success", answer(200, R"({"data":{}})"), false, Status::HTTP_ERROR, "success is not a flag"},
      {"data not an object", answer(200, R"({"success":true,"data":[1]})"), false, Status::HTTP_ERROR,
       "data is not an object"},
      {"unknown status", answer(200, R"({"success":true,"data":{"status":"ok"}})"), false, Status::HTTP_ERROR,
       "unknown status \"ok\""},
      {"status not a text", answer(200, R"({"success":true,"data":{"status":0}})"), false, Status::HTTP_ERROR,
       "data.status is not a text"},
      {"err not a text", answer(200, R"({"success":false,"err":7})"), false, Status::HTTP_ERROR, "err is not a text"},
      {"data_version not an integer", answer(200, R"({"success":true,"data":{"data_version":"9"}})"), false,
       Status::HTTP_ERROR, "data_version is not a 32-bit integer"},
      {"data_version too large", answer(200, R"({"success":true,"data":{"data_version":4294967296}})"), false,
       Status::HTTP_ERROR, "data_version"},
      {"client_id not a text", answer(200, R"({"success":true,"data":{"client_id":5}})"), false, Status::HTTP_ERROR,
       "client_id is not a text"},
      {"nested too deep", answer(200, R"({"success":true,"x":)" + std::string(100, '[') + std::string(100, ']') + "}"),
       false, Status::HTTP_ERROR, "nested deeper"},
      {"only success", answer(200, R"({"success":true})"), true, Status::OK, nullptr},
      {"unsuccessful", answer(200, R"({"success":false,"err":"busy"})"), false, Status::OK, "busy"},
  };
  for (const auto& c : cases) {
    Script s = c.script;
    // Leading blanks are valid JSON, so the padding only makes the dripped answer longer. Bytes
    // that keep trickling in must not keep the request alive past its time-out.
    if (s.mode == Mode::Drip) s.body = std::string(200, ' ') + s.body;
    server.script("/v2/sync", {s});
    const std::string file_before = save_file();
    // Created anew in each round, so the counts below cover one case only.
    engine::LogCapture log;
    const auto result = op(m.backend_sync());
    ASSERT_TRUE(run_until([&] { return op_done(); }, 0.05, 20000)) << c.name;
    EXPECT_EQ(result->calls, 1) << c.name;
    EXPECT_EQ(result->success, c.success) << c.name;
    EXPECT_EQ(result->status, c.status) << c.name;
    if (c.error) {
      ASSERT_TRUE(result->error) << c.name;
      // Searching for an empty text succeeds at position 0, so those rows only require that some
      // error is present. The leading letter is left off "imed out" so that either capitalisation
      // matches.
      EXPECT_NE(result->error->find(c.error), std::string::npos) << c.name << ": " << *result->error;
      // Only faults must write an error line. A well-formed refusal also has an error text, but is
      // not held to this.
      if (c.status == Status::HTTP_ERROR) {
        EXPECT_EQ(log.count("        [backend] error: "), 1u) << c.name;
      }
    } else {
      EXPECT_FALSE(result->error) << c.name;
    }
    EXPECT_EQ(save_file(), file_before) << c.name;
    // Holds for the successful row too, since its answer carries no data_version.
    EXPECT_EQ(m.ds.data->data_version, 0) << c.name;
    EXPECT_FALSE(m.bv_ns.api_call_in_progress) << c.name;
    // The answer's text never reaches the log.
    EXPECT_FALSE(log.contains("busy</html>")) << c.name;
  }
}

TEST_F(BackendTest, DroppedConnectionIsATransportFailure) {
  Main& m = start(server.drop_endpoint());
  const std::string file_before = save_file();
  const auto result = op(m.backend_sync());
  ASSERT_TRUE(run_until([&] { return op_done(); }));
  EXPECT_FALSE(result->success);
  EXPECT_EQ(result->status, Status::HTTP_ERROR);
  // The wording of a transport error is left open; callers are only promised a text that is not
  // empty.
  EXPECT_TRUE(result->error && !result->error->empty());
  // The server recorded the request, so the connection was lost after sending and the case is not
  // one of failing to connect.
  EXPECT_EQ(server.requests().back().path, "/v2/sync");
  EXPECT_EQ(save_file(), file_before);
}

TEST_F(BackendTest, ServerTextsInTheLogAreCutAndEscaped) {
  Main& m = start();
  // The run of e stands in a string of its own because e is a hex digit: written inside the
  // literal it would be taken as part of the \x01 escape. The text is 5 + 1 + 5 + 1 + 300 = 312
  // characters long.
  const std::string err = "line1\nline2\x01" + std::string(300, 'e');
  server.answer("/v2/sync", Value{{"success", false}, {"err", err}}.dump());
  engine::LogCapture log;
  const auto result = op(m.backend_sync());
  ASSERT_TRUE(run_until([&] { return op_done(); }));
  EXPECT_EQ(result->error, err);  // callers get the text as sent
  // Without this flag the test would pass when no line matches the prefix at all.
  bool found = false;
  for (const auto& line : log.lines()) {
    if (!line.text.starts_with("[backend]             err: ")) continue;
    found = true;
    EXPECT_EQ(line.text.find('\n'), std::string::npos);
    // The doubled backslashes look for the visible characters \n and \x01 in the log, not for the
    // control characters themselves.
    EXPECT_NE(line.text.find("line1\\nline2\\x01"), std::string::npos);
    // The text has 312 characters even before escaping, so a line that was not cut would break
    // this bound.
    EXPECT_LE(line.text.size(), std::string("[backend]             err: ").size() + 210);
  }
  EXPECT_TRUE(found);
}

TEST_F(BackendTest, NoServerConfiguredFailsAtOnceAndIsLoggedOnce) {
  Main& m = start("");
  // Captured outside the loop: both attempts must report the error to their callback, while the
  // log holds the message once for the two together.
  engine::LogCapture log;
  for (int i = 0; i < 2; ++i) {
    const auto result = op(m.backend_sync());
    ASSERT_TRUE(run_until([&] { return op_done(); }));
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->status, Status::HTTP_ERROR);
    EXPECT_EQ(result->error, "no game server configured");
  }
  EXPECT_EQ(log.count("no game server configured"), 1u);
  // The operation fails before a request is built, so neither the HTTP client nor the server sees
  // anything of it.
  EXPECT_FALSE(log.contains("backend request created"));
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_EQ(http->running_count(), 0u);
}

// ---- The runner ----

TEST_F(BackendTest, RunnerNumbersRefusalsAndBypass) {
  Main& m = start();
  Script slow;
  // Keeps the first sync in flight while the other operations below are started beside it.
  slow.delay = 300ms;
  slow.body = R"({"success":true})";
  server.script("/v2/sync", {slow});
  server.answer("/v2/link", R"({"success":true,"data":{"status":"OK"}})");

  // op() carries the operation to its first wait before it returns, which is why the number and
  // the progress flag can be checked without stepping a frame.
  const auto first = op(m.backend_sync());
  EXPECT_EQ(m.bv_ns.request_index, 1);
  EXPECT_TRUE(m.bv_ns.api_call_in_progress);
  // The callback is stored under the index as it was before being raised: the first operation has
  // key 0 while request_index already reads 1.
  ASSERT_EQ(m.bv_ns.cb_for_requests.count(0), 1u);

  // A second limited operation is refused at once: no number, no body, no sign-in.
  bool started = false;
  engine::LogCapture log;
  const auto refused = op(flag_body(started));
  const auto refused_link = op(m.backend_link_co(Provider::google, std::nullopt));
  EXPECT_EQ(refused->calls, 1);
  // A refusal is recognised by success being false with no error text. The status is OK, so the
  // status alone does not tell it from a success.
  EXPECT_FALSE(refused->success);
  EXPECT_FALSE(refused->error);
  EXPECT_EQ(refused->status, Status::OK);
  EXPECT_EQ(refused_link->calls, 1);
  EXPECT_FALSE(started);
  EXPECT_TRUE(shell->logins.empty());
  EXPECT_EQ(log.count("[backend] An operation is already in progress. op cancelled"), 2u);
  EXPECT_EQ(m.bv_ns.request_index, 1);

  // A bypass operation runs beside it and takes the next number.
  const auto beside = op(flag_body(started), true);
  EXPECT_TRUE(started);
  EXPECT_EQ(m.bv_ns.request_index, 2);
  ASSERT_TRUE(run_until([&] { return first->calls == 1; }));
  EXPECT_TRUE(first->success);
  // Waited for separately, because the callback can come while the limit is still held, and the
  // entry in cb_for_requests is checked as gone only once the operation has ended.
  ASSERT_TRUE(run_until([&] { return !m.bv_ns.api_call_in_progress; }));
  EXPECT_EQ(m.bv_ns.cb_for_requests.count(0), 0u);
  EXPECT_EQ(m.bv_ns.cb_for_requests.count(1), 1u);  // a bypass entry stays

  // With no callback an operation still runs to its end.
  eng.scheduler().start(m.backend_op(m.backend_sync(), nullptr, false), &m, "no cb");
  // A null callback makes no difference to the numbering; the operation takes an index like the
  // others.
  EXPECT_EQ(m.bv_ns.request_index, 3);
  ASSERT_TRUE(run_until([&] { return !m.bv_ns.api_call_in_progress; }));
  // The first sync and the one without a callback. The refused link and the two flag bodies sent
  // nothing.
  EXPECT_EQ(server.request_count(), 2u);
}

TEST_F(BackendTest, ConsentGivenLateAdmitsBypassAndTheFirstLimitedOnly) {
  Main& m = start();
  // Without this permission operations are parked before they get a number, whether limited or
  // bypassing.
  m.ds.data->settings.gdpr_permission = false;
  server.answer("/v2/sync", R"({"success":true})");
  bool bypass_started = false;
  bool second_started = false;
  const auto a = op(m.backend_sync());
  const auto b = op(flag_body(second_started));
  const auto c = op(flag_body(bypass_started), true);
  eng.run_frames(120);
  EXPECT_EQ(server.request_count(), 0u);
  // No callback yet, not even a refusal for the second limited operation: who gets the limit is
  // decided only once the permission is there.
  EXPECT_EQ(a->calls + b->calls + c->calls, 0);
  EXPECT_EQ(m.bv_ns.request_index, 0);

  m.ds.data->settings.gdpr_permission = true;
  // One frame settles all three. The sync takes the limit, the second limited operation finds it
  // taken and is refused, and the bypass operation runs.
  eng.step_frame(1.0 / 60);
  EXPECT_TRUE(bypass_started);
  EXPECT_FALSE(second_started);
  EXPECT_EQ(b->calls, 1);
  EXPECT_FALSE(b->success);
  ASSERT_TRUE(run_until([&] { return a->calls == 1; }));
  EXPECT_TRUE(a->success);
  // The sync and the bypass operation took a number each; the refused one took none.
  EXPECT_EQ(m.bv_ns.request_index, 2);
}

// ---- Sync answers ----

// Exposes the fixture's server save to the table's answer makers.
class SyncAnswersTest : public BackendTest {
 public:
  using BackendTest::server_save;
};

TEST_F(SyncAnswersTest, SyncAnswers) {
  struct Case {
    const char* name;
    // Called in the loop after start() and handed the fixture, because some answers embed a save
    // built by server_save.
    std::function<std::string(SyncAnswersTest&)> answer;
    bool success;
    Status status;
    // Checked twice: as the flag the callback sees and as the number of reloads the shell has
    // performed at the end.
    bool reload;
    std::function<void(Main&, const std::string& file_before)> check;
  };
  // A reload is expected when the save is replaced, when the client_id changes, when the server
  // asks for it with OK_RELOAD, and on DELETED. DELETED gives the player a new client_id whether
  // or not the answer reports success.
  const Case cases[] = {
      {"version only",
       [](SyncAnswersTest&) { return std::string(R"({"success":true,"data":{"status":"OK","data_version":7}})"); },
       true, Status::OK, false,
       [](Main& m, const std::string&) {
         EXPECT_EQ(m.ds.data->data_version, 7);
         EXPECT_EQ(m.iv_ns.all_disabled, 0);
       }},
      {"data replaces the save",
       [](SyncAnswersTest& t) {
         return Value{{"success", true},
                      {"data", {{"status", "OK"}, {"data_version", 12}, {"data", t.server_save([](Value& v) {
                                                                           v["currencies"] = {{"Coin", 4321}};
                                                                         })}}}}
             .dump();
       },
       true, Status::OK, true,
       [](Main& m, const std::string&) {
         EXPECT_EQ(m.ds.data->data_version, 12);
         EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), 4321);
         ASSERT_TRUE(m.ds.data->client_only_data);
         // The upload leaves this part out, so it has to be carried over from the device's old
         // save when the server's save takes its place.
         EXPECT_EQ(m.ds.data->client_only_data->account.device_id, "device-0001");
         // Adopting a save leaves one input lock held at the end, whereas the version-only answer
         // above leaves none.
         EXPECT_EQ(m.iv_ns.all_disabled, 1);
       }},
      {"OK_RELOAD", [](SyncAnswersTest&) { return std::string(R"({"success":true,"data":{"status":"OK_RELOAD"}})"); },
       true, Status::OK_RELOAD, true, [](Main&, const std::string&) {}},
      {"client id without data",
       [](SyncAnswersTest&) {
         return std::string(R"({"success":true,"data":{"status":"OK","client_id":"fresh-9","data_version":5}})");
       },
       true, Status::OK, true,
       [](Main& m, const std::string&) {
         EXPECT_EQ(m.ds.data->account.client_id, "fresh-9");
         // The 5 in the answer is not adopted: a new client_id that comes without a save ends at
         // version 0.
         EXPECT_EQ(m.ds.data->data_version, 0);
         EXPECT_EQ(m.ds.data->client_only_data->account.device_id, "device-0001");
       }},
      {"DELETED unsuccessful",
       [](SyncAnswersTest&) { return std::string(R"({"success":false,"err":"gone","data":{"status":"DELETED"}})"); },
       false, Status::DELETED, true,
       [](Main& m, const std::string&) { EXPECT_NE(m.ds.data->account.client_id, "client-42"); }},
      {"DELETED", [](SyncAnswersTest&) { return std::string(R"({"success":true,"data":{"status":"DELETED"}})"); }, true,
       Status::DELETED, true,
       [](Main& m, const std::string&) { EXPECT_NE(m.ds.data->account.client_id, "client-42"); }},
      {"unreadable data",
       [](SyncAnswersTest&) {
         return std::string(R"({"success":true,"data":{"status":"OK","data_version":8,"data":"bm90IGd6aXA="}})");
       },
       true, Status::OK, false,
       [](Main& m, const std::string& before) {
         // Version 8 is not taken over, since it describes a save that could not be read. The
         // callback still gets success and OK, because the exchange itself went through.
         EXPECT_EQ(m.ds.data->data_version, 0);
         EXPECT_EQ(before, before);
       }},
      {"newer format",
       [](SyncAnswersTest& t) {
         // Format 12 is one above the 11 that requests report as clientdata_format_version. This
         // client must not load such a save, so data_version stays 0 as well.
         return Value{
             {"success", true},
             {"data",
              {{"status", "OK"}, {"data_version", 8}, {"data", t.server_save([](Value& v) { v["version"] = 12; })}}}}
             .dump();
       },
       true, Status::OK, false, [](Main& m, const std::string&) { EXPECT_EQ(m.ds.data->data_version, 0); }},
      {"team status", [](SyncAnswersTest&) { return std::string(R"({"success":true,"data":{"status":"NO_TEAM"}})"); },
       true, Status::NO_TEAM, false, [](Main&, const std::string&) {}},
  };
  for (const auto& c : cases) {
    // Needed for each case: several checks expect version 0 or compare with client-42, which
    // earlier rows have changed.
    Main& m = start();
    shell->reloads = 0;
    const std::string file_before = save_file();
    server.answer("/v2/sync", c.answer(*this));
    const auto result = op(m.backend_sync());
    ASSERT_TRUE(run_until([&] { return op_done(); })) << c.name;
    EXPECT_EQ(result->calls, 1) << c.name;
    EXPECT_EQ(result->success, c.success) << c.name;
    EXPECT_EQ(result->status, c.status) << c.name;
    EXPECT_EQ(result->needs_reload_at_callback, c.reload) << c.name;
    EXPECT_EQ(result->reloads_at_callback, 0) << c.name;  // the callback runs before the reload
    EXPECT_EQ(shell->reloads, c.reload ? 1 : 0) << c.name;
    c.check(m, file_before);
    // This condition and the next are exact opposites, so one of the two runs for each case:
    // either nothing was adopted and the file is unchanged, or something was and the file must
    // agree with memory.
    if (!c.reload && m.ds.data->data_version == 0) {
      EXPECT_EQ(save_file(), file_before) << c.name;
    }
    if (c.reload || m.ds.data->data_version != 0) {
      // What is in memory is what the file holds.
      std::string error;
      const auto text = Datastore::read_save_text(dir.path() / "persistent", error);
      ASSERT_TRUE(text) << c.name << error;
      EXPECT_EQ(Value::parse(*text)["data_version"], m.ds.data->data_version) << c.name;
    }
  }
}

// ---- The progress choice ----

TEST_F(BackendTest, ProgressChoiceWaitsForAQuietScreenThenAsksUntilConfirmed) {
  for (const bool pick_server : {false, true}) {
    Main& m = start();
    shell->reloads = 0;
    shell->requests.clear();
    shell->open_popups.clear();
    shell->screen = ScreenID::Puzzle;
    // Kept for the round in which the player stays with the device's own save; the server's save
    // has 777 coins.
    const int32_t coins_before = m.ds.data->get_currency_amount(GameCurrency::Coin);
    const std::string file_before = save_file();
    server.answer(
        "/v2/sync",
        Value{{"success", true},
              {"data", {{"status", "VERSION_CONFLICT"}, {"data_version", 21}, {"data", server_save([](Value& v) {
                                                                                 v["currencies"] = {{"Coin", 777}};
                                                                               })}}}}
            .dump());
    const auto result = op(m.backend_sync());
    engine::LogCapture log;
    // The answer needs frames to arrive, so a capture begun after op() still sees the status line.
    ASSERT_TRUE(run_until([&] { return log.contains("status: VERSION_CONFLICT"); }));
    eng.run_frames(30);
    // On the puzzle screen, then behind a popup, then during a reward presentation: nothing opens.
    EXPECT_TRUE(shell->requests.empty());
    shell->screen = ScreenID::Episode_Main;
    // Two obstacles are set up together. Clearing the popup first then shows that a reward
    // presentation alone is enough to hold the choice back.
    shell->open_popups.push_back({});
    m.grv_ns.in_progress = true;
    eng.run_frames(30);
    shell->open_popups.clear();
    eng.run_frames(30);
    EXPECT_TRUE(shell->requests.empty());
    m.grv_ns.in_progress = false;
    eng.run_frames(2);
    ASSERT_EQ(shell->requests.size(), 1u);
    EXPECT_EQ(shell->requests[0].popup, PopupID::Save_Progress_Selection);
    ASSERT_TRUE(shell->requests[0].server_data);
    EXPECT_EQ(shell->requests[0].server_data->get_currency_amount(GameCurrency::Coin), 777);
    // The operation keeps the limit for as long as the player is choosing, so no other limited
    // operation can start in between.
    EXPECT_TRUE(m.bv_ns.api_call_in_progress);

    // A first pick, declined: back to the selection with nothing chosen.
    shell->selected_data = shell->requests[0].server_data;
    eng.run_frames(2);
    // The confirmation lies on top of the selection, which stays open underneath.
    ASSERT_EQ(shell->open_popups.size(), 2u);
    const auto confirm = shell->open_popups.back().generic;
    EXPECT_EQ(confirm.pgt, PopupGenericType::Custom_OkCancel);
    EXPECT_EQ(confirm.custom_header, "Are you sure?");
    EXPECT_EQ(confirm.custom_ok_button_name, "Confirm");
    EXPECT_EQ(confirm.custom_cancel_button_name, "Cancel");
    confirm.decline_func();
    eng.run_frames(2);
    EXPECT_EQ(shell->open_popups.size(), 1u);
    EXPECT_EQ(shell->open_popups.back().popup, PopupID::Save_Progress_Selection);
    // The declined pick has to be cleared; the flow watches this value, and a leftover pick would
    // ask for confirmation again at once.
    EXPECT_FALSE(shell->selected_data);
    EXPECT_EQ(result->calls, 0);
    EXPECT_EQ(save_file(), file_before);

    // The second pick, confirmed.
    shell->selected_data = pick_server ? shell->requests[0].server_data : m.ds.data;
    eng.run_frames(2);
    // The selection and two confirmations. After the declined one the selection is still open, so
    // it is not requested a second time.
    ASSERT_EQ(shell->requests.size(), 3u);
    shell->open_popups.back().generic.confirm_func();
    ASSERT_TRUE(run_until([&] { return op_done(); }));
    EXPECT_EQ(result->calls, 1);
    EXPECT_TRUE(result->success);
    EXPECT_EQ(result->status, Status::VERSION_CONFLICT);
    EXPECT_EQ(shell->reloads, 1);
    // Either pick ends at 21: keeping the device's progress still takes over the server's version
    // number.
    EXPECT_EQ(m.ds.data->data_version, 21);
    EXPECT_EQ(m.ds.data->client_only_data->account.device_id, "device-0001");
    if (pick_server) {
      EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), 777);
    } else {
      EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), coins_before);
    }
  }
}

TEST_F(BackendTest, ProgressChoiceWithAnUnreadableServerSaveEndsWithoutPopupOrCallback) {
  Main& m = start();
  // A screen on which the choice could open, so the absence of a popup is due to the save and not
  // to waiting.
  shell->screen = ScreenID::Episode_Main;
  server.answer("/v2/sync", R"({"success":true,"data":{"status":"VERSION_CONFLICT","data_version":3,"data":"!!"}})");
  const std::string file_before = save_file();
  const auto result = op(m.backend_sync());
  ASSERT_TRUE(run_until([&] { return op_done(); }));
  // The operation ends and gives the limit back, yet its callback does not run. A caller must not
  // depend on the callback for clean-up here.
  EXPECT_EQ(result->calls, 0);
  EXPECT_TRUE(shell->requests.empty());
  EXPECT_FALSE(m.bv_ns.api_call_in_progress);
  EXPECT_EQ(save_file(), file_before);
}

// ---- The forced update ----

TEST_F(BackendTest, ForcedUpdateHoldsTheLimitWhileItsPopupIsOpen) {
  Main& m = start();
  server.answer("/v2/sync", R"({"success":true,"data":{"status":"NEEDS_CLIENT_UPDATE"}})");
  engine::LogCapture log;
  const auto result = op(m.backend_sync());
  ASSERT_TRUE(run_until([&] { return log.contains("status: NEEDS_CLIENT_UPDATE"); }));
  eng.run_frames(30);
  EXPECT_TRUE(shell->requests.empty());  // no screen yet
  shell->screen = ScreenID::Episode_Main;
  ASSERT_TRUE(run_until([&] { return !shell->requests.empty(); }));
  EXPECT_EQ(shell->requests[0].popup, PopupID::Update);
  EXPECT_TRUE(shell->requests[0].update.is_forced);
  EXPECT_EQ(shell->requests[0].update.reset_name, "Reset_B_DataVersionMismatch");
  bool started = false;
  const auto other = op(flag_body(started));
  EXPECT_FALSE(started);
  // The other operation is refused while the popup is open, and its callback runs at once with
  // that refusal.
  EXPECT_EQ(other->calls, 1);
  eng.run_frames(30);
  // The operation is still waiting for its popup, so its own callback must not have come yet.
  EXPECT_EQ(result->calls, 0);
  shell->popup_close_top();
  ASSERT_TRUE(run_until([&] { return result->calls == 1 && !m.bv_ns.api_call_in_progress; }));
  EXPECT_EQ(result->calls, 1);
  EXPECT_TRUE(result->success);
  EXPECT_EQ(result->status, Status::NEEDS_CLIENT_UPDATE);
  EXPECT_FALSE(m.bv_ns.api_call_in_progress);
}

// ---- Account link ----

SocialLoginData::LoginRecord google_record() {
  SocialLoginData::LoginRecord r;
  r.provider = Provider::google;
  r.uid = "g-1";
  r.token = "SECRET-USER-TOKEN";
  r.fields = {{"uid", "g-1"},
              {"access_token", "SECRET-ACCESS"},
              {"server_auth_code", "code"},
              {"user_token", "SECRET-USER-TOKEN"}};
  return r;
}

TEST_F(BackendTest, LinkWithClientSwitchedAdoptsTheServerSaveAndSignsOutTheOthers) {
  Main& m = start();
  shell->login_script = [](Provider, SocialLoginData::LoginCallback cb) { cb(true, false, google_record()); };
  server.answer("/v2/link", Value{{"success", true},
                                  {"data",
                                   {{"status", "CLIENT_SWITCHED"},
                                    {"data_version", 4},
                                    {"client_id", "other-player"},
                                    {"data", server_save([](Value& v) {
                                       v["currencies"] = {{"Coin", 55}};
                                     })}}}}
                                .dump());
  engine::LogCapture log;
  const auto result = op(m.backend_link_co(Provider::google, std::nullopt));
  ASSERT_TRUE(run_until([&] { return op_done(); }));
  EXPECT_TRUE(result->success);
  // The server said CLIENT_SWITCHED, but the link reports OK: callers learn of the switch from the
  // pending reload.
  EXPECT_EQ(result->status, Status::OK);
  EXPECT_TRUE(result->needs_reload_at_callback);
  EXPECT_EQ(shell->reloads, 1);
  EXPECT_EQ(m.ds.data->account.client_id, "other-player");
  EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), 55);
  // The uid comes from the sign-in and is written into the adopted save, as the server's save does
  // not carry the device's part.
  EXPECT_EQ(m.ds.data->client_only_data->account.google_uid, "g-1");
  EXPECT_FALSE(m.ds.data->client_only_data->account.google_uid_sent);
  // The providers other than the one just linked are signed out, in this order.
  EXPECT_EQ(shell->logouts, (std::vector<Provider>{Provider::apple, Provider::fb}));
  EXPECT_TRUE(shell->requests.empty());  // no success notice before a reload
  EXPECT_EQ(m.accounts_linked, std::vector<Provider>{Provider::google});
  const Value body = Value::parse(server.requests().back().body);
  EXPECT_EQ(body["linked_type"], "google");
  EXPECT_EQ(body["linked_id"], "g-1");
  EXPECT_EQ(body["linked_token"], "SECRET-USER-TOKEN");
  // The auth data is JSON text inside a JSON string, hence a second parse before the comparison.
  EXPECT_EQ(Value::parse(body["linked_auth_data"].get<std::string>()), google_record().fields);
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
  // Neither the save file nor the in-memory save keeps the tokens.
  std::string error;
  EXPECT_EQ(Datastore::read_save_text(dir.path() / "persistent", error)->find("SECRET"), std::string::npos);
}

TEST_F(BackendTest, LinkOutcomesAndTheirNotices) {
  struct Case {
    const char* name;
    Provider provider;
    std::function<void(Provider, SocialLoginData::LoginCallback)> login;  // none: the desktop's
    // Null where the sign-in fails or is cancelled, which ends the operation before any request is
    // made.
    const char* answer;
    bool success;
    bool cancelled;
    PopupSubID notice;
    size_t requests;
  };
  const Case cases[] = {
      {"cancelled sign-in", Provider::google,
       [](Provider, SocialLoginData::LoginCallback cb) { cb(false, true, std::nullopt); }, nullptr, false, true,
       PopupSubID::Connection_GoogleCanceled, 0},
      {"desktop sign-in", Provider::fb, nullptr, nullptr, false, false, PopupSubID::Connection_FacebookFailed, 0},
      {"linked", Provider::google,
       [](Provider, SocialLoginData::LoginCallback cb) { cb(true, false, google_record()); },
       R"({"success":true,"data":{"status":"OK"}})", true, false, PopupSubID::Connection_GoogleSuccess, 1},
      {"refused by the server", Provider::apple,
       [](Provider, SocialLoginData::LoginCallback cb) {
         auto r = google_record();
         r.provider = Provider::apple;
         cb(true, false, r);
       },
       R"({"success":false,"err":"taken"})", false, false, PopupSubID::Connection_AppleFailed, 1},
      {"unexpected status", Provider::google,
       [](Provider, SocialLoginData::LoginCallback cb) { cb(true, false, google_record()); },
       R"({"success":true,"data":{"status":"VERSION_CONFLICT"}})", false, false, PopupSubID::Connection_GoogleFailed,
       1},
  };
  for (const auto& c : cases) {
    Main& m = start();
    shell->requests.clear();
    shell->open_popups.clear();
    shell->login_script = c.login;
    const size_t before = server.request_count();
    if (c.answer) server.answer("/v2/link", c.answer);
    const std::string file_before = save_file();
    const auto result = op(m.backend_link_co(c.provider, std::nullopt));
    ASSERT_TRUE(run_until([&] { return op_done(); })) << c.name;
    EXPECT_EQ(result->calls, 1) << c.name;
    EXPECT_EQ(result->success, c.success) << c.name;
    // OK in each row, also when the server answered VERSION_CONFLICT. Success and the cancelled
    // flag tell the outcomes apart, not the status.
    EXPECT_EQ(result->status, Status::OK) << c.name;
    // The record holds the data through a base type. Link data must be there after failures too,
    // since it carries the cancelled flag.
    auto* link = dynamic_cast<MainBackend::BackendLinkResponseData*>(result->data.get());
    ASSERT_TRUE(link) << c.name;
    EXPECT_EQ(link->cancelled, c.cancelled) << c.name;
    EXPECT_EQ(server.request_count() - before, c.requests) << c.name;
    ASSERT_EQ(shell->requests.size(), 1u) << c.name;
    EXPECT_EQ(shell->requests[0].popup, PopupID::Generic) << c.name;
    EXPECT_EQ(shell->requests[0].sub_id, c.notice) << c.name;
    if (!c.success) {
      EXPECT_EQ(save_file(), file_before) << c.name;
    } else {
      // The only successful row signs in with google, so a fixed uid can be checked here.
      EXPECT_EQ(m.ds.data->client_only_data->account.google_uid, "g-1");
    }
    shell->requests[0].generic.confirm_func();
    EXPECT_TRUE(shell->open_popups.empty()) << c.name;
  }
}

// ---- Account deletion ----

TEST_F(BackendTest, AccountDeletionReleasesTheInputLockExactlyOnce) {
  struct Case {
    const char* name;
    const char* answer;  // none: another operation is running
    bool success;
  };
  const Case cases[] = {
      {"deleted", R"({"success":true,"data":{"status":"OK"}})", true},
      {"refused by the server", R"({"success":false,"err":"no"})", false},
      {"server error", nullptr, false},
      {"another operation runs", "", false},
  };
  for (const auto& c : cases) {
    Main& m = start();
    shell->requests.clear();
    shell->open_popups.clear();
    shell->reloads = 0;
    // An answer with text in it is sent as it is; the other rows get an HTTP 500. Of those, a null
    // pointer lets the deletion run into the 500, while a text without characters also starts a
    // slow sync below, so that the deletion is refused before its body runs.
    if (c.answer && *c.answer) {
      server.answer("/v2/delete_account", c.answer);
    } else {
      server.answer("/v2/delete_account", 500, "{}");
    }
    std::shared_ptr<OpResult> blocker;
    if (c.answer && !*c.answer) {
      Script slow;
      slow.delay = 200ms;
      server.script("/v2/sync", {slow});
      blocker = op(m.backend_sync());
    }
    const int counter_before = m.iv_ns.all_disabled;
    // The caller's lock, as the information popup's confirmation takes it.
    m.input_disable_all();
    Main* pm = &m;
    // Shared by caller and operation. Whichever releases first gives the lock back and the later
    // release does nothing, so neither has to know whether the other has already done it.
    auto lock = std::make_shared<ReleaseOnce>([pm] { pm->input_enable_all(); });
    const auto result = op(m.backend_delete_account(lock));
    if (c.success) {
      ASSERT_TRUE(run_until([&] { return !shell->requests.empty(); })) << c.name;
      EXPECT_EQ(shell->requests[0].sub_id, PopupSubID::AccountDeletionSuccess);
      // The popup can only be answered once input is enabled, so the operation must have released
      // the lock before or on showing it.
      EXPECT_TRUE(lock->released()) << c.name;
      eng.run_frames(10);
      // The callback and the reload wait for the player's confirmation, however many frames pass.
      EXPECT_EQ(result->calls, 0);
      shell->requests[0].generic.confirm_func();
    }
    ASSERT_TRUE(run_until([&] { return result->calls == 1 && !m.bv_ns.api_call_in_progress; })) << c.name;
    lock->release();  // the caller's release: a no-op unless the body never ran
    // Back at the starting value on each path: a higher count would leave input blocked, and a
    // lower one would mean the lock was given back twice.
    EXPECT_EQ(m.iv_ns.all_disabled, counter_before) << c.name;
    EXPECT_EQ(result->success, c.success) << c.name;
    EXPECT_EQ(shell->reloads, c.success ? 1 : 0) << c.name;
    if (c.success) {
      EXPECT_NE(m.ds.data->account.client_id, "client-42");
    } else {
      EXPECT_EQ(m.ds.data->account.client_id, "client-42");
    }
    if (blocker) {
      // Lets the slow sync finish, so that nothing is in flight when the round ends.
      ASSERT_TRUE(run_until([&] { return blocker->calls == 1; }));
    }
  }
}

// ---- The auto-sync ----

TEST_F(BackendTest, AutoSyncWaitsItsIntervalAndBacksOffAfterFailures) {
  Main& m = start();
  Script fail;
  fail.status = 500;
  Script ok;
  // Three failures, then two successes. The sixth request needs no particular answer, as only its
  // arrival time counts.
  server.script("/v2/sync", {fail, fail, fail, ok, ok});
  m.backend_init_once();
  std::vector<double> at;
  // Runs as part of the wait condition and stamps each request when it is first noticed, so the
  // times are as fine as the frame step.
  const auto record = [&] {
    while (server.request_count() > at.size()) at.push_back(now());
    return at.size();
  };
  // Six arrival times give the five waits compared below.
  ASSERT_TRUE(run_until([&] { return record() >= 6; }, 0.25, 40000));
  const double interval = 60;
  // After the n-th failure in a row: [60, min(960, 60 x 2^n)]; after a success: 60.
  const std::pair<double, double> bounds[] = {
      {interval, 120}, {interval, 240}, {interval, 480}, {interval, interval}, {interval, interval}};
  // Wait i follows answer i. For the third failure in a row the ceiling is 60 x 2^3 = 480; the cap
  // of 960 would take a fourth failure.
  for (size_t i = 0; i < std::size(bounds); ++i) {
    const double waited = at[i + 1] - at[i];
    EXPECT_GE(waited, bounds[i].first - 0.01) << i;
    EXPECT_LE(waited, bounds[i].second + 3.0) << i;  // plus the round trip's frames
  }
  // Backing off lengthens the waits but must leave the configured interval as it was.
  EXPECT_EQ(m.bv_ns.auto_sync_interval, 60);
}

TEST_F(BackendTest, AutoSyncIntervalIsReadOnceAndKeptAboveTenSeconds) {
  struct Case {
    const char* name;
    // No value leaves the configuration as shipped, a negative one removes the key, and other
    // values are written into it. So 2 is raised to 10 with a warning, while an absent key falls
    // back to 60 without one.
    std::optional<double> configured;
    float expected;
    bool warned;
  };
  const Case cases[] = {{"shipped", std::nullopt, 60, false}, {"short", 2, 10, true}, {"missing", -1, 60, false}};
  for (const auto& c : cases) {
    Main& m = start(server.endpoint(), [&](Value& config) {
      if (!c.configured) return;
      if (*c.configured < 0) {
        config["backend"].erase("auto_sync_interval_in_secs");
      } else {
        config["backend"]["auto_sync_interval_in_secs"] = *c.configured;
      }
    });
    // Without the permission the auto-sync started by backend_init_once sends nothing, leaving
    // only the reading of the interval to check.
    m.ds.data->settings.gdpr_permission = false;
    engine::LogCapture log;
    m.backend_init_once();
    EXPECT_EQ(m.bv_ns.auto_sync_interval, c.expected) << c.name;
    EXPECT_EQ(log.contains("raised to 10 secs"), c.warned) << c.name;
    EXPECT_TRUE(log.contains("[backend] init_once")) << c.name;
  }
}

}  // namespace
}  // namespace Tovu
