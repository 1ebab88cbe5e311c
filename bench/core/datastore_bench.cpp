/*
 * Runs a real store on a throwaway folder and times its save, its load and the encryption round
 * trip alone. The fixture fills the store with the large save and writes it once, so the load
 * benchmark finds a file to read. Each benchmark builds its own fixture and thus its own folder.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "bench/core/large_save.h"
#include "core/datastore.h"
#include "engine/core/log.h"

namespace Tovu {
namespace {

// A store on a fresh temporary folder holding the large save.
struct BenchStore {
  BenchStore() {
    engine::Log::set_min_level(engine::LogLevel::Warning);
    // The six X characters at the end are required by mkdtemp, which writes the unique name over
    // them in place; hence a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "quenbarrow-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    DatastoreEnv env;
    env.persistent_dir = dir;
    env.temporary_cache_dir = dir / "cache";
    env.config_int = [](std::string_view) { return 1; };
    // A fixed clock keeps the time the store sees the same in every run.
    env.now_ut = [] { return 1'700'000'000; };
    env.build_number = [] { return 1; };
    env.app_version = [] { return std::string("1.0.0"); };
    store = std::make_unique<Datastore>(env);
    auto data = std::make_shared<Data>(Bench::large_save());
    data->initted = true;
    // Equal to what env.build_number returns, so the save does not look like one from another
    // build.
    data->analytics.latest_build_number = 1;
    store->data = data;
    store->save_internal();
  }
  ~BenchStore() {
    // The store goes before its folder does. The error_code form of remove_all reports failure
    // without throwing out of the destructor.
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<Datastore> store;
};

// Serialise, encrypt and write atomically (with the file and folder syncs).
void BM_DatastoreSaveInternal(benchmark::State& state) {
  BenchStore b;
  for (auto _ : state) benchmark::DoNotOptimize(b.store->save_internal());
  state.counters["json_bytes"] = static_cast<double>(b.store->serialize().size());
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(b.dir / Datastore::ENCRYPTED_FILENAME));
}
BENCHMARK(BM_DatastoreSaveInternal)->Unit(benchmark::kMillisecond);

// Read, decrypt, parse and upgrade.
void BM_DatastoreLoad(benchmark::State& state) {
  BenchStore b;
  for (auto _ : state) {
    b.store->load();
    benchmark::DoNotOptimize(b.store->data);
  }
}
BENCHMARK(BM_DatastoreLoad)->Unit(benchmark::kMillisecond);

void BM_DatastoreEncryptDecrypt(benchmark::State& state) {
  BenchStore b;
  // Serialised once up front, so the loop holds neither JSON work nor file access.
  const std::string json = b.store->serialize();
  for (auto _ : state) benchmark::DoNotOptimize(Datastore::Decrypt(Datastore::Encrypt(json)));
}
BENCHMARK(BM_DatastoreEncryptDecrypt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Tovu
