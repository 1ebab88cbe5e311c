// The server client's hot paths: building a request envelope and reading a typical
// sync answer, and one whole sync of an 80 KB save against the fake game server on
// 127.0.0.1 (payload, request, answer, applying it and writing the save).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/core/large_save.h"
#include "engine/core/engine.h"
#include "engine/http/http_client.h"
#include "game/main.h"
#include "net/backend_answer.h"
#include "tests/server/fake_game_server.h"

namespace {

using namespace Tovu;

// Both benchmarks read this text: the first parses it directly, the second gets it from the fake
// server on every sync. It must keep its "data" object, because the first one dereferences
// answer.data.
constexpr const char* SYNC_ANSWER = R"({"success":true,"err":"","data":{"status":"OK","data_version":7}})";

void BM_EnvelopeBuildAndSyncAnswerParse(benchmark::State& state) {
  engine::Engine eng;
  Main main(1, 2);
  main.ds.data = std::make_shared<Data>(Bench::large_save());
  for (auto _ : state) {
    // A new object each time, so the default parameters go into an empty body and not over those
    // of the previous iteration.
    Value body = Value::object();
    main.backend_add_default_params_to_request(body);
    std::string text = body.dump();
    benchmark::DoNotOptimize(text);
    const auto answer = BackendAnswers::parse(SYNC_ANSWER);
    benchmark::DoNotOptimize(BackendAnswers::sync_fields_fault(*answer.data));
  }
}
BENCHMARK(BM_EnvelopeBuildAndSyncAnswerParse);

void BM_SyncRoundTrip80KBSave(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "quenbarrow-backend-bench";
  std::filesystem::create_directories(dir);
  ::Test::FakeGameServer server;
  server.answer("/v2/sync", SYNC_ANSWER);
  engine::Engine eng;
  // The engine's files and the datastore's env (below) both point at the temporary directory,
  // which is deleted at the end.
  eng.files().set_persistent_dir(dir);
  auto http = std::make_shared<engine::HttpClient>();
  http->attach(eng);
  {
    Main main(1, 2);
    Value config = Value::object();
    config["backend"]["api_endpoint"] = server.endpoint();
    config["backend"]["cert_pinning"]["api"] = false;
    main.remote_config_set_document(std::make_shared<const Value>(config));
    DatastoreEnv env = DatastoreEnv::from_engine();
    env.persistent_dir = dir;
    main.ds.env() = env;
    main.ds.data = std::make_shared<Data>(Bench::large_save());
    // The save is built here by hand, so its link back to the datastore is set by hand too, before
    // serialize and the first sync.
    main.ds.data->owner = &main.ds;
    main.ds.data->settings.gdpr_permission = true;
    main.bv_ns.http = http;
    state.counters["save_bytes"] = static_cast<double>(main.ds.serialize().size());
    for (auto _ : state) {
      const engine::TaskHandle op =
          eng.scheduler().start(main.backend_op(main.backend_sync(), nullptr, false), &main, "bench sync");
      // This thread drives the sync itself. Each turn waits briefly for network activity, then
      // steps one frame of 1/60 s game time without sleeping for the rest of it, so the result is
      // not rounded up to whole 60 Hz frames.
      while (!op.done()) {
        http->wait_for_activity(1);
        eng.step_frame(1.0 / 60);
      }
    }
  }
  // The inner block has ended, so main and its reference to the client are gone before the client
  // leaves the engine and the directory is removed.
  http->detach();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SyncRoundTrip80KBSave)->Unit(benchmark::kMillisecond);

}  // namespace
