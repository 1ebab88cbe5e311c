// The level package update task against a level server on 127.0.0.1: which packages
// it compares and fetches, what it refuses to install, time-outs, the network gate,
// retries in the next cycle and the in-progress flag on every path.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "core/util_version.h"
#include "engine/http/http_client.h"
#include "tests/puzzle/screen/levels_world.h"

namespace Tovu {
namespace {

using Test::package;

// Serves /v/<version>/manifest.json and /v/<version>/levels<N>.zip.bytes from what the
// test sets; every request path is recorded. Holding makes the manifest wait.
class LevelServer {
 public:
  // A held manifest request blocks its worker, so several workers are needed for others to be
  // answered meanwhile. With a keep-alive count of 1 the connection ends after one answer, so an
  // idle client connection does not occupy a worker.
  LevelServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(8); };
    server_.set_keep_alive_max_count(1);
    // The first group is the version folder, which is ignored; the second is the file. A request
    // for /v/1.0/levels2.zip.bytes is recorded and looked up as levels2.zip.bytes.
    server_.Get(R"(/v/([^/]+)/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // Recorded before the wait below, so a held request already shows up in paths().
      paths_.push_back(req.matches[2].str());
      const std::string file = req.matches[2].str();
      if (file == "manifest.json" && hold_) {
        ++held_;
        // The wait releases the mutex, so set(), set_hold(), paths() and held() keep working while
        // a request is held. The file is looked up afterwards, so the answer is what is set at
        // release.
        cv_.wait(lock, [this] { return !hold_; });
      }
      const auto it = files_.find(file);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
    // The port is known before the thread starts, so base() is valid as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // The order matters. Held handlers are released first, or their workers would never finish and
  // the join would hang. Then it waits until the server runs, because a stop that comes before the
  // listening loop has started could be lost.
  ~LevelServer() {
    set_hold(false);
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v/"; }
  void set(const std::string& file, std::span<const uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    files_[file] = std::string(bytes.begin(), bytes.end());
  }
  void set(const std::string& file, const std::string& text) {
    std::lock_guard lock(mutex_);
    files_[file] = text;
  }
  void set_hold(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
    cv_.notify_all();
  }
  std::vector<std::string> paths() {
    std::lock_guard lock(mutex_);
    return paths_;
  }
  // Counts manifest requests that had to wait. It never goes down, so held() >= 1 stays true after
  // the hold is lifted.
  int held() {
    std::lock_guard lock(mutex_);
    return held_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> paths_;
  bool hold_ = false;
  int held_ = 0;
};

// Builds the manifest inside a package for a single level: the key equals the index, and the one
// variant is group 0, curve variant 0, level variant 1, version 1. level_package() uses the same
// ids in the file name.
std::string package_manifest_of(int32_t index) {
  return "{\"" + std::to_string(index) + "\": {\"index\": " + std::to_string(index) +
         ", \"num_levels\": 1, \"curve_groups\": [{\"id\": 0, \"curve_variants\": [{\"id\": 0, "
         "\"level_variants\": [{\"id\": 1, \"version\": 1, \"control\": true}]}]}]}}";
}

// Index 100 gives the entry level_100_0_0_1_1.json beside its manifest. max_moves has no effect on
// the names, so a test can use it to tell which copy of a level was loaded.
std::vector<uint8_t> level_package(int32_t index, int32_t max_moves) {
  const std::string name = "level_" + std::to_string(index) + "_0_0_1_1.json";
  return package(
      {{name, Tovu::Test::level_text(index, 0, 0, 1, 1, max_moves)}, {"manifest.json", package_manifest_of(index)}});
}

class LevelUpdates : public Test::LevelsWorld {
 protected:
  void SetUp() override {
    LevelsWorld::SetUp();
    ship("_GameData/level_spawn_ratio_overrides.json", R"({"defaults": []})");
    ship("_GameData/endless_loop.txt", "1,20,x\n");
    // Level 100 is served as levels2 and level 150 as levels3; the move limits 21 and 31 tell them
    // apart.
    p2_ = level_package(100, 21);
    p3_ = level_package(150, 31);
  }
  // Requests are cancelled before the base class takes the game down. The pointers are checked
  // because the bad-download test also calls this before its first start_with().
  void TearDown() override {
    if (main_ && main_->lvv_ns.http) main_->lvv_ns.http->cancel_all();
    LevelsWorld::TearDown();
  }

  // Starts the game with the local checksum manifest, the player at level_index and
  // the level server in the configuration; the update task starts with the levels.
  void start_with(const std::string& local_manifest, int32_t level_index, bool consent = true) {
    ship("_GameData/Levels/manifest.json", local_manifest);
    start();
    std::ifstream in(Tovu::Test::puzzle_source_dir() / "data" / "_GameData" / "config.json");
    // The shipped configuration is kept apart from the server address. The changed document is
    // installed as a new shared constant value.
    Value doc = Value::parse(in);
    doc["backend"]["remote_levels"]["url_prod"] = url_ ? *url_ : server_.base();
    m().remote_config_set_document(std::make_shared<const Value>(std::move(doc)));
    data().level_progress[0].index = level_index;
    data().settings.gdpr_permission = consent;
    m().lvv_ns.manifest_timeout_seconds = manifest_timeout_;
    m().lvv_ns.package_timeout_seconds = 5;
    m().lvv_ns.http = std::make_shared<engine::HttpClient>();
    m().lvv_ns.http->attach(*engine_);
    // The address, consent, time-outs and client are set before this call because it starts the
    // update task.
    m().levels_init_once();
  }
  // Advances the game by 1/60 second, then waits briefly for network activity. Without the wait,
  // pump_until() could use up its frames before the server thread has answered.
  void frame() {
    engine_->step_frame(1.0 / 60);
    m().lvv_ns.http->wait_for_activity(2);
  }
  // Frames until the predicate holds (or a generous limit).
  bool pump_until(const std::function<bool()>& done) {
    // The predicate is tested before a frame is run, so one that already holds costs none. The
    // limit of 3000 frames is 50 seconds of game time, and the check after the loop sees the
    // effect of the last frame.
    for (int i = 0; i < 3000; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  size_t count(const std::string& path) {
    const auto paths = server_.paths();
    return static_cast<size_t>(std::count(paths.begin(), paths.end(), path));
  }
  // The number is a running total, since the server never clears its list. A cycle over two
  // packages asks for the manifest twice, so the first ends at 2 and the second at 4. The flag
  // alone would not do: it is also clear before a run begins.
  bool cycle_done(size_t manifests) {
    return count("manifest.json") >= manifests && !m().lvv_ns.check_updates_in_progress;
  }
  std::filesystem::path downloaded(int32_t n) const {
    return persist() / "_GameData" / "Levels" / ("levels" + std::to_string(n) + ".zip.bytes");
  }
  // The manifest in the persistent folder, separate from the one start_with() ships. It appears
  // when a package is installed, so its absence shows that nothing was.
  std::filesystem::path local_manifest() const { return persist() / "_GameData" / "Levels" / "manifest.json"; }
  std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string crc(std::span<const uint8_t> bytes) { return Util::calculate_crc_for_byte_array(bytes); }

  // Destroyed after TearDown() has run, so the client's requests are cancelled while the server
  // still exists.
  LevelServer server_;
  std::optional<std::string> url_;
  // In seconds. start_with() copies it, so a test must change it before that call.
  double manifest_timeout_ = 5;
  std::vector<uint8_t> p2_;
  std::vector<uint8_t> p3_;
};

TEST_F(LevelUpdates, APlayerAt149GetsPackages2And3) {
  server_.set("manifest.json", R"({"levels2": ")" + crc(p2_) + R"(", "levels3": ")" + crc(p3_) + "\"}");
  server_.set("levels2.zip.bytes", p2_);
  server_.set("levels3.zip.bytes", p3_);
  start_with(R"({"levels0": "0", "levels2": "1", "levels3": "2"})", 149);
  ASSERT_TRUE(pump_until([&] { return cycle_done(2); }));
  // The exact order counts: the manifest is fetched again before the second package instead of
  // being reused.
  EXPECT_EQ(server_.paths(),
            (std::vector<std::string>{"manifest.json", "levels2.zip.bytes", "manifest.json", "levels3.zip.bytes"}));
  EXPECT_EQ(read(downloaded(2)), std::string(p2_.begin(), p2_.end()));
  EXPECT_EQ(read(downloaded(3)), std::string(p3_.begin(), p3_.end()));
  // Compared as text, so key order and indentation count too. levels0 keeps its old checksum
  // although the server does not list it.
  EXPECT_EQ(read(local_manifest()),
            "{\n  \"levels0\": \"0\",\n  \"levels2\": \"" + crc(p2_) + "\",\n  \"levels3\": \"" + crc(p3_) + "\"\n}");
  // From the next load on the download is used.
  Board board;
  ASSERT_TRUE(m().levels_load_level(150, "level_150_0_0_1_1", board, false));
  // 31 is the limit p3_ was built with, so the level came from the downloaded package.
  EXPECT_EQ(board.pld.max_moves, 31);
}

TEST_F(LevelUpdates, OnlyAPackageBothManifestsListWithAnotherChecksumIsFetched) {
  server_.set("manifest.json", R"({"levels2": "aaaa", "levels3": ")" + crc(p3_) + "\"}");
  server_.set("levels3.zip.bytes", p3_);
  start_with(R"({"levels2": "aaaa"})", 100);
  ASSERT_TRUE(pump_until([&] { return cycle_done(2); }));
  // levels2 has the same checksum on both sides and levels3 is missing locally, so both checks end
  // after the manifest and no package is requested, although levels3 is there to fetch.
  EXPECT_EQ(server_.paths(), (std::vector<std::string>{"manifest.json", "manifest.json"}));
  EXPECT_FALSE(std::filesystem::exists(local_manifest()));
}

TEST_F(LevelUpdates, ABadDownloadInstallsNothing) {
  const auto garbage = Tovu::Test::bytes_of("PK\x03\x04 not a zip at all");
  const auto no_manifest = package({{"level_100_0_0_1_1.json", Tovu::Test::level_text(100, 0, 0, 1, 1, 20)}});
  const auto bad_manifest = package({{"manifest.json", "{\"100\": 7}"}});
  struct Case {
    const char* name;
    std::vector<uint8_t> served;
    std::string listed;
    const char* error;
  };
  // The first row lists the checksum of p2_ but serves p3_. The others list the checksum of
  // exactly what they serve, so they pass that check and fail at a later step.
  const Case cases[] = {
      {"wrong crc", p3_, crc(p2_), "crc64 check failed for "},
      {"broken zip", garbage, crc(garbage), "refused"},
      {"no package manifest", no_manifest, crc(no_manifest), "the package has no manifest.json"},
      {"bad package manifest", bad_manifest, crc(bad_manifest), "refused"},
  };
  for (const auto& c : cases) {
    TearDown();
    server_.set("manifest.json", R"({"levels2": ")" + c.listed + "\"}");
    server_.set("levels2.zip.bytes", c.served);
    engine::LogCapture log;
    // The cases share one server and its list of paths, so the wait is relative: if 2 manifests
    // were requested before, this case is done at 4.
    const size_t before = count("manifest.json");
    start_with(R"({"levels2": "old"})", 100);
    ASSERT_TRUE(pump_until([&] { return cycle_done(before + 2); })) << c.name;
    EXPECT_TRUE(log.contains(c.error)) << c.name;
    EXPECT_FALSE(std::filesystem::exists(downloaded(2))) << c.name;
    EXPECT_FALSE(std::filesystem::exists(local_manifest())) << c.name;
    EXPECT_FALSE(m().lvv_ns.check_updates_in_progress) << c.name;
  }
}

TEST_F(LevelUpdates, AStalledServerTimesOutAndTheFlagIsCleared) {
  server_.set_hold(true);
  engine::LogCapture log;
  manifest_timeout_ = 0.2;
  start_with(R"({"levels2": "old"})", 100);
  // held() proves that the run reached the server; the flag is also clear before the run starts,
  // so it could pass too early by itself.
  ASSERT_TRUE(pump_until([&] { return server_.held() >= 1 && !m().lvv_ns.check_updates_in_progress; }));
  EXPECT_TRUE(log.contains("[remote-levels] [prod] "));
  EXPECT_FALSE(std::filesystem::exists(local_manifest()));
  server_.set_hold(false);
}

TEST_F(LevelUpdates, AStoppedRunClearsItsFlag) {
  server_.set_hold(true);
  start_with(R"({"levels2": "old"})", 100, false);
  // Consent is off, so the automatic task makes no request; the one held here comes from the run
  // started by hand.
  auto task = engine_->scheduler().start(m().levels_check_updates_internal(true), this, "run");
  ASSERT_TRUE(pump_until([&] { return server_.held() >= 1; }));
  EXPECT_TRUE(m().lvv_ns.check_updates_in_progress);
  task.stop();
  frame();
  // One frame after the stop is enough: the flag is cleared though the request was never answered.
  EXPECT_FALSE(m().lvv_ns.check_updates_in_progress);
  m().lvv_ns.http->cancel_all();
  server_.set_hold(false);
}

TEST_F(LevelUpdates, AClosedGateMakesNoRequestAndTheFirstRunStartsWhenItOpens) {
  server_.set("manifest.json", "{}");
  start_with(R"({"levels2": "old"})", 100, false);
  // 120 frames are two seconds of game time with the gate closed.
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_TRUE(server_.paths().empty());
  EXPECT_FALSE(m().lvv_ns.check_updates_in_progress);
  data().settings.gdpr_permission = true;
  // A bare step without the network wait of frame(): the run must begin in the first frame after
  // consent is given.
  engine_->step_frame(1.0 / 60);
  EXPECT_TRUE(m().lvv_ns.check_updates_in_progress);
  ASSERT_TRUE(pump_until([&] { return cycle_done(2); }));
}

TEST_F(LevelUpdates, TheNextCycleAfterAFailureSucceeds) {
  server_.set("manifest.json", R"({"levels2": ")" + crc(p2_) + "\"}");
  // The manifest lists p2_ but p3_ is served, so the first cycle fails its checksum.
  server_.set("levels2.zip.bytes", p3_);
  engine::LogCapture log;
  start_with(R"({"levels2": "old"})", 100);
  ASSERT_TRUE(pump_until([&] { return cycle_done(2); }));
  EXPECT_TRUE(log.contains("crc64 check failed"));
  EXPECT_FALSE(std::filesystem::exists(downloaded(2)));

  server_.set("levels2.zip.bytes", p2_);
  // One step as long as the whole interval makes the next cycle due without waiting in real time.
  engine_->step_frame(Main::CHECK_UPDATES_INTERVAL_SECONDS);
  ASSERT_TRUE(pump_until([&] { return cycle_done(4); }));
  EXPECT_EQ(read(downloaded(2)), std::string(p2_.begin(), p2_.end()));
  EXPECT_NE(read(local_manifest()).find(crc(p2_)), std::string::npos);
}

TEST_F(LevelUpdates, WithoutALevelServerNothingIsAsked) {
  min_level_ = engine::LogLevel::Info;
  engine::LogCapture log;
  url_ = "";
  start_with(R"({"levels2": "old"})", 100);
  for (int i = 0; i < 10; ++i) frame();
  engine_->step_frame(Main::CHECK_UPDATES_INTERVAL_SECONDS);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_TRUE(server_.paths().empty());
  // Checks fall due at the start and again after the interval, yet the message is logged once.
  EXPECT_EQ(log.count("no level server is configured"), 1u);
  EXPECT_FALSE(m().lvv_ns.check_updates_in_progress);
}

}  // namespace
}  // namespace Tovu
