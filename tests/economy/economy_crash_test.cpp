// A grant or a ledger pass interrupted at any moment loses nothing and applies
// nothing twice: a child process grants rewards (coins and lives) into the ledger
// and applies them in a loop and is killed at random moments; after every kill the
// save on disk must account for every grant exactly once, as applied or as pending.
// Each grant also counts itself in the gem balance in the same write, so the file
// says how many grants it holds.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/datastore.h"
#include "core/random.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

constexpr int32_t NOW = 1'800'000'000;

const char* crash_config() {
  // No refill comes due while the test runs, and lives have room to grow.
  return R"({"economy": {
    "currency": {"coin": {"initial": 100}, "gems": {"initial": 0}, "money": {"initial": 0}},
    "virtual_item": {"life": {"initial": 5, "max": 1000000, "refill_seconds": 100000000},
                     "prebooster1": {"initial": 0}, "prebooster2": {"initial": 0}, "prebooster3": {"initial": 0},
                     "inbooster1": {"initial": 0}, "inbooster2": {"initial": 0}, "inbooster3": {"initial": 0}}}})";
}

std::unique_ptr<Main> start_main(const std::filesystem::path& dir) {
  auto main = std::make_unique<Main>(1, 2);
  main->remote_config_set_document(std::make_shared<const Value>(Value::parse(crash_config())));
  DatastoreEnv env;
  env.persistent_dir = dir;
  env.temporary_cache_dir = dir / "cache";
  Main* m = main.get();
  env.config_int = [m](std::string_view path) { return m->ci(path); };
  env.now_ut = [] { return NOW; };
  env.build_number = [] { return 1; };
  env.app_version = [] { return std::string("1.0.0"); };
  main->ds.env() = std::move(env);
  main->ds.load();
  return main;
}

// Starts as the game does (pending records applied), then grants and applies in a
// loop, reporting each finished step with one byte on step_fd.
[[noreturn]] void grant_forever(const std::filesystem::path& dir, int step_fd) {
  engine::Log::set_min_level(engine::LogLevel::Assertion);
  engine::Engine eng;
  auto main = start_main(dir);
  main->spend_init_once();
  const Value pack = Value::parse(R"({"fixed": [{"type": "currency", "currency_type": "coin", "amount": 1},
                                                {"type": "virtual_item", "virtual_item_type": "life", "amount": 1}]})");
  for (int i = 0;; ++i) {
    if (i % 4 == 3) {
      main->spend_ensure_rewards_taken(RewardId::NONE, i % 8 == 3);
    } else {
      Datastore::WriteHold hold(main->ds);
      auto items =
          main->reward_execute_pack(pack, RewardId::Level_Complete, GameCurrency::None, 0, 0, GameCurrency::None, true);
      main->ds.data->inc_currency_amount(GameCurrency::Gems, 1, INT32_MAX);
      main->reward_add_pending(RewardId::Level_Complete, "level", std::move(items), i % 3 == 0);
    }
    const char step = 1;
    if (::write(step_fd, &step, 1) != 1) ::_exit(3);
  }
}

struct Account {
  int32_t grants = 0;      // the gem count
  int32_t coins_owed = 0;  // applied coins + pending coins - initial coins
  int32_t lives_owed = 0;
  size_t pending = 0;
};

Account account_on_disk(const std::filesystem::path& dir) {
  std::string error;
  const auto text = Datastore::read_save_text(dir, error);
  if (!text) throw std::runtime_error(error);
  Data d = Json::from_json<Data>(Value::parse(*text));
  Account a;
  a.grants = d.currencies[GameCurrency::Gems];
  a.coins_owed = d.currencies[GameCurrency::Coin] - 100;
  a.lives_owed = d.virtual_items[GameVirtualItem::Life] - 5;
  for (const auto& record : d.rewards) {
    for (const Value& item : record.rewards) {
      (item["type"] == "currency" ? a.coins_owed : a.lives_owed) += item["amount"].get<int32_t>();
    }
  }
  a.pending = d.rewards.size();
  return a;
}

TEST(EconomyCrash, EveryGrantIsPendingOrAppliedOnce) {
  engine::LogCapture log;
  Tovu::Test::MemoryTempDir dir;
  start_main(dir.path())->ds.save(true);
  Random rnd(20261228);
  Account last = account_on_disk(dir.path());
  ASSERT_EQ(last.grants, 0);
  constexpr int KILLS = 200;
  bool applied_seen = false;
  for (int i = 0; i < KILLS; ++i) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      grant_forever(dir.path(), fds[1]);
    }
    ::close(fds[1]);
    // A few whole steps first, so that kills land in ledger passes too however slow
    // the build (sanitizers) or the machine, then a random moment of the next one.
    char step = 0;
    bool started = true;
    for (int32_t steps = rnd.next(1, 8); started && steps > 0; --steps) started = ::read(fds[0], &step, 1) == 1;
    ::usleep(static_cast<useconds_t>(rnd.next(0, 3000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(started) << "kill " << i;
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << i;

    Account now;
    ASSERT_NO_THROW(now = account_on_disk(dir.path())) << "kill " << i;
    ASSERT_EQ(now.coins_owed, now.grants) << "kill " << i;
    ASSERT_EQ(now.lives_owed, now.grants) << "kill " << i;
    ASSERT_GE(now.grants, last.grants) << "kill " << i;
    applied_seen = applied_seen || now.pending < static_cast<size_t>(now.grants);
    last = now;
  }
  EXPECT_GT(last.grants, KILLS);
  EXPECT_TRUE(applied_seen);
}

}  // namespace
}  // namespace Tovu
