#pragma once
// Command-line handling of the quenbarrow executable: the game options and the
// table of subcommands ("quenbarrow level run FILE ...").

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tovu::App {

constexpr int EXIT_OK = 0;
constexpr int EXIT_USAGE = 2;

// Options shared by the game and the subcommands.
struct CommonOptions {
  std::optional<std::string> data_dir;
  std::optional<std::string> resources;
};

struct GameOptions {
  CommonOptions common;
  bool headless = false;
  std::optional<long> frames;
  // Headless only: draw through the software renderer and write the last frame here.
  std::optional<std::string> screenshot;
  // A sample shown over the launch picture ("ui-popup", "hud").
  std::optional<std::string> sample;
  // The scripted session: JSON lines played into the game.
  std::optional<std::string> input;
  // Print the run's state as one JSON line at exit.
  bool state = false;
  // Seeds rnd and rnd_puzzle.
  std::optional<int32_t> seed;
  // Headless: the wall clock starts at this Unix time and follows the fixed step.
  std::optional<int64_t> clock;
  // The local clock's offset from UTC in seconds, given with an ISO --clock; none
  // keeps the machine's zone.
  std::optional<int32_t> clock_utc_offset;
  // Keep information lines in the log.
  bool verbose = false;
  // Testing aid: the showroom's entry button shows on the meta screens.
  bool showroom = false;
  // A level file entered in place of the launch screen.
  std::optional<std::string> level;
  // The level editor in place of the launch screen (`level edit`), with this file
  // loaded; empty: a new level.
  std::optional<std::string> edit_level;
  // The editor lister's level-file server ("http://host:port"); none: the setting.
  std::optional<std::string> level_server;
};

// Thrown by option parsing; main prints "quenbarrow: <what>" and exits with 2.
struct UsageError {
  std::string what;
};

// Walks the arguments of one command: flags, flags with a value, positionals.
class ArgReader {
 public:
  explicit ArgReader(std::span<const std::string> args) : args_(args) {}
  bool done() const { return pos_ >= args_.size(); }
  const std::string& peek() const { return args_[pos_]; }
  const std::string& take() { return args_[pos_++]; }
  // The value after a flag; a UsageError when it is missing.
  const std::string& value_of(std::string_view flag);
  // Parses a common option at the current position; true when one was taken.
  bool take_common(CommonOptions& common);

  static long to_long(std::string_view flag, const std::string& text, long min, long max);
  // A clock start: Unix seconds, or ISO 8601 with its offset from UTC
  // ("2024-03-04T10:00:00+02:00", "...Z"); the offset becomes the local clock's.
  struct ClockStart {
    int64_t unix_seconds = 0;
    std::optional<int32_t> utc_offset;
  };
  static ClockStart to_clock(std::string_view flag, const std::string& text);

 private:
  std::span<const std::string> args_;
  size_t pos_ = 0;
};

struct Command {
  std::vector<std::string_view> words;  // {"level", "run"}
  std::string_view usage;               // shown by --help
  std::function<int(std::span<const std::string> args)> run;
};

// Every subcommand, in the order --help lists them.
const std::vector<Command>& commands();

GameOptions parse_game_options(std::span<const std::string> args);
// The usage lines of the commands whose first word is word; empty when there is none.
std::string command_usage(std::string_view word);
// The shipped configuration document the game cannot start without.
constexpr const char* CONFIG_DOCUMENT = "_GameData/config";
// The persistent folder the options name; says so on stderr when neither
// XDG_DATA_HOME nor HOME gives one and the default falls back to the current folder.
std::filesystem::path data_dir_of(const CommonOptions& common);
// Before the game starts: the resources hold the configuration document and the
// data folder exists or can be created; a UsageError naming the folder otherwise.
void check_game_folders(const CommonOptions& common);
std::string help_text();
std::string version_text();

}  // namespace Tovu::App
