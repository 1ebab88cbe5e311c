// The economy's grant paths: expanding a 10-item reward pack (fixed items and
// weighted picks) without applying it, granting it for real (applied, reported to
// analytics, the save written once), and a ledger pass that applies 50 pending
// records in one write. The save lives in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace {

using Tovu::GameCurrency;
using Tovu::RewardId;
using Tovu::Value;

// Has an entry for every currency and item that PACK can hand out, so a new item type in PACK
// needs one here as well.
constexpr const char* CONFIG = R"({"economy": {
  "currency": {"coin": {"initial": 100}, "gems": {"initial": 0}, "money": {"initial": 0}},
  "virtual_item": {"life": {"initial": 5, "max": 5, "refill_seconds": 1800},
                   "prebooster1": {"initial": 0, "max": 0}, "prebooster2": {"initial": 0, "max": 0},
                   "prebooster3": {"initial": 0, "max": 0}, "inbooster1": {"initial": 0, "max": 0},
                   "inbooster2": {"initial": 0, "max": 0}, "inbooster3": {"initial": 0, "max": 0},
                   "extra_moves": {"max": 0}}}})";

// Six fixed items and four picks from eight candidates.
constexpr const char* PACK = R"({"fixed": [
    {"type": "currency", "currency_type": "coin", "amount": 50},
    {"type": "currency", "currency_type": "gems", "amount": 2},
    {"type": "virtual_item", "virtual_item_type": "prebooster1", "amount": 1},
    {"type": "virtual_item", "virtual_item_type": "prebooster2", "amount": 1},
    {"type": "virtual_item", "virtual_item_type": "inbooster1", "amount": 1},
    {"type": "virtual_item", "virtual_item_type": "prebooster3", "duration_in_mins": 15}],
  "variable_select": 4, "variable": [
    {"type": "currency", "currency_type": "coin", "amount": 10, "weight": 5},
    {"type": "currency", "currency_type": "coin", "amount": 25, "weight": 3},
    {"type": "currency", "currency_type": "gems", "amount": 1, "weight": 2},
    {"type": "virtual_item", "virtual_item_type": "inbooster2", "amount": 1, "weight": 4},
    {"type": "virtual_item", "virtual_item_type": "inbooster3", "amount": 1, "weight": 4},
    {"type": "virtual_item", "virtual_item_type": "extra_moves", "amount": 5, "weight": 2},
    {"type": "virtual_item", "virtual_item_type": "prebooster1", "amount": 2, "weight": 1},
    {"type": "virtual_item", "virtual_item_type": "inbooster1", "duration_in_mins": 30, "weight": 1}]})";

// A Main with a loaded store on its own folder. The order of the set-up matters: the configuration
// comes first because the store's environment reads it through main, the environment must be in
// place before the load, and the spending code starts on loaded data.
struct Bench {
  Bench() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "quenbarrow-economy-bench-XXXXXX").string();
    // mkdtemp writes the unique name into the pattern and returns null on failure, in which case a
    // fixed folder is used.
    dir = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp/quenbarrow-economy-bench");
    main = std::make_unique<Tovu::Main>(1, 2);
    main->remote_config_set_document(std::make_shared<const Value>(Value::parse(CONFIG)));
    Tovu::DatastoreEnv env;
    env.persistent_dir = dir;
    env.temporary_cache_dir = dir / "cache";
    // Holds this and reads through main, so it is valid only as long as this fixture and its main
    // live.
    env.config_int = [this](std::string_view path) { return main->ci(path); };
    env.build_number = [] { return 1; };
    env.app_version = [] { return std::string("1.0.0"); };
    main->ds.env() = std::move(env);
    main->ds.load();
    main->spend_init_once();
  }
  ~Bench() {
    // Ends the game and its store while the folder still exists; only then is the folder removed.
    main.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Declared before main, so it is built earlier and destroyed later.
  engine::Engine eng;
  std::filesystem::path dir;
  std::unique_ptr<Tovu::Main> main;
  // Parsed once for each fixture, which keeps JSON parsing out of the loops. The candidate weights
  // add up to 22, so the first pick is the 10-coin entry in 5 of 22 cases.
  const Value pack = Value::parse(PACK);
};

// Each pass yields the 6 fixed items and 4 picks. Nothing is applied, so the balances stay as they
// were for the next pass.
void BM_Pack10_Expand(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.main->reward_and_spend_pack_execute(b.pack, GameCurrency::Coin, false, true, true));
  }
}
BENCHMARK(BM_Pack10_Expand);

// One store takes the grants of every pass, so balances carry over from one pass to the next
// instead of starting again at the configured values.
void BM_Pack10_Grant(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.main->reward_execute_pack(b.pack, RewardId::Level_Complete, GameCurrency::Coin, 2, 5,
                                                         GameCurrency::Coin, false));
  }
}
BENCHMARK(BM_Pack10_Grant);

void BM_Ledger50_Pass(benchmark::State& state) {
  Bench b;
  // The picks are made once, before the loop, so every record in every pass holds the same 10
  // items and passes are comparable.
  const auto items = b.main->reward_and_spend_pack_execute(b.pack, GameCurrency::Coin, false, true, true);
  for (auto _ : state) {
    // Refilling the ledger is kept out of the timing.
    state.PauseTiming();
    // Removes whatever the previous pass left, so each pass starts with exactly 50 records, or 500
    // items in all.
    b.main->ds.data->rewards.clear();
    for (int i = 0; i < 50; ++i) {
      Tovu::Data::RewardData record;
      record.reward_id = static_cast<int32_t>(RewardId::Level_Complete);
      record.rewards = items;
      b.main->ds.data->rewards.push_back(record);
    }
    state.ResumeTiming();
    b.main->spend_ensure_rewards_taken(RewardId::NONE, true);
  }
}
BENCHMARK(BM_Ledger50_Pass);

}  // namespace
