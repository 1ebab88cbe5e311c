/*
 * Exercises the board's geometry, its construction from level rows and the lifetime of what it
 * holds. The tests build a PuzzleWorld, mostly load rows of chip ids listed from top to bottom,
 * let the board settle and then compare cells with their views. Construction is checked for
 * measured bounds, pooled views and the breaking of large colour groups, including draws that
 * cannot break them. The lifetime tests take away a scene, the chip definitions or a task slot
 * while references are still held, and expect those references to read as empty with a log line.
 */
#include "puzzle/board/main_screen_puzzle_board.h"

#include <gtest/gtest.h>

#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;

TEST(BoardGeometry, CellPositionsAndDepthWindows) {
  PuzzleWorld w;
  // Depth grows by 100 for a column and 1100 for a row, so the 11 columns of one row fit before
  // the next row starts and no two cells share a depth. Cell (3, 2) gets 160000 + 2200 + 300 =
  // 162500.
  const engine::Vec3 chip = w.main.screen_puzzle_calculate_chip_pos(3, 2, false);
  EXPECT_EQ(chip, (engine::Vec3{424, -318, 160000 + 2 * 1100 + 3 * 100}));
  const engine::Vec3 overlay = w.main.screen_puzzle_calculate_chip_pos(3, 2, true);
  EXPECT_EQ(overlay.z, 120000 + 2 * 1100 + 3 * 100);
  // The last cell has the greatest depth, 160000 + 11000 + 1000, which stays below the window's
  // end at 180000 tested further down.
  EXPECT_EQ(w.main.screen_puzzle_calculate_chip_z(10, 10, false), 172000);

  engine::Vec3 p = chip;
  // A move to another window keeps the offset from the window's start. 162500 lies 2500 past
  // 160000, so it becomes 42500 here, and the move back restores 162500.
  Main::screen_puzzle_set_zwindow(p, Board::ZWindow::LAYER1_MERGECOMBO);
  EXPECT_EQ(p.z, 40000 + 2500);
  Main::screen_puzzle_set_zwindow(p, Board::ZWindow::LAYER7_STANDARD);
  EXPECT_EQ(p.z, chip.z);
  engine::Vec3 edge{0, 0, 140000};
  Main::screen_puzzle_set_zwindow(edge, Board::ZWindow::LAYER7_STANDARD);
  EXPECT_EQ(edge.z, 160000);  // exactly 140000 lies in LAYER6_FALL
  // The upper end still belongs to the window; one unit more does not.
  EXPECT_TRUE(Main::screen_puzzle_is_in_zwindow(180000, Board::ZWindow::LAYER7_STANDARD));
  EXPECT_FALSE(Main::screen_puzzle_is_in_zwindow(180001, Board::ZWindow::LAYER7_STANDARD));
}

TEST(BoardGeometry, ScreenPointsMapBackToCells) {
  PuzzleWorld w;
  w.load({"2 3 4 5", "3 4 5 6", "4 5 6 7"});
  ASSERT_TRUE(w.settle());
  auto& spv = w.main.spv_ns;
  // Every cell's view centre maps back to its own cell.
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      Accessor_Chip* view = w.cell(x, y).cd.acc;
      ASSERT_NE(view, nullptr);
      const Board::Int2 c = w.main.calculate_cell_coord_from_world_pos(view->transform().position());
      EXPECT_EQ(c, (Board::Int2{x, y})) << x << "," << y;
    }
  }
  // The worked case: board scale 0.5, 2 pixels per unit: a cell is 106 pixels wide.
  spv.go_board_holder->transform().set_local_scale({0.5f, 0.5f, 1});
  spv.go_chips_holder->transform().set_local_position({0, 0, 0});
  spv.go_chips_holder->transform().set_local_scale({0.5f, 0.5f, 1});
  spv.c2s = 2;
  // This is the screen position of the first cell's top left corner. One pixel right and down is
  // inside cell (0, 0). 107 pixels right is one pixel past the cell's width of 106, so it falls in
  // column 1.
  const engine::Vec2 origin = w.main.screen_puzzle_world_to_screen({53 * 0.5f, -64 * 0.5f, 0});
  EXPECT_EQ(w.main.screen_puzzle_calculate_cell_coord_from_screen_pos(origin + engine::Vec2{1, -1}),
            (Board::Int2{0, 0}));
  EXPECT_EQ(w.main.screen_puzzle_calculate_cell_coord_from_screen_pos(origin + engine::Vec2{107, -1}),
            (Board::Int2{1, 0}));
}

TEST(BoardConstruction, ViewsComeFromPoolsAtTheirCellsAndTheBoardIsMeasured) {
  PuzzleWorld w;
  w.load({". 2 3 .", "4 _ 5 6", ". 7 . 2"});
  ASSERT_TRUE(w.settle());
  auto& board = w.board();
  EXPECT_EQ(board.min, (Board::Int2{0, 0}));
  EXPECT_EQ(board.max, (Board::Int2{3, 2}));
  EXPECT_EQ(board.size, (Board::Int2{4, 3}));
  // The ranges run from the first to the last enabled cell and may span holes. Column 0 has just
  // row 1, giving {1, 1}, while row 2 has cells at 1 and 3 with a hole between, giving {1, 3}.
  EXPECT_EQ(board.column_min_max[0], (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_EQ(board.column_min_max[1], (std::pair<int32_t, int32_t>{0, 2}));
  EXPECT_EQ(board.row_min_max[2], (std::pair<int32_t, int32_t>{1, 3}));
  for (int y = 0; y <= 2; ++y) {
    for (int x = 0; x <= 3; ++x) {
      const Board::Cell& cell = w.cell(x, y);
      // Holes and empty cells have no view to compare.
      if (!cell.is_enabled || cell.cd.cid == 0) continue;
      ASSERT_NE(cell.cd.acc, nullptr);
      // The cell and its view must agree on the uid, so a view left over from another chip is
      // noticed.
      EXPECT_EQ(cell.cd.uid, cell.cd.acc->uid());
      EXPECT_EQ(cell.cd.acc->cdef->id, cell.cd.cid);
      EXPECT_EQ(cell.cd.acc->transform().local_position(), w.main.screen_puzzle_calculate_chip_pos(x, y, false));
      EXPECT_EQ(cell.cd.acc->game_object().parent(), w.main.spv_ns.go_chips_holder.get());
      EXPECT_EQ(cell.cd.acc->chip_sprite, cell.cd.acc->cdef->sprites.front());
    }
  }
  // The empty cell in the middle was filled from above.
  EXPECT_NE(w.cid(1, 1), 0);
  // Frame kinds of the lone top cell of column 0's neighbour.
  EXPECT_EQ(board.visual_construction_helper_grid[0 * 22 + 2], Board::PieceType::Outer_TopLeft);

  // A rebuild returns every view before taking new ones.
  const auto* pool = w.main.spv_ns.chip_go_pools.at(2);
  // The pool's next value must equal the number of chips of kind 2 now on the board. If the old
  // views were not handed back first, it would count them as well.
  w.main.screen_puzzle_reset_level(false, false);
  int on_board = 0;
  for (const auto& cell : board.cells) on_board += cell.cd.cid == 2 ? 1 : 0;
  EXPECT_EQ(pool->next(), on_board);
}

TEST(BoardConstruction, RandomChipsNeverLeaveGroupsOfSixOrMore) {
  for (int32_t seed : {1, 2, 3, 4, 5}) {
    PuzzleWorld w(seed);
    Value weights = Value::array();
    // Colour 2 is drawn 1000 times out of 1005, so without group breaking nearly the whole 9 by 9
    // field would be one group.
    weights.push_back({{"cid", 2}, {"weight", 1000}});
    for (int c = 3; c <= 7; ++c) weights.push_back({{"cid", c}, {"weight", 1}});
    std::vector<std::string> rows(9, "1 1 1 1 1 1 1 1 1");
    w.load(rows, {{"spawn_weights", weights}});
    // One slot for each of the 11 * 11 cells, so even a group that fills the board fits.
    std::array<int16_t, 121> group{};
    for (int i = 0; i < 121; ++i) {
      Board::Cell& cell = w.board().get_cell_at_index(i);
      if (!Board::is_basic_chip(cell.cd.cid)) continue;
      // The count starts from 0 for each cell, since the fill is run again from there. Groups of
      // up to five are allowed.
      int32_t n = 0;
      w.main.screen_puzzle_flood_select_chips(cell, cell, cell.cd, group, n, &Main::flood_to_same_coloured);
      EXPECT_LT(n, 6) << "seed " << seed << " cell " << i;
    }
  }
}

// A level whose draw cannot change a group's colour is built once, not redrawn for ever.
TEST(BoardConstruction, LargeGroupBreakingIsSkippedOrBounded) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> weights;  // cid, weight
    const char* warning;
  };
  // The second case has two positive weights but one colour, so colours have to be counted, not
  // entries. In the third the weights add up to 2147483647, the largest int32_t, and a colour
  // other than 2 comes up about five times in two thousand million draws.
  const Case cases[] = {
      {"one colour", {{2, 100}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}, "fewer than two colours"},
      {"the same colour twice", {{2, 100}, {2, 50}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}, "fewer than two colours"},
      {"a second colour almost never drawn",
       {{2, 2147483647 - 5}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
       "after the redraw limit"},
  };
  for (const auto& c : cases) {
    PuzzleWorld w;
    Value weights = Value::array();
    for (const auto& [cid, weight] : c.weights) weights.push_back({{"cid", cid}, {"weight", weight}});
    // The capture must exist before the load, because the warning is logged while the board is
    // being built.
    engine::LogCapture log;
    w.load(std::vector<std::string>(11, "1 1 1 1 1 1 1 1 1 1 1"), {{"spawn_weights", weights}});
    EXPECT_EQ(log.count(c.warning), 1u) << c.name;
    EXPECT_EQ(w.cid(0, 0), 2) << c.name;
  }
}

// Every chip on the board has a live view of its own kind under the chip holder.
void expect_live_views(PuzzleWorld& w) {
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& cell = w.board().get_cell_at_index_no_link(i);
    // Id 0 is an empty cell and a negative id a footprint link, whose view belongs to the anchor
    // cell.
    if (!cell.is_enabled || cell.cd.cid <= 0) continue;
    const Accessor_Chip* view = cell.cd.acc;
    ASSERT_NE(view, nullptr) << "cell " << i;
    EXPECT_TRUE(view->game_object().active_in_hierarchy()) << "cell " << i;
    EXPECT_EQ(view->game_object().parent(), w.main.spv_ns.go_chips_holder.get()) << "cell " << i;
    ASSERT_TRUE(view->cdef) << "cell " << i;
    EXPECT_EQ(view->cdef->id, cell.cd.cid) << "cell " << i;
  }
}

TEST(BoardLifetime, LevelsPlayOnAfterTheBoardsSceneIsUnloadedAndLoadedAgain) {
  PuzzleWorld w(1, true);
  const std::vector<std::string> level{"2 2 2 4", "3 4 5 6", "4 5 6 7"};
  w.load(level);
  ASSERT_TRUE(w.settle());
  ASSERT_TRUE(w.tap(0, 0));

  // The screen switch: the views, their pools and the chip holder go with the scene.
  auto& scenes = w.engine.scenes();
  ASSERT_TRUE(scenes.unload_scene(PuzzleWorld::SCENE));
  {
    engine::LogCapture log;
    // The cell still holds its reference after the unload. Reading it as a pointer gives null and
    // logs the loss, where a plain pointer would dangle.
    EXPECT_EQ(static_cast<Accessor_Chip*>(w.cell(3, 0).cd.acc), nullptr);
    EXPECT_TRUE(log.contains("has gone"));
  }
  ASSERT_NE(scenes.load_scene(PuzzleWorld::SCENE), nullptr);
  ASSERT_TRUE(scenes.set_active_scene(PuzzleWorld::SCENE));

  // The level reset takes back what is left and builds the board from fresh copies.
  w.load(level);
  ASSERT_TRUE(w.settle());
  expect_live_views(w);
  // The chip holder must have been made again in the newly loaded scene, which is why that scene
  // is made active before the level is loaded.
  EXPECT_EQ(w.main.spv_ns.go_chips_holder->scene(), scenes.find_scene(PuzzleWorld::SCENE));
  ASSERT_TRUE(w.tap(0, 0));
  expect_live_views(w);
  EXPECT_EQ(w.main.spv_ns.remaining_moves, 19);
}

TEST(BoardLifetime, AViewsDefinitionReadsEmptyOnceTheDefinitionsAreLoadedAgain) {
  PuzzleWorld w;
  w.load({"2 3"});
  ASSERT_TRUE(w.settle());
  Accessor_Chip* view = w.cell(0, 0).cd.acc;
  ASSERT_TRUE(view->cdef);
  // load_folder returns a value on failure, so an empty result means that the definitions were
  // replaced.
  ASSERT_FALSE(w.main.spv_ns.cdefs.load_folder(std::string(QB_SOURCE_DIR) + "/data/Defs").has_value());
  engine::LogCapture log;
  EXPECT_EQ(view->cdef.get(), nullptr);
  // The second read gives null again but adds no log line, so the count below stays at one.
  EXPECT_EQ(view->cdef.get(), nullptr);
  EXPECT_EQ(log.count("a held ChipDefinition has gone"), 1u);
}

TEST(BoardLifetime, AKeptTaskReferenceSeesItsSlotTakenAgainAsEnded) {
  PuzzleWorld w;
  w.load({"2 3"});
  ASSERT_TRUE(w.settle());
  auto& group = w.main.spv_ns.tasks_element_processing;
  PuzzleTask& first = w.main.screen_puzzle_add_pt_element_processing();
  const PuzzleTaskRef kept(first);
  EXPECT_EQ(group.find(kept), &first);
  w.main.screen_puzzle_remove_pt_element_processing(first);
  PuzzleTask& second = w.main.screen_puzzle_add_pt_element_processing();
  // The freed slot is taken again at once. The test depends on this: the kept reference now names
  // an index that is in use by another task.
  ASSERT_EQ(second.index, kept.index);
  engine::LogCapture log;
  // A match on the index alone would return the second task here, and its holder would act on a
  // task it did not start.
  EXPECT_EQ(group.find(kept), nullptr);
  EXPECT_TRUE(log.contains("a kept element processing task (slot 0) has ended"));
  EXPECT_EQ(group.find(PuzzleTaskRef(second)), &second);
  w.main.screen_puzzle_remove_pt_element_processing(second);
  // A reference made from a task that has already been removed finds nothing either.
  EXPECT_EQ(group.find(PuzzleTaskRef(second)), nullptr);
}

}  // namespace
}  // namespace Tovu
