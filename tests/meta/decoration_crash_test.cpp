// A purchase interrupted at any moment loses nothing and is never paid twice: a child
// process buys decoration tasks in a loop, resuming from the save each time it
// starts, and is killed at random moments. After every kill the save must hold each
// bought task once, and the coins plus the costs of the recorded tasks must equal the
// starting coins.

#include <signal.h>
#include <stdlib.h>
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

namespace Tovu {
namespace {

constexpr int32_t NOW = 1'800'000'000;
// Must equal the initial coin amount in the configuration of start_main(); the first check of the
// test compares the two.
constexpr int32_t START_COINS = 1'000'000;
constexpr int32_t EPISODE = 1;
// Long enough that no child should run out of tasks, and cheap enough that coins never do: 4999
// paid tasks at 7 coins or less cost under 35,000 of the million.
constexpr int32_t TASKS = 5000;

// Costs run from 1 to 7, for example 1 for task 7 and 7 for task 13. Child and parent both use
// this function, so the parent can work out from the ids alone what was paid.
int32_t cost_of(int32_t id) { return 1 + id % 7; }

EpisodeDefinition long_episode() {
  EpisodeDefinition e;
  e.id = EPISODE;
  for (int32_t id = 0; id < TASKS; ++id) {
    EpisodeDefinition::Task t;
    t.id = id;
    t.cost_coins = id == 0 ? 0 : cost_of(id);
    t.num_options = 1 + id % 3;
    // The tasks form a chain, so just one task is open at any time and the saved list grows in id
    // order.
    if (id > 0) t.dependencies = {id - 1};
    e.tasks.push_back(std::move(t));
  }
  return e;
}

std::unique_ptr<Main> start_main(const std::filesystem::path& dir) {
  auto main = std::make_unique<Main>(1, 2);
  main->remote_config_set_document(
      std::make_shared<const Value>(Value::parse(R"({"economy": {"currency": {"coin": {"initial": 1000000}}}})")));
  DatastoreEnv env;
  env.persistent_dir = dir;
  env.temporary_cache_dir = dir / "cache";
  Main* m = main.get();
  // The pointer refers to the Main whose own datastore keeps this function. The environment has to
  // be in place before load(), which works on the directory given here.
  env.config_int = [m](std::string_view path) { return m->ci(path); };
  env.now_ut = [] { return NOW; };
  env.build_number = [] { return 1; };
  env.app_version = [] { return std::string("1.0.0"); };
  main->ds.env() = std::move(env);
  main->ds.load();
  return main;
}

// Buys the next open task, one after the other, reporting each with a byte on step_fd.
[[noreturn]] void buy_forever(const std::filesystem::path& dir, int step_fd) {
  engine::Log::set_min_level(engine::LogLevel::Assertion);
  engine::Engine eng;
  auto main = start_main(dir);
  main->smv_ns.epd = long_episode();
  main->screen_episode_design_configure_common();
  auto& done = main->ds.data->epd[EPISODE].task_ids_completed;
  for (;;) {
    int32_t next = 0;
    // The next task follows from the saved records, not from a counter, so a restarted child goes
    // on where the save ends. An empty list gives task 0.
    for (const auto& r : done) next = std::max(next, r.task_id + 1);
    if (next >= TASKS) ::_exit(4);
    main->secv_ns.decoration_select_task = main->smv_ns.epd->tasks[static_cast<size_t>(next)];
    main->secv_ns.decoration_select_is_editing = false;
    // Stays in range because task n has 1 + n % 3 options: the index n % 3 is its last one.
    main->secv_ns.decoration_select_selection_index = next % 3;
    main->decoration_confirm_record(false);
    const char step = 1;
    // The byte is sent only after the purchase call has returned, so a byte read by the parent
    // stands for a finished purchase. _exit ends the forked child without running the exit
    // handlers it inherited from the test process.
    if (::write(step_fd, &step, 1) != 1) ::_exit(3);
  }
}

struct Account {
  int32_t coins = 0;
  int32_t recorded_costs = 0;
  size_t records = 0;
  bool duplicate = false;
};

Account account_on_disk(const std::filesystem::path& dir) {
  std::string error;
  const auto text = Datastore::read_save_text(dir, error);
  if (!text) throw std::runtime_error(error);
  Data d = Json::from_json<Data>(Value::parse(*text));
  Account a;
  a.coins = d.currencies[GameCurrency::Coin];
  std::set<int32_t> seen;
  if (const auto it = d.epd.find(EPISODE); it != d.epd.end()) {
    for (const auto& r : it->second.task_ids_completed) {
      // insert() reports false for an id that is already in the set, and one repeat is enough to
      // keep the flag set for the rest of the loop.
      a.duplicate = a.duplicate || !seen.insert(r.task_id).second;
      if (r.task_id > 0) a.recorded_costs += cost_of(r.task_id);
    }
    a.records = it->second.task_ids_completed.size();
  }
  return a;
}

TEST(DecorationCrash, EveryPurchaseIsRecordedAndPaidOnce) {
  engine::LogCapture log;
  Tovu::Test::MemoryTempDir dir;
  // Writes the first save so that there is a file to read and resume from. This Main is gone at
  // the end of the statement, before the first fork.
  start_main(dir.path())->ds.save(true);
  Random rnd(20261229);
  Account last = account_on_disk(dir.path());
  ASSERT_EQ(last.coins, START_COINS);
  constexpr int KILLS = 120;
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
    // The parent has closed its own write end, so if the child dies early read() returns 0 instead
    // of blocking, and started becomes false.
    for (int32_t steps = rnd.next(1, 6); started && steps > 0; --steps) started = ::read(fds[0], &step, 1) == 1;
    ::usleep(static_cast<useconds_t>(rnd.next(0, 2000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(started) << "kill " << i;
    // A child that left by itself, through one of its _exit calls, was not killed by a signal and
    // fails here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << i;

    Account now;
    ASSERT_NO_THROW(now = account_on_disk(dir.path())) << "kill " << i;
    ASSERT_FALSE(now.duplicate) << "kill " << i;
    ASSERT_EQ(now.coins + now.recorded_costs, START_COINS) << "kill " << i;
    // Purchases found after an earlier kill must still be there, so the number of records may grow
    // or stay but not shrink.
    ASSERT_GE(now.records, last.records) << "kill " << i;
    last = now;
  }
  EXPECT_GT(last.records, static_cast<size_t>(KILLS));
}

}  // namespace
}  // namespace Tovu
