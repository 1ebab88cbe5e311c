/*
 * Builds a temporary game folder from links and test-written files, then starts an engine and Main
 * over it. level_text and package make level files and zips in memory; ship puts files among the
 * shipped resources, and download among the downloaded ones. A test writes its tables first and
 * then calls start(), which reads them once, so a table shipped later is not seen by itself. m()
 * and data() may be used only after start().
 */
#pragma once
// A headless game whose shipped resources are the real data/ except the level side:
// the test writes its own level packages, checksum manifest, spawn-ratio overrides
// and endless-loop table, and the persistent folder starts empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/util_archive.h"
#include "core/util_crc.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "tests/puzzle/board/headless_puzzle.h"
#include "tests/support/temp_dir.h"

namespace Tovu::Test {

// A level file of the given keys on a 5x5 board of random chips.
inline std::string level_text(int32_t index, int32_t curve_group, int32_t curve_variant, int32_t variant,
                              int32_t version, int32_t max_moves,
                              const std::vector<int32_t>& weights = {100, 100, 100, 100, 0, 0}) {
  std::string cells;
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      if (!cells.empty()) cells += ",";
      cells += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"cid1\":{\"id\":1}}";
    }
  }
  std::string spawn;
  // The position gives the chip: weight i belongs to chip i + 2. The default list thus gives chips
  // 2 to 5 a weight of 100 and chips 6 and 7 a weight of 0.
  for (size_t i = 0; i < weights.size(); ++i) {
    if (!spawn.empty()) spawn += ",";
    spawn += "{\"cid\":" + std::to_string(i + 2) + ",\"weight\":" + std::to_string(weights[i]) + "}";
  }
  // The text ends with the closing brace of the whole object, so a test can insert a further key
  // just before its last character.
  return "{\"format_version\":12,\"level_index\":" + std::to_string(index) +
         ",\"curve_group\":" + std::to_string(curve_group) + ",\"curve_variant\":" + std::to_string(curve_variant) +
         ",\"variant\":" + std::to_string(variant) + ",\"version\":" + std::to_string(version) +
         ",\"max_moves\":" + std::to_string(max_moves) +
         ",\"targets\":[{\"cid\":2,\"amount\":10}],\"spawn_weights\":[" + spawn + "],\"cells\":[" + cells + "]}";
}

inline std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

inline std::vector<uint8_t> package(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<Util::ZipEntryData> zip;
  for (const auto& [name, text] : entries) zip.push_back({name, bytes_of(text)});
  return Util::zip_create(zip);
}

class LevelsWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path data = puzzle_source_dir() / "data";
    // Links the entries one by one instead of data as a whole, so that the folders a test writes
    // to are real ones in the temporary directory and not the source tree.
    for (const auto& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      if (name == "_GameData" || name == "Levels") continue;
      fs::create_directory_symlink(entry.path(), res() / name);
    }
    fs::create_directories(res() / "_GameData" / "Levels");
    for (const auto& entry : fs::directory_iterator(data / "_GameData")) {
      const std::string name = entry.path().filename().string();
      // Leaves out the packages and the two tables, so that a test ships its own under those
      // names, such as endless_loop.txt, without meeting a link to the real file.
      if (name == "Levels" || name.starts_with("level_spawn") || name.starts_with("endless")) continue;
      fs::create_symlink(entry.path(), res() / "_GameData" / name);
    }
    fs::create_directories(persist());
  }
  // Main goes first, then the engine that was made before it, both while the temporary folders
  // still exist.
  void TearDown() override {
    main_.reset();
    engine_.reset();
  }

  std::filesystem::path res() const { return resources_.path(); }
  std::filesystem::path persist() const { return persistent_.path() / "p"; }
  // Takes bytes such as a zip from package(); the overload below takes plain text.
  void ship(const std::string& rel, std::span<const uint8_t> bytes) {
    resources_.write(rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  void ship(const std::string& rel, std::string_view text) { resources_.write(rel, text); }
  // The "p/" must match persist(), or the game would not find the file.
  void download(const std::string& rel, std::span<const uint8_t> bytes) {
    persistent_.write("p/" + rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // The engine and Main over the folders as they are now, with a new player's data.
  void start() {
    // A test can change min_level_ before it calls start().
    engine::Log::set_min_level(min_level_);
    engine_ = std::make_unique<engine::Engine>();
    // Both folders must be set before Main begins, because it loads its resources from them.
    engine_->files().set_resources_dir(res());
    engine_->files().set_persistent_dir(persist());
    main_ = std::make_unique<Main>(1, 1);
    const auto error = main_->screen_puzzle_headless_begin();
    ASSERT_FALSE(error) << *error;
    // Fresh player data has to be in place before the calls that follow and before a test reaches
    // for data().
    main_->ds.data = std::make_shared<Data>();
    main_->ab_test_init_once();
    main_->levels_read_tables();
  }

  Main& m() { return *main_; }
  Data& data() { return *main_->ds.data; }

  engine::LogLevel min_level_ = engine::LogLevel::Warning;
  TempDir resources_;
  TempDir persistent_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Main> main_;
};

}  // namespace Tovu::Test
