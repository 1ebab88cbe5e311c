/*
 * Runs the notification service on a schedule file in a temporary folder, first without a bus,
 * then against a private D-Bus daemon with a small notification server inside the test process.
 * Time is passed in by hand, to the constructor and to update. With a server a due entry goes out
 * as a Notify call and a click comes back as an ActionInvoked signal; without one the entry is
 * logged instead. The fixture's pump drives both ends of the bus in turn, since the server has no
 * thread of its own.
 */
#include "engine/platform/desktop_notification_service.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

constexpr int64_t T = 1767000000;

DesktopNotificationService::Options offline(const Tovu::Test::TempDir& dir) {
  DesktopNotificationService::Options options;
  options.folder = dir.path();
  return options;
}

TEST(DesktopNotifications, ScheduleSurvivesARestartAndStaleEntriesAreDropped) {
  Tovu::Test::TempDir dir;
  LogCapture log;
  {
    // The inner block destroys this service before the next one reads the same folder, so what is
    // found later comes from the file.
    DesktopNotificationService service(offline(dir), T);
    EXPECT_FALSE(service.schedule({1, "Lives", "Full", T + 100}));
    EXPECT_FALSE(service.schedule({2, std::nullopt, "Gift", T + 50}));
    EXPECT_FALSE(service.schedule({3, std::nullopt, "Later", T + 9000}));
    EXPECT_FALSE(service.schedule({1, "Lives", "Full again", T + 200}));  // same id replaces
    EXPECT_FALSE(service.cancel(42));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "notifications.json.tmp"));
  // At T + 150 entry 2, due at T + 50, is stale. Entry 1 was first due at T + 100, but its
  // replacement moved it to T + 200, so it stays and just one entry is dropped.
  DesktopNotificationService reloaded(offline(dir), T + 150);
  const std::vector<ScheduledNotification> expected = {{1, "Lives", "Full again", T + 200},
                                                       {3, std::nullopt, "Later", T + 9000}};
  EXPECT_EQ(reloaded.scheduled(), expected);
  EXPECT_TRUE(log.contains("[notifications] dropped 1 notification(s) that fell due while the game was closed"));
  // The dropped entry is gone from the file too.
  EXPECT_EQ(DesktopNotificationService(offline(dir), T + 150).scheduled(), expected);
}

TEST(DesktopNotifications, WithoutTheBusDueEntriesAreLoggedAsShown) {
  Tovu::Test::TempDir dir;
  LogCapture log;
  DesktopNotificationService service(offline(dir), T);
  service.schedule({5, std::nullopt, "Your gift is ready", T + 10});
  service.schedule({6, "Lives", "Full", T + 20});
  service.update(T + 9);
  EXPECT_FALSE(log.contains("[notifications] shown"));
  // An entry is due from its exact time on: T + 9 shows nothing, T + 10 shows entry 5 and leaves
  // entry 6, due at T + 20. An entry without a title is shown under a default one.
  service.update(T + 10);
  EXPECT_TRUE(log.contains("[notifications] shown 5 \"Quenbarrow\": Your gift is ready"));
  EXPECT_EQ(service.scheduled().size(), 1u);
  EXPECT_EQ(service.notifier(), nullptr);  // the bus was never touched
  EXPECT_FALSE(service.take_last_intent_id());
}

TEST(DesktopNotifications, BrokenScheduleFileIsKeptAside) {
  Tovu::Test::TempDir dir;
  dir.write("notifications.json", "{not json");
  LogCapture log;
  DesktopNotificationService service(offline(dir), T);
  EXPECT_TRUE(service.scheduled().empty());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "notifications.json.broken"));
  EXPECT_TRUE(log.contains("is not a schedule"));
}

TEST(DesktopNotifications, BodyMarkupIsEscaped) {
  // Ampersands that come from replacing the angle brackets must not be escaped a second time.
  EXPECT_EQ(FreedesktopNotifier::escape_markup("<b>5 & 6</b>"), "&lt;b&gt;5 &amp; 6&lt;/b&gt;");
  EXPECT_EQ(FreedesktopNotifier::escape_markup("plain"), "plain");
}

// A private bus daemon and a notification server on it, both on this machine only.
class PrivateBus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "dbus-daemon is not installed";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string address = "--address=unix:path=" + (dir.path() / "bus").string();
    // The daemon is told the number of the pipe's write end; pipe sets no close-on-exec flag, so
    // the descriptor is still open after execv.
    const std::string print = "--print-address=" + std::to_string(out[1]);
    const char* argv[] = {"dbus-daemon",   "--session",   "--nofork", "--nopidfile",
                          address.c_str(), print.c_str(), nullptr};
    daemon = fork();
    ASSERT_GE(daemon, 0);
    if (daemon == 0) {
      // Ends with the test program, even when it crashes; quiet on the test's output.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      close(out[0]);
      execv("/usr/bin/dbus-daemon", const_cast<char**>(argv));
      // Reached only when execv fails. _exit leaves without running the test program's exit
      // handlers or flushing its copied output buffers.
      _exit(127);
    }
    // The parent must give up its write end: otherwise the read below would never see end of file
    // if the daemon died before printing, and the test would hang.
    close(out[1]);
    // The daemon prints its address once it listens.
    char buffer[512] = {};
    size_t got = 0;
    while (got < sizeof buffer - 1) {
      const ssize_t n = read(out[0], buffer + got, sizeof buffer - 1 - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
      if (std::memchr(buffer, '\n', got)) break;
    }
    close(out[0]);
    bus_address = std::string(buffer, got);
    while (!bus_address.empty() && (bus_address.back() == '\n' || bus_address.back() == ' ')) bus_address.pop_back();
    ASSERT_FALSE(bus_address.empty());
  }
  // gtest calls this after a skipped or failed SetUp too, hence the guards: kill with pid 0 would
  // signal the test's own process group, and with -1 every process it may signal. waitpid reaps
  // the daemon so that no zombie stays.
  void TearDown() override {
    if (server) sd_bus_flush_close_unref(server);
    if (daemon > 0) {
      kill(daemon, SIGTERM);
      waitpid(daemon, nullptr, 0);
    }
  }

  // The object is added before the name is requested, so a client that sees the name owned also
  // finds the handler. A failed ASSERT leaves this method but not the test that called it.
  void start_server() {
    ASSERT_GE(sd_bus_new(&server), 0);
    ASSERT_GE(sd_bus_set_address(server, bus_address.c_str()), 0);
    ASSERT_GE(sd_bus_set_bus_client(server, 1), 0);
    ASSERT_GE(sd_bus_start(server), 0);
    ASSERT_GE(sd_bus_add_object(server, nullptr, FreedesktopNotifier::PATH, &PrivateBus::on_call, this), 0);
    ASSERT_GE(sd_bus_request_name(server, FreedesktopNotifier::SERVICE, 0), 0);
  }

  static int on_call(sd_bus_message* m, void* self_ptr, sd_bus_error*) {
    auto& self = *static_cast<PrivateBus*>(self_ptr);
    if (!sd_bus_message_is_method_call(m, FreedesktopNotifier::SERVICE, "Notify")) return 0;
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    uint32_t replaces = 0;
    // Reads the five leading arguments in wire order; the action list has to be read after them.
    // The strings belong to the message, so they are copied into the fixture before the handler
    // returns.
    if (sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body) < 0) return -EINVAL;
    char** actions = nullptr;
    if (sd_bus_message_read_strv(m, &actions) >= 0 && actions) {
      for (char** a = actions; *a; ++a) {
        self.actions.emplace_back(*a);
        free(*a);
      }
      free(actions);
    }
    self.summary = summary;
    self.body = body;
    ++self.calls;
    // The click test sends this same id, 42, back in its signal, and the service has to map it to
    // the scheduled id 5.
    return sd_bus_reply_method_return(m, "u", 42u);
  }

  // Both ends read what the bus has, for a bounded number of rounds.
  template <class Done>
  bool pump(DesktopNotificationService& service, int64_t now, Done done) {
    // Up to 200 rounds, each waiting at most 5000 microseconds on the server, so about a second
    // there before giving up. The second done() check skips the waits once the goal is met.
    for (int i = 0; i < 200 && !done(); ++i) {
      service.update(now);
      if (server) {
        while (sd_bus_process(server, nullptr) > 0) {
        }
      }
      if (done()) break;
      if (server) sd_bus_wait(server, 5000);
      if (service.notifier()) service.notifier()->wait(5000);
    }
    return done();
  }

  Tovu::Test::TempDir dir;
  pid_t daemon = 0;
  std::string bus_address;
  sd_bus* server = nullptr;
  int calls = 0;
  std::string summary, body;
  std::vector<std::string> actions;
};

TEST_F(PrivateBus, ShowsOnTheServiceAndAClickRaisesTheWindowAndRecordsTheIntent) {
  start_server();
  LogCapture log;
  int raised = 0;
  DesktopNotificationService::Options options;
  options.folder = dir.path();
  options.use_session_bus = true;
  options.bus_address = bus_address;
  options.on_activated = [&] { ++raised; };
  DesktopNotificationService service(options, T);
  service.schedule({5, std::nullopt, "Tom & Jerry <3", T + 1});
  // The connection has to be ready at T, before the entry falls due at T + 1; otherwise the entry
  // could be logged instead of sent.
  ASSERT_TRUE(pump(service, T, [&] {
    return service.notifier() && service.notifier()->state() == FreedesktopNotifier::State::Ready;
  }));
  ASSERT_TRUE(pump(service, T + 1, [&] { return calls == 1; }));
  EXPECT_EQ(summary, "Quenbarrow");
  EXPECT_EQ(body, "Tom &amp; Jerry &lt;3");
  EXPECT_EQ(actions, (std::vector<std::string>{"default", "Open"}));

  // The reply with the service's id leaves before the click signal, on one connection.
  ASSERT_GE(sd_bus_emit_signal(server, FreedesktopNotifier::PATH, FreedesktopNotifier::SERVICE, "ActionInvoked", "us",
                               42u, "default"),
            0);
  ASSERT_TRUE(pump(service, T + 1, [&] { return raised == 1; }));
  EXPECT_EQ(service.take_last_intent_id(), 5);
  EXPECT_FALSE(log.contains("[notifications] shown"));
}

TEST_F(PrivateBus, WithoutAnOwnerEntriesAreLoggedAndTheErrorOnce) {
  LogCapture log;
  DesktopNotificationService::Options options;
  options.folder = dir.path();
  options.use_session_bus = true;
  options.bus_address = bus_address;
  // start_server is not called here, so the bus answers but nobody owns the notification name.
  DesktopNotificationService service(options, T);
  service.schedule({5, "Gift", "ready", T});
  ASSERT_TRUE(pump(service, T, [&] { return log.contains("[notifications] shown 5 \"Gift\": ready"); }));
  service.schedule({6, "Gift", "again", T});
  // One update is enough now: the service has already found that there is no server, so it logs
  // the entry at once and does not repeat the error.
  service.update(T);
  EXPECT_TRUE(log.contains("[notifications] shown 6"));
  EXPECT_EQ(log.count("desktop notifications unavailable"), 1u);
}

}  // namespace
}  // namespace engine
