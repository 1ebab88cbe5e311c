#include "app/server_sync_command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/cli.h"
#include "engine/core/engine.h"
#include "engine/http/http_client.h"
#include "game/main.h"

namespace Tovu::App {

namespace {

constexpr int EXIT_FAILED = 1;

struct ServerSyncOptions {
  CommonOptions common;
  std::string server;
  std::string ca_file;
  long max_seconds = 30;
};

ServerSyncOptions parse(std::span<const std::string> args) {
  ServerSyncOptions options;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(options.common)) continue;
    const std::string& arg = reader.take();
    if (arg == "--server") {
      options.server = reader.value_of("--server");
    } else if (arg == "--ca-file") {
      options.ca_file = reader.value_of("--ca-file");
    } else if (arg == "--max-seconds") {
      options.max_seconds = ArgReader::to_long("--max-seconds", reader.value_of("--max-seconds"), 1, 3600);
    } else {
      throw UsageError{"server sync: unknown argument '" + arg + "'"};
    }
  }
  if (options.server.empty()) throw UsageError{"server sync: --server URL is required"};
  if (!options.ca_file.empty() && !std::filesystem::is_regular_file(options.ca_file)) {
    throw UsageError{"server sync: --ca-file '" + options.ca_file + "' is not a file"};
  }
  if (!options.server.starts_with("http://") && !options.server.starts_with("https://")) {
    throw UsageError{"server sync: --server needs an http:// or https:// address"};
  }
  // The endpoint carries no trailing separator; the client adds "/v2/".
  while (options.server.ends_with('/')) options.server.pop_back();
  return options;
}

struct Outcome {
  bool ended = false;
  bool success = false;
  std::optional<std::string> error;
  std::optional<MainBackend::BackendHttpStatus> status;
};

}  // namespace

int run_server_sync(std::span<const std::string> args) {
  const ServerSyncOptions options = parse(args);
  engine::Engine engine;
  if (options.common.data_dir) engine.files().set_persistent_dir(*options.common.data_dir);
  if (options.common.resources) engine.files().set_resources_dir(*options.common.resources);

  Main main;
  main.ssl_init_once();
  main.remote_config_init_once_at_awake();
  // The server named on the command line, over whatever the configuration names.
  auto doc = std::make_shared<Value>(main.rcv_ns.config ? *main.rcv_ns.config : Value::object());
  (*doc)["backend"]["api_endpoint"] = options.server;
  main.remote_config_set_document(std::move(doc));

  DatastoreEnv env = DatastoreEnv::from_engine();
  env.config_int = [&main](std::string_view path) { return main.ci(path); };
  env.config_object = [&main](std::string_view path) {
    const auto object = main.co(path);
    return object ? *object : Value();
  };
  main.ds.env() = std::move(env);
  main.ds.load();
  if (!main.ds.data->settings.gdpr_permission) {
    std::fprintf(stderr, "quenbarrow: server sync: the save holds no consent to network use\n");
    return EXIT_USAGE;
  }
  main.backend_init_once(false);
  main.bv_ns.ca_file = options.ca_file;

  auto outcome = std::make_shared<Outcome>();
  const int32_t request = main.bv_ns.request_index;
  const engine::TaskHandle op = engine.scheduler().start(
      main.backend_op(
          main.backend_sync(),
          [outcome](bool success, std::optional<std::string> error, std::shared_ptr<MainBackend::BackendResponseData>,
                    MainBackend::BackendHttpStatus status) {
            outcome->success = success;
            outcome->error = std::move(error);
            outcome->status = status;
          },
          false),
      &main, "server sync");

  // Real time: time-outs and the runner's waits behave as in the game.
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  while (!op.done() && Clock::now() - start < std::chrono::seconds(options.max_seconds)) {
    if (main.bv_ns.http) main.bv_ns.http->wait_for_activity(10);
    const auto now = Clock::now();
    engine.step_frame(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  outcome->ended = op.done();
  const auto* stand_in = dynamic_cast<const BackendShellStandIn*>(main.bv_ns.shell.get());
  const bool reload = main.bv_ns.needs_reload || (stand_in && stand_in->reloads > 0);

  Value line = Value::object();
  line["op"] = "sync";
  line["request"] = request;
  line["success"] = outcome->ended && outcome->success;
  line["error"] = outcome->error ? Value(*outcome->error) : Value(nullptr);
  line["status"] = outcome->status ? Value(std::string(enum_name(*outcome->status))) : Value(nullptr);
  line["ended"] = outcome->ended;
  line["reload"] = reload;
  line["data_version"] = main.ds.data->data_version;
  std::printf("%s\n", line.dump(-1, ' ', false, Value::error_handler_t::replace).c_str());
  std::fflush(stdout);
  return outcome->ended && outcome->success ? EXIT_OK : EXIT_FAILED;
}

}  // namespace Tovu::App
