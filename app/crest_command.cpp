/*
 * Arguments are parsed in full before any engine work, then the crest id is checked against the
 * loaded catalogue, and only a covered id reaches composing and writing. Bad arguments leave as a
 * UsageError, a refused id returns EXIT_USAGE, and an unreadable catalogue or a failed write
 * returns EXIT_FAILURE. Reasons go to stderr, so stdout carries a line only on success.
 */
#include "app/crest_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/cli.h"
#include "core/datastore.h"
#include "core/team_definition.h"
#include "core/texture_pool.h"
#include "engine/core/engine.h"
#include "game/main.h"
#include "teams/team_crest_composer.h"

namespace Tovu::App {

int run_crest_render(std::span<const std::string> args) {
  ArgReader reader(args);
  CommonOptions common;
  std::optional<std::string> crest;
  std::optional<std::string> out;
  int size = 128;
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    const std::string& arg = reader.take();
    if (arg == "--size") {
      size = static_cast<int>(ArgReader::to_long("--size", reader.value_of("--size"), 64, 128));
      // The range above still spans values such as 100, so the two sizes are tested by themselves.
      if (size != 64 && size != 128) throw UsageError{"crest render: --size is 64 or 128"};
    } else if (arg == "--out") {
      out = reader.value_of("--out");
    } else if (!crest && !arg.starts_with("--")) {
      // Only the first bare argument is taken; a second one falls through to the error below.
      crest = arg;
    } else {
      throw UsageError{"crest render: unknown argument '" + arg + "'"};
    }
  }
  if (!crest) throw UsageError{"crest render: CREST required"};

  engine::Engine engine;
  // Both folders must be set before the catalogue load, which reads through these files.
  if (common.data_dir) engine.files().set_persistent_dir(*common.data_dir);
  if (common.resources) engine.files().set_resources_dir(*common.resources);
  const auto catalogue = TeamDefinition::TeamCrestsData::load(engine.files());
  if (!catalogue) {
    std::fputs("[team] The crest catalogue _GameData/team_crest cannot be read\n", stderr);
    return EXIT_FAILURE;
  }
  const auto parts = TeamDefinition::parse_crest_id(*crest);
  if (!parts || !catalogue->covers(*parts)) {
    std::fputs("[team] Invalid crest id refused\n", stderr);
    return EXIT_USAGE;
  }
  std::string name = *crest;
  // An id 0:1:2:3:4:5:6:7 gives the file name 0-1-2-3-4-5-6-7.png.
  std::replace(name.begin(), name.end(), ':', '-');
  const std::string cache_name = std::string(TexturePool::CREST_FOLDER) + "/" + name + ".png";
  const std::filesystem::path file =
      out ? std::filesystem::path(*out) : DatastoreEnv::from_engine().temporary_cache_dir / cache_name;

  engine::Image image;
  TeamCrestComposer::for_files(engine.files()).compose(*catalogue, *parts, size, image);
  if (!MainTeam::team_write_png_atomically(image, file)) {
    std::fprintf(stderr, "[team] cannot write %s\n", file.string().c_str());
    return EXIT_FAILURE;
  }
  // The cache name is printed even when --out sent the picture elsewhere.
  std::printf("%s\n", cache_name.c_str());
  return EXIT_OK;
}

}  // namespace Tovu::App
