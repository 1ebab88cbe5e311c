/*
 * Checks how Main gets, reads and refreshes its configuration. Start-up takes a complete fetched
 * copy saved for the running version, or else the shipped default. The getters convert values and
 * cache them by path until the document is replaced. The fetch waits for consent, downloads from a
 * local server, retries after growing waits, and applies and saves a good answer. The fixtures
 * supply a fake device version, temporary folders and an engine whose frames the test steps
 * itself, so retry waits pass in simulated time.
 */
#include "core/main_config.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/http/http_client.h"
#include "engine/platform/fake_device_info.h"
#include "game/main.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;

// A configuration server on 127.0.0.1 answering GET /<version>/config.json with a
// scripted status and body, counting the requests it saw.
class ConfigServer {
 public:
  ConfigServer() {
    // One answer per connection, so stopping never waits on an idle kept-alive one.
    server_.set_keep_alive_max_count(1);
    // The version in the path is captured, so a test can check which one the client asked for.
    server_.Get(R"(/([0-9.]+)/config\.json)", [this](const httplib::Request& req, httplib::Response& res) {
      // Requests are handled on the server's threads while the test thread changes the answer and
      // reads the counts.
      std::lock_guard lock(mutex_);
      ++hits_;
      last_version_ = req.matches[1].str();
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    // The port is bound before the thread starts, so base_url() is valid as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // Waits until the server runs before stopping it. A stop that came before the listening loop had
  // started would have no effect, and join() would then wait forever.
  ~ConfigServer() {
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Status and body change under one lock, so a request can not see the new status with the old
  // body.
  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  int hits() {
    std::lock_guard lock(mutex_);
    return hits_;
  }
  std::string last_version() {
    std::lock_guard lock(mutex_);
    return last_version_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards the four members below. port_ needs no lock, as it is set before the thread starts and
  // not changed after that.
  std::mutex mutex_;
  int status_ = 200;
  std::string body_ = "{}";
  int hits_ = 0;
  std::string last_version_;
};

// Builds the shipped default. The origin member tells the tests which document is in use. The
// pinning part has no analytics switch, which the pinning test relies on.
std::string shipped_config(const std::string& url = "http://127.0.0.1:1/", bool pin = false) {
  return R"({"backend": {"remote_config": {"url": ")" + url + R"("},
             "asset_bundles": {"url_prod": "https://cdn.example/shipped/", "low_mem_limits_in_gb": {"android": 2}},
             "cert_pinning": {"remote_config": )" +
         (pin ? "true" : "false") + R"(, "api": false}},
    "economy": {"virtual_item": {"life": {"max": 5}}}, "origin": "shipped"})";
}

// Gives each test its own folders and a device that reports version 1.24.0, with a shipped default
// already written. A test that needs another default writes it before calling start().
class MainConfigTest : public ::testing::Test {
 protected:
  MainConfigTest() {
    device.version = "1.24.0";
    // The device is installed globally, so the previous one is kept and put back in the
    // destructor.
    previous_device_ = engine::DeviceInfo::install(&device);
    eng.files().set_persistent_dir(dir.path() / "persistent");
    eng.files().set_resources_dir(dir.path() / "shipped");
    dir.write("shipped/_GameData/config.json", shipped_config());
  }
  ~MainConfigTest() override {
    // Main goes first, while the fake device is still installed and the engine and folders still
    // exist.
    main.reset();
    engine::DeviceInfo::install(previous_device_);
  }

  // Acts as a fresh launch. The old Main is destroyed before the new one is made, so two never
  // exist together, and references from an earlier start() are dead afterwards.
  Main& start() {
    main.reset();
    main = std::make_unique<Main>(1, 2);
    main->remote_config_init_once_at_awake();
    return *main;
  }
  // Replaces the current document of a Main that start() has already made; the shipped file is not
  // touched.
  void use(std::string_view json) {
    main->remote_config_set_document(std::make_shared<const Value>(Value::parse(json)));
  }

  engine::FakeDeviceInfo device;
  Tovu::Test::TempDir dir;
  engine::Engine eng;
  std::unique_ptr<Main> main;

 private:
  engine::DeviceInfo* previous_device_ = nullptr;
};

// What a getter call gave, or which error it raised.
std::string outcome(const std::function<std::string()>& call) {
  try {
    return call();
  } catch (const ConfigMissingError&) {
    return "missing error";
  } catch (const ConfigConversionError&) {
    return "conversion error";
  } catch (const ConfigTypeError&) {
    return "type error";
  } catch (const ConfigError& e) {
    return std::string("config error ") + e.what();
  }
}

constexpr const char* GETTER_DOC = R"({"n": {
  "int": 7, "half_down": 2.5, "half_up": 3.5, "neg_half": -2.5, "big": 3000000000, "float": 1.5,
  "text_int": " 12", "text_float": "3.5", "text_true": "TRUE", "text_no": "no", "flag": true, "zero": 0,
  "null": null, "obj": {"a": 1}, "arr": [1, 2], "str": "hello"}})";

TEST_F(MainConfigTest, GetterConversionsAndErrors) {
  Main& m = start();
  // These helpers reduce the getters' different result types to text. std::to_string prints
  // floating-point values with six decimals, hence 1.500000 in the table.
  auto i = [&](const char* p) { return outcome([&] { return std::to_string(m.ci(p)); }); };
  auto f = [&](const char* p) { return outcome([&] { return std::to_string(m.cf(p)); }); };
  auto b = [&](const char* p) { return outcome([&] { return std::string(m.cb(p) ? "true" : "false"); }); };
  auto s = [&](const char* p) { return outcome([&] { return m.cs(p).value_or("none"); }); };
  auto o = [&](const char* p) { return outcome([&] { return m.co(p) ? m.co(p)->dump() : "none"; }); };
  auto a = [&](const char* p) { return outcome([&] { return m.ca(p) ? m.ca(p)->dump() : "none"; }); };
  struct Case {
    std::function<std::string(const char*)> getter;
    const char* name;
    const char* path;
    const char* expected;
  };
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 3000000000
  // does not fit in 32 bits. Text converts to an integer with a leading blank (" 12") but not with
  // a fraction ("3.5"). A missing path is an error for the number and flag getters and "none" for
  // the others.
  const Case cases[] = {
      {i, "ci", "n.int", "7"},
      {i, "ci", "n.half_down", "2"},
      {i, "ci", "n.half_up", "4"},
      {i, "ci", "n.neg_half", "-2"},
      {i, "ci", "n.big", "conversion error"},
      {i, "ci", "n.text_int", "12"},
      {i, "ci", "n.text_float", "conversion error"},
      {i, "ci", "n.flag", "1"},
      {i, "ci", "n.null", "conversion error"},
      {i, "ci", "n.obj", "conversion error"},
      {i, "ci", "n.missing", "missing error"},
      {f, "cf", "n.float", "1.500000"},
      {f, "cf", "n.int", "7.000000"},
      {f, "cf", "n.text_float", "3.500000"},
      {f, "cf", "n.str", "conversion error"},
      {f, "cf", "n.arr", "conversion error"},
      {f, "cf", "n.missing", "missing error"},
      {b, "cb", "n.flag", "true"},
      {b, "cb", "n.zero", "false"},
      {b, "cb", "n.float", "true"},
      {b, "cb", "n.text_true", "true"},
      {b, "cb", "n.text_no", "conversion error"},
      {b, "cb", "n.missing", "missing error"},
      {s, "cs", "n.str", "hello"},
      {s, "cs", "n.int", "7"},
      {s, "cs", "n.float", "1.5"},
      {s, "cs", "n.flag", "True"},
      {s, "cs", "n.null", "none"},
      {s, "cs", "n.obj", "conversion error"},
      {s, "cs", "n.missing", "none"},
      {o, "co", "n.obj", R"({"a":1})"},
      {o, "co", "n.arr", "type error"},
      {o, "co", "n.str", "type error"},
      {o, "co", "n.missing", "none"},
      {a, "ca", "n.arr", "[1,2]"},
      {a, "ca", "n.obj", "type error"},
      {a, "ca", "n.missing", "none"},
  };
  for (const auto& c : cases) {
    // The document is set again for each case to empty the cache. Several cases read one path,
    // such as n.int, through different getters, and a path cached by one kind gives a type error
    // to another.
    use(GETTER_DOC);
    EXPECT_EQ(c.getter(c.path), c.expected) << c.name << "(\"" << c.path << "\")";
  }
  use(GETTER_DOC);
  // A wildcard and an unclosed bracket are errors of the path itself, whatever the document holds.
  EXPECT_THROW(m.ci("$.n.*"), ConfigPathError);
  EXPECT_THROW(m.ci("n["), ConfigPathError);
}

TEST_F(MainConfigTest, OnePathReadByTwoKindsOfGetterIsATypeError) {
  Main& m = start();
  use(GETTER_DOC);
  EXPECT_EQ(m.ci("n.int"), 7);
  EXPECT_THROW(m.cf("n.int"), ConfigTypeError);  // the value itself would convert
  EXPECT_THROW(m.cs("n.int"), ConfigTypeError);
  EXPECT_EQ(m.cs("n.str"), "hello");
  EXPECT_THROW(m.ci("n.str"), ConfigTypeError);
  EXPECT_THROW(m.co("n.str"), ConfigTypeError);
  EXPECT_EQ(m.co("n.obj")->at("a"), 1);
  EXPECT_THROW(m.ca("n.obj"), ConfigTypeError);
  // A path cached as nothing is an error for the scalar getters, none for the others.
  EXPECT_EQ(m.co("n.gone"), nullptr);
  EXPECT_THROW(m.ci("n.gone"), ConfigMissingError);
  EXPECT_EQ(m.cs("n.gone"), std::nullopt);
  // The same location by another text is another entry.
  EXPECT_FLOAT_EQ(m.cf("$.n.int"), 7.0f);
}

TEST_F(MainConfigTest, CacheQueriesOncePerPathAndDocument) {
  Main& m = start();
  use(R"({"economy": {"virtual_item": {"life": {"max": 5}}}, "shop": {"layout": {"rows": 2}}})");
  // The count may already have moved at start-up, so the checks use differences. The number read
  // twice adds 1, the absent path read twice adds 1 because "nothing" is cached too, and the two
  // failing reads add 1 each: q0 + 4.
  const uint64_t q0 = m.rcv_ns.query_count;
  EXPECT_EQ(m.ci("economy.virtual_item.life.max"), 5);
  EXPECT_EQ(m.ci("economy.virtual_item.life.max"), 5);
  EXPECT_EQ(m.rcv_ns.query_count, q0 + 1);
  EXPECT_EQ(m.co("nothing.here"), nullptr);
  EXPECT_EQ(m.co("nothing.here"), nullptr);
  EXPECT_EQ(m.rcv_ns.query_count, q0 + 2);
  EXPECT_THROW(m.ci("missing.int"), ConfigMissingError);
  EXPECT_THROW(m.ci("missing.int"), ConfigMissingError);
  EXPECT_EQ(m.rcv_ns.query_count, q0 + 4);  // errors store nothing

  // An object handed out may be edited in place; the same path gives it back.
  const std::shared_ptr<Value> layout = m.co("shop.layout");
  (*layout)["seen"] = true;
  // This compares pointers: the cache gives back the same object, not an equal copy, which is why
  // the edit shows on the next line.
  EXPECT_EQ(m.co("shop.layout"), layout);
  EXPECT_EQ(m.co("shop.layout")->at("seen"), true);

  use(R"({"economy": {"virtual_item": {"life": {"max": 8}}}, "shop": {"layout": {"rows": 3}}})");
  // A new document must empty the cache, or the old maximum of 5 would still be returned in place
  // of 8.
  EXPECT_TRUE(m.rcv_ns.config_cache.empty());
  EXPECT_EQ(m.ci("economy.virtual_item.life.max"), 8);
  EXPECT_EQ(m.co("shop.layout")->at("rows"), 3);
  // The value taken from the replaced document is still whole.
  EXPECT_EQ(layout->at("rows"), 2);
  EXPECT_EQ(layout->at("seen"), true);
}

TEST_F(MainConfigTest, StartUpChoosesCompleteFetchedCopyElseShippedDefault) {
  const std::string complete =
      R"({"backend": {"asset_bundles": {"url_prod": "https://cdn.example/fetched/"}}, "origin": "fetched"})";
  struct Case {
    const char* name;
    const char* file;
    std::string content;
    const char* origin;
  };
  // A copy counts as complete only when backend.asset_bundles.url_prod is a text that is not
  // empty. The version is part of the file name, 1.24.0 becoming 1_24_0, so a copy saved by 1.23.0
  // is not picked up even though its content is complete.
  const Case cases[] = {
      {"no copy", nullptr, "", "shipped"},
      {"complete copy", "config_1_24_0.json", complete, "fetched"},
      {"copy without url_prod", "config_1_24_0.json", R"({"origin": "fetched"})", "shipped"},
      {"copy with empty url_prod", "config_1_24_0.json",
       R"({"backend": {"asset_bundles": {"url_prod": ""}}, "origin": "fetched"})", "shipped"},
      {"copy with object url_prod", "config_1_24_0.json",
       R"({"backend": {"asset_bundles": {"url_prod": {}}}, "origin": "fetched"})", "shipped"},
      {"copy that is not JSON", "config_1_24_0.json", "{\"origin\": \"fetched\",", "shipped"},
      {"copy that is an array", "config_1_24_0.json", "[1]", "shipped"},
      {"copy of an older version", "config_1_23_0.json", complete, "shipped"},
  };
  for (const auto& c : cases) {
    // Removes the copy left by the previous case, which would otherwise decide this one.
    fs::remove_all(dir.path() / "persistent");
    if (c.file) dir.write(std::string("persistent/") + c.file, c.content);
    // Must exist before start(), as the line checked below is logged during start-up.
    engine::LogCapture log;
    Main& m = start();
    EXPECT_EQ(m.cs("origin"), c.origin) << c.name;
    if (std::string(c.origin) == "shipped") {
      EXPECT_EQ(m.cs("backend.asset_bundles.url_prod"), "https://cdn.example/shipped/") << c.name;
    }
    // Passing over an unusable copy adds no log line, unlike a broken shipped default.
    ASSERT_EQ(log.lines().size(), 1u) << c.name;  // only the start-up line
    EXPECT_EQ(log.lines()[0].text, "[remoteconfig] remote_config_init_once_at_awake");
  }
}

TEST_F(MainConfigTest, BrokenShippedDefaultIsLogged) {
  dir.write("shipped/_GameData/config.json", "{\"backend\": ");
  engine::LogCapture log;
  Main& m = start();
  EXPECT_TRUE(log.contains("[remoteconfig] shipped default configuration \"_GameData/config\" cannot be used"));
  EXPECT_EQ(log.lines().back().level, engine::LogLevel::Error);
  // With no usable document at all, reading a text still gives nothing instead of failing.
  EXPECT_EQ(m.cs("origin"), std::nullopt);
}

TEST_F(MainConfigTest, ShippedDefaultOfTheGameHoldsTheKeysReadAtStartUp) {
  // The path is relative to the working directory, so this test has to run from the folder that
  // holds data. The next line makes a wrong folder plain.
  eng.files().set_resources_dir(fs::current_path() / "data");
  ASSERT_TRUE(fs::is_regular_file(fs::current_path() / "data/_GameData/config.json"));
  // Capturing starts before start(), so the single line expected below shows that the default was
  // accepted without an error.
  engine::LogCapture log;
  Main& m = start();
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(m.cs("backend.asset_bundles.url_prod").value_or("").empty());
  // The shipped game names no server that does not exist: it plays offline.
  EXPECT_EQ(m.cs("backend.remote_config.url"), "");
  EXPECT_EQ(m.cs("backend.api_endpoint"), "");
  EXPECT_EQ(m.ci("backend.auto_sync_interval_in_secs"), 60);
  EXPECT_GT(m.cf("backend.asset_bundles.low_mem_limits_in_gb.android"), 0.0f);
  for (const char* module : {"api", "remote_config", "remote_levels", "analytics", "asset_bundles"}) {
    // The value of the switch is free, but it must exist and convert to a flag, since a getter
    // throws otherwise.
    EXPECT_NO_THROW(m.cb(std::string("backend.cert_pinning.") + module)) << module;
  }
  EXPECT_EQ(m.ci("economy.virtual_item.life.max"), 5);
  for (const char* item :
       {"life", "prebooster1", "prebooster2", "prebooster3", "inbooster1", "inbooster2", "inbooster3"}) {
    EXPECT_GE(m.ci(std::string("economy.virtual_item.") + item + ".initial"), 0) << item;
  }
  for (const char* currency : {"coin", "gems", "money"}) {
    EXPECT_GE(m.ci(std::string("economy.currency.") + currency + ".initial"), 0) << currency;
  }
  EXPECT_NE(m.ca("events"), nullptr);
}

TEST_F(MainConfigTest, PinningSwitchesCanOnlyBeTurnedOnByADownloadedDocument) {
  struct Case {
    bool shipped;
    const char* downloaded;  // the switch in the current document
    bool pinned;
  };
  // The result is the shipped switch or the downloaded one: shipped true with downloaded false
  // stays pinned. Null stands for a document without the switch, where a shipped true still
  // decides.
  const Case cases[] = {
      {true, "false", true},   {true, "true", true},  {false, "true", true},
      {false, "false", false}, {true, nullptr, true},
  };
  for (const auto& c : cases) {
    // The shipped file has to be written before start(), and the downloaded document set after it,
    // so that the two switches can differ.
    dir.write("shipped/_GameData/config.json", shipped_config("http://127.0.0.1:1/", c.shipped));
    Main& m = start();
    use(c.downloaded ? std::string(R"({"backend": {"cert_pinning": {"remote_config": )") + c.downloaded + "}}}"
                     : std::string("{}"));
    EXPECT_EQ(m.ssl_get_cert_handler(Main::Module::Remote_Config) != nullptr, c.pinned)
        << "shipped " << c.shipped << " downloaded " << (c.downloaded ? c.downloaded : "none");
  }
  // Pinned modules share one handler; a switch missing everywhere is the getter's error.
  dir.write("shipped/_GameData/config.json", shipped_config());
  Main& m = start();
  use(R"({"backend": {"cert_pinning": {"api": true, "remote_config": true}}})");
  EXPECT_EQ(m.ssl_get_cert_handler(Main::Module::Api), m.ssl_get_cert_handler(Main::Module::Remote_Config));
  // Neither the shipped default nor the current document has an analytics switch. This must be an
  // error and not count as "not pinned".
  EXPECT_THROW(m.ssl_get_cert_handler(Main::Module::Analytics), ConfigMissingError);
}

// ---- The fetch, against a server on 127.0.0.1 ----

class MainConfigFetchTest : public MainConfigTest {
 protected:
  // The base fixture has already written a default with another address. This overwrites it with
  // that of the running server, before any start() reads it.
  MainConfigFetchTest() {
    dir.write("shipped/_GameData/config.json", shipped_config(server.base_url()));
    http = std::make_shared<engine::HttpClient>();
    http->attach(eng);
  }
  // The client and the consent check are set on each new Main, so a plain start() leaves them out.
  // The check reads consent when it is called, so a test can change it while a task waits.
  Main& start_fetching() {
    Main& m = start();
    m.rcv_ns.http = http;
    m.rcv_ns.gdpr_permission = [this] { return consent; };
    return m;
  }
  // Frames of dt seconds (real and unscaled) until done holds; between frames the
  // test waits briefly for socket activity instead of spinning. While a request is
  // in flight no time passes, so a slow loopback on a loaded machine cannot push
  // the retry checks past their bounds.
  bool run_until(const std::function<bool()>& done, double dt = 0.1, int max_frames = 2000) {
    // At most max_frames steps are made, so a condition that is never met ends in a failed check
    // and not in a hang: 2000 frames of 0.1 s are 200 simulated seconds.
    for (int i = 0; i < max_frames && !done(); ++i) {
      http->wait_for_activity(5);
      eng.step_frame(http->running_count() > 0 ? 0.0 : dt);
    }
    // Asked once more, so a condition met by the very last frame still counts.
    return done();
  }
  // Unscaled time, because the tests set the time scale to 0 while they measure retry waits.
  double now() const { return const_cast<engine::Engine&>(eng).time().unscaled_time(); }

  ConfigServer server;
  std::shared_ptr<engine::HttpClient> http;
  bool consent = true;
  // The line break and the UTF-8 bytes show whether the saved file is the received text byte for
  // byte or was written anew. The literal is split before the last e because e is a hex digit and
  // would otherwise join the \x9F escape.
  static constexpr const char* GOOD =
      "{\"backend\": {\"asset_bundles\": {\"url_prod\": \"https://cdn.example/new/\"}},\n"
      " \"origin\": \"downloaded\", \"text\": \"Gr\xC3\xBC\xC3\x9F"
      "e\"}";
};

TEST_F(MainConfigFetchTest, RetriesAfterGrowingUnscaledWaitsUntilAGoodAnswerAndSavesIt) {
  engine::LogCapture log;
  Main& m = start_fetching();
  // Taken before the document is replaced, and checked at the end to show that the swap leaves
  // objects already handed out whole.
  const std::shared_ptr<Value> before = m.co("backend");
  eng.time().set_time_scale(0);  // the retry wait must not depend on game time

  struct Bad {
    int status;
    const char* body;
    const char* logged;
  };
  // One answer for each way to fail: a bad status, a body that is not JSON, and JSON that is not
  // an object.
  const Bad answers[] = {
      {500, "oops", "[remoteconfig] Downloading: "},
      {200, "this is not JSON", "[remoteconfig] fetched configuration does not parse"},
      {200, "[1, 2]", "[remoteconfig] fetched configuration does not parse"},
  };
  server.answer(answers[0].status, answers[0].body);
  // Returning to the foreground is what starts the fetch.
  m.remote_config_on_application_pause(false);
  for (size_t k = 0; k < std::size(answers); ++k) {
    ASSERT_TRUE(run_until([&] { return server.hits() == static_cast<int>(k + 1) && log.count(answers[k].logged) > 0; }))
        << k;
    // The "Downloading" line can appear before the answer is handled, so this waits for the error
    // that ends the attempt. The time taken next is then that of the failure.
    ASSERT_TRUE(run_until([&] { return log.lines().back().level == engine::LogLevel::Error; }));
    const double failed_at = now();
    log.clear();
    EXPECT_EQ(m.cs("origin"), "shipped");
    // The flag stays set between attempts: waiting for a retry is still part of the same fetch.
    EXPECT_TRUE(m.rcv_ns.is_remote_fetch_in_progress);
    if (k + 1 < std::size(answers)) {
      // The next answer is put in place before the wait is over, so the retry is sure to meet it.
      server.answer(answers[k + 1].status, answers[k + 1].body);
    } else {
      server.answer(200, GOOD);
    }
    // No new request before 5 s have passed, then one within 5 x 2^(failures in a row).
    ASSERT_TRUE(run_until([&] { return now() >= failed_at + 4.8; }, 0.2));
    // 4.8 s is one 0.2 s frame short of the 5 s minimum, so a second request here would have come
    // too soon.
    EXPECT_EQ(server.hits(), static_cast<int>(k + 1)) << "retried early after answer " << k;
    ASSERT_TRUE(run_until([&] { return server.hits() == static_cast<int>(k + 2); }, 0.2));
    EXPECT_GE(now(), failed_at + 5.0);
    // 2 << k doubles the limit with each failure: 10 s, 20 s and 40 s for k = 0, 1 and 2. The
    // extra 0.5 s leaves room for the frame steps.
    EXPECT_LE(now(), failed_at + 5.0 * (2 << k) + 0.5) << k;
  }
  ASSERT_TRUE(run_until([&] { return log.contains("[remoteconfig] config fetched and applied"); }));
  // The log was cleared after each failure, so this line belongs to the fourth and successful
  // request.
  EXPECT_TRUE(log.contains("[remoteconfig] Downloading: " + server.base_url() + "1.24.0/config.json"));
  EXPECT_EQ(server.last_version(), "1.24.0");
  EXPECT_EQ(m.cs("origin"), "downloaded");
  EXPECT_FALSE(m.rcv_ns.is_remote_fetch_in_progress);
  EXPECT_EQ(before->at("remote_config").at("url"), server.base_url());  // taken before, still whole
  EXPECT_EQ(dir.read("persistent/config_1_24_0.json"), GOOD);

  // The next start uses the saved copy: it holds url_prod.
  Main& again = start();
  // start() has destroyed the Main behind m, so m must not be used any more. The new Main has no
  // client set and fetches nothing, so the value can only come from the saved file.
  EXPECT_EQ(again.cs("origin"), "downloaded");
}

TEST_F(MainConfigFetchTest, CopyThatCannotBeWrittenPutsThePreviousDocumentBack) {
  Main& m = start_fetching();
  fs::remove_all(dir.path() / "persistent");
  // A plain file where a parent folder is needed makes the folder impossible to create, so saving
  // fails while the download itself succeeds.
  dir.write("blocker", "a file where the persistent folder should be");
  eng.files().set_persistent_dir(dir.path() / "blocker" / "persistent");
  server.answer(200, GOOD);
  engine::LogCapture log;
  m.remote_config_on_application_pause(false);
  ASSERT_TRUE(run_until([&] { return log.contains("[remoteconfig] fetched configuration cannot be saved"); }));
  // The document is applied only together with its saved copy; when the copy fails, the previous
  // one is in use again.
  EXPECT_EQ(m.cs("origin"), "shipped");
  EXPECT_TRUE(m.rcv_ns.is_remote_fetch_in_progress);
  const double failed_at = now();
  // Storage works again during the retry wait. The next attempt downloads afresh, which is why two
  // requests are counted below.
  eng.files().set_persistent_dir(dir.path() / "persistent");
  ASSERT_TRUE(run_until([&] { return log.contains("[remoteconfig] config fetched and applied"); }));
  EXPECT_GE(now(), failed_at + 5.0);
  EXPECT_EQ(server.hits(), 2);
  EXPECT_EQ(m.cs("origin"), "downloaded");
  EXPECT_EQ(dir.read("persistent/config_1_24_0.json"), GOOD);
}

TEST_F(MainConfigFetchTest, WithheldConsentKeepsOneTaskWaitingAtTheGate) {
  consent = false;
  Main& m = start_fetching();
  m.remote_config_on_application_pause(true);  // going to the background starts nothing
  EXPECT_EQ(eng.scheduler().owner_count(&m), 0u);
  m.remote_config_on_application_pause(false);
  m.remote_config_on_application_pause(false);
  // The second return to the foreground must not add a second waiting task.
  EXPECT_EQ(eng.scheduler().owner_count(&m), 1u);
  EXPECT_TRUE(m.rcv_ns.is_fetch_waiting_at_gate);
  eng.run_frames(120);
  EXPECT_EQ(server.hits(), 0);
  // Waiting for consent does not count as a fetch in progress; only the gate flag is set.
  EXPECT_FALSE(m.rcv_ns.is_remote_fetch_in_progress);

  server.answer(200, GOOD);
  // The waiting task must notice the change by itself, as the application does not return to the
  // foreground again here.
  consent = true;
  engine::LogCapture log;
  ASSERT_TRUE(run_until([&] { return log.contains("[remoteconfig] config fetched and applied"); }));
  EXPECT_EQ(server.hits(), 1);
  EXPECT_EQ(m.cs("origin"), "downloaded");
  // After success the task ends, leaving none behind to fetch again.
  EXPECT_EQ(eng.scheduler().owner_count(&m), 0u);
}

TEST_F(MainConfigTest, EmptyConfigurationAddressFetchesNothing) {
  dir.write("shipped/_GameData/config.json", shipped_config(""));
  Main& m = start();
  // Consent is granted, so the empty address is the only thing left to stop the fetch.
  m.rcv_ns.gdpr_permission = [] { return true; };
  engine::LogCapture log;
  m.remote_config_on_application_pause(false);
  EXPECT_EQ(log.count("[remoteconfig] no configuration server configured; nothing fetched"), 1u);
  EXPECT_EQ(log.lines().size(), 1u);
  // No task stays behind to wait or retry.
  EXPECT_EQ(eng.scheduler().owner_count(&m), 0u);
}

TEST_F(MainConfigFetchTest, FailingTaskClearsFetchInProgress) {
  Main& m = start_fetching();
  // A document without the pinning switch (and a shipped default without it too).
  use(R"({"backend": {"remote_config": {"url": ")" + server.base_url() + R"("}}})");
  server.answer(200, GOOD);
  {
    // The inner scope ends this capture before the second one begins.
    engine::LogCapture log;
    m.remote_config_on_application_pause(false);
    // The failure ends the task instead of leading to a retry, so the owner's task count drops to
    // 0.
    ASSERT_TRUE(run_until([&] { return eng.scheduler().owner_count(&m) == 0; }));
    EXPECT_TRUE(log.contains("[task] error: task 'remote_config_fetch_async' failed"));
  }
  // If the flag stayed set after the failure, a later fetch would seem to be running already. The
  // second half shows that the same Main can fetch again.
  EXPECT_FALSE(m.rcv_ns.is_remote_fetch_in_progress);
  EXPECT_EQ(server.hits(), 0);

  use(R"({"backend": {"remote_config": {"url": ")" + server.base_url() +
      R"("}, "cert_pinning": {"remote_config": false}}})");
  engine::LogCapture log;
  m.remote_config_on_application_pause(false);
  ASSERT_TRUE(run_until([&] { return log.contains("[remoteconfig] config fetched and applied"); }));
  // Exactly one request in the whole test: the failing task ended before it sent one.
  EXPECT_EQ(server.hits(), 1);
}

}  // namespace
}  // namespace Tovu
