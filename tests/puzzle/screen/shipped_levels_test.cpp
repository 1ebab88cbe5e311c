// The shipped level packages: manifests that match their files, checksums that match
// the packages, reproducible packing, tables that cover every level, and every level
// loads with the shipped definitions and can be won by the bot within its moves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/level_pack.h"
#include "core/util_archive.h"
#include "core/util_crc.h"
#include "tests/puzzle/board/headless_puzzle.h"
#include "tests/puzzle/screen/level_bot.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;

// These are seeds tried per level file; the bot test stops at the first seed that wins, so the
// full count is spent only on a level that keeps losing.
constexpr int32_t NUM_SEEDS = 20;
constexpr int64_t TURN_FRAME_LIMIT = 4000;

fs::path shipped_levels() { return Tovu::Test::puzzle_source_dir() / "data" / "_GameData" / "Levels"; }

// A file that cannot be opened gives an empty vector and no error, so a caller that must tell the
// difference checks for emptiness, as the checksum test does.
std::vector<uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct ShippedLevel {
  int32_t index;
  std::string name;
};

class ShippedLevels : public Test::HeadlessPuzzle {
 protected:
  // The data object is replaced before the tables are read, so every test starts from tables it
  // has loaded itself and not from what an earlier test changed. The persistent directory is a
  // temporary one owned by the fixture, which keeps saved files from carrying over between tests.
  void SetUp() override {
    HeadlessPuzzle::SetUp();
    engine_->files().set_persistent_dir(persistent_.path());
    m().ds.data = std::make_shared<Data>();
    m().ab_test_init_once();
    m().levels_read_tables();
  }

  // Every level file the package manifests list, in manifest order.
  std::vector<ShippedLevel> listed_levels() {
    std::vector<ShippedLevel> out;
    // Packages are probed from levels0.zip upwards and the loop ends at the first number that does
    // not exist, so package numbers must have no gap. A package without a manifest is skipped
    // silently here; its levels would then be missing from the 99 distinct indexes that
    // TheTablesCoverEveryLevel counts.
    for (int32_t n = 0; fs::exists(shipped_levels() / ("levels" + std::to_string(n) + ".zip")); ++n) {
      const auto bytes = read_bytes(shipped_levels() / ("levels" + std::to_string(n) + ".zip"));
      const auto manifest = Util::zip_entry_bytes(bytes, "manifest.json");
      if (!manifest) continue;
      const Value doc = Value::parse(manifest->begin(), manifest->end());
      for (const auto& [key, entry] : doc.items()) {
        Data::LevelManifestData e;
        Json::from_json(entry, e);
        for (const auto& g : e.curve_groups) {
          for (const auto& c : g.curve_variants) {
            for (const auto& v : c.level_variants) {
              // The path is built by the game's own function from these five numbers, so the tests
              // ask for a level under the same name the game would use. One index appears in the
              // result once per listed variant.
              Data::ABTestParticipationData r;
              r.feature_id = e.index;
              r.curve_group = g.id;
              r.curve_variant = c.id;
              r.variant_id = v.id;
              r.level_version = v.version;
              out.push_back({e.index, Main::ab_test_get_level_path(r)});
            }
          }
        }
      }
    }
    return out;
  }

  Tovu::Test::TempDir persistent_;
};

TEST_F(ShippedLevels, ManifestsMatchTheFilesAndTheChecksumsThePackages) {
  const Value checksums = Value::parse(std::ifstream(shipped_levels() / "manifest.json"));
  ASSERT_EQ(checksums.size(), 2u) << "levels 1 to 99 ship in packages 0 and 1";
  for (const auto& [key, crc] : checksums.items()) {
    const auto bytes = read_bytes(shipped_levels() / (key + ".zip"));
    ASSERT_FALSE(bytes.empty()) << key;
    EXPECT_EQ(crc.get<std::string>(), Util::calculate_crc_for_byte_array(bytes)) << key;
    // The key is "levels" plus the package number, so dropping six characters of "levels1" leaves
    // 1.
    const int32_t n = std::stoi(key.substr(6));

    const auto manifest = Util::zip_entry_bytes(bytes, "manifest.json");
    ASSERT_TRUE(manifest) << key;
    std::set<std::string> listed;
    const Value doc = Value::parse(manifest->begin(), manifest->end());
    for (const auto& [index_text, entry_json] : doc.items()) {
      Data::LevelManifestData entry;
      Json::from_json(entry_json, entry);
      EXPECT_EQ(std::to_string(entry.index), index_text);
      // Integer division assigns a level to its package, so a level packed into the wrong zip
      // fails here even if its own keys are right.
      EXPECT_EQ(entry.index / Main::LEVEL_COUNT_PER_PACK, n) << index_text;
      // The count runs over all groups and curves of the level, because num_levels holds the
      // number of level files and not the number of curves.
      int32_t files = 0;
      for (const auto& g : entry.curve_groups) {
        for (const auto& c : g.curve_variants) {
          // The count restarts for every curve variant: exactly one of its level variants must be
          // the control, so both none and two fail.
          int32_t controls = 0;
          for (const auto& v : c.level_variants) {
            // Index 30, group 0, curve 0, variant 1 and version 1 give "level_30_0_0_1_1". The
            // same five values must also stand inside the file, which the checks below compare one
            // by one.
            const std::string name = "level_" + index_text + "_" + std::to_string(g.id) + "_" + std::to_string(c.id) +
                                     "_" + std::to_string(v.id) + "_" + std::to_string(v.version);
            const auto text = Util::zip_entry_bytes(bytes, name + ".json");
            ASSERT_TRUE(text) << name << " is listed but not packed";
            const Value file = Value::parse(text->begin(), text->end());
            EXPECT_EQ(file["level_index"], entry.index) << name;
            EXPECT_EQ(file["curve_group"], g.id) << name;
            EXPECT_EQ(file["curve_variant"], c.id) << name;
            EXPECT_EQ(file["variant"], v.id) << name;
            EXPECT_EQ(file["version"], v.version) << name;
            EXPECT_EQ(file["control"], v.control) << name;
            listed.insert(name + ".json");
            controls += v.control ? 1 : 0;
            ++files;
          }
          EXPECT_EQ(controls, 1) << "level " << index_text << " curve " << g.id << "/" << c.id;
        }
      }
      EXPECT_EQ(entry.num_levels, files) << index_text;
    }
    // The loop above proves that what is listed is packed; this one proves the reverse, so a stale
    // file left in the zip is found. The manifest does not list itself and is skipped.
    for (const auto& entry : Util::zip_file_entries(bytes)) {
      if (entry.name == "manifest.json") continue;
      EXPECT_TRUE(listed.contains(entry.name)) << entry.name << " is packed but not listed";
    }
  }
}

// Packing the same sources twice must give equal bytes, which fails if anything that differs
// between runs gets into a package. The result is then held against the shipped checksums, which
// the test above ties to the shipped files.
TEST_F(ShippedLevels, PackingIsReproducibleAndGivesTheShippedPackages) {
  std::string error;
  const auto first = App::pack_levels(m(), Tovu::Test::puzzle_source_dir() / "data" / "Levels", error);
  ASSERT_TRUE(first) << error;
  const auto second = App::pack_levels(m(), Tovu::Test::puzzle_source_dir() / "data" / "Levels", error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(first->packages, second->packages);
  EXPECT_EQ(first->checksum_manifest, second->checksum_manifest);
  const Value shipped = Value::parse(std::ifstream(shipped_levels() / "manifest.json"));
  // Both sides are compared as parsed JSON, so spacing in the manifest text does not matter.
  EXPECT_EQ(Value::parse(first->checksum_manifest), shipped);
  for (const auto& [n, bytes] : first->packages) {
    EXPECT_EQ(shipped["levels" + std::to_string(n)], Util::calculate_crc_for_byte_array(bytes));
  }
}

TEST_F(ShippedLevels, PackingRefusesFilesTheReaderOrTheirNameDisagreesWith) {
  // A null error means that packing must succeed; otherwise the text must occur somewhere in the
  // reported error.
  struct Case {
    const char* file;
    std::string text;
    const char* error;
  };
  const std::string good = Tovu::Test::grid_level({"1 1", "1 1"});
  // The first character of the good text is its opening brace, so the curve keys are inserted
  // right behind it. The second and third rows share the same text and differ only in file name,
  // so the third can fail only because its name says level 4 while its keys say level 30.
  const Case cases[] = {
      {"level_30_-1_-1_1_1.json", good, "must not be negative"},
      {"level_30_0_0_1_1.json", good.substr(0, 1) + "\"curve_group\":0,\"curve_variant\":0," + good.substr(1), nullptr},
      {"level_4_0_0_1_1.json", good.substr(0, 1) + "\"curve_group\":0,\"curve_variant\":0," + good.substr(1),
       "its keys name it level_30_0_0_1_1.json"},
      {"level_3_0_0_1_1.json", "{\"format_version\":12}", "Can not load level"},
  };
  for (const auto& c : cases) {
    // A new directory per case means the packer sees one file only, and an error cannot come from
    // an earlier row.
    Tovu::Test::TempDir src;
    src.write(c.file, c.text);
    std::string error;
    const auto result = App::pack_levels(m(), src.path(), error);
    if (!c.error) {
      ASSERT_TRUE(result) << error;
      EXPECT_EQ(result->packages.size(), 1u);
    } else {
      EXPECT_FALSE(result) << c.file;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST_F(ShippedLevels, TheTablesCoverEveryLevel) {
  const auto levels = listed_levels();
  std::set<int32_t> indexes;
  for (const auto& l : levels) indexes.insert(l.index);
  // Ninety-nine distinct indexes with a smallest of 1 and a largest of 99 leave no room for a gap.
  ASSERT_EQ(indexes.size(), 99u);
  EXPECT_EQ(*indexes.begin(), 1);
  EXPECT_EQ(*indexes.rbegin(), 99);
  std::set<int32_t> endless;
  for (const auto& [index, moves] : m().lvv_ns.endless_loop_index_move_list) {
    EXPECT_TRUE(indexes.contains(index)) << index;
    EXPECT_GT(moves, 0) << index;
    endless.insert(index);
  }
  EXPECT_EQ(endless, indexes);
  // The missing rule is looked for in the log, so the capture has to exist before the loop starts.
  engine::LogCapture log;
  for (const int32_t index : indexes) {
    Board b;
    m().levels_tune_spawn_weights(index, b);
  }
  EXPECT_FALSE(log.contains("no spawn-ratio rule")) << "every level has a spawn-ratio rule";
  // Positions in the endless loop count from 1, so the last one equals the number of entries.
  for (int32_t m_pos = 1; m_pos <= static_cast<int32_t>(endless.size()); ++m_pos) {
    const auto record = m().levels_get_endless_loop_data(m_pos);
    ASSERT_TRUE(record) << m_pos;
    EXPECT_TRUE(m().levels_load_level(record, board(), true)) << m_pos;
  }
  bool two_groups_two_variants = false;
  for (const int32_t index : indexes) {
    const auto e = m().levels_get_manifest_of_level_package(index);
    ASSERT_TRUE(e) << index;
    if (e->curve_groups.size() >= 2 && e->curve_groups[0].curve_variants[0].level_variants.size() >= 2) {
      two_groups_two_variants = true;
    }
  }
  EXPECT_TRUE(two_groups_two_variants);
}

TEST_F(ShippedLevels, EveryLevelLoadsAndTheBotWinsItWithinItsMoves) {
  engine::LogCapture quiet;
  for (const auto& level : listed_levels()) {
    // Zero stands for "not won yet" and also ends up as the failure value, which is why seeds
    // start at 1.
    int32_t won_at = 0;
    for (int32_t seed = 1; seed <= NUM_SEEDS && !won_at; ++seed) {
      // The level is loaded again for every seed because the previous attempt has played on the
      // same board. The generator is set before the reset, so whatever the reset draws from it
      // depends on the seed alone.
      ASSERT_TRUE(m().levels_load_level(level.index, level.name, board(), false)) << level.name;
      m().rnd_puzzle = Random(seed);
      m().screen_puzzle_reset_level(false, false);
      const auto result = Tovu::Test::play_level_greedy(m(), seed, TURN_FRAME_LIMIT, board().pld.max_moves + 1);
      // A stuck game fails the test at once, even if another seed would win, while a plain loss
      // just moves on to the next seed.
      ASSERT_FALSE(result.stuck) << level.name << " seed " << seed;
      if (result.won) won_at = seed;
    }
    EXPECT_GT(won_at, 0) << level.name << " is not won within " << board().pld.max_moves << " moves on any of "
                         << NUM_SEEDS << " seeds";
  }
}

}  // namespace
}  // namespace Tovu
