/*
 * Runs the sync command in process against fake servers and compares its printed JSON and exit
 * code with the save left on disk. Tests write a save, register an answer and go through run, or
 * through run_at when the endpoint or resources differ. Reading the save before and after a run
 * shows whether the sync touched it. The last test adds a second server with its own certificates
 * to check trust anchors and pins separately.
 */
#include "app/server_sync_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "core/datastore.h"
#include "tests/net/write_zip.h"
#include "tests/server/fake_game_server.h"
#include "tests/support/fixture_saves.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

class ServerSyncCommandTest : public ::testing::Test {
 protected:
  // A save in dir/data, with or without the player's consent.
  void make_save(bool consent) { test::write_consent_save(data_dir(), consent); }
  std::filesystem::path data_dir() const { return dir.path() / "data"; }

  // The exit code, with stdout in out.
  int run(const std::vector<std::string>& extra, std::string& out) {
    return run_at(server.endpoint(), "data", extra, out);
  }
  int run_at(const std::string& endpoint, const std::string& resources, const std::vector<std::string>& extra,
             std::string& out) {
    std::vector<std::string> args = {"--server", endpoint, "--data-dir", data_dir().string(), "--resources", resources};
    args.insert(args.end(), extra.begin(), extra.end());
    ::testing::internal::CaptureStdout();
    int code = -1;
    try {
      code = App::run_server_sync(args);
    } catch (const App::UsageError&) {
      code = App::EXIT_USAGE;
    }
    out = ::testing::internal::GetCapturedStdout();
    return code;
  }
  // If the save cannot be read, the error text is returned in its place, so a failed check shows
  // the cause or simply does not find the expected version.
  std::string save_text() {
    std::string error;
    const auto text = Datastore::read_save_text(data_dir(), error);
    return text ? *text : error;
  }

  Tovu::Test::TempDir dir;
  ::Test::FakeGameServer server;
};

TEST_F(ServerSyncCommandTest, OneSyncPrintsItsOutcomeAndTheSaveTakesTheVersion) {
  make_save(true);
  server.answer("/v2/sync", R"({"success":true,"data":{"status":"OK","data_version":7}})");
  std::string out;
  EXPECT_EQ(run({}, out), 0);
  EXPECT_EQ(out, R"({"op":"sync","request":0,"success":true,"error":null,"status":"OK","ended":true,"reload":false,)"
                 R"("data_version":7})"
                 "\n");
  // The save is written with a space after the colon, unlike the compact line on stdout, so the
  // two searches are not interchangeable.
  EXPECT_NE(save_text().find("\"data_version\": 7"), std::string::npos);
  // Stops the test when no request came in, because the next line indexes the first one.
  ASSERT_EQ(server.request_count(), 1u);
  EXPECT_EQ(server.requests()[0].path, "/v2/sync");
}

TEST_F(ServerSyncCommandTest, FailuresAndWaitsExitWithOneAndLeaveTheSave) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* printed;
  };
  // The first case ends at once with an error. In the second the server reports a conflict that
  // needs a choice, so the sync stays open: ended is false, and both error and status are null.
  const Case cases[] = {
      {"HTTP error", 500, "{}",
       R"({"op":"sync","request":0,"success":false,"error":"HTTP 500","status":"HTTP_ERROR","ended":true,"reload":false,"data_version":0})"},
      {"progress choice waits for a screen", 200,
       R"({"success":true,"data":{"status":"VERSION_CONFLICT","data_version":3,"data":"H4sIAAAAAAAAA6uuBQBDv6ajAgAAAA=="}})",
       R"({"op":"sync","request":0,"success":false,"error":null,"status":null,"ended":false,"reload":false,"data_version":0})"},
  };
  for (const auto& c : cases) {
    // Each case starts from a newly written save, and the text is read before the run so that the
    // comparison covers just that case.
    make_save(true);
    const std::string before = save_text();
    server.answer("/v2/sync", c.status, c.body);
    std::string out;
    // The one-second limit is what ends the second case, which would otherwise keep waiting for a
    // choice.
    EXPECT_EQ(run({"--max-seconds", "1"}, out), 1) << c.name;
    EXPECT_EQ(out, std::string(c.printed) + "\n") << c.name;
    EXPECT_EQ(save_text(), before) << c.name;
  }
}

TEST_F(ServerSyncCommandTest, BadUsageAndASaveWithoutConsentExitWithTwo) {
  make_save(false);
  std::string out;
  EXPECT_EQ(run({}, out), 2);
  // A save without consent must be refused before anything is sent, not after a failed request.
  EXPECT_EQ(server.request_count(), 0u);
  const std::vector<std::vector<std::string>> bad = {
      {"--max-seconds", "0"}, {"--max-seconds", "soon"}, {"--bogus"}, {"--server", "ftp://127.0.0.1"}};
  for (const auto& extra : bad) EXPECT_EQ(run(extra, out), 2) << extra[0];
}

// Three runs vary the two checks: the authority trusted but not pinned, pinned but not trusted,
// then both. Only the last may succeed and change the save.
TEST_F(ServerSyncCommandTest, CaFileReplacesTheTrustAnchorsAndThePinsStillApply) {
  const auto certs = ::Test::TestCertificates::make("IP:127.0.0.1");
  ::Test::FakeGameServer staging(certs);
  staging.answer("/v2/sync", R"({"success":true,"data":{"status":"OK","data_version":5}})");
  const auto ca_file = dir.path() / "staging-ca.pem";
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // command opens it.
  std::ofstream(ca_file) << certs.ca_pem;
  // Resources of their own: the shipped configuration (pinning on) and archives that
  // pin the staging authority.
  const auto resources = dir.path() / "resources";
  // Creates the parent folders too; copy_file would fail without them. The source path below is
  // relative, so the test depends on being started where data/ can be found.
  std::filesystem::create_directories(resources / "_GameData");
  std::filesystem::copy_file("data/_GameData/config.json", resources / "_GameData" / "config.json");
  const auto der = ::Test::der_of(certs.ca.get());
  // The certificate is binary, so the string is built from a range, which keeps zero bytes that a
  // C string would cut off.
  write_zip(resources / "amazon-certs.zip", {{"staging.cer", std::string(der.begin(), der.end())}});

  make_save(true);
  const std::string before = save_text();
  std::string out;
  // The shipped pins do not lead to the staging authority.
  EXPECT_EQ(run_at(staging.endpoint(), "data", {"--ca-file", ca_file.string()}, out), 1);
  // This particular error shows that the refusal came from the pin check, not from a failed lookup
  // of the --ca-file authority.
  EXPECT_NE(out.find(R"("error":"certificate refused by the request's check","status":"HTTP_ERROR")"),
            std::string::npos)
      << out;
  EXPECT_EQ(save_text(), before);
  // Without the file the system's anchors apply, which do not know the authority.
  EXPECT_EQ(run_at(staging.endpoint(), resources.string(), {}, out), 1);
  EXPECT_EQ(save_text(), before);
  // Both refusals happen while connecting, so the server must not have recorded a request from
  // either run.
  EXPECT_EQ(staging.request_count(), 0u);

  EXPECT_EQ(run_at(staging.endpoint(), resources.string(), {"--ca-file", ca_file.string()}, out), 0) << out;
  // Version 5 comes from the staging answer, which proves the save was updated by this run.
  EXPECT_NE(save_text().find("\"data_version\": 5"), std::string::npos);
  EXPECT_EQ(staging.request_count(), 1u);

  // A --ca-file path that does not exist counts as bad usage, so the code is 2 and not the 1 of a
  // failed sync.
  EXPECT_EQ(run({"--ca-file", (dir.path() / "missing.pem").string()}, out), 2);
}

}  // namespace
}  // namespace Tovu
