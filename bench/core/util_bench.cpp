// Checksums and gzip on the sizes the game moves: a downloaded level package and a
// save file sent to the server.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "core/util_archive.h"
#include "core/util_crc.h"

namespace {

// The fixed seed gives the same bytes in every run.
std::vector<uint8_t> random_bytes(size_t n) {
  Tovu::Random rnd(1);
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<uint8_t>(rnd.next(256));
  return bytes;
}

// About 80 KB of save-like JSON: records with ids, counters and names.
std::string save_like_json() {
  Tovu::Random rnd(2);
  std::string json = "{\n  \"$type\": \"Data\",\n  \"levels\": [\n";
  // Stops at the first record that reaches 81,920 bytes, so the text overshoots by less than one
  // record plus the closing lines.
  for (int i = 0; json.size() < 80 * 1024; ++i) {
    json += "    {\"$type\": \"LevelProgressData\", \"id\": " + std::to_string(i) +
            ", \"stars\": " + std::to_string(rnd.next(4)) + ", \"plays\": " + std::to_string(rnd.next(1, 40)) +
            ", \"best_score\": " + std::to_string(rnd.next(1000, 90000)) + ", \"name\": \"level_" + std::to_string(i) +
            "\"},\n";
  }
  // Each record ends with a comma, so an empty object is needed to close the array as valid JSON.
  json += "    {}\n  ]\n}\n";
  return json;
}

void BM_Crc64_1MB(benchmark::State& state) {
  // 1 << 20 is 1,048,576 bytes, filled before the timing starts.
  const auto bytes = random_bytes(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(Tovu::Util::calculate_crc_for_byte_array(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Crc64_1MB);

void BM_Gzip_80KB_Json(benchmark::State& state) {
  const std::string json = save_like_json();
  size_t compressed = 0;
  for (auto _ : state) {
    const auto gz = Tovu::Util::text_to_gzip(json);
    // Kept for the counter below, which set against in_bytes shows the compression ratio.
    compressed = gz.size();
    benchmark::DoNotOptimize(gz.data());
  }
  // Throughput counts the uncompressed input, not the gzip output.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
  state.counters["in_bytes"] = static_cast<double>(json.size());
  state.counters["out_bytes"] = static_cast<double>(compressed);
}
BENCHMARK(BM_Gzip_80KB_Json);

void BM_Gunzip_80KB_Json(benchmark::State& state) {
  // Compressed once outside the loop, so only the unpacking is timed.
  const auto gz = Tovu::Util::text_to_gzip(save_like_json());
  for (auto _ : state) benchmark::DoNotOptimize(Tovu::Util::text_from_gzipped_data(gz));
}
BENCHMARK(BM_Gunzip_80KB_Json);

}  // namespace
