/*
 * Holds the table that maps subcommand words to the functions that run them, along with the
 * handlers for reading and writing the save file and for starting the level editor. Each handler
 * here parses its own arguments, throws UsageError for a malformed command line and returns an
 * exit code otherwise. The two save handlers mirror each other, so the output of one can be edited
 * and given to the other. The editor handler separates its own arguments from the game's, then
 * hands over to the normal game start.
 */
#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <optional>
#include <vector>

#include "app/cli.h"
#include "app/content_commands.h"
#include "app/crest_command.h"
#include "app/episode_pictures.h"
#include "app/game.h"
#include "app/level_bake_effect.h"
#include "app/level_pack.h"
#include "app/level_run.h"
#include "app/level_serve.h"
#include "app/level_write.h"
#include "app/live_run.h"
#include "app/server_endpoint_command.h"
#include "app/server_sync_command.h"
#include "app/validate_command.h"
#include "core/datastore.h"
#include "core/json_record.h"
#include "core/util_files.h"
#include "engine/core/files.h"
#include "puzzle/screen/level_file_lister.h"

namespace Tovu::App {

namespace {

// "save show": the decrypted JSON text of the save file, exactly, for support.
int save_show(std::span<const std::string> args) {
  CommonOptions common;
  ArgReader reader(args);
  // Common options are the only ones accepted, so whatever take_common leaves in place is an
  // error.
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    throw UsageError{"save show: unknown argument '" + reader.take() + "'"};
  }
  const std::filesystem::path dir = data_dir_of(common);
  std::string error;
  const auto text = Datastore::read_save_text(dir, error);
  if (!text) {
    std::fprintf(stderr, "quenbarrow: %s\n", error.c_str());
    // A save that cannot be read counts as bad input and gives exit code 2, with nothing written
    // to standard output.
    return EXIT_USAGE;
  }
  // Written by length and without an added newline, so redirected output holds the same bytes as
  // the text and a zero byte would not cut it short.
  std::fwrite(text->data(), 1, text->size(), stdout);
  return EXIT_OK;
}

// "save write": the inverse of save show. The text must read as saved data; it is
// then encrypted and written atomically in place of the save file.
int save_write(std::span<const std::string> args) {
  CommonOptions common;
  std::optional<std::string> file;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    const std::string& arg = reader.take();
    // A lone - means standard input and must not be mistaken for an option. Once file is set, a
    // second positional is refused too, so save write a.json b.json fails instead of using the
    // last name.
    if (file || (arg.starts_with("-") && arg != "-")) throw UsageError{"save write: unknown argument '" + arg + "'"};
    file = arg;
  }
  if (!file) throw UsageError{"save write: needs FILE (- for standard input)"};
  // Reading starts after the arguments have been accepted, so a mistyped option fails at once and
  // does not wait for standard input. The text stays empty as an optional when the file cannot be
  // read, which differs from a file with no content.
  std::optional<std::string> text;
  if (*file == "-") {
    text = std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    text = engine::Files::read_file_text(*file);
  }
  // Prints the reason under the input's name, then yields the exit code, so that each refusal
  // below is a single return.
  auto reject = [&file](const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", file->c_str(), reason.c_str());
    return EXIT_USAGE;
  };
  if (!text) return reject("cannot read the file");
  try {
    // Parsing and conversion both report bad text by throwing, and the catch below turns either
    // into a refusal. The converted record is discarded: it only proves that the text fits the
    // save's structure. All of this comes before any write, so refused text leaves the existing
    // save file as it was.
    const Value parsed = Value::parse(*text);
    if (!parsed.is_object()) return reject("not a save: the text is not a JSON object");
    (void)Json::from_json<Data>(parsed);
  } catch (const std::exception& e) {
    return reject(std::string("not a save: ") + e.what());
  }
  const std::filesystem::path dir =
      common.data_dir ? std::filesystem::path(*common.data_dir) : engine::Files::default_persistent_dir();
  try {
    std::filesystem::create_directories(dir);
    // Encrypts the text as it was given, not a fresh dump of the parsed value, so its spacing and
    // key order are kept. The folder is created first because the save may be the first file in
    // it.
    Util::write_all_text_atomic(dir / Datastore::ENCRYPTED_FILENAME, Datastore::Encrypt(*text));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenbarrow: cannot write the save file in %s: %s\n", dir.string().c_str(), e.what());
    return EXIT_USAGE;
  }
  return EXIT_OK;
}

// "level edit": the game with the level editor on the puzzle screen, FILE loaded.
int level_edit(std::span<const std::string> args) {
  std::string file;
  // FILE is recognised only as the first argument. A bare word later on reaches the game's parser,
  // which refuses it as an unknown option.
  if (!args.empty() && !args.front().starts_with("-")) {
    file = args.front();
    args = args.subspan(1);
  }
  // --level-server is the editor's own; the rest are the game's options.
  std::vector<std::string> rest;
  std::optional<std::string> server;
  // Copies everything except --level-server and its value into rest, because the game's parser
  // would reject that flag. With --headless --level-server ADDRESS --state, rest becomes
  // --headless --state. The increment inside the address check steps over the value, so it is not
  // copied either. A repeated flag keeps the last address.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--level-server") {
      rest.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) throw UsageError{"level edit: --level-server needs a value (http://host:port)"};
    std::string error;
    if (!LevelFileLister::parse_base_address(args[++i], &error)) throw UsageError{"level edit: " + error};
    server = args[i];
  }
  GameOptions options = parse_game_options(rest);
  // Both options name a level to open at start, so together they would be ambiguous.
  if (options.level) throw UsageError{"level edit: --level does not go with the editor"};
  // Set even when file is empty: the presence of the value selects the editor, and an empty name
  // stands for a new level.
  options.edit_level = file;
  options.level_server = server;
  // Runs before the game so that a bad folder ends in a usage error and not in the middle of
  // start-up.
  check_game_folders(options.common);
  return run_game(options);
}

}  // namespace

const std::vector<Command>& commands() {
  // Built once, on the first call, and shared afterwards, so the returned reference stays valid
  // for the rest of the run. The words and usage texts are views and must refer to string literals
  // or other storage that lasts as long. Each usage holds the synopsis, two spaces and a
  // description; --help and the usage errors print it as it stands, so a new entry appears in both
  // without further work.
  static const std::vector<Command> list = {
      {{"save", "show"}, "save show [--data-dir DIR]  print the save file's decrypted JSON text", save_show},
      {{"server", "sync"},
       "server sync --server URL [--ca-file FILE] [--data-dir DIR] [--resources DIR] [--max-seconds S]  run one "
       "save-data sync against "
       "a game server and print its outcome",
       run_server_sync},
      {{"server", "dev-date-get"},
       "server dev-date-get --server URL [--ca-file FILE] [--data-dir DIR] [--resources DIR] [--max-seconds S]  print "
       "the server's developer date",
       run_server_dev_date_get},
      {{"server", "dev-date-set"},
       "server dev-date-set UT --server URL [--ca-file FILE] [--data-dir DIR] [--resources DIR] [--max-seconds S]  "
       "set the server's developer date to UT (Unix seconds)",
       run_server_dev_date_set},
      {{"server", "leaderboard"},
       "server leaderboard EVENT_ID EVENT_TYPE_ID [--local] --server URL [--ca-file FILE] [--data-dir DIR] "
       "[--resources DIR] [--max-seconds S]  print an event's leaderboard, sorted by rank",
       run_server_leaderboard},
      {{"save", "write"},
       "save write FILE [--data-dir DIR]  write FILE (- for standard input) as the save file",
       save_write},
      {{"validate"}, "validate [PATH...]          check templates, clips and the sprite catalogue", run_validate},
      {{"level", "run"},
       "level run FILE [--seed N] [--tap X,Y]... [--booster K@X,Y]... [--max-frames N] [--event KIND] [--json]  play "
       "a level file "
       "headless and print "
       "the settled board after the first settle and after each tap",
       run_level_command},
      {{"live", "run"},
       "live run SCRIPT [--data-dir DIR]  play a script of live-event steps (clock, config, sync, claim, win ...) "
       "headless and print the events after each step",
       run_live_command},
      {{"level", "edit"},
       "level edit [FILE] [--level-server http://HOST:PORT] [--headless] [--frames N] [--input SCRIPT] [--state] "
       "[--screenshot PNG]  the level editor, with FILE loaded (a new level without); its Load lists the level "
       "files of the level-file server (default: the setting editor.level_file_server)",
       level_edit},
      {{"level", "pack"},
       "level pack SRC OUT  pack the level files of folder SRC into OUT/levels<N>.zip with their manifests",
       run_level_pack_command},
      {{"level", "serve"},
       "level serve DIR [--port 8080] [--bind 127.0.0.1]  serve the folders and level files below DIR to the "
       "level editor's lister",
       run_level_serve_command},
      {{"level", "write"},
       "level write IN OUT  read the level file IN and save it to OUT as the level editor writes it",
       run_level_write_command},
      {{"level", "bake-effect"},
       "level bake-effect [TEMPLATE]  bake the debug effect's clip (default template TestEffect) at 60 fps and "
       "print the frames as JSON",
       run_level_bake_effect_command},
      {{"bundle", "pack"},
       "bundle pack DIR OUT --name NAME  pack the data files below DIR into content bundle OUT and print its sha256",
       run_bundle_pack},
      {{"bundle", "verify"}, "bundle verify FILE  check a content bundle as a download is checked", run_bundle_verify},
      {{"bundle", "get"},
       "bundle get Episode|Showroom ID [--data-dir DIR] [--resources DIR] [--max-seconds S]  fetch a content bundle "
       "into the cache, printing its progress",
       run_bundle_get},
      {{"crest", "render"},
       "crest render CREST [--size 64|128] [--out FILE] [--resources DIR]  compose a team crest into a PNG (by "
       "default its crest cache file) and print its cache name",
       run_crest_render},
      {{"meta", "render-pictures"},
       "meta render-pictures [--resources DIR] [--out DIR] [--quality Q]  draw the episode list's and intro's JPEG "
       "pictures from the episodes' rooms, and the next-episode card icons",
       run_meta_render_pictures},
      {{"abtest", "show"},
       "abtest show [--level L] [--data-dir DIR] [--resources DIR]  print the saved A/B test records (and level L's)",
       run_abtest_show},
      {{"shop", "layout"},
       "shop layout [--spent N] [--data-dir DIR]  print both shop pages as the shop lays them out, one array per "
       "column (--spent: the real-money spend total)",
       run_shop_layout},
  };
  return list;
}

}  // namespace Tovu::App
