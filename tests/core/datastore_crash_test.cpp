// A save interrupted at any moment leaves a loadable file: a child process saves in a
// loop and is killed at random moments; after every kill the file on disk must be
// a whole save, never older than the one before. The folder is in memory when the
// system offers one (/dev/shm): a killed process loses nothing the kernel already
// holds, so only the order of write and rename is under test, and no disk sync
// slows the kills down.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/datastore.h"
#include "core/random.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

#include <stdlib.h>

namespace Tovu {
namespace {

DatastoreEnv crash_env(const std::filesystem::path& dir) {
  DatastoreEnv env;
  env.persistent_dir = dir;
  env.temporary_cache_dir = dir / "cache";
  env.config_int = [](std::string_view) { return 1; };
  env.now_ut = [] { return 1'700'000'000; };
  env.build_number = [] { return 1; };
  env.app_version = [] { return std::string("1.0.0"); };
  return env;
}

// Starts from the save last seen on disk and reports each completed save with one
// byte on saved_fd.
[[noreturn]] void save_forever(const std::filesystem::path& dir, const Data& start, int saved_fd) {
  Datastore store(crash_env(dir));
  store.data = std::make_shared<Data>(start);
  store.data->owner = &store;
  for (;;) {
    store.data->inc_currency_amount(GameCurrency::Coin, 1, INT32_MAX);
    store.save(true);
    const char saved = 1;
    if (::write(saved_fd, &saved, 1) != 1) ::_exit(3);
  }
}

Data save_on_disk(const std::filesystem::path& dir) {
  std::string error;
  const auto text = Datastore::read_save_text(dir, error);
  if (!text) throw std::runtime_error(error);
  Data d = Json::from_json<Data>(Value::parse(*text));
  if (d.version != Data::FORMAT_VERSION) throw std::runtime_error("wrong version");
  return d;
}

TEST(DatastoreCrash, EveryKillLeavesAWholeSave) {
  engine::LogCapture log;
  Tovu::Test::MemoryTempDir dir;
  {
    Datastore first(crash_env(dir.path()));
    first.load();
  }
  Random rnd(20261226);
  Data last = save_on_disk(dir.path());
  constexpr int KILLS = 200;
  for (int i = 0; i < KILLS; ++i) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      save_forever(dir.path(), last, fds[1]);
    }
    ::close(fds[1]);
    // After the child's first whole save, somewhere inside one of the next ones.
    char saved = 0;
    const bool started = ::read(fds[0], &saved, 1) == 1;
    ::usleep(static_cast<useconds_t>(rnd.next(0, 2000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(started) << "kill " << i;
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << i;

    Data now;
    ASSERT_NO_THROW(now = save_on_disk(dir.path())) << "kill " << i;
    ASSERT_GT(now.currencies.at(GameCurrency::Coin), last.currencies.at(GameCurrency::Coin)) << "kill " << i;
    last = std::move(now);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / Datastore::BACKUP_FILENAME));
}

}  // namespace
}  // namespace Tovu
