// A paid purchase is granted exactly once whatever moment the game dies at: a child
// process buys through the test store (the player's purchases with their
// presentation, and purchases the store delivers on its own) and is killed at
// random moments; after every kill a restart must have granted every transaction
// the store was paid for exactly once, and the store must hold nothing more.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/datastore.h"
#include "core/random.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_store_service.h"

namespace Tovu {
namespace {

constexpr int32_t NOW = 1'800'000'000;
constexpr int32_t GEMS_PER_PURCHASE = 40;

const char* crash_config() {
  return R"({"economy": {
    "currency": {"coin": {"initial": 0}, "gems": {"initial": 0}, "money": {"initial": 0}},
    "virtual_item": {"life": {"initial": 5, "max": 5, "refill_seconds": 1800}},
    "spend": {"gems": {"versions": [{"purchase_id": 30001, "name": "gems", "currency_type": "realcurrency",
                                     "cost": 199, "pack": {"fixed": [{"type": "currency", "currency_type": "gems",
                                                                     "amount": 40}]}}]}}}})";
}

struct Game {
  std::unique_ptr<Main> main;
  std::shared_ptr<Tovu::Test::TestStoreService> store;
};

// A start as the game does it: the ledger's pending records applied, then the store
// started (it delivers what it still holds).
Game start_game(const std::filesystem::path& dir) {
  Game g;
  g.main = std::make_unique<Main>(1, 2);
  Main* m = g.main.get();
  m->remote_config_set_document(std::make_shared<const Value>(Value::parse(crash_config())));
  DatastoreEnv env;
  env.persistent_dir = dir;
  env.temporary_cache_dir = dir / "cache";
  env.config_int = [m](std::string_view path) { return m->ci(path); };
  env.now_ut = [] { return NOW; };
  env.build_number = [] { return 1; };
  env.app_version = [] { return std::string("1.0.0"); };
  m->ds.env() = std::move(env);
  m->ds.load();
  m->spend_init_once();
  g.store = std::make_shared<Tovu::Test::TestStoreService>(dir / "store.json");
  m->stv_ns.service = g.store;
  m->store_init_once();
  return g;
}

[[noreturn]] void buy_forever(const std::filesystem::path& dir, int step_fd) {
  engine::Log::set_min_level(engine::LogLevel::Assertion);
  engine::Engine eng;
  Game g = start_game(dir);
  for (int i = 0;; ++i) {
    if (i % 3 == 2) {
      // Paid elsewhere; the pending pass grants it.
      g.store->add_paid_pending("30001");
      g.main->store_check_pending_transactions();
    } else {
      bool ok = false;
      g.main->store_buy(30001, [&ok](bool success, auto, const auto&) { ok = success; });
      // The presentation applies the parked record.
      if (ok) g.main->spend_ensure_rewards_taken(RewardId::Purchase_Success, false);
    }
    const char step = 1;
    if (::write(step_fd, &step, 1) != 1) ::_exit(3);
  }
}

TEST(StoreCrash, EveryPaidTransactionIsGrantedOnce) {
  engine::LogCapture log;
  Tovu::Test::MemoryTempDir dir;
  Random rnd(20261229);
  constexpr int KILLS = 200;
  size_t last_paid = 0;
  bool redelivery_seen = false;
  for (int i = 0; i < KILLS; ++i) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      buy_forever(dir.path(), fds[1]);
    }
    ::close(fds[1]);
    char step = 0;
    bool started = true;
    for (int32_t steps = rnd.next(1, 6); started && steps > 0; --steps) started = ::read(fds[0], &step, 1) == 1;
    ::usleep(static_cast<useconds_t>(rnd.next(0, 3000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(started) << "kill " << i;
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << i;

    engine::Engine eng;
    const size_t pending_before = Tovu::Test::TestStoreService(dir.path() / "store.json").pending().size();
    redelivery_seen = redelivery_seen || pending_before > 0;
    Game g = start_game(dir.path());
    const Data& d = *g.main->ds.data;
    const auto& paid = g.store->paid();
    const std::set<std::string> paid_set(paid.begin(), paid.end());
    const auto& confirmed = d.store_data.confirmed_transactions;
    const std::set<std::string> confirmed_set(confirmed.begin(), confirmed.end());
    ASSERT_EQ(confirmed.size(), confirmed_set.size()) << "kill " << i << ": a transaction granted twice";
    ASSERT_EQ(confirmed_set, paid_set) << "kill " << i;
    ASSERT_TRUE(g.store->pending().empty()) << "kill " << i;
    ASSERT_TRUE(d.rewards.empty()) << "kill " << i;
    const auto gems = d.currencies.find(GameCurrency::Gems);
    ASSERT_EQ(gems == d.currencies.end() ? 0 : gems->second, static_cast<int32_t>(paid.size()) * GEMS_PER_PURCHASE)
        << "kill " << i;
    ASSERT_GE(paid.size(), last_paid);
    last_paid = paid.size();
  }
  EXPECT_GT(last_paid, static_cast<size_t>(KILLS));
  EXPECT_TRUE(redelivery_seen);
}

}  // namespace
}  // namespace Tovu
