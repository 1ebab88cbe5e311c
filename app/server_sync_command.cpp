/*
 * Runs one sync against the given server and prints its result as a JSON line. The callback passed
 * to backend_op records the outcome, while the reload flag and data version are read from Main
 * after the run, so they describe the state the operation left behind.
 */
#include "app/server_sync_command.h"

#include <memory>
#include <optional>

#include "app/server_command.h"

namespace Tovu::App {

namespace {

// These initial values are what gets reported when the run times out before the callback is
// called.
struct Outcome {
  bool success = false;
  std::optional<std::string> error;
  std::optional<MainBackend::BackendHttpStatus> status;
};

}  // namespace

int run_server_sync(std::span<const std::string> args) {
  const ServerCommandOptions options = parse_server_command_options("server sync", args);
  // Sync takes options only, so the first positional is refused by name.
  if (!options.positionals.empty()) throw UsageError{"server sync: unknown argument '" + options.positionals[0] + "'"};
  ServerCommandClient client(options);
  Main& main = client.main;
  if (!client.has_consent("server sync")) return EXIT_USAGE;

  // Held by the callback as well, so it outlives this function's own pointer if an unfinished task
  // still keeps the callback.
  auto outcome = std::make_shared<Outcome>();
  const int32_t request = main.bv_ns.request_index;
  const bool ended = client.run(
      main.backend_op(
          main.backend_sync(),
          [outcome](bool success, std::optional<std::string> error, std::shared_ptr<MainBackend::BackendResponseData>,
                    MainBackend::BackendHttpStatus status) {
            outcome->success = success;
            outcome->error = std::move(error);
            outcome->status = status;
          },
          false),
      "server sync");
  const auto* stand_in = dynamic_cast<const BackendShellStandIn*>(main.bv_ns.shell.get());
  const bool reload = main.bv_ns.needs_reload || (stand_in && stand_in->reloads > 0);

  Value line = Value::object();
  line["op"] = "sync";
  line["request"] = request;
  line["success"] = ended && outcome->success;
  line["error"] = outcome->error ? Value(*outcome->error) : Value(nullptr);
  line["status"] = outcome->status ? Value(std::string(enum_name(*outcome->status))) : Value(nullptr);
  line["ended"] = ended;
  line["reload"] = reload;
  // Printed on failure and time-out too, as the version the save data holds at that moment.
  line["data_version"] = main.ds.data->data_version;
  print_line(line);
  return ended && outcome->success ? EXIT_OK : EXIT_FAILED;
}

}  // namespace Tovu::App
