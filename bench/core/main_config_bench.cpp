// Configuration reads as per-frame code makes them: a repeated read (cache hit), a
// first read after the document was replaced (path query), and an event filter query.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/main.h"

namespace {

using Tovu::Value;

// Builds 60 events of 8 stages each beside two plain settings, so the filter queries have a list
// to search while the simple read only follows keys.
std::shared_ptr<const Value> sample_document() {
  auto doc = std::make_shared<Value>(Value::object());
  (*doc)["economy"]["virtual_item"]["life"]["max"] = 5;
  (*doc)["board"]["fall_and_spawn"]["fall_start_speed_px_per_secs"] = 6.0;
  Value events = Value::array();
  for (int id = 1; id <= 60; ++id) {
    Value e = {{"id", id}, {"type", id % 2 ? "combo" : "neon"}, {"stages", Value::array()}};
    // Stage 3 has goal 15 and 150 coins; that is the stage the filter queries fetch from event 45.
    for (int s = 0; s < 8; ++s) e["stages"].push_back({{"goal", s * 5}, {"reward", {{"coin", 50 * s}}}});
    events.push_back(e);
  }
  (*doc)["events"] = events;
  return doc;
}

// One Main is built on first use and shared by all the benchmarks here, so each has to put the
// cache into the state it needs. The document is set only once.
Tovu::Main& bench_main() {
  static Tovu::Main main(1, 2);
  static bool loaded = false;
  if (!loaded) {
    main.remote_config_set_document(sample_document());
    loaded = true;
  }
  return main;
}

void BM_Ci_Cached(benchmark::State& state) {
  Tovu::Main& m = bench_main();
  // Drops what earlier benchmarks cached; the first pass then fills the entry and the later ones
  // hit it.
  m.rcv_ns.config_cache.clear();
  for (auto _ : state) {
    // Callers build the path text on each call; so does the benchmark.
    benchmark::DoNotOptimize(m.ci(std::string("economy.virtual_item.") + "life" + ".max"));
  }
}
BENCHMARK(BM_Ci_Cached);

void BM_Ci_Uncached(benchmark::State& state) {
  Tovu::Main& m = bench_main();
  for (auto _ : state) {
    // The clear is inside the timing, but after the first pass it has only the entry of the
    // previous pass to drop.
    m.rcv_ns.config_cache.clear();
    benchmark::DoNotOptimize(m.ci(std::string("economy.virtual_item.") + "life" + ".max"));
  }
}
BENCHMARK(BM_Ci_Uncached);

void BM_Filter_Query_Uncached(benchmark::State& state) {
  Tovu::Main& m = bench_main();
  for (auto _ : state) {
    m.rcv_ns.config_cache.clear();
    // The text becomes "$.events[?(@.id == 45)].stages[3]", and building it is timed too, as in
    // the cached variant.
    benchmark::DoNotOptimize(m.co("$.events[?(@.id == " + std::to_string(45) + ")].stages[" + std::to_string(3) + "]"));
  }
}
BENCHMARK(BM_Filter_Query_Uncached);

void BM_Filter_Query_Cached(benchmark::State& state) {
  Tovu::Main& m = bench_main();
  m.rcv_ns.config_cache.clear();
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.co("$.events[?(@.id == " + std::to_string(45) + ")].stages[" + std::to_string(3) + "]"));
  }
}
BENCHMARK(BM_Filter_Query_Cached);

}  // namespace
