/*
 * Turns the JSON text of a level into a filled Board, or leaves the board reset and returns the
 * cause. LevelFileReader::read limits the size and nesting of the text, parses it and hands the
 * value to Reading, which first copies members into the board and then checks rules that span
 * several cells. The format version, read first, decides which members count and how a cell's
 * chips are written. A violation at any depth is thrown by fail as a LevelError and caught in
 * read, so the steps between carry no error results.
 */
#include "puzzle/board/level_file_reader.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/json_text.h"
#include "core/value.h"
#include "engine/core/log.h"
#include "puzzle/board/board.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/board/chip_definition_set.h"

namespace Tovu {

namespace {

// A violation found while reading; its text is the cause in the error line.
struct LevelError {
  std::string cause;
};

// Being noreturn, it lets callers use a value straight after the check, as as_integer does with
// *i.
[[noreturn]] void fail(std::string cause) { throw LevelError{std::move(cause)}; }

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Names a list entry for error texts: at("cells", 3) gives "cells"[3], with the quotes.
std::string at(std::string_view list, size_t i) { return quoted(list) + "[" + std::to_string(i) + "]"; }

// Reads an integer of type I; none when the value is no integer or does not fit.
template <class I>
std::optional<I> integer_of(const Value& v) {
  if (!v.is_number_integer()) return std::nullopt;
  // Unsigned values are compared as uint64_t before any signed read. 18446744073709551615 taken as
  // int64_t would become -1 and pass the range test below.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return std::nullopt;
    return static_cast<I>(u);
  }
  const auto i = v.get<int64_t>();
  if (i < std::numeric_limits<I>::min() || i > std::numeric_limits<I>::max()) return std::nullopt;
  return static_cast<I>(i);
}

// The overload is picked by the type of I{} in as_integer; the argument's value is not used.
const char* width_name(int16_t) { return "a 16-bit integer"; }
const char* width_name(int32_t) { return "a 32-bit integer"; }

template <class I>
I as_integer(const Value& v, const std::string& what) {
  const auto i = integer_of<I>(v);
  if (!i) fail(what + " must be " + width_name(I{}));
  return *i;
}

// Both bounds are inclusive. The width is tested first, so 70000 for a 16-bit field is reported as
// not being a 16-bit integer rather than as out of range.
template <class I>
I as_integer_in(const Value& v, const std::string& what, I lo, I hi) {
  const I i = as_integer<I>(v, what);
  if (i < lo || i > hi) fail(what + " must be " + std::to_string(lo) + ".." + std::to_string(hi));
  return i;
}

bool as_bool(const Value& v, const std::string& what) {
  if (!v.is_boolean()) fail(what + " must be true or false");
  return v.get<bool>();
}

// The text in where goes directly before the quoted key, so it is either empty or ends in a dot.
// The result refers into object and lives no longer than it does.
const Value& member(const Value& object, std::string_view key, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) fail(where + quoted(key) + " is missing");
  return *it;
}

// Null means the key is absent. A key present with a JSON null still gives a pointer, so the type
// check that follows refuses it unless the caller allows null, as the tutorial member does.
const Value* optional_member(const Value& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Only a lower bound is checked. Readers of fixed-size lists pass their element count as min_size
// and ignore further entries.
const Value& as_array(const Value& v, const std::string& what, size_t min_size) {
  if (!v.is_array()) fail(what + " must be an array");
  if (v.size() < min_size) fail(what + " must have at least " + std::to_string(min_size) + " entries");
  return v;
}

const Value& as_object(const Value& v, const std::string& what) {
  if (!v.is_object()) fail(what + " must be an object");
  return v;
}

// One pass over one level file. pld_ refers to the board's own level data, so each step writes
// straight into the board, and a failure halfway leaves it partly filled until read resets it.
class Reading {
 public:
  Reading(const ChipDefinitionSet& defs, const ChipCustomDataSerializerRegistry& serializers, Board& board)
      : defs_(defs), serializers_(serializers), board_(board), pld_(board.pld) {}

  void run(const Value& file) {
    as_object(file, "the level");
    // A file without "format_version" counts as version 1. The number must be settled before the
    // other steps, because the header, the column spawn settings and the cells branch on it.
    version_ = 1;
    if (const Value* v = optional_member(file, "format_version")) {
      const auto version = integer_of<int32_t>(*v);
      if (!version || *version < LevelFileReader::FORMAT_VERSION_MIN) {
        fail("unknown \"format_version\" " + v->dump());
      }
      version_ = *version;
    }
    // Later versions keep the common members and chip objects; their own header
    // members are unknown here, so the header stays as the reset left it.
    if (version_ <= LevelFileReader::FORMAT_VERSION) read_header(file);
    // The read steps come before the checks, since the checks look at the whole board: a footprint
    // may cover cells listed later in the file, and column portals need both the header's ids and
    // the enabled cells.
    read_common(file);
    read_targets(file);
    read_spawn_weights(file);
    read_cells(file);
    check_footprints();
    check_column_portals();
    check_ivy_groups();
    check_lava_lamps();
  }

 private:
  // Each member counts from the version that introduced it. In an older file it is ignored even if
  // present: "type" in a version 2 file is never looked at, and the value from the board's reset
  // stays.
  void read_header(const Value& file) {
    pld_.level_index = as_integer<int32_t>(member(file, "level_index", ""), quoted("level_index"));
    if (version_ >= 2) {
      pld_.variant = read_optional_int32(file, "variant", 1);
      pld_.version = read_optional_int32(file, "version", 1);
    }
    if (version_ >= 3) pld_.type = read_optional_int32(file, "type", 1);
    if (version_ >= 5) read_column_spawn_settings(file);
    if (version_ >= 7) {
      if (const Value* v = optional_member(file, "allow_color_randomization")) {
        const Value& list = as_array(*v, quoted("allow_color_randomization"), Board::NUM_BASIC_COLORS);
        for (size_t i = 0; i < Board::NUM_BASIC_COLORS; ++i) {
          pld_.allow_color_randomization[i] = as_bool(list[i], at("allow_color_randomization", i));
        }
      }
    }
    if (version_ >= 8) {
      if (const Value* v = optional_member(file, "column_portal_settings")) {
        const Value& list = as_array(*v, quoted("column_portal_settings"), Board::MAX_SIZE);
        for (size_t c = 0; c < Board::MAX_SIZE; ++c) {
          const std::string where = at("column_portal_settings", c);
          const Value& entry = as_object(list[c], where);
          // Either id may be left out and then keeps its reset value; check_column_portals treats
          // 0 as no portal on that side.
          auto& cps = pld_.cps[c];
          if (const Value* e = optional_member(entry, "enter_id")) {
            cps.enter_id = as_integer<int16_t>(*e, where + ".\"enter_id\"");
          }
          if (const Value* e = optional_member(entry, "exit_id")) {
            cps.exit_id = as_integer<int16_t>(*e, where + ".\"exit_id\"");
          }
        }
      }
    }
  }

  // "num_cids" decides how much of "cids" is used: with 2 and [5, 7, 9], ids 5 and 7 are taken and
  // 9 is not examined. With 0, "cids" may be missing altogether.
  void read_column_spawn_settings(const Value& file) {
    const Value* v = optional_member(file, "column_spawn_settings");
    if (!v) return;
    const Value& list = as_array(*v, quoted("column_spawn_settings"), Board::MAX_SIZE);
    for (size_t c = 0; c < Board::MAX_SIZE; ++c) {
      const std::string where = at("column_spawn_settings", c);
      const Value& entry = as_object(list[c], where);
      auto& css = pld_.css[c];
      if (const Value* e = optional_member(entry, "is_random")) css.is_random = as_bool(*e, where + ".\"is_random\"");
      if (const Value* e = optional_member(entry, "num_cids")) {
        // The upper bound also limits the index written into css.cids below.
        css.num_cids = as_integer_in<int32_t>(*e, where + ".\"num_cids\"", 0, Board::MAX_COLUMN_SPAWN_CIDS);
      }
      if (css.num_cids > 0) {
        const std::string list_where = where + ".\"cids\"";
        const Value& cids = as_array(member(entry, "cids", where + "."), list_where, static_cast<size_t>(css.num_cids));
        for (int32_t i = 0; i < css.num_cids; ++i) {
          const std::string what = list_where + "[" + std::to_string(i) + "]";
          const auto cid = as_integer<int16_t>(cids[static_cast<size_t>(i)], what);
          // Zero is refused on its own because it stands for an empty cell elsewhere in the file,
          // whatever the definition set holds for it. Negative ids fail contains.
          if (cid == 0 || !defs_.contains(cid)) fail(what + ": chip id " + std::to_string(cid) + " has no definition");
          css.cids[static_cast<size_t>(i)] = cid;
        }
      }
      if (version_ >= 6) {
        if (const Value* e = optional_member(entry, "should_loop")) {
          css.should_loop = as_bool(*e, where + ".\"should_loop\"");
        }
      }
    }
  }

  // The fallback applies only to an absent key; a value of the wrong type or width is refused, not
  // replaced.
  int32_t read_optional_int32(const Value& file, std::string_view key, int32_t fallback) {
    const Value* v = optional_member(file, key);
    return v ? as_integer<int32_t>(*v, quoted(key)) : fallback;
  }

  void read_common(const Value& file) {
    pld_.max_moves = as_integer_in<int32_t>(member(file, "max_moves", ""), quoted("max_moves"),
                                            Board::PuzzleLevelData::NO_MOVE_LIMIT, std::numeric_limits<int32_t>::max());
    pld_.curve_group = read_optional_int32(file, "curve_group", -1);
    pld_.curve_variant = read_optional_int32(file, "curve_variant", -1);
    if (const Value* v = optional_member(file, "control")) pld_.control = as_bool(*v, quoted("control"));
    // "tutorial_id" wins whenever it is present, even as null; "tutorial_name" is then not
    // consulted. A null leaves the stored id as the reset left it.
    const char* tutorial_key = file.contains("tutorial_id") ? "tutorial_id" : "tutorial_name";
    if (const Value* v = optional_member(file, tutorial_key)) {
      if (v->is_string()) {
        pld_.tutorial_id = v->get<std::string>();
      } else if (!v->is_null()) {
        fail(quoted(tutorial_key) + " must be a text or null");
      }
    }
  }

  void read_targets(const Value& file) {
    const Value& list = as_array(member(file, "targets", ""), quoted("targets"), 0);
    // Checked before anything is stored, because the loop below uses the list position as the
    // index into pld_.targets.
    if (list.size() > Board::MAX_TARGETS) {
      fail(quoted("targets") + " has " + std::to_string(list.size()) + " entries, at most 4 are allowed");
    }
    pld_.num_targets = static_cast<int32_t>(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = at("targets", i);
      const Value& entry = as_object(list[i], where);
      const auto cid = as_integer<int16_t>(member(entry, "cid", where + "."), where + ".\"cid\"");
      const ChipDefinition* def = defs_.find(cid);
      // find returns null for negative and unknown ids, so this one test covers those as well as
      // kinds that may not be targets.
      if (!def || !def->can_be_target) fail(where + ": chip id " + std::to_string(cid) + " cannot be a target");
      const auto amount = as_integer_in<int32_t>(member(entry, "amount", where + "."), where + ".\"amount\"", 0,
                                                 std::numeric_limits<int32_t>::max());
      pld_.targets[i] = {cid, amount};
    }
    // Entries past the listed ones are cleared: with one target in the file, those from index 1 on
    // are emptied.
    for (size_t i = list.size(); i < Board::MAX_TARGETS; ++i) pld_.targets[i] = {};
  }

  void read_spawn_weights(const Value& file) {
    const Value& list = as_array(member(file, "spawn_weights", ""), quoted("spawn_weights"), Board::NUM_BASIC_COLORS);
    // Summed in 64 bits, since two weights of 2147483647 already make 4294967294, which would
    // overflow an int32_t before the limit below could be tested.
    int64_t total = 0;
    for (size_t i = 0; i < Board::NUM_BASIC_COLORS; ++i) {
      const std::string where = at("spawn_weights", i);
      const Value& entry = as_object(list[i], where);
      const auto cid = as_integer<int16_t>(member(entry, "cid", where + "."), where + ".\"cid\"");
      if (cid == 0 || !defs_.contains(cid)) fail(where + ": chip id " + std::to_string(cid) + " has no definition");
      const auto weight = as_integer_in<int32_t>(member(entry, "weight", where + "."), where + ".\"weight\"", 0,
                                                 std::numeric_limits<int32_t>::max());
      pld_.spawn_weights[i] = {cid, weight};
      total += weight;
    }
    // The spawn draw takes one integer in [0, total).
    if (total > std::numeric_limits<int32_t>::max()) fail("spawn weights too large");
  }

  // Only listed cells become enabled. The flag doubles as the mark for a cell already seen, which
  // relies on read having reset the board first.
  void read_cells(const Value& file) {
    const Value& list = as_array(member(file, "cells", ""), quoted("cells"), 0);
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = at("cells", i);
      const Value& entry = as_object(list[i], where);
      // Both coordinates are range-checked before the lookup, so the cell reference below is taken
      // only for a position on the board.
      const auto x = as_integer_in<int32_t>(member(entry, "x", where + "."), where + ".\"x\"", 0, Board::MAX_SIZE - 1);
      const auto y = as_integer_in<int32_t>(member(entry, "y", where + "."), where + ".\"y\"", 0, Board::MAX_SIZE - 1);
      Board::Cell& cell = board_.get_cell_at_no_link(x, y);
      if (cell.is_enabled)
        fail(where + ": cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is listed twice");
      cell.is_enabled = true;
      // Before version 10 a chip is a bare id, "cid1" is required, and no serializer runs, so the
      // custom data keeps its reset values. From 10 on each chip is an object with its own
      // settings, and either layer may be absent.
      if (version_ < 10) {
        cell.cd.cid =
            chip_id(as_integer<int16_t>(member(entry, "cid1", where + "."), where + ".\"cid1\""), where + ".\"cid1\"");
        if (const Value* v = optional_member(entry, "cid2")) {
          cell.ocd.cid = chip_id(as_integer<int16_t>(*v, where + ".\"cid2\""), where + ".\"cid2\"");
        }
      } else {
        if (const Value* v = optional_member(entry, "cid1")) read_chip(*v, cell.cd, where + ".\"cid1\"", true);
        if (const Value* v = optional_member(entry, "cid2")) read_chip(*v, cell.ocd, where + ".\"cid2\"", false);
      }
      if (const Value* v = optional_member(entry, "portal")) {
        const std::string portal = where + ".\"portal\"";
        const Value& p = as_object(*v, portal);
        // Once "portal" is present, both its members are required.
        cell.portal_id = as_integer<int16_t>(member(p, "id", portal + "."), portal + ".\"id\"");
        cell.portal_is_exit = as_bool(member(p, "is_exit", portal + "."), portal + ".\"is_exit\"");
      }
    }
  }

  // A chip id as written in a cell: empty, or a kind with a definition. Links of
  // multi-cell chips are never in the file.
  int16_t chip_id(int16_t cid, const std::string& what) {
    // Accepts 0 as empty. Negative ids are refused here because the set has no definitions for
    // them, so later code can look up the definition of a nonzero id without a null test.
    if (cid != 0 && !defs_.contains(cid)) fail(what + ": chip id " + std::to_string(cid) + " has no definition");
    return cid;
  }

  // Settles the final id before choosing the serializer, because the serializer is looked up by
  // that id. A balloon with "life" 3 is stored as a snow globe and read by the snow globe's
  // serializer; with "life" 1, or none, it stays a balloon. Both substitutions apply to the chip
  // layer only, not to overlays.
  void read_chip(const Value& v, Board::ChipData& cd, const std::string& what, bool chip_layer) {
    const Value& object = as_object(v, what);
    auto cid = as_integer<int16_t>(member(object, "id", what + "."), what + ".\"id\"");
    const Value* custom = optional_member(object, "custom_data");
    if (custom) as_object(*custom, what + ".\"custom_data\"");
    const Value* source = &object;
    // Declared at function level because source may point to it until deserialize has run.
    Value amended;
    if (chip_layer && cid == Board::collectible_balloon_target_id && custom) {
      // A balloon of several lives is a snow globe.
      if (const Value* life = optional_member(*custom, "life")) {
        if (as_integer<int32_t>(*life, what + ".\"custom_data\".\"life\"") > 1) cid = Board::collectible_snow_globe_id;
      }
    }
    // A candy machine without a direction is read as if the file said 0. The change is made on a
    // copy, since the parsed file is const; "custom_data" is created there if it was missing.
    if (chip_layer && cid == Board::collectible_candy_machine_id && !(custom && custom->contains("direction"))) {
      amended = object;
      amended["custom_data"]["direction"] = 0;
      source = &amended;
    }
    cd.cid = chip_id(cid, what);
    // The serializer's cause is prefixed with the place in the file and the id, which here is the
    // substituted one.
    if (auto error = serializers_.get(cd.cid)->deserialize(cd.custom, *source)) {
      fail(what + ": chip id " + std::to_string(cd.cid) + ": " + *error);
    }
  }

  // Every chip's footprint lies on the board over enabled cells that hold nothing
  // else in that layer, so the later linking of multi-cell chips stays in bounds.
  void check_footprints() {
    // The layers are checked in separate passes, so a chip and an overlay may share a cell while
    // two chips may not.
    for (const bool overlay : {false, true}) {
      // For each cell, the index of the chip whose footprint covers it, or -1 while unclaimed.
      std::array<int32_t, Board::NUM_CELLS> owner;
      owner.fill(-1);
      for (int32_t index = 0; index < Board::NUM_CELLS; ++index) {
        const Board::Cell& cell = board_.cells[index];
        const Board::ChipData& cd = overlay ? cell.ocd : cell.cd;
        if (!cell.is_enabled || cd.cid <= 0) continue;
        // Not null: chip_id has already refused every nonzero id without a definition.
        const ChipDefinition* def = defs_.find(cd.cid);
        const auto [w, h] = serializers_.get_size(*def, cd.custom);
        const std::string what = std::string(overlay ? "overlay " : "chip ") + std::to_string(cd.cid) + " at (" +
                                 std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
        // The room left is compared with the size, rather than adding the size to the position, so
        // a very large size cannot overflow. On the 11-cell board a chip at x = 9 may be at most 2
        // wide. This must precede the loops, which index cells from these sizes.
        if (w < 1 || h < 1 || w > Board::MAX_SIZE - cell.x || h > Board::MAX_SIZE - cell.y) {
          fail(what + " of size " + std::to_string(w) + "x" + std::to_string(h) + " does not fit on the board");
        }
        for (int32_t dy = 0; dy < h; ++dy) {
          for (int32_t dx = 0; dx < w; ++dx) {
            const int32_t i = Board::get_cell_index(cell.x + dx, cell.y + dy);
            const Board::Cell& other = board_.cells[i];
            // Despite its name, this is the other cell's data in whichever layer is being checked.
            const Board::ChipData& ocd = overlay ? other.ocd : other.cd;
            if (!other.is_enabled) fail(what + " covers a disabled cell");
            // Two cases are needed. The owner test finds a cell covered by an earlier footprint;
            // the id test finds a cell that holds a chip of its own, even if the scan has not
            // reached it. A 2x2 chip at (3, 4) claims indices 47, 48, 58 and 59, and index 47 is
            // exempt from the id test as its own cell.
            if (owner[i] >= 0 || (i != index && ocd.cid != 0)) fail(what + " overlaps another chip");
            owner[i] = index;
          }
        }
      }
    }
  }

  // The ivy's doom spreads through the index steps -11, -1, +1, +11: each group's
  // cells must be reachable from any one of them that way.
  void check_ivy_groups() {
    // Keyed by value0, the ivy's group number. Cells are added in ascending index order, which the
    // binary search below depends on.
    std::map<int32_t, std::vector<int32_t>> groups;
    for (int32_t index = 0; index < Board::NUM_CELLS; ++index) {
      const Board::Cell& cell = board_.cells[index];
      if (cell.is_enabled && cell.cd.cid == Board::collectible_ivy_id) groups[cell.cd.custom.value0].push_back(index);
    }
    for (const auto& [group, cells] : groups) {
      std::vector<int32_t> reached{cells.front()};
      // reached is both the result and the work queue: it grows while being walked, so the loop
      // uses an index and rereads the size, as push_back may invalidate iterators. Group cells 12,
      // 13 and 24 are reached from 12 by +1 and then +11; with 12 and 14 alone only 12 is reached
      // and the level is refused.
      for (size_t k = 0; k < reached.size(); ++k) {
        for (const int32_t step : {-Board::MAX_SIZE, -1, 1, Board::MAX_SIZE}) {
          const int32_t n = reached[k] + step;
          // Steps off the board need no test of their own, because such an index is not among the
          // group's cells. The second condition keeps a cell from being queued twice, which ends
          // the walk.
          if (std::binary_search(cells.begin(), cells.end(), n) &&
              std::find(reached.begin(), reached.end(), n) == reached.end()) {
            reached.push_back(n);
          }
        }
      }
      if (reached.size() != cells.size()) {
        fail("the ivy group " + std::to_string(group) + " is not one connected area");
      }
    }
  }

  void check_column_portals() {
    for (int32_t c = 0; c < Board::MAX_SIZE; ++c) {
      const auto& cps = pld_.cps[c];
      // Zero in both ids means the column has no portal. A column with only an exit needs just an
      // enabled cell; one with an entrance must also lead to an exit column.
      if (cps.enter_id == 0 && cps.exit_id == 0) continue;
      bool has_cell = false;
      for (int32_t y = 0; y < Board::MAX_SIZE; ++y)
        has_cell = has_cell || board_.cells[c + Board::MAX_SIZE * y].is_enabled;
      if (!has_cell) fail("column " + std::to_string(c) + " has a portal but no enabled cell");
      if (cps.enter_id != 0 && !board_.portal_exit_column(c)) {
        fail("the portals from column " + std::to_string(c) + " lead to no exit within " +
             std::to_string(Board::MAX_SIZE) + " steps");
      }
    }
  }

  // A lava lamp without its own colours cycles through the spawn colours: the level
  // must spawn at least one, or the lamp would have an empty cycle.
  void check_lava_lamps() {
    bool spawns_a_colour = false;
    // A colour counts only if its weight is above zero, so a basic chip listed with weight 0 does
    // not help a lamp. One such colour settles the question for all lamps.
    for (const auto& w : pld_.spawn_weights)
      spawns_a_colour = spawns_a_colour || (w.weight > 0 && Board::is_basic_chip(w.cid));
    if (spawns_a_colour) return;
    for (const Board::Cell& cell : board_.cells) {
      // value0 of 0 marks a lamp without a first colour of its own.
      if (cell.is_enabled && cell.cd.cid == Board::collectible_lava_lamp_id && cell.cd.custom.value0 == 0) {
        fail("the lava lamp at (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) +
             ") has no \"color0\" and the level spawns no colour");
      }
    }
  }

  const ChipDefinitionSet& defs_;
  const ChipCustomDataSerializerRegistry& serializers_;
  Board& board_;
  Board::PuzzleLevelData& pld_;
  // Set by run before any step that depends on it.
  int32_t version_ = 1;
};

}  // namespace

// Resets the board at the start, because members absent from the file keep their reset values, and
// again after a failure, so the caller never receives a half-read level. Success returns from
// inside the try; both handlers fall through to the shared reset and log line.
LevelLoadResult LevelFileReader::read(std::string_view level_json_text, Board& board) const {
  board.reset();
  LevelLoadResult result;
  try {
    // Size and nesting are tested on the raw text, before the parser builds anything from it.
    if (level_json_text.size() > MAX_TEXT_SIZE)
      fail("the text is larger than " + std::to_string(MAX_TEXT_SIZE) + " bytes");
    if (Json::nesting_depth(level_json_text, MAX_NESTING) > MAX_NESTING)
      fail("the text nests deeper than " + std::to_string(MAX_NESTING));
    // The last argument turns parser exceptions off; malformed text comes back as a discarded
    // value instead.
    const Value file = Value::parse(level_json_text, nullptr, false);
    if (file.is_discarded()) fail("the text is not JSON");
    Reading(defs_, serializers_, board).run(file);
    // Runs only after all checks have passed, which therefore judge the chips as the file gives
    // them.
    board.randomize_basic_chip_colors();
    return LevelLoadResult::success();
  } catch (const LevelError& e) {
    result = LevelLoadResult::failure(e.cause);
  } catch (const std::exception& e) {
    // A kind's serializer that trips over an unexpected value.
    result = LevelLoadResult::failure(e.what());
  }
  board.reset();
  engine::Log::error(result.error);
  return result;
}

}  // namespace Tovu
