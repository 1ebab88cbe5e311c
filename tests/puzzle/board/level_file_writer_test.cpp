/*
 * Checks that a level survives the trip between board and JSON text in both directions, and that a
 * save either replaces a file or leaves it alone. LevelFileWriterTest gives load and write the
 * same serializers from its headless puzzle, and expect_round_trip chains them: file text to
 * board, board to text, text to a second board. Boards are compared through the flat text of
 * written_fields, file text byte by byte. small_design and a board without cells pin the exact
 * output, while the LevelFileSave tests call the path and save functions without a puzzle.
 */
#include "puzzle/board/level_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "puzzle/board/board.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/board/level_file_reader.h"
#include "tests/puzzle/board/headless_puzzle.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are on disk, which the byte comparison with the golden
// file needs. A file that cannot be opened gives an empty string, not an error.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Looks at one folder without its subfolders. The paths are sorted because a directory iterator
// promises no order.
std::vector<fs::path> json_files(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".json") out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Fixtures with kinds whose definitions are not shipped yet (canvas): they round-trip
// once the reader takes them.
const std::set<std::string> WAITING_FIXTURES = {"v12_11x11.json"};

// Every value the writer puts out, read back from a board, as one comparable text.
std::string written_fields(const Board& b) {
  const auto& p = b.pld;
  std::ostringstream o;
  o << p.curve_group << ' ' << p.curve_variant << ' ' << p.control << ' ' << p.level_index << ' ' << p.variant << ' '
    << p.version << ' ' << p.tutorial_id.value_or("<null>") << ' ' << p.type << ' ' << p.max_moves << " T"
    << p.num_targets;
  // Slots past num_targets are left out. The count stands before the list, so a lost or added
  // target still shows.
  for (int32_t i = 0; i < p.num_targets; ++i) o << ' ' << p.targets[i].cid << ':' << p.targets[i].amount;
  o << " R";
  // Flags print as digits: small_design gives "R111100".
  for (bool r : p.allow_color_randomization) o << r;
  o << " W";
  for (const auto& w : p.spawn_weights) o << ' ' << w.cid << ':' << w.weight;
  for (const auto& c : p.css) {
    o << " C" << c.is_random << c.should_loop << c.num_cids;
    for (int32_t i = 0; i < c.num_cids; ++i) o << ',' << c.cids[i];
  }
  for (const auto& c : p.cps) o << " P" << c.enter_id << ':' << c.exit_id;
  for (const auto& cell : b.cells) {
    // Disabled cells are skipped, yet a cell that switches between enabled and disabled still
    // shows, because its coordinates appear or vanish.
    if (!cell.is_enabled) continue;
    o << "\n(" << int(cell.x) << ',' << int(cell.y) << ')';
    // Both slots are printed even when empty, main chip first, so a chip that moved to the overlay
    // slot gives a different text.
    for (const Board::ChipData* cd : {&cell.cd, &cell.ocd}) {
      const auto& c = cd->custom;
      o << " [" << cd->cid << ' ' << c.value0 << ' ' << c.value1 << ' ' << c.value2 << ' ' << c.value3 << ' '
        << c.value4 << ' ' << c.value5 << ']';
    }
  }
  return o.str();
}

class LevelFileWriterTest : public ::Tovu::Test::HeadlessPuzzle {
 protected:
  LevelLoadResult load(std::string_view text, Board& b) {
    return Board::load_level_from_string(text, b, m().spv_ns.cdefs, m().spv_ns.serializers);
  }
  std::string write(const Board& b) { return level_file_text(b, m().spv_ns.serializers); }

  // reader -> writer -> reader keeps every written field; writer -> reader -> writer
  // gives the same bytes.
  void expect_round_trip(const fs::path& file) {
    SCOPED_TRACE(file.filename().string());
    Board first;
    const auto loaded = load(read(file), first);
    // A waiting fixture may fail to load here without a report. Once it loads, it goes on through
    // the full check below.
    if (!loaded && WAITING_FIXTURES.contains(file.filename().string())) return;
    if (file.filename().string().find("broken") != std::string::npos) {
      EXPECT_FALSE(loaded) << "a broken fixture is refused";
      return;
    }
    // ASSERT leaves just this function, so the caller's loop goes on to the next file after a
    // failure.
    ASSERT_TRUE(loaded) << loaded.error;
    const std::string text = write(first);
    // A fresh board, so a value the reader fails to set cannot be carried over from the first one.
    Board second;
    const auto reloaded = load(text, second);
    ASSERT_TRUE(reloaded) << reloaded.error;
    EXPECT_EQ(written_fields(first), written_fields(second));
    // The byte comparison also covers key order and layout, which written_fields does not see.
    EXPECT_EQ(write(second), text);
  }
};

TEST_F(LevelFileWriterTest, EveryFixtureAndShippedLevelRoundTrips) {
  const auto fixtures = json_files(::Tovu::Test::puzzle_source_dir() / "tests" / "fixtures" / "levels");
  const auto shipped = json_files(::Tovu::Test::puzzle_source_dir() / "data" / "Levels");
  // With nearly empty folders the loops below would pass having checked next to nothing, so a
  // minimum number of files is required first.
  ASSERT_GT(fixtures.size(), 10u);
  ASSERT_GT(shipped.size(), 90u);
  for (const auto& f : fixtures) expect_round_trip(f);
  for (const auto& f : shipped) expect_round_trip(f);
}

// A small design as the editor holds it: a linked two-cell candy machine, an empty
// enabled cell, an overlay, a kind with custom data, no tutorial, one column list.
Board small_design() {
  Board b;
  b.pld.level_index = 7;
  b.pld.max_moves = 12;
  b.pld.num_targets = 1;
  b.pld.targets[0] = {Board::collectible_candy_machine_id, 1};
  for (int32_t i = 0; i < Board::NUM_BASIC_COLORS; ++i) {
    // The first four colours weigh 100 and the rest 0, in step with the four true flags below.
    b.pld.spawn_weights[i] = {Board::basic_chip_ids[i], i < 4 ? 100 : 0};
  }
  b.pld.allow_color_randomization = {true, true, true, true, false, false};
  b.pld.css[1].num_cids = 2;
  b.pld.css[1].is_random = true;
  b.pld.css[1].cids[0] = 2;
  b.pld.css[1].cids[1] = 3;
  b.pld.cps[0] = {0, 3};
  // Both corners are inclusive: {0, 0} to {1, 1} covers the four cells enabled in the loop below.
  b.min = {0, 0};
  b.max = {1, 1};
  for (int32_t y = 0; y <= 1; ++y) {
    for (int32_t x = 0; x <= 1; ++x) b.get_cell_at_no_link(x, y).is_enabled = true;
  }
  auto& machine = b.get_cell_at_no_link(0, 0).cd;
  machine.cid = Board::collectible_candy_machine_id;
  machine.custom.value0 = 2;
  machine.custom.value1 = 0;
  // A negative id leads back to the anchor by cell index, which is y * MAX_SIZE + x. Minus
  // MAX_SIZE is therefore one row up, from (0, 1) to the machine at (0, 0).
  b.get_cell_at_no_link(0, 1).cd.cid = static_cast<int16_t>(-Board::MAX_SIZE);  // footprint link
  auto& lamp = b.get_cell_at_no_link(1, 0);
  lamp.cd.cid = Board::collectible_wall_lamp_id;
  lamp.cd.custom.value0 = 4;
  lamp.ocd.cid = Board::collectible_cage_id;
  return b;
}

TEST_F(LevelFileWriterTest, SmallDesignMatchesTheGoldenFile) {
  const fs::path golden =
      ::Tovu::Test::puzzle_source_dir() / "tests" / "fixtures" / "level_writer" / "small_design.json";
  const std::string text = write(small_design());
  // With the variable set, the golden file is rewritten before it is compared, so that run shows
  // no difference. The temporary stream closes at the end of the statement, so the read below sees
  // the whole text.
  if (std::getenv("QB_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
  EXPECT_EQ(text, read(golden));
  Board back;
  const auto loaded = load(text, back);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(back.get_cell_at_no_link(0, 0).cd.custom.value0, 2);
  // The link is not part of the file: the cell that held -MAX_SIZE comes back with id 0, while the
  // machine keeps its custom value.
  EXPECT_EQ(back.get_cell_at_no_link(0, 1).cd.cid, 0);
}

TEST_F(LevelFileWriterTest, EmptyBoardWritesEmptyListsAndEveryColumn) {
  Board b;
  b.pld.num_targets = 0;
  b.min = {5, 5};  // no enabled cell: the rectangle is empty
  b.max = {4, 4};
  const Value doc = Value::parse(write(b));
  EXPECT_TRUE(doc["targets"].empty());
  EXPECT_TRUE(doc["cells"].empty());
  EXPECT_TRUE(doc["tutorial_id"].is_null());
  // The column lists have a fixed length of 11 even when the board's rectangle is empty. An unused
  // column is written with a count of 0 and an empty list.
  EXPECT_EQ(doc["column_spawn_settings"].size(), 11u);
  EXPECT_EQ(doc["column_spawn_settings"][0]["num_cids"], 0);
  EXPECT_TRUE(doc["column_spawn_settings"][0]["cids"].empty());
  EXPECT_EQ(doc["column_portal_settings"].size(), 11u);
  EXPECT_EQ(doc["spawn_weights"].size(), 6u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : doc.items()) keys.push_back(key);
  // This order is not alphabetical, so the comparison passes only if the writer puts the keys out
  // in this order and the parsed document keeps it.
  const std::vector<std::string> order = {"format_version",
                                          "curve_group",
                                          "curve_variant",
                                          "control",
                                          "level_index",
                                          "variant",
                                          "version",
                                          "tutorial_id",
                                          "difficulty",
                                          "type",
                                          "max_moves",
                                          "available_preboosters",
                                          "available_inboosters",
                                          "targets",
                                          "allow_color_randomization",
                                          "spawn_weights",
                                          "column_spawn_settings",
                                          "column_portal_settings",
                                          "cells"};
  EXPECT_EQ(keys, order);

  // The byte 0xff cannot occur in UTF-8. The writer must put the replacement character U+FFFD,
  // bytes EF BF BD, in its place, or the text would not be valid JSON.
  b.pld.tutorial_id = std::string("Intro\xff");
  const Value typed = Value::parse(write(b));
  EXPECT_EQ(typed["tutorial_id"], "Intro\xef\xbf\xbd");
}

TEST(LevelFileSave, SaveAsPathGetsTheEnding) {
  // Each pair is the chosen path and the expected one. No choice and an empty choice both give no
  // path. The ending is matched with its case and only at the very end, so "level.JSON" and
  // "level.json.bak" both get ".json" added.
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"/tmp/level", "/tmp/level.json"},
      {"/tmp/level.json", "/tmp/level.json"},
      {"/tmp/level.JSON", "/tmp/level.JSON.json"},
      {"/tmp/level.json.bak", "/tmp/level.json.bak.json"},
  };
  for (const auto& [chosen, path] : cases) EXPECT_EQ(level_file_save_path(chosen), path) << chosen.value_or("<none>");
}

TEST(LevelFileSave, FailedSaveLeavesTheOldFileWhole) {
  // The process id keeps test processes that run side by side out of each other's folder. A
  // leftover folder with the same name is cleared first.
  const fs::path dir = fs::temp_directory_path() / ("qb_level_save_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "level.json";
  std::string error;
  ASSERT_TRUE(write_level_file(file.string(), "old", &error)) << error;
  // The second save goes over an existing file, so replacing is covered as well as creating.
  ASSERT_TRUE(write_level_file(file.string(), "new", &error)) << error;
  EXPECT_EQ(read(file), "new");

  // arrange runs just before its own case is saved, and what it creates stays in the folder for
  // the later cases.
  struct Case {
    const char* what;
    fs::path path;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      // The temporary file cannot be made: a folder sits where it would go.
      {"temporary blocked", file, [&] { fs::create_directories(dir / "level.json.tmp"); }},
      {"missing folder", dir / "nowhere" / "level.json", [] {}},
      {"path is a folder", dir / "sub", [&] { fs::create_directories(dir / "sub"); }},
      {"empty path", fs::path(), [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    // Cleared so that the message compared below must come from this case and not from the one
    // before.
    error.clear();
    EXPECT_FALSE(write_level_file(c.path.string(), "replacement", &error));
    EXPECT_EQ(error, "Error: Can not save level file: " + c.path.string());
    EXPECT_EQ(read(file), "new");
  }
  // This has to come before the folder is removed, or it would hold whatever the save had left
  // behind.
  EXPECT_FALSE(fs::exists(dir / "sub.tmp"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace Tovu
