// A save interrupted at any moment leaves a loadable file: a child process saves in a
// loop and is killed at random moments; after every kill the file on disk must be
// a whole save, never older than the one before.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/datastore.h"
#include "core/random.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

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

[[noreturn]] void save_forever(const std::filesystem::path& dir, int ready_fd) {
  Datastore store(crash_env(dir));
  store.load();
  const char ready = 1;
  if (::write(ready_fd, &ready, 1) != 1) ::_exit(3);
  for (;;) {
    store.data->inc_currency_amount(GameCurrency::Coin, 1, INT32_MAX);
    store.data->tutorial_breadcrumbs.push_back("step");
    store.save(true);
  }
}

int32_t coins_on_disk(const std::filesystem::path& dir) {
  std::string error;
  const auto text = Datastore::read_save_text(dir, error);
  if (!text) throw std::runtime_error(error);
  const Data d = Json::from_json<Data>(Value::parse(*text));
  if (d.version != Data::FORMAT_VERSION) throw std::runtime_error("wrong version");
  return d.currencies.at(GameCurrency::Coin);
}

TEST(DatastoreCrash, EveryKillLeavesAWholeSave) {
  engine::LogCapture log;
  Tovu::Test::TempDir dir;
  {
    Datastore first(crash_env(dir.path()));
    first.load();
  }
  Random rnd(20261226);
  int32_t last_coins = coins_on_disk(dir.path());
  constexpr int KILLS = 200;
  for (int i = 0; i < KILLS; ++i) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      save_forever(dir.path(), fds[1]);
    }
    ::close(fds[1]);
    char ready = 0;
    const bool started = ::read(fds[0], &ready, 1) == 1;
    ::close(fds[0]);
    // Somewhere inside one of the next few saves.
    ::usleep(static_cast<useconds_t>(rnd.next(0, 3000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << "kill " << i;
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << i;

    int32_t coins = 0;
    ASSERT_NO_THROW(coins = coins_on_disk(dir.path())) << "kill " << i;
    ASSERT_GE(coins, last_coins) << "kill " << i;
    last_coins = coins;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / Datastore::BACKUP_FILENAME));
  EXPECT_GT(last_coins, 1);
}

}  // namespace
}  // namespace Tovu
