/*
 * Times turning the large save into JSON text and back in memory, without encryption or disk
 * access; both directions report the text size and a throughput based on it.
 */
#include <benchmark/benchmark.h>

#include "bench/core/large_save.h"

namespace Tovu {
namespace {

void BM_DataSerialize(benchmark::State& state) {
  const Data d = Bench::large_save();
  size_t bytes = 0;
  for (auto _ : state) {
    // Building the value tree and writing it as text are timed together.
    std::string text = Json::dump(Json::to_json(d));
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DataSerialize)->Unit(benchmark::kMicrosecond);

void BM_DataParse(benchmark::State& state) {
  // Made once before the loop, so only parsing and filling the Data are measured.
  const std::string text = Json::dump(Json::to_json(Bench::large_save()));
  for (auto _ : state) {
    Data d = Json::from_json<Data>(Value::parse(text));
    benchmark::DoNotOptimize(d);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DataParse)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Tovu
