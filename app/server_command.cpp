/*
 * Turns a server command's arguments into checked options, builds an engine and a Main from them,
 * and steps frames until one task ends or time runs out. The constructor settles folders,
 * configuration and save data, in that order; has_consent then reads the loaded save, and run
 * starts the backend and drives the task. Callers ask for consent before run, since run does not
 * check it.
 */
#include "app/server_command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/http/http_client.h"

namespace Tovu::App {

ServerCommandOptions parse_server_command_options(std::string_view verb, std::span<const std::string> args,
                                                  bool takes_local) {
  const std::string name(verb);
  ServerCommandOptions options;
  ArgReader reader(args);
  while (!reader.done()) {
    // The common options get the first look at each argument; what they don't take falls through
    // to the names below.
    if (reader.take_common(options.common)) continue;
    const std::string& arg = reader.take();
    if (arg == "--server") {
      options.server = reader.value_of("--server");
    } else if (arg == "--ca-file") {
      options.ca_file = reader.value_of("--ca-file");
    } else if (arg == "--max-seconds") {
      options.max_seconds = ArgReader::to_long("--max-seconds", reader.value_of("--max-seconds"), 1, 3600);
    } else if (takes_local && arg == "--local") {
      options.local = true;
    } else if (arg.starts_with("--")) {
      // A --local that the command does not take also ends here, as an unknown argument.
      throw UsageError{name + ": unknown argument '" + arg + "'"};
    } else {
      // A single dash does not make an option, so a negative number such as -5 is kept as a
      // positional.
      options.positionals.push_back(arg);
    }
  }
  // Checked after the loop, so options and positionals may come in any order.
  if (options.server.empty()) throw UsageError{name + ": --server URL is required"};
  if (!options.ca_file.empty() && !std::filesystem::is_regular_file(options.ca_file)) {
    throw UsageError{name + ": --ca-file '" + options.ca_file + "' is not a file"};
  }
  if (!options.server.starts_with("http://") && !options.server.starts_with("https://")) {
    throw UsageError{name + ": --server needs an http:// or https:// address"};
  }
  // The endpoint carries no trailing separator; the client adds "/v2/".
  while (options.server.ends_with('/')) options.server.pop_back();
  return options;
}

namespace {

// Returns a value only so that it can run inside the constructor's initializer list.
bool set_folders(engine::Engine& engine, const CommonOptions& common) {
  if (common.data_dir) engine.files().set_persistent_dir(*common.data_dir);
  if (common.resources) engine.files().set_resources_dir(*common.resources);
  return true;
}

}  // namespace

// Members are built in declaration order: engine, folders_set_, main. Moving folders_set_ below
// main in the class would let Main be built before the folders are set.
ServerCommandClient::ServerCommandClient(const ServerCommandOptions& options)
    : folders_set_(set_folders(engine, options.common)), max_seconds_(options.max_seconds) {
  main.ssl_init_once();
  main.remote_config_init_once_at_awake();
  // The server named on the command line, over whatever the configuration names.
  auto doc = std::make_shared<Value>(main.rcv_ns.config ? *main.rcv_ns.config : Value::object());
  (*doc)["backend"]["api_endpoint"] = options.server;
  main.remote_config_set_document(std::move(doc));

  DatastoreEnv env = DatastoreEnv::from_engine();
  env.config_int = [this](std::string_view path) { return main.ci(path); };
  env.config_object = [this](std::string_view path) {
    const auto object = main.co(path);
    return object ? *object : Value();
  };
  main.ds.env() = std::move(env);
  // The environment has to be in place before the load, which is why it is assigned first.
  main.ds.load();
  main.bv_ns.ca_file = options.ca_file;
}

bool ServerCommandClient::has_consent(std::string_view verb) const {
  if (main.ds.data->settings.gdpr_permission) return true;
  std::fprintf(stderr, "quenbarrow: %.*s: the save holds no consent to network use\n", static_cast<int>(verb.size()),
               verb.data());
  return false;
}

bool ServerCommandClient::run(engine::Task operation, const char* name) {
  main.backend_init_once(false);
  const engine::TaskHandle op = engine.scheduler().start(std::move(operation), &main, name);
  // Real time: time-outs and the runner's waits behave as in the game.
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  // The limit is tested between frames, so a long frame can overrun it a little.
  while (!op.done() && Clock::now() - start < std::chrono::seconds(max_seconds_)) {
    if (main.bv_ns.http) main.bv_ns.http->wait_for_activity(10);
    const auto now = Clock::now();
    // Each frame gets the measured time since the previous one, in seconds: 16 ms passes as 0.016.
    engine.step_frame(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  // True says only that the task ended, not that it succeeded; callers combine it with the success
  // their callback recorded.
  return op.done();
}

void print_line(const Value& line) {
  // The indent of -1 keeps the JSON on one line, and the replace handler substitutes invalid UTF-8
  // where the default would throw.
  std::printf("%s\n", line.dump(-1, ' ', false, Value::error_handler_t::replace).c_str());
  std::fflush(stdout);
}

}  // namespace Tovu::App
