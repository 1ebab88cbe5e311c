#pragma once
// What must hold after any level read, whatever the input: a failure is reported
// with the error line and leaves a reset board; a success leaves only values the
// turn rules can use safely (defined ids, lists within their arrays, footprints
// on the board, portal chains that end). Shared by the randomised reader test and
// the libFuzzer target.

#include <optional>
#include <string>

#include "puzzle/board/board.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/board/chip_definition_set.h"
#include "puzzle/board/level_load_result.h"

namespace Tovu::Test {

// The first broken rule, or none.
inline std::optional<std::string> level_invariant_violation(const Board& board, const LevelLoadResult& result,
                                                            const ChipDefinitionSet& defs,
                                                            const ChipCustomDataSerializerRegistry& serializers) {
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& c = board.cells[i];
    if (c.x != i % Board::MAX_SIZE || c.y != i / Board::MAX_SIZE) return "cell " + std::to_string(i) + " moved";
    if (!c.is_enabled && (c.cd.cid != 0 || c.ocd.cid != 0 || c.portal_id != 0)) {
      return "disabled cell " + std::to_string(i) + " holds data";
    }
  }
  if (!result.ok()) {
    if (result.error.rfind(LevelLoadResult::ERROR_PREFIX, 0) != 0) return "failure without the error line";
    if (result.error.size() == std::string(LevelLoadResult::ERROR_PREFIX).size()) return "failure without a cause";
    for (const auto& c : board.cells) {
      if (c.is_enabled) return "a failed read left cells";
    }
    const Board::PuzzleLevelData fresh;
    if (board.pld.level_index != fresh.level_index || board.pld.max_moves != fresh.max_moves ||
        board.pld.num_targets != fresh.num_targets || board.pld.tutorial_id) {
      return "a failed read left level data";
    }
    return std::nullopt;
  }
  const auto& pld = board.pld;
  if (pld.num_targets < 0 || pld.num_targets > Board::MAX_TARGETS) return "target count out of range";
  for (int32_t t = 0; t < pld.num_targets; ++t) {
    const ChipDefinition* d = defs.find(pld.targets[t].cid);
    if (!d || !d->can_be_target || pld.targets[t].amount < 0) return "bad target";
  }
  if (pld.max_moves < Board::PuzzleLevelData::NO_MOVE_LIMIT) return "bad move limit";
  for (const auto& w : pld.spawn_weights) {
    if (!defs.contains(w.cid) || w.weight < 0) return "bad spawn weight";
  }
  for (int32_t c = 0; c < Board::MAX_SIZE; ++c) {
    const auto& css = pld.css[c];
    if (css.num_cids < 0 || css.num_cids > Board::MAX_COLUMN_SPAWN_CIDS) return "spawn list length out of range";
    for (int32_t i = 0; i < css.num_cids; ++i) {
      if (!defs.contains(css.cids[i])) return "spawn list id without definition";
    }
    if (pld.cps[c].enter_id != 0 && !board.portal_exit_column(c)) return "portal chain without end";
  }
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& cell = board.cells[i];
    for (const Board::ChipData* cd : {&cell.cd, &cell.ocd}) {
      if (cd->cid < 0) return "link id read from the file";
      if (cd->cid == 0) continue;
      const ChipDefinition* d = defs.find(cd->cid);
      if (!d) return "chip id without definition";
      const auto [w, h] = serializers.get_size(*d, cd->custom);
      if (w < 1 || h < 1 || w > Board::MAX_SIZE - cell.x || h > Board::MAX_SIZE - cell.y) {
        return "footprint leaves the board";
      }
    }
  }
  return std::nullopt;
}

}  // namespace Tovu::Test
