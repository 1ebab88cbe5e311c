/*
 * Reads one level file into a board and writes that board out again as a level file. The headless
 * start comes first because it fills the chip definitions and serializers that reading and writing
 * use. The output is written last, after the board has loaded. Wrong arguments are thrown as
 * UsageError; later failures are printed to stderr and return EXIT_USAGE.
 */
#include "app/level_write.h"

#include <cstdio>
#include <vector>

#include "app/cli.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/board/board.h"
#include "puzzle/board/level_file_writer.h"

namespace Tovu::App {

int run_level_write_command(std::span<const std::string> args) {
  CommonOptions common;
  std::vector<std::string> positional;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    const std::string& arg = reader.take();
    if (arg.starts_with("-")) throw UsageError{"level write: unknown option '" + arg + "'"};
    positional.push_back(arg);
  }
  if (positional.size() != 2) throw UsageError{"level write needs an input file and an output file"};
  const std::string& in = positional[0];
  const std::string& out = positional[1];

  engine::Log::set_min_level(engine::LogLevel::Warning);
  engine::Engine engine;
  // Both folder overrides must come before the headless start below, which reads the shipped data.
  if (common.data_dir) engine.files().set_persistent_dir(*common.data_dir);
  if (common.resources) engine.files().set_resources_dir(*common.resources);
  Main main(1, 1);
  if (auto error = main.screen_puzzle_headless_begin()) {
    std::fprintf(stderr, "quenbarrow: the shipped data cannot be read: %s\n", error->c_str());
    return EXIT_USAGE;
  }
  const auto text = engine::Files::read_file_text(in);
  if (!text) {
    std::fprintf(stderr, "quenbarrow: level write: cannot read %s\n", in.c_str());
    return EXIT_USAGE;
  }
  Board board;
  const LevelLoadResult loaded =
      Board::load_level_from_string(*text, board, main.spv_ns.cdefs, main.spv_ns.serializers);
  if (!loaded) {
    std::fprintf(stderr, "quenbarrow: %s: %s\n", in.c_str(), loaded.error.c_str());
    return EXIT_USAGE;
  }
  std::string error;
  // The input has been read whole and closed over in the board by now; the new text is built from
  // the board, not from the input's text.
  if (!write_level_file(out, level_file_text(board, main.spv_ns.serializers), &error)) {
    std::fprintf(stderr, "quenbarrow: %s\n", error.c_str());
    return EXIT_USAGE;
  }
  return EXIT_OK;
}

}  // namespace Tovu::App
