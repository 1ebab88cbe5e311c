// Content bundles and A/B tests: installing a 20 MB bundle into the cache (digest of
// the file, write and sync, every entry inflated and checked, the rename), and one
// A/B processing pass over 50 feature tests and 200 saved records.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/bundle/bundle.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/core/engine.h"
#include "game/main.h"

namespace {

using namespace Tovu;

std::vector<uint8_t> twenty_mb_bundle() {
  std::vector<engine::BundleSource> files;
  uint32_t x = 12345;
  for (int i = 0; i < 40; ++i) {
    // Packed picture data does not deflate: 512 KB each, a 20 MB file.
    std::vector<uint8_t> data(512 * 1024);
    for (auto& byte : data) {
      x = x * 1664525u + 1013904223u;
      byte = static_cast<uint8_t>(x >> 24);
    }
    files.push_back({"sprites/room_" + std::to_string(i) + ".png", std::move(data)});
  }
  return engine::bundle_pack("episode_9", std::move(files));
}

void BM_InstallBundle20MB(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "quenbarrow-bundle-bench";
  std::filesystem::remove_all(dir);
  engine::BundleCache cache(dir);
  const auto archive = twenty_mb_bundle();
  const std::string digest = engine::sha256_hex(archive);
  for (auto _ : state) {
    std::string error;
    if (!cache.install("episode_9", 1, archive, digest, error)) state.SkipWithError(error.c_str());
  }
  state.counters["file_mb"] = static_cast<double>(archive.size()) / 1048576.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(archive.size()));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InstallBundle20MB)->Unit(benchmark::kMillisecond);

void BM_ABTestProcess50Tests200Records(benchmark::State& state) {
  engine::Engine eng;
  Main main(1, 2);
  main.ds.data = std::make_shared<Data>();
  main.abtv_ns.is_tests_ready = true;
  for (int32_t i = 0; i < 50; ++i) {
    Main::ABTest t;
    t.id = 100 + i;
    t.active = i % 5 != 0;
    t.type = Main::ABTestType::Feature;
    t.feature_id = 100 + i;
    t.min_version = "0.0.0";
    t.until_version = "999.999.999";
    t.percentage = 1;
    t.final_variant_id = i % 5 == 0 ? 1 : -1;
    t.variants = {{0, true, Value(0)}, {1, false, Value(1)}};
    main.abtv_ns.tests.push_back(std::move(t));
  }
  std::vector<Data::ABTestParticipationData> records;
  for (int32_t i = 0; i < 200; ++i) {
    Data::ABTestParticipationData r;
    r.ab_test_id = i < 40 ? 100 + i : 10000 + i;  // 40 of listed tests, the rest of vanished ones
    r.type = static_cast<int32_t>(Main::ABTestType::Feature);
    r.feature_id = r.ab_test_id;
    r.control = true;
    r.not_included = i != 3;
    r.keep_if_ab_test_is_absent = true;
    records.push_back(r);
  }
  for (auto _ : state) {
    main.ds.data->ab_test_participations = records;
    main.ab_test_process();
    benchmark::DoNotOptimize(main.ds.data->ab_test_participations.size());
  }
}
BENCHMARK(BM_ABTestProcess50Tests200Records)->Unit(benchmark::kMicrosecond);

}  // namespace
