/*
 * Turns the board being edited into level file text and stores it on disk. level_file_text copies
 * the level settings and the enabled cells into one JSON document, level_file_save_path settles
 * the name, and write_level_file puts the text there. The three share no state, and only the last
 * one touches the file system. Counts kept beside fixed arrays and the cell rectangle are clamped
 * first, so a value that is off cannot lead a loop past the end.
 */
#include "puzzle/board/level_file_writer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/util_files.h"
#include "core/value.h"
#include "engine/core/log.h"
#include "puzzle/board/board.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/board/screen_puzzle_vars.h"

namespace Tovu {

namespace {

// One layer as the reader takes it: {"id"} and whatever the kind's serializer adds.
Value chip_object(const Board::ChipData& cd, const ChipCustomDataSerializerRegistry& serializers) {
  Value chip = Value::object();
  chip["id"] = cd.cid;
  serializers.get(cd.cid)->serialize(cd.custom, chip);
  return chip;
}

// Written the same for each level: neither availability list is read from the board.
Value three_true() { return Value::array({true, true, true}); }

Value cells_of(const Board& board, const ChipCustomDataSerializerRegistry& serializers) {
  Value cells = Value::array();
  // The editor keeps min and max around the enabled cells; clamped so a stale
  // rectangle can never index outside the grid.
  const int32_t x0 = std::max(board.min.x, 0);
  const int32_t y0 = std::max(board.min.y, 0);
  const int32_t x1 = std::min(board.max.x, Board::MAX_SIZE - 1);
  const int32_t y1 = std::min(board.max.y, Board::MAX_SIZE - 1);
  // With no enabled cell, screen_puzzle_construct_board leaves min at INT_MAX and max at -1, so
  // neither loop runs and the list is empty.
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const Board::Cell& cell = board.cells[Board::get_cell_index(x, y)];
      // A disabled cell is recorded by its absence; an enabled one without chips still gets an
      // object with x and y alone.
      if (!cell.is_enabled) continue;
      Value object = Value::object();
      object["x"] = x;
      object["y"] = y;
      // Footprint cells of a multi-cell chip hold a negative link: only the anchor is written.
      if (cell.cd.cid > 0) object["cid1"] = chip_object(cell.cd, serializers);
      // Written independently of cid1, so a cell can carry both, either or neither.
      if (cell.ocd.cid > 0) object["cid2"] = chip_object(cell.ocd, serializers);
      cells.push_back(std::move(object));
    }
  }
  return cells;
}

}  // namespace

std::string level_file_text(const Board& board, const ChipCustomDataSerializerRegistry& serializers) {
  const Board::PuzzleLevelData& pld = board.pld;
  Value doc = Value::object();
  doc["format_version"] = ScreenPuzzleVarsNonSerializable::LATEST_FORMAT_VERSION;
  doc["curve_group"] = pld.curve_group;
  doc["curve_variant"] = pld.curve_variant;
  doc["control"] = pld.control;
  doc["level_index"] = pld.level_index;
  doc["variant"] = pld.variant;
  doc["version"] = pld.version;
  // The key is written either way, with null standing for no tutorial.
  doc["tutorial_id"] = pld.tutorial_id ? Value(*pld.tutorial_id) : Value(nullptr);
  doc["difficulty"] = pld.difficulty;
  doc["type"] = pld.type;
  doc["max_moves"] = pld.max_moves;
  doc["available_preboosters"] = three_true();
  doc["available_inboosters"] = three_true();

  Value targets = Value::array();
  // A negative count gives an empty list, one above MAX_TARGETS stops at that limit.
  const int32_t num_targets = std::clamp(pld.num_targets, 0, Board::MAX_TARGETS);
  for (int32_t i = 0; i < num_targets; ++i) {
    Value target = Value::object();
    target["cid"] = pld.targets[i].cid;
    target["amount"] = pld.targets[i].amount;
    targets.push_back(std::move(target));
  }
  doc["targets"] = std::move(targets);

  Value randomization = Value::array();
  for (const bool allowed : pld.allow_color_randomization) randomization.push_back(allowed);
  doc["allow_color_randomization"] = std::move(randomization);

  Value weights = Value::array();
  for (const auto& w : pld.spawn_weights) {
    Value entry = Value::object();
    entry["cid"] = w.cid;
    entry["weight"] = w.weight;
    weights.push_back(std::move(entry));
  }
  doc["spawn_weights"] = std::move(weights);

  Value spawns = Value::array();
  for (const auto& css : pld.css) {
    const int32_t n = std::clamp(css.num_cids, 0, Board::MAX_COLUMN_SPAWN_CIDS);
    Value entry = Value::object();
    entry["is_random"] = css.is_random;
    entry["should_loop"] = css.should_loop;
    // The clamped count, so num_cids and the length of cids agree in the file.
    entry["num_cids"] = n;
    Value cids = Value::array();
    for (int32_t i = 0; i < n; ++i) cids.push_back(css.cids[static_cast<size_t>(i)]);
    entry["cids"] = std::move(cids);
    spawns.push_back(std::move(entry));
  }
  doc["column_spawn_settings"] = std::move(spawns);

  Value portals = Value::array();
  // The position in the list is the column, so columns without portals (both ids 0) are written
  // too.
  for (const auto& cps : pld.cps) {
    Value entry = Value::object();
    entry["enter_id"] = cps.enter_id;
    entry["exit_id"] = cps.exit_id;
    portals.push_back(std::move(entry));
  }
  doc["column_portal_settings"] = std::move(portals);

  doc["cells"] = cells_of(board, serializers);
  // A tutorial id typed in the editor may hold bytes that are no UTF-8: replaced, so
  // building the text never fails and the reader can take it back.
  return doc.dump(2, ' ', false, Value::error_handler_t::replace) + "\n";
}

std::optional<std::string> level_file_save_path(std::optional<std::string> chosen) {
  if (!chosen || chosen->empty()) return std::nullopt;
  // The comparison is case-sensitive: "a.json" stays as it is, "a.JSON" becomes "a.JSON.json".
  if (!chosen->ends_with(".json")) *chosen += ".json";
  return chosen;
}

bool write_level_file(const std::string& path, std::string_view text, std::string* error) {
  try {
    // Thrown to take the same way out as a failed write: logged, reported and false.
    if (path.empty()) throw std::runtime_error("empty path");
    Util::write_all_text_atomic(path, text);
    return true;
  } catch (const std::exception& e) {
    const std::string line = "Error: Can not save level file: " + path;
    engine::Log::error(line);
    // The cause goes to the log alone; the caller's text names just the path.
    engine::Log::warning(std::string("  cause: ") + e.what());
    if (error) *error = line;
    return false;
  }
}

}  // namespace Tovu
