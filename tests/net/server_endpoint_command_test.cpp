/*
 * Runs the leaderboard and developer-date commands in process against a fake game server and
 * checks the printed JSON, the exit code and the request body. A test writes a save, registers
 * answers by path and then calls run, which adds the shared options and captures stdout.
 * GoogleTest builds a new fixture for each test, so the directory, the save and the recorded
 * requests are not shared between tests.
 */
#include "app/server_endpoint_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "core/datastore.h"
#include "tests/server/fake_game_server.h"
#include "tests/support/fixture_saves.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

using Command = std::function<int(std::span<const std::string>)>;

class ServerEndpointCommandTest : public ::testing::Test {
 protected:
  // Writes to the same data directory that run passes as --data-dir, so it has to come before the
  // first run. Calling it again changes the consent for later runs.
  void make_save(bool consent) { test::write_consent_save(dir.path() / "data", consent); }
  int run(const Command& command, std::vector<std::string> args, std::string& out) {
    // The shared options go after the test's own arguments. A test that passes --max-seconds 0
    // therefore yields a line with both 0 and a later 5, and the 0 must still be refused.
    const std::vector<std::string> common = {
        "--server", server.endpoint(), "--data-dir", (dir.path() / "data").string(), "--resources",
        "data",     "--max-seconds",   "5"};
    args.insert(args.end(), common.begin(), common.end());
    ::testing::internal::CaptureStdout();
    int code = -1;
    try {
      code = command(args);
    } catch (const App::UsageError&) {
      code = App::EXIT_USAGE;
    }
    // Reached after a normal return and after a UsageError alike, because GoogleTest allows one
    // stdout capture at a time and the next run starts another.
    out = ::testing::internal::GetCapturedStdout();
    return code;
  }
  // Needs at least one recorded request, since back() on an empty list is undefined.
  Value last_body() { return Value::parse(server.requests().back().body); }

  Tovu::Test::TempDir dir;
  ::Test::FakeGameServer server;
};

TEST_F(ServerEndpointCommandTest, LeaderboardPrintsTheRowsSortedByRank) {
  make_save(true);
  // The rows arrive as ranks 3, 1, 2, so the expected order 1, 2, 3 cannot come from passing them
  // through. Only Ann has a team_id; the other rows must print null there, and absent counts print
  // as 0.
  server.answer("/v2/event/leaderboard", R"({"success":true,"data":{"status":"OK","leaderboard":[
      {"id":"c-3","name":"Cy","rank":3,"score":10},{"id":"c-1","name":"Ann","rank":1,"score":30,"team_id":"t-1"},
      {"id":"c-2","name":"Bo","rank":2,"score":20}]}})");
  std::string out;
  ASSERT_EQ(run(App::run_server_leaderboard, {"45", "4"}, out), 0) << out;
  // The whole line is compared, so key order, the null fields and the final newline are all part
  // of the expected output.
  EXPECT_EQ(out, R"({"op":"leaderboard","request":0,"success":true,"error":null,"ended":true,"participants":[)"
                 R"({"id":"c-1","name":"Ann","team_id":"t-1","team_name":null,"team_logo":null,"rank":1,"score":30,)"
                 R"("member_count":0,"level_index":0,"endless_loop_level_index":0},)"
                 R"({"id":"c-2","name":"Bo","team_id":null,"team_name":null,"team_logo":null,"rank":2,"score":20,)"
                 R"("member_count":0,"level_index":0,"endless_loop_level_index":0},)"
                 R"({"id":"c-3","name":"Cy","team_id":null,"team_name":null,"team_logo":null,"rank":3,"score":10,)"
                 R"("member_count":0,"level_index":0,"endless_loop_level_index":0}],"in_team":[]})"
                 "\n");
  // The positional arguments 45 and 4 must arrive in this order, as event and event type.
  EXPECT_EQ(last_body()["event_id"], 45);
  EXPECT_EQ(last_body()["event_type_id"], 4);
  EXPECT_EQ(last_body()["is_local"], false);
  ASSERT_EQ(run(App::run_server_leaderboard, {"45", "4", "--local"}, out), 0) << out;
  EXPECT_EQ(last_body()["is_local"], true);
}

TEST_F(ServerEndpointCommandTest, DeveloperDatePrintsTheDataObject) {
  make_save(true);
  server.answer("/v2/dev/date/get", R"({"success":true,"data":{"status":"OK","date_ut":1767000000}})");
  server.answer("/v2/dev/date/set", R"({"success":true,"data":{"status":"OK","date_ut":1767100000}})");
  std::string out;
  ASSERT_EQ(run(App::run_server_dev_date_get, {}, out), 0);
  EXPECT_EQ(out, R"({"op":"dev-date-get","request":0,"success":true,"error":null,"status":"OK","ended":true,)"
                 R"("data":{"status":"OK","date_ut":1767000000}})"
                 "\n");
  ASSERT_EQ(run(App::run_server_dev_date_set, {"1767100000"}, out), 0);
  EXPECT_NE(out.find(R"("data":{"status":"OK","date_ut":1767100000})"), std::string::npos) << out;
  EXPECT_EQ(last_body()["date_ut"], 1767100000);
}

TEST_F(ServerEndpointCommandTest, FailuresExitWithOneAndBadUsageWithTwo) {
  make_save(true);
  // The body is an empty object, so the expected "HTTP 500" has to come from the status code.
  server.answer("/v2/event/leaderboard", 500, "{}");
  server.answer("/v2/dev/date/get", R"({"success":false,"err":"not on this server"})");
  std::string out;
  EXPECT_EQ(run(App::run_server_leaderboard, {"45", "4"}, out), 1);
  EXPECT_EQ(out, R"({"op":"leaderboard","request":0,"success":false,"error":"HTTP 500","ended":true,)"
                 R"("participants":null,"in_team":null})"
                 "\n");
  EXPECT_EQ(run(App::run_server_dev_date_get, {}, out), 1);
  EXPECT_NE(out.find(R"("error":"not on this server")"), std::string::npos) << out;
  // Taken after the two failing runs, which may reach the server; the refused commands below must
  // not raise it.
  const size_t sent = server.request_count();

  struct Bad {
    Command command;
    std::vector<std::string> args;
  };
  // Covers a missing and a surplus positional, words in place of numbers, an option that
  // dev-date-get does not take and a zero time limit. 99999999999 is all digits but exceeds the
  // 32-bit maximum of 2147483647.
  const Bad bad[] = {
      {App::run_server_leaderboard, {"45"}},
      {App::run_server_leaderboard, {"45", "4", "9"}},
      {App::run_server_leaderboard, {"45", "four"}},
      {App::run_server_leaderboard, {"99999999999", "4"}},
      {App::run_server_dev_date_set, {}},
      {App::run_server_dev_date_set, {"soon"}},
      {App::run_server_dev_date_get, {"--local"}},
      {App::run_server_dev_date_get, {"--max-seconds", "0"}},
  };
  for (const auto& b : bad) {
    EXPECT_EQ(run(b.command, b.args, out), 2) << (b.args.empty() ? "" : b.args[0]);
  }
  // The arguments 45 and 4 gave exit code 1 above; with consent withdrawn they must give 2 and
  // send nothing.
  make_save(false);
  EXPECT_EQ(run(App::run_server_leaderboard, {"45", "4"}, out), 2);
  EXPECT_EQ(server.request_count(), sent);
}

}  // namespace
}  // namespace Tovu
