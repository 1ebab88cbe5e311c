/*
 * Checks loading a level text into a Board, from hand-written fixture files and from small
 * documents built in memory and dumped to text. The cases cover which members each format version
 * reads, the conversions made on load, the exact error text for each kind of bad input, and the
 * limits on size, nesting and number ranges. The tests load repeatedly into the same board,
 * because a load must leave nothing of the level before it, whether it succeeds or fails. Most bad
 * inputs start from base_level() with one edit, so the expected cause can be traced to that edit.
 */
#include "puzzle/board/level_file_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "puzzle/board/board.h"
#include "test_chip_kinds.h"

namespace Tovu {
namespace {

// Each test gets its own instance, so a board dirtied or a serializer added in one test does not
// reach another. Within a test the board is kept between loads, which the reset checks depend on.
class LevelFileReaderTest : public ::testing::Test {
 protected:
  LevelLoadResult load(std::string_view text) { return Board::load_level_from_string(text, board, defs, serializers); }
  // Goes through text so that a document built in memory takes the same path as a file, parsing
  // included.
  LevelLoadResult load_doc(const Value& doc) { return load(doc.dump()); }

  static std::string fixture(const char* name) {
    auto text = engine::Files::read_file_text(::Tovu::Test::source_dir() / "tests" / "fixtures" / "levels" / name);
    // Throws because the fatal gtest assertions need a function returning void; gtest reports the
    // exception as a failure of the running test.
    if (!text) throw std::runtime_error(std::string("missing fixture ") + name);
    return *text;
  }

  int enabled_cells() const {
    int n = 0;
    for (const auto& c : board.cells) n += c.is_enabled ? 1 : 0;
    return n;
  }

  // The board holds nothing of any level: the state of a new board.
  void expect_reset_board() const {
    // The level data is compared with a new Board instead of literals, so a changed default needs
    // no edit here.
    const Board fresh;
    EXPECT_EQ(enabled_cells(), 0);
    for (int i = 0; i < Board::NUM_CELLS; ++i) {
      EXPECT_EQ(board.cells[i].cd.cid, 0);
      EXPECT_EQ(board.cells[i].ocd.cid, 0);
      EXPECT_EQ(board.cells[i].portal_id, 0);
    }
    EXPECT_EQ(board.pld.level_index, fresh.pld.level_index);
    EXPECT_EQ(board.pld.max_moves, fresh.pld.max_moves);
    EXPECT_EQ(board.pld.num_targets, fresh.pld.num_targets);
    EXPECT_EQ(board.pld.targets[0].cid, fresh.pld.targets[0].cid);
    EXPECT_EQ(board.pld.css[0].num_cids, 0);
    EXPECT_EQ(board.pld.cps[0].enter_id, 0);
    EXPECT_FALSE(board.pld.tutorial_id);
  }

  // A small valid level of format 12.
  static Value base_level() {
    // The six weights add up to 600, or 500 without the first; the spawn weight limit tests
    // compute their values from that.
    Value doc = Value::parse(R"({
      "format_version": 12, "level_index": 1, "max_moves": 10,
      "targets": [{"cid": 2, "amount": 5}],
      "spawn_weights": [{"cid": 2, "weight": 100}, {"cid": 3, "weight": 100}, {"cid": 4, "weight": 100},
                        {"cid": 5, "weight": 100}, {"cid": 6, "weight": 100}, {"cid": 7, "weight": 100}],
      "cells": []})");
    // Fills columns 0 and 1 of rows 0 to 8, row by row, so the cell at (x, y) has index 2 * y + x:
    // index 3 is (1, 1), 16 is (0, 8) and 17 is (1, 8). The edits elsewhere address cells by this
    // index, and the portal case needs column 3 to stay without cells.
    for (int y = 0; y < 9; ++y) {
      // The colour steps along the diagonals through 2 to 7; (1, 1) gets 2 + 2 % 6 = 4.
      for (int x = 0; x < 2; ++x) doc["cells"].push_back({{"x", x}, {"y", y}, {"cid1", {{"id", 2 + (x + y) % 6}}}});
    }
    return doc;
  }

  ChipDefinitionSet defs = ::Tovu::Test::test_definitions();
  ChipCustomDataSerializerRegistry serializers = ::Tovu::Test::test_serializers();
  Board board;
};

TEST_F(LevelFileReaderTest, ReadsHandWrittenLevelsOfSeveralVersions) {
  struct Case {
    const char* file;
    int32_t level_index, variant, version, type, max_moves, num_targets, enabled;
  };
  // The last column counts enabled cells. The 9x9 level has 80 instead of 81 because its cell (2,
  // 3) is disabled.
  const Case cases[] = {
      {"v1_5x5.json", 7, 1, 1, 1, 20, 2, 25},
      {"v5_7x7.json", 12, 2, 3, 2, 25, 1, 49},
      {"v8_9x9.json", 41, 1, 2, 1, -1, 4, 80},
      {"v12_11x11.json", 120, 4, 5, 3, 35, 3, 121},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    engine::LogCapture log;
    const auto result = load(fixture(c.file));
    ASSERT_TRUE(result.ok()) << result.error;
    // A level that loads must not log anything either.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(board.pld.level_index, c.level_index);
    EXPECT_EQ(board.pld.variant, c.variant);
    EXPECT_EQ(board.pld.version, c.version);
    EXPECT_EQ(board.pld.type, c.type);
    EXPECT_EQ(board.pld.max_moves, c.max_moves);
    EXPECT_EQ(board.pld.num_targets, c.num_targets);
    EXPECT_EQ(enabled_cells(), c.enabled);
  }
}

TEST_F(LevelFileReaderTest, LegacyFileReadsIntegerCellsAndCellPortals) {
  ASSERT_TRUE(load(fixture("v1_5x5.json")));
  EXPECT_EQ(board.get_cell_at(2, 2).cd.cid, 1);
  EXPECT_EQ(board.get_cell_at(1, 0).cd.cid, 3);
  EXPECT_EQ(board.get_cell_at(0, 4).ocd.cid, 0);
  // The board is larger than this 5x5 level; cells outside the level stay disabled.
  EXPECT_FALSE(board.get_cell_at(5, 0).is_enabled);
  EXPECT_EQ(board.get_cell_at(0, 0).portal_id, 3);
  EXPECT_TRUE(board.get_cell_at(0, 0).portal_is_exit);
  EXPECT_EQ(board.pld.spawn_weights[5].weight, 0);
  EXPECT_EQ(board.pld.targets[1].cid, 10);
  EXPECT_EQ(board.pld.curve_group, -1);
  EXPECT_FALSE(board.pld.control);
}

// Gives each version a document holding the newer members as well, so the test shows both that a
// version reads its own members and that it ignores those introduced later.
TEST_F(LevelFileReaderTest, EachFormatVersionReadsItsOwnFields) {
  // Every version-dependent member with a value that differs from its default.
  auto doc_for = [](int version) {
    Value doc = base_level();
    doc["format_version"] = version;
    doc["variant"] = 7;
    doc["version"] = 8;
    doc["type"] = 2;
    Value css = Value::array();
    for (int c = 0; c < 11; ++c) {
      // Both cids are non-zero and is_random and should_loop are true, so a value that was read
      // cannot be mistaken for a default.
      css.push_back({{"is_random", true}, {"num_cids", 2}, {"cids", {3, 9}}, {"should_loop", true}});
    }
    doc["column_spawn_settings"] = css;
    doc["allow_color_randomization"] = {true, false, true, false, true, false};
    Value cps = Value::array();
    // Column 0 enters portal 4 and column 1 is its exit. The pair has to match, since a portal
    // without an exit makes the load fail.
    for (int c = 0; c < 11; ++c) cps.push_back({{"enter_id", c == 0 ? 4 : 0}, {"exit_id", c == 1 ? 4 : 0}});
    doc["column_portal_settings"] = cps;
    // Before version 10 a chip is a plain integer; from version 10 on it is an object with an
    // "id". The chips must be rewritten to suit the version or the load would fail.
    if (version < 10) {
      for (auto& cell : doc["cells"]) cell["cid1"] = cell["cid1"]["id"];
      doc["cells"][0]["cid2"] = 9;
    } else {
      doc["cells"][0]["cid2"] = {{"id", 9}};
    }
    return doc;
  };
  // Each older version follows a newer one, so what it does not read must have
  // been reset, not kept from the level before.
  for (int v : {12, 1, 11, 2, 10, 3, 9, 4, 8, 5, 7, 6}) {
    SCOPED_TRACE(v);
    const auto result = load_doc(doc_for(v));
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& pld = board.pld;
    // The thresholds below are the first version that reads each member. At version 5, for
    // instance, the column spawn list is filled but should_loop stays false, as that member is
    // read from version 6.
    EXPECT_EQ(pld.variant, v >= 2 ? 7 : 1);
    EXPECT_EQ(pld.version, v >= 2 ? 8 : 1);
    EXPECT_EQ(pld.type, v >= 3 ? 2 : 1);
    EXPECT_EQ(pld.css[4].num_cids, v >= 5 ? 2 : 0);
    EXPECT_EQ(pld.css[4].is_random, v >= 5);
    EXPECT_EQ(pld.css[4].cids[1], v >= 5 ? 9 : 0);
    EXPECT_EQ(pld.css[4].should_loop, v >= 6);
    // Index 2 is one of the flags set to true; an index holding false would look the same whether
    // read or not.
    EXPECT_EQ(pld.allow_color_randomization[2], v >= 7);
    EXPECT_EQ(pld.cps[0].enter_id, v >= 8 ? 4 : 0);
    EXPECT_EQ(pld.cps[1].exit_id, v >= 8 ? 4 : 0);
    EXPECT_EQ(board.get_cell_at(0, 0).ocd.cid, 9);
    EXPECT_EQ(board.get_cell_at(1, 1).cd.cid, 4);
  }
}

// Loads three fixtures in a row and checks after each switch that members are either read from the
// new file or back at their defaults.
TEST_F(LevelFileReaderTest, NothingOfAnEarlierLevelSurvives) {
  ASSERT_TRUE(load(fixture("v12_11x11.json")));
  ASSERT_TRUE(board.pld.tutorial_id);
  // These members are changed by hand so that the next load has something to clear beyond what the
  // first fixture filled in.
  board.pld.difficulty = 5;
  board.pld.endless_loop_level_index = 9;
  board.pld.num_pre_level_boosts = 2;
  board.set_timed_free_vi_available(6, true);
  board.num_busy = 3;
  board.file_chip_cid_2_visual_chip_cid[0] = 4;

  ASSERT_TRUE(load(fixture("v5_7x7.json")));
  EXPECT_EQ(board.pld.tutorial_id, "Tutorial_Rocket");  // read from "tutorial_name"
  EXPECT_FALSE(board.pld.css[3].should_loop);           // not read in version 5
  EXPECT_EQ(board.pld.css[3].num_cids, 2);
  EXPECT_TRUE(board.pld.css[3].is_random);
  EXPECT_FALSE(board.pld.allow_color_randomization[0]);
  EXPECT_EQ(board.pld.curve_group, 4);
  EXPECT_TRUE(board.pld.control);
  EXPECT_EQ(board.pld.difficulty, 1);
  EXPECT_EQ(board.pld.endless_loop_level_index, 0);
  EXPECT_EQ(board.pld.num_pre_level_boosts, 0);
  EXPECT_TRUE(board.pld.timed_free_vi_available.empty());
  EXPECT_EQ(board.num_busy, 0);
  EXPECT_EQ(board.file_chip_cid_2_visual_chip_cid[0], 0);
  EXPECT_EQ(board.pld.targets[1].cid, 0);
  EXPECT_FALSE(board.get_cell_at(0, 0).is_enabled);

  ASSERT_TRUE(load(fixture("v8_9x9.json")));
  EXPECT_FALSE(board.pld.tutorial_id);  // null
  EXPECT_EQ(board.pld.cps[2].enter_id, 1);
  EXPECT_EQ(board.pld.cps[6].exit_id, 1);
  // The exit is found by matching ids: column 2 enters with id 1 and column 6 exits with id 1.
  EXPECT_EQ(board.portal_exit_column(2), 6);
  EXPECT_TRUE(board.pld.css[0].should_loop);
  EXPECT_EQ(board.pld.css[0].cids[2], 9);
  EXPECT_EQ(board.pld.max_moves, Board::PuzzleLevelData::NO_MOVE_LIMIT);
  EXPECT_FALSE(board.get_cell_at(2, 3).is_enabled);
}

TEST_F(LevelFileReaderTest, ChipObjectsCarryCustomDataAndLoadTimeConversions) {
  ASSERT_TRUE(load(fixture("v12_11x11.json")));
  // A balloon of one life stays a balloon; of three it is a snow globe.
  EXPECT_EQ(board.get_cell_at(0, 0).cd.cid, 17);
  // The one-life balloon ends up with default custom data, whereas the snow globe below keeps its
  // 3 lives in value0.
  EXPECT_EQ(board.get_cell_at(0, 0).cd.custom, ChipDefinition::ChipCustomData{});
  EXPECT_EQ(board.get_cell_at(1, 0).cd.cid, 64);
  EXPECT_EQ(board.get_cell_at(1, 0).cd.custom.value0, 3);
  // A candy machine without "direction" reads as direction 0.
  EXPECT_EQ(board.get_cell_at(9, 2).cd.cid, 57);
  EXPECT_EQ(board.get_cell_at(9, 2).cd.custom.value0, 0);
  EXPECT_EQ(board.get_cell_at(9, 2).cd.custom.value1, 2);
  EXPECT_EQ(board.get_cell_at(3, 8).cd.custom.value0, 8);
  EXPECT_EQ(board.get_cell_at(3, 8).cd.custom.value1, 6);
  EXPECT_EQ(board.get_cell_at(7, 7).ocd.cid, 54);
  // Footprint cells are enabled and empty; links are made when the board is built.
  EXPECT_EQ(board.get_cell_at(4, 4).cd.cid, 20);
  // This cell lies in the footprint of chip 20, which is stored at (4, 4) alone.
  EXPECT_TRUE(board.get_cell_at(5, 5).is_enabled);
  EXPECT_EQ(board.get_cell_at(5, 5).cd.cid, 0);
  EXPECT_EQ(board.pld.css[5].cids[0], 17);
  // Life, busy flags and views are left to the board construction.
  EXPECT_EQ(board.get_cell_at(2, 2).cd.life, 0);
  EXPECT_FALSE(board.get_cell_at(2, 2).cd.is_busy);
}

// The same cell without "cid1" loads as an empty enabled cell in version 10 and fails in version
// 9.
TEST_F(LevelFileReaderTest, CellWithoutChipIsAnErrorBeforeChipObjectsAndEmptyAfter) {
  Value v10 = base_level();
  v10["format_version"] = 10;
  v10["cells"][0].erase("cid1");
  ASSERT_TRUE(load_doc(v10));
  EXPECT_TRUE(board.get_cell_at(0, 0).is_enabled);
  EXPECT_EQ(board.get_cell_at(0, 0).cd.cid, 0);

  Value v9 = v10;
  v9["format_version"] = 9;
  // The remaining chips become integers, as version 9 expects, so that the missing one is the only
  // fault in the document.
  for (auto& cell : v9["cells"]) {
    // Without this test, operator[] would insert a "cid1" into the first cell, and it would no
    // longer be missing.
    if (cell.contains("cid1")) cell["cid1"] = cell["cid1"]["id"];
  }
  engine::LogCapture log;
  EXPECT_EQ(load_doc(v9).error, "Error: Can not load level \"cells\"[0].\"cid1\" is missing");
}

// Each case makes one edit to a valid level and gives the whole message after the common prefix.
// Member paths and indices are part of the expected text, so rewording a reader error means
// changing its row here.
TEST_F(LevelFileReaderTest, InvalidLevelsFailWithTheirCauseAndLeaveTheBoardReset) {
  using Edit = std::function<void(Value&)>;
  struct Case {
    const char* name;
    Edit edit;
    const char* cause;
  };
  // The helpers return edits that hold copies of their arguments, so they remain valid when the
  // table is run after the helper call has returned.
  auto cell = [](int i, const char* key, Value v) { return [=](Value& d) { d["cells"][i][key] = v; }; };
  // The index decides what a large chip meets. From (0, 8), index 16, a height of 4 would need
  // rows 8 to 11 and the last row is 10, while a height of 2 reaches (0, 9), which base_level()
  // does not list.
  auto chip = [](int i, Value v) { return [=](Value& d) { d["cells"][i]["cid1"] = v; }; };
  // Writes the same entry for n columns; passing 10 gives one fewer than the 11 that are required.
  auto css_of = [](Value entry, int n = 11) {
    return [=](Value& d) {
      d["column_spawn_settings"] = Value::array();
      for (int c = 0; c < n; ++c) d["column_spawn_settings"].push_back(entry);
    };
  };
  // Takes (enter, exit) ids from column 0 onwards and pads with zeros to 11 columns, so the list
  // is long enough and only the portal rules can fail. With {1, 2}, {2, 1}, column 0 leads to
  // column 1 through id 1, and column 1 leads back to column 0 through id 2.
  auto portals = [](std::vector<std::pair<int, int>> ids) {
    return [=](Value& d) {
      d["column_portal_settings"] = Value::array();
      for (int c = 0; c < 11; ++c) {
        const auto p = c < static_cast<int>(ids.size()) ? ids[c] : std::pair{0, 0};
        d["column_portal_settings"].push_back({{"enter_id", p.first}, {"exit_id", p.second}});
      }
    };
  };
  const Case cases[] = {
      {"version zero", [](Value& d) { d["format_version"] = 0; }, "unknown \"format_version\" 0"},
      {"version as text", [](Value& d) { d["format_version"] = "12"; }, "unknown \"format_version\" \"12\""},
      {"no level index", [](Value& d) { d.erase("level_index"); }, "\"level_index\" is missing"},
      {"no move limit", [](Value& d) { d.erase("max_moves"); }, "\"max_moves\" is missing"},
      {"moves below -1", [](Value& d) { d["max_moves"] = -2; }, "\"max_moves\" must be -1..2147483647"},
      {"moves beyond 32 bits", [](Value& d) { d["max_moves"] = 4294967296LL; },
       "\"max_moves\" must be a 32-bit integer"},
      {"five targets",
       [](Value& d) {
         // The base level already has one target, so four more make five, one over the limit.
         for (int i = 0; i < 4; ++i) d["targets"].push_back({{"cid", 3}, {"amount", 1}});
       },
       "\"targets\" has 5 entries, at most 4 are allowed"},
      {"target that cannot be one", [](Value& d) { d["targets"][0]["cid"] = 1; },
       "\"targets\"[0]: chip id 1 cannot be a target"},
      {"negative target amount", [](Value& d) { d["targets"][0]["amount"] = -1; },
       "\"targets\"[0].\"amount\" must be 0..2147483647"},
      {"five spawn weights", [](Value& d) { d["spawn_weights"].erase(5); },
       "\"spawn_weights\" must have at least 6 entries"},
      {"spawn weight of unknown chip", [](Value& d) { d["spawn_weights"][2]["cid"] = 99; },
       "\"spawn_weights\"[2]: chip id 99 has no definition"},
      {"spawn weights past the draw",
       [](Value& d) {
         // Six times 2147483647 is far beyond 32 bits. A sum that wrapped there would come out as
         // -6 and could slip past a check for an upper limit.
         for (auto& w : d["spawn_weights"]) w["weight"] = 2147483647;
       },
       "spawn weights too large"},
      {"spawn weights one past the draw", [](Value& d) { d["spawn_weights"][0]["weight"] = 2147483647 - 499; },
       "spawn weights too large"},
      {"x of 11", cell(0, "x", 11), "\"cells\"[0].\"x\" must be 0..10"},
      {"negative y", cell(3, "y", -1), "\"cells\"[3].\"y\" must be 0..10"},
      {"fractional x", cell(0, "x", 1.5), "\"cells\"[0].\"x\" must be a 32-bit integer"},
      {"cell listed twice", cell(1, "x", 0), "\"cells\"[1]: cell (0, 0) is listed twice"},
      {"chip id beyond 16 bits", chip(0, {{"id", 40000}}), "\"cells\"[0].\"cid1\".\"id\" must be a 16-bit integer"},
      {"chip without definition", chip(0, {{"id", 99}}), "\"cells\"[0].\"cid1\": chip id 99 has no definition"},
      {"link id in the file", chip(0, {{"id", -1}}), "\"cells\"[0].\"cid1\": chip id -1 has no definition"},
      {"chip as integer in version 12", chip(0, 2), "\"cells\"[0].\"cid1\" must be an object"},
      {"overlay without definition", cell(0, "cid2", {{"id", 300}}),
       "\"cells\"[0].\"cid2\": chip id 300 has no definition"},
      {"custom data not an object", chip(0, {{"id", 60}, {"custom_data", 6}}),
       "\"cells\"[0].\"cid1\".\"custom_data\" must be an object"},
      {"colour index out of range", chip(0, {{"id", 60}, {"custom_data", {{"amount", 3}, {"color", 8}}}}),
       "\"cells\"[0].\"cid1\": chip id 60: \"color\" must be 2..7"},
      {"direction out of range", chip(0, {{"id", 57}, {"custom_data", {{"direction", 4}}}}),
       "\"cells\"[0].\"cid1\": chip id 57: \"direction\" must be 0..3"},
      {"balloon life not a number", chip(0, {{"id", 17}, {"custom_data", {{"life", "3"}}}}),
       "\"cells\"[0].\"cid1\".\"custom_data\".\"life\" must be a 32-bit integer"},
      {"tall chip off the board", chip(16, {{"id", 57}, {"custom_data", {{"direction", 1}, {"height", 4}}}}),
       "chip 57 at (0, 8) of size 1x4 does not fit on the board"},
      {"tall chip over a missing cell", chip(16, {{"id", 57}, {"custom_data", {{"height", 2}}}}),
       "chip 57 at (0, 8) covers a disabled cell"},
      {"big chip over a disabled cell", chip(17, {{"id", 20}}), "chip 20 at (1, 8) covers a disabled cell"},
      {"big chip over another chip", chip(0, {{"id", 20}}), "chip 20 at (0, 0) overlaps another chip"},
      {"portal field of wrong type", cell(0, "portal", {{"id", 1}, {"is_exit", 1}}),
       "\"cells\"[0].\"portal\".\"is_exit\" must be true or false"},
      {"ten column spawn settings", css_of({{"num_cids", 0}}, 10),
       "\"column_spawn_settings\" must have at least 11 entries"},
      {"spawn list too long", css_of({{"num_cids", 37}, {"cids", Value::array()}}),
       "\"column_spawn_settings\"[0].\"num_cids\" must be 0..36"},
      {"spawn list shorter than its count", css_of({{"num_cids", 3}, {"cids", {2, 3}}}),
       "\"column_spawn_settings\"[0].\"cids\" must have at least 3 entries"},
      {"spawn list of unknown chip", css_of({{"num_cids", 1}, {"cids", {500}}}),
       "\"column_spawn_settings\"[0].\"cids\"[0]: chip id 500 has no definition"},
      {"five colour flags",
       [](Value& d) {
         // One flag is needed for each of the six basic colours, so five are one short.
         d["allow_color_randomization"] = {true, true, true, true, true};
       },
       "\"allow_color_randomization\" must have at least 6 entries"},
      {"portal loop", portals({{1, 2}, {2, 1}}), "the portals from column 0 lead to no exit within 11 steps"},
      {"portal without exit", portals({{5, 0}}), "the portals from column 0 lead to no exit within 11 steps"},
      {"portal over an empty column", portals({{0, 0}, {0, 0}, {0, 0}, {0, 7}}),
       "column 3 has a portal but no enabled cell"},
      {"tutorial of wrong type", [](Value& d) { d["tutorial_id"] = 5; }, "\"tutorial_id\" must be a text or null"},
      {"cells not an array", [](Value& d) { d["cells"] = Value::object(); }, "\"cells\" must be an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(load(fixture("v12_11x11.json")));  // a full board first
    Value doc = base_level();
    c.edit(doc);
    // Starts after the fixture load, so that only lines from the failing load are counted.
    engine::LogCapture log;
    const auto result = load_doc(doc);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, std::string("Error: Can not load level ") + c.cause);
    // A failure is logged exactly once, with the same text that the result carries.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, result.error);
    expect_reset_board();
  }
}

// The other five weights add 500, which makes this the largest first weight that loads; the
// failing case "spawn weights one past the draw" uses a value one higher.
TEST_F(LevelFileReaderTest, SpawnWeightsUpToTheDrawLoad) {
  Value doc = base_level();
  doc["spawn_weights"][0]["weight"] = 2147483647 - 500;  // the sum is exactly INT32_MAX
  ASSERT_TRUE(load_doc(doc));
  EXPECT_EQ(board.pld.spawn_weights[0].weight, 2147483647 - 500);
}

// Versions above 12 are not refused. Their moves, targets and cells are read, while the header
// members and the portal settings are left alone.
TEST_F(LevelFileReaderTest, ALaterVersionReadsTheCommonMembersOnly) {
  for (const int32_t version : {13, 40}) {
    Value doc = base_level();
    doc["format_version"] = version;
    doc["level_index"] = 77;
    doc["variant"] = 3;
    doc["type"] = 2;
    // Text where a list belongs would fail the load if this member were read.
    doc["column_portal_settings"] = "a member of that version";
    doc["max_moves"] = 14;
    // The conversion on load still applies: a balloon of three lives has to arrive as a snow
    // globe.
    doc["cells"][0]["cid1"] = {{"id", 17}, {"custom_data", {{"life", 3}}}};
    const auto result = load_doc(doc);
    ASSERT_TRUE(result) << result.error;
    // The header stays as the reset left it.
    const Board fresh;
    EXPECT_EQ(board.pld.level_index, fresh.pld.level_index);
    EXPECT_EQ(board.pld.variant, fresh.pld.variant);
    EXPECT_EQ(board.pld.type, fresh.pld.type);
    EXPECT_EQ(board.pld.max_moves, 14);
    EXPECT_EQ(board.pld.num_targets, 1);
    // All 18 cells of the base level, 2 columns by 9 rows, are read.
    EXPECT_EQ(enabled_cells(), 18);
    EXPECT_EQ(board.cells[0].cd.cid, Board::collectible_snow_globe_id);
  }
}

TEST_F(LevelFileReaderTest, RefusesTextThatIsNoLevelBeforeParsingDeeply) {
  struct Case {
    std::string text;
    const char* cause;
  };
  // The bracket case nests 40 deep against a limit of 32, and it is valid JSON, so depth is its
  // only nesting-related cause. In the last case the string alone has the maximum size, and the
  // text around it takes the total over.
  const Case cases[] = {
      {"", "the text is not JSON"},
      {"{\"level_index\": 1", "the text is not JSON"},
      {"[1, 2]", "the level must be an object"},
      {std::string(40, '[') + std::string(40, ']'), "the text nests deeper than 32"},
      {"{\"a\": \"" + std::string(LevelFileReader::MAX_TEXT_SIZE, 'x') + "\"}",
       "the text is larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(load(c.text).error, std::string("Error: Can not load level ") + c.cause);
    expect_reset_board();
  }
  // Brackets inside texts do not count as nesting.
  Value doc = base_level();
  // A hundred brackets would be well past the depth limit if those inside a string were counted.
  doc["tutorial_id"] = std::string(100, '[');
  EXPECT_TRUE(load_doc(doc));
}

// A kind whose size rule answers nonsense must not push a footprint off the board.
class HugeSerializer final : public ChipDefinition::IChipCustomDataSerializer {
 public:
  bool is_default() const override { return false; }
  IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData&) override { return *this; }
  std::optional<std::string> deserialize(ChipDefinition::ChipCustomData&, const Value&) override {
    // No error is reported here, so the load goes on to ask for the size, which is what the test
    // is after.
    return std::nullopt;
  }
  void serialize(const ChipDefinition::ChipCustomData&, Value&) override {}
  ChipDefinition::Size get_size(const ChipDefinition&, const ChipDefinition::ChipCustomData&) override {
    // The largest 32-bit width makes any addition of a positive x overflow in 32-bit arithmetic.
    return {std::numeric_limits<int32_t>::max(), 1};
  }
};

TEST_F(LevelFileReaderTest, FootprintOfAnySizeIsCheckedWithoutOverflow) {
  // Has to be registered before the load, which takes the footprint of chip 20 from it.
  serializers.add<HugeSerializer>(20);
  Value doc = base_level();
  // Index 1 is the cell (1, 0). Its x matters: 1 + 2147483647 no longer fits in 32 bits, whereas
  // from x = 0 the sum would still fit and an overflow would go unnoticed.
  doc["cells"][1]["cid1"] = {{"id", 20}};
  engine::LogCapture log;
  EXPECT_EQ(load_doc(doc).error,
            "Error: Can not load level chip 20 at (1, 0) of size 2147483647x1 does not fit on the board");
  expect_reset_board();
}

}  // namespace
}  // namespace Tovu
