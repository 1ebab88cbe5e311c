// One turn of the special-offer loop with four active offers (two welcome, two
// seasonal): the MD5 digest of an unchanged offers text, the eligibility rules of
// every offer for the timers and the HUD buttons, and the restart of the countdown
// tasks. The store is a scripted one that has started.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/fake_notification_service.h"
#include "game/main.h"
#include "tests/support/test_store_service.h"

namespace {

using Tovu::Value;

constexpr const char* CONFIG = R"({"economy": {
  "currency": {"coin": {"initial": 100}, "gems": {"initial": 0}, "money": {"initial": 0}},
  "virtual_item": {"life": {"initial": 5, "max": 5, "refill_seconds": 1800}}},
  "local_notifications": {"special_offer": {"id": 1002, "title": "t", "texts": ["x"]}}})";

// Gives one offer as JSON text. Its variants_str is again JSON text held in a string, so the inner
// quotes are escaped by the dump. Id 11 gives the variant keys "111" and "112", with the purchase
// ids 1111 and 1121.
std::string offer_text(int id, int type) {
  const std::string k = std::to_string(id);
  std::string variants = "{";
  for (int v = 1; v <= 2; ++v) {
    const std::string key = k + std::to_string(v);
    // The comma goes before every entry but the first, which keeps the text valid.
    if (v > 1) variants += ",";
    variants += "\"" + key +
                R"(": {"control": false, "variants": {"1": {"versions": {"1": {"bundles": [{"purchase_id": )" + key +
                R"(1, "currency_type": "realcurrency", "name": "o", "cost": 299, "pack": {"fixed": []}}]}}}}})";
  }
  variants += "}";
  Value j = Value::object();
  j["id"] = id;
  j["type"] = type;
  j["duration_in_hours"] = 72;
  j["ftue"] = 0;
  j["retrigger_duration_in_hours"] = 24;
  j["max_realcurrency_spent"] = 1000;
  j["variants_str"] = variants;
  return j.dump();
}

// Brings the special offers to a settled state. Both services must be in place before the store is
// initialised and the first turn runs, since those steps work with them.
struct Bench {
  Bench() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "quenbarrow-offers-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp/quenbarrow-offers-bench");
    main = std::make_unique<Tovu::Main>(1, 2);
    main->remote_config_set_document(std::make_shared<const Value>(Value::parse(CONFIG)));
    Tovu::DatastoreEnv env;
    env.persistent_dir = dir;
    env.temporary_cache_dir = dir / "cache";
    env.config_int = [this](std::string_view path) { return main->ci(path); };
    env.build_number = [] { return 1; };
    env.app_version = [] { return std::string("1.0.0"); };
    main->ds.env() = std::move(env);
    main->ds.load();
    main->spend_init_once();
    // A fake service stands in for the device's notifications.
    main->nv_ns.service = std::make_shared<engine::FakeNotificationService>();
    // Keeps its file in the fixture's folder, so it is removed with the rest.
    main->stv_ns.service = std::make_shared<Tovu::Test::TestStoreService>(dir / "store.json");
    main->store_init_once();
    // Each element is a string with JSON text, not an object. The ids differ, so the keys and
    // purchase ids built from them do too.
    offers = Value::array({offer_text(11, 0), offer_text(12, 0), offer_text(21, 1), offer_text(22, 1)});
    main->sov_ns.backend_special_offers = offers;
    // The first turn meets the offers as new and sets them up; done here, it stays out of the
    // timing.
    main->special_offer_loop_turn();
  }
  ~Bench() {
    main.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  engine::Engine eng;
  std::filesystem::path dir;
  std::unique_ptr<Tovu::Main> main;
  // Kept so that the loop can hand in the same offers again.
  Value offers;
};

void BM_SpecialOfferLoopTurn4(benchmark::State& state) {
  Bench b;
  // Fewer than four active offers would make the turn cheaper than the one meant to be measured.
  if (b.main->sov_ns.active_offers.size() != 4 || !b.main->sov_ns.offers_initialized) {
    state.SkipWithError("offers not set up");
    return;
  }
  for (auto _ : state) {
    // Puts the same offers back before each turn, as a repeated backend answer would, so the turn
    // sees unchanged text. The assignment is part of the measured time.
    b.main->sov_ns.backend_special_offers = b.offers;
    b.main->special_offer_loop_turn();
  }
}
BENCHMARK(BM_SpecialOfferLoopTurn4);

}  // namespace
