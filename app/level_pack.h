#pragma once
// `quenbarrow level pack SRC OUT`: packs the level files of the folder SRC into the
// level packages OUT/levels<N>.zip (levels N*50 to N*50+49), each with its package
// manifest "manifest.json" made from the files' own keys, and writes the checksum
// manifest OUT/manifest.json (the CRC-64 of every package). Entries are in a fixed
// order with fixed times, so the same files always give the same bytes. A file the
// level reader refuses, or whose name does not match its keys, stops the pack (exit 2)
// and nothing is written. The build runs it to make data/_GameData/Levels/.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/util_archive.h"

namespace Tovu {
class Main;
}

namespace Tovu::App {

struct LevelPackResult {
  // By package number: the archive bytes.
  std::map<int32_t, std::vector<uint8_t>> packages;
  // The checksum manifest's text.
  std::string checksum_manifest;
  int32_t level_files = 0;
};

// Reads and checks every "*.json" of src with the definitions main has loaded (the
// puzzle screen's set-up has run). On a refused file, none and the reason in error.
std::optional<LevelPackResult> pack_levels(Main& main, const std::filesystem::path& src, std::string& error);

int run_level_pack_command(std::span<const std::string> args);

}  // namespace Tovu::App
