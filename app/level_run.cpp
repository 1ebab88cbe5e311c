#include "app/level_run.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "app/cli.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/board/level_load_result.h"

namespace Tovu::App {

namespace {

constexpr long DEFAULT_MAX_FRAMES = 100000;
constexpr int EXIT_FRAME_LIMIT = 1;

struct LevelRunOptions {
  CommonOptions common;
  std::string file;
  int32_t seed = 1;
  std::vector<std::pair<int32_t, int32_t>> taps;
  // Booster uses in the same order as the taps: entry i is made after the taps
  // given before it on the command line (tap count at that point, K 1..3, X, Y).
  struct Booster {
    size_t after_taps;
    int32_t k;
    int32_t x;
    int32_t y;
  };
  std::vector<Booster> boosters;
  long max_frames = DEFAULT_MAX_FRAMES;
  bool json = false;
};

std::pair<int32_t, int32_t> parse_tap(const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) throw UsageError{"option --tap needs X,Y, not '" + text + "'"};
  const long x = ArgReader::to_long("--tap", text.substr(0, comma), 0, Board::MAX_SIZE - 1);
  const long y = ArgReader::to_long("--tap", text.substr(comma + 1), 0, Board::MAX_SIZE - 1);
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

LevelRunOptions parse(std::span<const std::string> args) {
  LevelRunOptions options;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(options.common)) continue;
    const std::string& arg = reader.take();
    if (arg == "--seed") {
      options.seed =
          static_cast<int32_t>(ArgReader::to_long("--seed", reader.value_of("--seed"), INT32_MIN, INT32_MAX));
    } else if (arg == "--tap") {
      options.taps.push_back(parse_tap(reader.value_of("--tap")));
    } else if (arg == "--booster") {
      const std::string value = reader.value_of("--booster");
      const auto at = value.find('@');
      const long k = ArgReader::to_long("--booster", value.substr(0, at), 1, 3);
      std::pair<int32_t, int32_t> cell{0, 0};
      if (at != std::string::npos) {
        cell = parse_tap(value.substr(at + 1));
      } else if (k != 3) {
        throw UsageError{"option --booster needs K@X,Y (the shuffle booster 3 takes no cell)"};
      }
      options.boosters.push_back({options.taps.size(), static_cast<int32_t>(k), cell.first, cell.second});
    } else if (arg == "--max-frames") {
      options.max_frames = ArgReader::to_long("--max-frames", reader.value_of("--max-frames"), 1, 1L << 40);
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg.starts_with("-")) {
      throw UsageError{"unknown option '" + arg + "' (see --help)"};
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      throw UsageError{"level run takes one level file"};
    }
  }
  if (options.file.empty()) throw UsageError{"level run needs a level file"};
  return options;
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void print_step(Main& main, const LevelRunOptions& options, int step, const std::pair<int32_t, int32_t>* tap) {
  if (!options.json) {
    if (tap) {
      std::printf("after tap %d at %d,%d: ", step, tap->first, tap->second);
    } else {
      std::printf("settled: ");
    }
    std::fputs(main.screen_puzzle_headless_grid().c_str(), stdout);
    std::fflush(stdout);
    return;
  }
  const Value snapshot = main.screen_puzzle_headless_snapshot();
  Value line = Value::object();
  line["step"] = step;
  line["tap"] = tap ? Value::array({tap->first, tap->second}) : Value();
  line["state"] = snapshot["state"];
  line["moves_left"] = snapshot["moves_left"];
  Value targets = Value::array();
  for (const auto& t : snapshot["targets"]) targets.push_back({{"cid", t["cid"]}, {"remaining", t["amount"]}});
  line["targets"] = std::move(targets);
  line["cells"] = snapshot["cells"];
  line["overlays"] = snapshot["overlays"];
  line["frames"] = snapshot["frames"];
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
}

}  // namespace

int run_level_command(std::span<const std::string> args) {
  const LevelRunOptions options = parse(args);
  engine::Log::set_min_level(engine::LogLevel::Warning);
  engine::Engine engine;
  if (options.common.data_dir) engine.files().set_persistent_dir(*options.common.data_dir);
  if (options.common.resources) engine.files().set_resources_dir(*options.common.resources);

  const auto text = read_file(options.file);
  if (!text) {
    std::fprintf(stderr, "%s%s: the file cannot be read\n", LevelLoadResult::ERROR_PREFIX, options.file.c_str());
    return EXIT_USAGE;
  }
  Main main(1, options.seed);
  if (auto error = main.screen_puzzle_headless_begin()) {
    std::fprintf(stderr, "quenbarrow: the shipped data cannot be read: %s\n", error->c_str());
    return EXIT_USAGE;
  }
  LevelLoadResult loaded;
  {
    // The reader logs its own error line; the command reports it once, with the file.
    engine::LogCapture reader_log;
    loaded = main.screen_puzzle_headless_load_level(*text, options.seed);
  }
  if (!loaded) {
    const std::string cause = loaded.error.substr(std::string(LevelLoadResult::ERROR_PREFIX).size());
    std::fprintf(stderr, "%s%s: %s\n", LevelLoadResult::ERROR_PREFIX, options.file.c_str(), cause.c_str());
    return EXIT_USAGE;
  }
  // The player holds the items the listed booster steps use.
  for (const auto& b : options.boosters) ++main.ib_ns.amounts[static_cast<size_t>(b.k - 1)];
  bool waiting = main.screen_puzzle_headless_run_until_waiting(options.max_frames);
  print_step(main, options, 0, nullptr);
  size_t next_booster = 0;
  auto use_boosters = [&](size_t taps_done) {
    while (waiting && next_booster < options.boosters.size() &&
           options.boosters[next_booster].after_taps == taps_done) {
      const auto& b = options.boosters[next_booster++];
      waiting = main.screen_puzzle_headless_booster(b.k - 1, b.x, b.y, options.max_frames);
      if (!options.json) std::printf("booster %d at %d,%d: ", b.k, b.x, b.y);
      const std::pair<int32_t, int32_t> cell{b.x, b.y};
      print_step(main, options, static_cast<int>(taps_done), &cell);
    }
  };
  use_boosters(0);
  for (size_t i = 0; waiting && i < options.taps.size(); ++i) {
    waiting = main.screen_puzzle_headless_tap(options.taps[i].first, options.taps[i].second, options.max_frames);
    print_step(main, options, static_cast<int>(i) + 1, &options.taps[i]);
    use_boosters(i + 1);
  }
  if (!waiting) {
    std::fprintf(stderr, "quenbarrow: the board did not settle within %ld frames\n", options.max_frames);
    return EXIT_FRAME_LIMIT;
  }
  return EXIT_OK;
}

}  // namespace Tovu::App
