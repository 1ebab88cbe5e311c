/*
 * Builds and resets the level model, resolves cell lookups, and answers questions about targets,
 * column portals and difficulty. Construction and reset leave a full 11 by 11 grid; a level loader
 * then narrows the extent and fills the cells. The lookups share one scheme: the bounds test comes
 * first where there is one, then a negative cid is followed to the anchor cell. A position outside
 * the extent and a failed search both yield the same shared empty cell, so callers get a
 * reference, never a null.
 */
#include "puzzle/board/board.h"

#include "puzzle/board/level_file_reader.h"

namespace Tovu {

const std::array<Board::Delta, 4> Board::dynamite_box_neighbour_deltas = {{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}};

// The 5 by 5 square without its corners and its centre: 25 - 4 - 1 = 20 offsets.
const std::array<Board::Delta, 20> Board::bomb_neighbour_deltas = {{
    {-1, -2}, {0, -2},  {1, -2},                    //
    {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1},  //
    {-2, 0},  {-1, 0},  {1, 0},  {2, 0},            //
    {-2, 1},  {-1, 1},  {0, 1},  {1, 1},  {2, 1},   //
    {-1, 2},  {0, 2},   {1, 2},                     //
}};

// What the double-bomb area adds to the single bomb's: the outer ring of the 7 by 7 square without
// its corners (20) and the four (±2, ±2) corners that the bomb table leaves out. 20 + 24 gives the
// 44 offsets of the full area, with no offset in both tables.
const std::array<Board::Delta, 24> Board::combo_bomb_bomb_neighbour_deltas1 = {{
    {-2, -3}, {-1, -3}, {0, -3}, {1, -3}, {2, -3},  //
    {-3, -2}, {-2, -2}, {2, -2}, {3, -2},           //
    {-3, -1}, {3, -1},                              //
    {-3, 0},  {3, 0},                               //
    {-3, 1},  {3, 1},                               //
    {-3, 2},  {-2, 2},  {2, 2},  {3, 2},            //
    {-2, 3},  {-1, 3},  {0, 3},  {1, 3},  {2, 3},   //
}};

namespace {
// The 7 by 7 square without its corners and its centre, row by row.
constexpr std::array<Board::Delta, 44> make_bomb_bomb_area() {
  std::array<Board::Delta, 44> out{};
  size_t n = 0;
  for (int32_t dy = -3; dy <= 3; ++dy) {
    // The top and bottom rows lose their corners: 2 rows of 5 plus 5 rows of 7 is 45, less the
    // centre 44. The array size has to follow any change of this shape.
    const int32_t reach = (dy == -3 || dy == 3) ? 2 : 3;
    for (int32_t dx = -reach; dx <= reach; ++dx) {
      if (dx == 0 && dy == 0) continue;
      out[n++] = {dx, dy};
    }
  }
  return out;
}
}  // namespace

const std::array<Board::Delta, 44> Board::combo_bomb_bomb_neighbour_deltas = make_bomb_bomb_area();

Board::PuzzleLevelData::PuzzleLevelData() {
  targets[0] = {7, 11};
  targets[1] = {8, 11};
  for (int32_t i = 0; i < NUM_BASIC_COLORS; ++i) spawn_weights[i] = {basic_chip_ids[i], 100};
}

Board::Board() {
  // Set once here, because reset() leaves empty_cell alone; coordinates of -1 tell it apart from
  // every real cell.
  empty_cell.x = -1;
  empty_cell.y = -1;
  reset();
}

void Board::reset() {
  // Emptied first: spares gcc 12 a false "may be used uninitialized" on the assignment.
  pld.tutorial_id.reset();
  pld = PuzzleLevelData();
  clear();
  // Copied after clear(), so that the loaded cells carry their coordinates too.
  cells_loaded = cells;
  visual_construction_helper_grid.fill(PieceType::None);
  min = {0, 0};
  max = {MAX_SIZE - 1, MAX_SIZE - 1};
  size = {MAX_SIZE, MAX_SIZE};
  for (int32_t i = 0; i < MAX_SIZE; ++i) {
    column_min_max[i] = {0, MAX_SIZE - 1};
    row_min_max[i] = {0, MAX_SIZE - 1};
  }
  randomize_basic_chip_colors();
  spawn_prob.clear();
  num_busy = 0;
  num_busy_for_level_complete = 0;
}

// Follows a single hop, so an anchor must hold its own non-negative cid. For a 2 by 2 chip
// anchored at index 12, cells 13, 23 and 24 hold -1, -11 and -12, and each leads back to 12.
Board::Cell& Board::get_cell_at_index(int32_t index) {
  Cell& cell = cells[index];
  return cell.cd.cid < 0 ? cells[index + cell.cd.cid] : cell;
}

// The same link rule on the overlay layer; a cell's two layers can therefore resolve to different
// anchors.
Board::Cell& Board::get_cell_at_index_ocd(int32_t index) {
  Cell& cell = cells[index];
  return cell.ocd.cid < 0 ? cells[index + cell.ocd.cid] : cell;
}

Board::Cell& Board::get_cell_at_safe(int32_t x, int32_t y) {
  if (x < min.x || x > max.x || y < min.y || y > max.y) return empty_cell;
  return get_cell_at(x, y);
}

Board::Cell& Board::get_cell_at_safe_no_link(int32_t x, int32_t y) {
  if (x < min.x || x > max.x || y < min.y || y > max.y) return empty_cell;
  return get_cell_at_no_link(x, y);
}

Board::Cell& Board::get_cell_at_index_safe(int32_t index) {
  // Bounds the linear index only, not the column: with max (8, 8) the last index accepted is 96.
  if (index < 0 || index > max.x + MAX_SIZE * max.y) return empty_cell;
  return get_cell_at_index(index);
}

Board::PieceType Board::get_pt_from_ch_at_safe(int32_t x, int32_t y) const {
  // The extent is doubled because the frame grid has two entries per cell side.
  if (x < 2 * min.x || x > 2 * max.x || y < 2 * min.y || y > 2 * max.y) return PieceType::None;
  return visual_construction_helper_grid[y * FRAME_GRID_SIDE + x];
}

int32_t Board::depth_at_rest(ZWindow window, int32_t x, int32_t y) {
  const auto w = static_cast<int32_t>(window);
  // None and Zero have negative values and so start at depth 0. In LAYER6_FALL, cell (3, 2) gets
  // 140000 + 2200 + 300 = 142500. The largest offset on the grid is 12000, less than the 20000
  // between windows, so windows never overlap.
  const int32_t start = (w >= 0 && w < static_cast<int32_t>(zwindows.size())) ? zwindows[w] : 0;
  return start + SORTING_PER_ROW_WINDOW * y + SORTING_PER_CHIP_WINDOW * x;
}

void Board::set_cd_busy(ChipData& cd, bool value, bool for_size_pusposes) {
  // Setting the same value twice must not count twice. The caller has to pass the same
  // for_size_pusposes when setting and clearing a flag, or num_busy drifts and the turn never
  // settles.
  if (cd.is_busy == value) return;
  cd.is_busy = value;
  if (!for_size_pusposes) num_busy += value ? 1 : -1;
}

void Board::set_cd_busy(int32_t cell_index, bool value, bool for_size_pusposes) {
  set_cd_busy(get_cell_at_index(cell_index).cd, value, for_size_pusposes);
}

Board::Cell& Board::find_chip_by_uid(int32_t uid) {
  for (Cell& cell : cells) {
    if (!cell.is_enabled) continue;
    // The view is tested as well as the uid, since a uid stays in the cell after its view has
    // gone.
    if (cell.cd.acc && cell.cd.uid == uid) return cell;
    if (cell.ocd.acc && cell.ocd.uid == uid) return cell;
  }
  return empty_cell;
}

void Board::clear() {
  for (int32_t i = 0; i < NUM_CELLS; ++i) {
    cells[i] = Cell{};
    // Index 25 becomes x = 3, y = 2.
    cells[i].x = static_cast<int8_t>(i % MAX_SIZE);
    cells[i].y = static_cast<int8_t>(i / MAX_SIZE);
  }
}

void Board::copy_cells_to_loaded_cells() {
  // Cell portals are kept: the board construction builds portal views from them.
  for (int32_t i = 0; i < NUM_CELLS; ++i) {
    // The live cells are changed as well, before the copy, so both sets agree afterwards.
    cells[i].cd.frame_index = 0;
    cells[i].ocd.frame_index = 0;
    cells[i].cd.is_busy = false;
    cells_loaded[i] = cells[i];
  }
}

void Board::copy_loaded_cells_to_cells() {
  for (int32_t i = 0; i < NUM_CELLS; ++i) {
    Cell& loaded = cells_loaded[i];
    loaded.cd.frame_index = 0;
    loaded.ocd.frame_index = 0;
    // An empty layer must not bring a leftover view reference into the live cells; linked cells,
    // with a negative cid, keep theirs.
    if (loaded.cd.cid == 0) loaded.cd.acc = nullptr;
    if (loaded.ocd.cid == 0) loaded.ocd.acc = nullptr;
    cells[i] = loaded;
  }
}

bool Board::is_chip_target(int16_t cid) const {
  // Entries past num_targets are ignored even if filled, and the second bound keeps a larger count
  // inside the array.
  for (int32_t i = 0; i < pld.num_targets && i < MAX_TARGETS; ++i) {
    if (pld.targets[i].cid == cid) return true;
  }
  return false;
}

bool Board::get_timed_free_vi_available(int32_t item) {
  // Asking about an unknown item stores false for it, which is why this method is not const; an
  // existing value is kept.
  return pld.timed_free_vi_available.try_emplace(item, false).first->second;
}

void Board::randomize_basic_chip_colors() {
  // Both tables are indexed 0..5, not by chip id, and must stay inverses of each other; the
  // identity meets that.
  for (int32_t i = 0; i < NUM_BASIC_COLORS; ++i) {
    file_chip_cid_2_visual_chip_cid[i] = i;
    visual_chip_cid_2_file_chip_cid[i] = i;
  }
}

void Board::reset_basic_chip_color_randomization() { randomize_basic_chip_colors(); }

std::optional<int32_t> Board::portal_exit_column(int32_t column) const {
  if (column < 0 || column >= MAX_SIZE) return std::nullopt;
  // A chain visits each column at most once; a longer walk is a loop.
  for (int32_t steps = 0; steps <= MAX_SIZE; ++steps) {
    // With enter_id 5 on column 2, exit_id 5 on column 7 and no enter_id on column 7, a walk from
    // 2 goes to 7 and ends there. If several columns share an exit_id, the lowest one wins.
    const int16_t enter = pld.cps[column].enter_id;
    if (enter == 0) return column;
    int32_t next = -1;
    for (int32_t c = 0; c < MAX_SIZE; ++c) {
      if (pld.cps[c].exit_id == enter) {
        next = c;
        break;
      }
    }
    if (next < 0) return std::nullopt;
    column = next;
  }
  return std::nullopt;
}

int32_t Board::calculate_level_difficulty(int32_t level_index, bool is_endless_loop) {
  // Normal levels: 46 gives 2, 50 gives 2, 60 gives 3. In the endless loop both thresholds are 25,
  // so 26 gives 2 and 30 already gives 3.
  const int32_t first = is_endless_loop ? 25 : 40;
  const int32_t hard = is_endless_loop ? 25 : 60;
  if (level_index < first) return 1;
  if (level_index % 10 == 6) return 2;
  if (level_index % 10 == 0) return level_index >= hard ? 3 : 2;
  return 1;
}

int32_t Board::level_difficulty(int32_t level_index, bool is_endless_loop) {
  // Endless position 26 gives 3 + 2 = 5, and any position below 25 gives 4.
  return is_endless_loop ? 3 + calculate_level_difficulty(level_index, true)
                         : calculate_level_difficulty(level_index, false);
}

LevelLoadResult Board::load_level_from_string(std::string_view level_json_text, Board& board,
                                              const ChipDefinitionSet& defs,
                                              const ChipCustomDataSerializerRegistry& serializers) {
  return LevelFileReader(defs, serializers).read(level_json_text, board);
}

}  // namespace Tovu
