/*
 * Turns a folder of level files into zip packages whose bytes depend only on the input. The
 * command sets up the engine and Main, pack_levels reads, checks and packs everything in memory,
 * and the output folder is touched only once that has succeeded. One sort by key carries the rest:
 * finding duplicates, cutting the list into packages and nesting the package manifest each rely on
 * equal keys being neighbours.
 */
#include "app/level_pack.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app/cli.h"
#include "core/json_record.h"
#include "core/util_crc.h"
#include "core/util_files.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/board/level_file_reader.h"

namespace Tovu::App {

namespace {

namespace fs = std::filesystem;

// One accepted level file: the keys the reader found in it, and its bytes exactly as they were on
// disk.
struct LevelFile {
  int32_t index = 0;
  int32_t curve_group = 0;
  int32_t curve_variant = 0;
  int32_t variant = 0;
  int32_t version = 0;
  bool control = false;
  std::string name;
  std::vector<uint8_t> bytes;

  // A tuple of references into this object, so compare it at once and do not keep it past a move
  // of the file. The version is not part of it.
  auto key() const { return std::tie(index, curve_group, curve_variant, variant); }
};

// None when the file cannot be opened; an empty file gives an empty vector. Binary mode matters
// because these bytes go into the archive unchanged.
std::optional<std::vector<uint8_t>> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The package manifest: per level index (ascending), its curve groups, curve
// variants and level variants in ascending id order.
std::string package_manifest(const std::vector<const LevelFile*>& files) {
  // One pass is enough because files come sorted by key: a group or curve variant is opened only
  // when its id differs from the last one opened. Keys (7,0,0,0), (7,0,0,1), (7,0,1,0), (7,1,0,0)
  // give level 7 two groups: group 0 with curve variants 0 (two level variants) and 1, and group 1
  // with one. num_levels is then 4, as it counts level variants.
  Value doc = Value::object();
  for (size_t i = 0; i < files.size();) {
    const int32_t index = files[i]->index;
    Value groups = Value::array();
    int32_t count = 0;
    // This inner loop is what moves i on; the outer loop runs once per level index.
    for (; i < files.size() && files[i]->index == index; ++count, ++i) {
      const LevelFile& f = *files[i];
      if (groups.empty() || groups.back()["id"] != f.curve_group) {
        groups.push_back({{"id", f.curve_group}, {"curve_variants", Value::array()}});
      }
      // Taken after the push above, since growing the array can move its elements.
      Value& curves = groups.back()["curve_variants"];
      if (curves.empty() || curves.back()["id"] != f.curve_variant) {
        curves.push_back({{"id", f.curve_variant}, {"level_variants", Value::array()}});
      }
      curves.back()["level_variants"].push_back({{"id", f.variant}, {"version", f.version}, {"control", f.control}});
    }
    doc[std::to_string(index)] = {{"index", index}, {"curve_groups", std::move(groups)}, {"num_levels", count}};
  }
  return Json::dump(doc) + "\n";
}

}  // namespace

// Stops at the first bad file, so a result means that every file passed. A folder without level
// files is no error: it gives no packages and an empty checksum object.
std::optional<LevelPackResult> pack_levels(Main& main, const fs::path& src, std::string& error) {
  std::vector<fs::path> paths;
  std::error_code ec;
  // If the folder cannot be opened, the iterator starts at its end, so the loop is skipped and ec
  // is checked after it.
  for (const auto& entry : fs::directory_iterator(src, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") paths.push_back(entry.path());
  }
  if (ec) {
    error = "cannot list " + src.string() + ": " + ec.message();
    return std::nullopt;
  }
  // Directory order is unspecified; sorting makes the file reported first the same on every run.
  std::sort(paths.begin(), paths.end());

  std::vector<LevelFile> files;
  // One board serves all files, so the keys are copied out of it before the next read.
  Board board;
  const LevelFileReader reader(main.spv_ns.cdefs, main.spv_ns.serializers);
  for (const auto& path : paths) {
    const std::string name = path.filename().string();
    auto bytes = read_file(path);
    if (!bytes) {
      error = name + ": the file cannot be read";
      return std::nullopt;
    }
    LevelLoadResult loaded;
    {
      // Holds back the reader's own log lines for this block; the cause reaches the user through
      // error instead.
      engine::LogCapture reader_log;
      loaded = reader.read(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), board);
    }
    if (!loaded) {
      error = name + ": " + loaded.error;
      return std::nullopt;
    }
    const auto& pld = board.pld;
    LevelFile f{.index = pld.level_index,
                .curve_group = pld.curve_group,
                .curve_variant = pld.curve_variant,
                .variant = pld.variant,
                .version = pld.version,
                .control = pld.control,
                .name = name,
                .bytes = std::move(*bytes)};
    // The expected name comes from the same function that level run uses to name the file it loads
    // by index, so an entry is stored under the name a lookup asks for.
    Data::ABTestParticipationData record;
    record.feature_id = f.index;
    record.curve_group = f.curve_group;
    record.curve_variant = f.curve_variant;
    record.variant_id = f.variant;
    record.level_version = f.version;
    const std::string expected = Main::ab_test_get_level_path(record) + ".json";
    // A negative index must not reach the division into packages: it rounds toward zero, so -1 /
    // 50 is 0 and the level would land in package 0.
    if (f.index < 0 || f.curve_group < 0 || f.curve_variant < 0) {
      error = name + ": level index, curve group and curve variant must not be negative";
      return std::nullopt;
    }
    if (expected != name) {
      error = name + ": its keys name it " + expected;
      return std::nullopt;
    }
    files.push_back(std::move(f));
  }
  std::sort(files.begin(), files.end(), [](const LevelFile& a, const LevelFile& b) { return a.key() < b.key(); });
  // After the sort, duplicates are neighbours. Two versions of one variant also count as
  // duplicates, as the key leaves the version out.
  for (size_t i = 1; i < files.size(); ++i) {
    if (files[i].key() == files[i - 1].key()) {
      error = files[i].name + ": the same level variant as " + files[i - 1].name;
      return std::nullopt;
    }
  }

  LevelPackResult result;
  result.level_files = static_cast<int32_t>(files.size());
  Value checksums = Value::object();
  // Indexes ascend, so each package is one unbroken run: level 49 is in package 0, level 50 starts
  // package 1. members points into files, which must not change from here on.
  for (size_t i = 0; i < files.size();) {
    const int32_t package = files[i].index / MainLevels::LEVEL_COUNT_PER_PACK;
    std::vector<const LevelFile*> members;
    std::vector<Util::ZipEntryData> entries;
    for (; i < files.size() && files[i].index / MainLevels::LEVEL_COUNT_PER_PACK == package; ++i) {
      members.push_back(&files[i]);
      entries.push_back({files[i].name, files[i].bytes});
    }
    const std::string manifest = package_manifest(members);
    entries.push_back({"manifest.json", std::vector<uint8_t>(manifest.begin(), manifest.end())});
    auto bytes = Util::zip_create(entries);
    // The checksum covers the whole archive, its manifest included, and must be taken before bytes
    // is moved away below.
    checksums["levels" + std::to_string(package)] = Util::calculate_crc_for_byte_array(bytes);
    result.packages[package] = std::move(bytes);
  }
  result.checksum_manifest = Json::dump(checksums) + "\n";
  return result;
}

int run_level_pack_command(std::span<const std::string> args) {
  CommonOptions common;
  std::vector<std::string> positional;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    const std::string& arg = reader.take();
    if (arg.starts_with("-")) throw UsageError{"level pack: unknown option '" + arg + "'"};
    positional.push_back(arg);
  }
  if (positional.size() != 2) throw UsageError{"level pack needs a source folder and an output folder"};
  const fs::path src = positional[0];
  const fs::path out = positional[1];

  engine::Log::set_min_level(engine::LogLevel::Warning);
  engine::Engine engine;
  // The folders are set before the set-up below reads the shipped data, whose definitions the
  // level reader needs.
  if (common.data_dir) engine.files().set_persistent_dir(*common.data_dir);
  if (common.resources) engine.files().set_resources_dir(*common.resources);
  Main main(1, 1);
  if (auto error = main.screen_puzzle_headless_begin()) {
    std::fprintf(stderr, "quenbarrow: the shipped data cannot be read: %s\n", error->c_str());
    return EXIT_USAGE;
  }
  std::string error;
  const auto result = pack_levels(main, src, error);
  if (!result) {
    std::fprintf(stderr, "quenbarrow: level pack: %s\n", error.c_str());
    return EXIT_USAGE;
  }
  try {
    fs::create_directories(out);
    // Packages no longer made must not ship on.
    for (const auto& entry : fs::directory_iterator(out)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("levels") || !name.ends_with(".zip")) continue;
      // Drops the 6 characters of "levels" and the 4 of ".zip": "levels12.zip" leaves "12".
      // "levels.zip" leaves nothing and, like any name without a pure number, is kept.
      const std::string number = name.substr(6, name.size() - 10);
      const bool numeric = !number.empty() && std::all_of(number.begin(), number.end(), ::isdigit);
      if (numeric && !result->packages.contains(std::stoi(number))) fs::remove(entry.path());
    }
    for (const auto& [package, bytes] : result->packages) {
      Util::write_all_text_atomic(out / ("levels" + std::to_string(package) + ".zip"),
                                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Written last, so a new checksum manifest appears only after all the packages it lists.
    Util::write_all_text_atomic(out / "manifest.json", result->checksum_manifest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenbarrow: level pack: %s\n", e.what());
    return EXIT_USAGE;
  }
  std::printf("packed %d level files into %zu packages in %s\n", result->level_files, result->packages.size(),
              out.string().c_str());
  return EXIT_OK;
}

}  // namespace Tovu::App
