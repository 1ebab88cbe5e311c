// The quenbarrow executable: the game, or one of its commands.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/cli.h"
#include "app/game.h"

using namespace Tovu::App;

namespace {

// The command whose words open the arguments, if any.
const Command* find_command(const std::vector<std::string>& args) {
  const Command* best = nullptr;
  for (const auto& command : commands()) {
    // Skipping commands longer than the argument list keeps args[i] in range below.
    if (command.words.size() > args.size()) continue;
    bool match = true;
    for (size_t i = 0; i < command.words.size(); ++i) match = match && args[i] == command.words[i];
    // The longest match wins: with both "live" and "live run" in the table, "live run x" would
    // pick the second. On equal lengths the earlier entry stays.
    if (match && (!best || command.words.size() > best->words.size())) best = &command;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& arg : args) {
    // Either flag is honoured wherever it stands, even after a command's words, so a command is
    // not run when one is present.
    if (arg == "--help" || arg == "-h") {
      std::fputs(help_text().c_str(), stdout);
      return EXIT_OK;
    }
    if (arg == "--version") {
      std::fputs(version_text().c_str(), stdout);
      return EXIT_OK;
    }
  }
  try {
    if (const Command* command = find_command(args)) {
      return command->run(std::span<const std::string>(args).subspan(command->words.size()));
    }
    // A first word without a leading dash must belong to a command; no arguments at all, or an
    // option first, start the game.
    if (!args.empty() && !args[0].starts_with("-")) {
      if (std::string usage = command_usage(args[0]); !usage.empty()) throw UsageError{std::move(usage)};
      throw UsageError{"unknown command '" + args[0] + "' (see --help)"};
    }
    const GameOptions options = parse_game_options(args);
    check_game_folders(options.common);
    return run_game(options);
  } catch (const UsageError& e) {
    // Commands run inside the try too, so a UsageError thrown while one parses its options also
    // ends here.
    std::fprintf(stderr, "quenbarrow: %s\n", e.what.c_str());
    return EXIT_USAGE;
  }
}
