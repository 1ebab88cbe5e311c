#pragma once
// What the "server" support commands share: their options (--server URL, --ca-file,
// --max-seconds and the common folders), the start of what one server operation
// needs (configuration with its pinning, save data, the server client; no screens,
// no auto-sync) and the run of that one operation in real time.
//
// Exit codes of every server command: 0 on success; 1 on failure or when the
// operation has not ended after --max-seconds; 2 for bad usage or a save without the
// player's consent to network use.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"
#include "engine/core/engine.h"
#include "engine/core/task.h"
#include "game/main.h"

namespace Tovu::App {

constexpr int EXIT_FAILED = 1;

struct ServerCommandOptions {
  CommonOptions common;
  std::string server;
  std::string ca_file;
  long max_seconds = 30;
  // Arguments that are not options, in order.
  std::vector<std::string> positionals;
  // --local, where the command takes it.
  bool local = false;
};

// verb names the command in usage errors ("server sync"); takes_local allows --local.
ServerCommandOptions parse_server_command_options(std::string_view verb, std::span<const std::string> args,
                                                  bool takes_local = false);

// The game's server client against options.server, in one process.
class ServerCommandClient {
 public:
  explicit ServerCommandClient(const ServerCommandOptions& options);
  // The save holds the player's consent; when not, says so on stderr.
  bool has_consent(std::string_view verb) const;
  // Starts the operation on the main object and runs frames in real time until it
  // ends or max_seconds pass; true when it ended.
  bool run(engine::Task operation, const char* name);

  engine::Engine engine;

 private:
  // Set before Main is made, so that everything it reads comes from these folders.
  bool folders_set_;

 public:
  Main main;

 private:
  long max_seconds_;
};

// One JSON line on stdout.
void print_line(const Value& line);

}  // namespace Tovu::App
