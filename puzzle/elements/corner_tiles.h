#pragma once
// The corner-tile look of element kinds whose one-cell chips draw as one shape
// (wall lamp, ivy, disco floor). Each cell takes four corner pieces, one per
// corner, chosen by which of its eight neighbours belong to the same shape; the
// kind gives that neighbour test. The pieces are entries of the kind's
// definition's pool_templates (0..31, eight per corner: index = 8·corner +
// diagonal + 2·horizontal side + 4·vertical side), lent from the puzzle screen's
// custom_template_pools and hung under the view's background transform.
//
// A cell draws only when its view is placed; neighbours do not redraw when a cell
// of the shape goes. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "puzzle/board/board.h"
#include "puzzle/elements/accessor_chip_element_releasers.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Tovu {

// A corner or link piece of a corner-tiled kind (a plain pooled object).
class Accessor_CornerPiece : public Accessor_CollectPiece {
  ENGINE_COMPONENT(Accessor_CornerPiece)
};

struct CornerTiles {
  static constexpr int32_t NUM_CORNER_PIECES = 32;

  // f0..f7: the neighbours (x-1, y-1), (x-1, y), (x-1, y+1), (x, y-1), (x, y+1),
  // (x+1, y-1), (x+1, y), (x+1, y+1), each read with the link followed (outside
  // the board: the shared empty cell).
  using Flags = std::array<bool, 8>;
  using NeighbourTest = std::function<bool(const Board::Cell&)>;

  // A piece lent to a view: its pool_templates entry and the object.
  struct LentPiece {
    int32_t entry = 0;
    engine::Ref<engine::GameObject> object;
  };

  static Flags neighbours(Board& board, int32_t x, int32_t y, const NeighbourTest& same);
  // Corners in the order upper left, upper right, lower left, lower right.
  static std::array<int32_t, 4> corner_indexes(const Flags& f);
  // The usual test: the neighbour holds chip `cid` with `custom.value0` equal to `group`.
  static NeighbourTest same_group(int16_t cid, int32_t group);

  // Lends entry `entry` of def's pool_templates (the view as the pool's parent),
  // hung under parent at local position `at` with the template's own scale; null
  // when the entry or its pool is missing.
  static engine::Transform* put_piece(const ChipDefinition& def, int32_t entry, engine::Transform& view,
                                      engine::Transform& parent, engine::Vec3 at, std::vector<LentPiece>& lent);
  // The neighbour flags of cell and its four corner pieces (at z 0.1); returns the flags.
  static Flags draw(Board& board, const Board::Cell& cell, const NeighbourTest& same, const ChipDefinition& def,
                    engine::Transform& view, engine::Transform& parent, std::vector<LentPiece>& lent);
  // Takes back the pieces of `lent` that still hang under parent (a view placed
  // again draws afresh); pieces the level reset already took back are skipped.
  static void take_back(const ChipDefinition& def, engine::Transform& parent, std::vector<LentPiece>& lent);
};

}  // namespace Tovu
