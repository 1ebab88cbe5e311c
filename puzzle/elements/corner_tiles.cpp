/*
 * Draws one cell of a joined shape out of four pooled corner pieces and gives them back later.
 * draw turns the eight neighbours into flags, the flags into four pool entries, and hangs one
 * piece per entry through put_piece, which notes each loan in the caller's list. take_back works
 * from that list alone, so the caller must keep it with the view and pass the same definition and
 * parent again.
 */
#include "puzzle/elements/corner_tiles.h"

#include "engine/core/game_object.h"
#include "game/main.h"
#include "puzzle/elements/chip_view_templates.h"

namespace Tovu {

namespace {

// An entry is an index into the definition's own list; the name found there is the key of the
// shared pools. A bad index and an unknown name both give null.
ObjectPool<engine::Transform>* pool_of(const ChipDefinition& def, int32_t entry) {
  if (entry < 0 || static_cast<size_t>(entry) >= def.pool_templates.size()) return nullptr;
  auto& pools = Main::instance->spv_ns.custom_template_pools;
  const auto it = pools.find(def.pool_templates[static_cast<size_t>(entry)]);
  return it == pools.end() ? nullptr : it->second.get();
}

}  // namespace

CornerTiles::Flags CornerTiles::neighbours(Board& board, int32_t x, int32_t y, const NeighbourTest& same) {
  static constexpr std::array<std::array<int32_t, 2>, 8> steps = {
      {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};
  Flags f{};
  for (size_t i = 0; i < steps.size(); ++i) f[i] = same(board.get_cell_at_safe(x + steps[i][0], y + steps[i][1]));
  return f;
}

// Each corner has a block of eight entries. With only f[1] and f[3] set the result is 6, 12, 18,
// 24: both sides touch the first corner, one touches each of the next two, none the last.
std::array<int32_t, 4> CornerTiles::corner_indexes(const Flags& f) {
  auto b = [](bool v) { return v ? 1 : 0; };
  return {0 + b(f[0]) + 2 * b(f[1]) + 4 * b(f[3]), 8 + b(f[5]) + 2 * b(f[6]) + 4 * b(f[3]),
          16 + b(f[2]) + 2 * b(f[1]) + 4 * b(f[4]), 24 + b(f[7]) + 2 * b(f[6]) + 4 * b(f[4])};
}

CornerTiles::NeighbourTest CornerTiles::same_group(int16_t cid, int32_t group) {
  return [cid, group](const Board::Cell& c) { return c.cd.cid == cid && c.cd.custom.value0 == group; };
}

engine::Transform* CornerTiles::put_piece(const ChipDefinition& def, int32_t entry, engine::Transform& view,
                                          engine::Transform& parent, engine::Vec3 at, std::vector<LentPiece>& lent) {
  ObjectPool<engine::Transform>* pool = pool_of(def, entry);
  if (!pool) return nullptr;
  engine::Transform* piece = pool->get(&view);
  if (!piece) return nullptr;
  piece->set_parent(&parent, false);
  piece->set_local_position(at);
  const auto& templates = Main::instance->spv_ns.view_templates;
  // Without a template the piece keeps the scale it came with from the pool.
  if (engine::GameObject* t = templates ? templates->find(def.pool_templates[static_cast<size_t>(entry)]) : nullptr) {
    piece->set_local_scale(t->transform().local_scale());
  }
  lent.push_back({entry, engine::Ref<engine::GameObject>(&piece->game_object())});
  return piece;
}

CornerTiles::Flags CornerTiles::draw(Board& board, const Board::Cell& cell, const NeighbourTest& same,
                                     const ChipDefinition& def, engine::Transform& view, engine::Transform& parent,
                                     std::vector<LentPiece>& lent) {
  const Flags f = neighbours(board, cell.x, cell.y, same);
  for (const int32_t index : corner_indexes(f)) put_piece(def, index, view, parent, {0, 0, 0.1f}, lent);
  return f;
}

void CornerTiles::take_back(const ChipDefinition& def, engine::Transform& parent, std::vector<LentPiece>& lent) {
  for (const LentPiece& piece : lent) {
    engine::GameObject* object = piece.object.get();
    // A piece that now hangs elsewhere may belong to another view, so it is left alone.
    if (!object || object->transform().parent() != &parent) continue;
    ObjectPool<engine::Transform>* pool = pool_of(def, piece.entry);
    // The lent check keeps a piece from being returned twice.
    if (pool && pool->lent(&object->transform())) pool->put_back(&object->transform());
  }
  lent.clear();
}

}  // namespace Tovu
