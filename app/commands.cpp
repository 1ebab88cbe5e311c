#include <cstdio>

#include "app/cli.h"
#include "app/level_run.h"
#include "app/server_sync_command.h"
#include "app/validate_command.h"
#include "core/datastore.h"
#include "engine/core/files.h"

namespace Tovu::App {

namespace {

// "save show": the decrypted JSON text of the save file, exactly, for support.
int save_show(std::span<const std::string> args) {
  CommonOptions common;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    throw UsageError{"save show: unknown argument '" + reader.take() + "'"};
  }
  const std::filesystem::path dir =
      common.data_dir ? std::filesystem::path(*common.data_dir) : engine::Files::default_persistent_dir();
  std::string error;
  const auto text = Datastore::read_save_text(dir, error);
  if (!text) {
    std::fprintf(stderr, "quenbarrow: %s\n", error.c_str());
    return EXIT_USAGE;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  return EXIT_OK;
}

}  // namespace

const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {{"save", "show"}, "save show [--data-dir DIR]  print the save file's decrypted JSON text", save_show},
      {{"server", "sync"},
       "server sync --server URL [--ca-file FILE] [--data-dir DIR] [--resources DIR] [--max-seconds S]  run one "
       "save-data sync against "
       "a game server and print its outcome",
       run_server_sync},
      {{"validate"}, "validate [PATH...]          check templates, clips and the sprite catalogue", run_validate},
      {{"level", "run"},
       "level run FILE [--seed N] [--tap X,Y]... [--booster K@X,Y]... [--max-frames N] [--json]  play a level file "
       "headless and print "
       "the settled board after the first settle and after each tap",
       run_level_command},
  };
  return list;
}

}  // namespace Tovu::App
