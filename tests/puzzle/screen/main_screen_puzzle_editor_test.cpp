/*
 * Drives the level editor through its click and pointer handlers and reads back the board, the
 * level data in pld and the control state kept in spe_ns. A palette click selects what the next
 * cell event paints, except in target and column modes, where it fills a target or adds a spawn
 * row. The panel tests cover both directions between controls and level data: refreshes copy data
 * into text boxes, change handlers parse the text back. The last tests cover failed loads and
 * saves, and the return from play to the design.
 */
#include "puzzle/screen/main_screen_puzzle_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/util_files.h"
#include "puzzle/board/level_file_writer.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using EM = ScreenPuzzleVarsNonSerializable::EditorMode;
using Test::BIG_ID;
using Test::BLOCKER_ID;
using Test::HEAVY_ID;
using Test::PuzzleWorld;
using Test::STILL_OVERLAY_ID;

constexpr int16_t CANDY_MACHINE = Board::collectible_candy_machine_id;

// The editor on a new, empty level: Draw mode, basic chip 2 and overlay 202 selected.
struct EditorWorld {
  // The one-time set-up comes first and the editor is active before the new level is made. The
  // palette click comes last, so chip 2 is what the cell helpers paint.
  EditorWorld() {
    m.screen_puzzle_editor_init_util_once();
    spv.editor_mode = true;
    m.spe_ns.active = true;
    m.on_screen_puzzle_editor_new_clicked();
    m.on_screen_puzzle_editor_palette_button_clicked(2);
  }
  // Leaves the remembered previous cell alone, so repeated calls on one cell act like a pointer
  // held there. Button 0 is the primary button, 1 the secondary.
  void at(int x, int y, int button = 0) { m.on_screen_puzzle_editor_mouse_event_on_cell({x, y}, button, 0); }
  // A fresh pointer event on a cell (as after a release).
  void click(int x, int y, int button = 0) {
    // No cell has these coordinates, so the event that follows cannot be taken for a repeat.
    spv.editor_prev_cell = {-1, -1};
    at(x, y, button);
  }
  // Returns the cell itself without following links: a cell covered by a larger chip shows its own
  // link value, not the chip at the anchor.
  Board::Cell& cell(int x, int y) { return spv.board.get_cell_at_no_link(x, y); }
  int16_t cid(int x, int y) { return cell(x, y).cd.cid; }
  bool enabled(int x, int y) { return cell(x, y).is_enabled; }

  // Must stay ahead of the two references, which bind to parts of it; members are initialised in
  // declaration order.
  PuzzleWorld w;
  Main& m = w.main;
  ScreenPuzzleVarsNonSerializable& spv = w.main.spv_ns;
};

// ---- painting ----

TEST(EditorPainting, ButtonsByMode) {
  struct Case {
    EM mode;
    int button;
    bool painted;  // else erased (the cell was painted before)
    bool changed;
  };
  const std::vector<Case> cases = {
      {EM::Draw, 0, true, true},
      {EM::Draw, 1, false, true},
      {EM::Erase, 0, false, true},
      {EM::Erase, 1, true, true},
      {EM::Target1_Selection, 0, true, false},
      {EM::SpawnElement_Selection, 1, true, false},
      {EM::Config, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(enum_name(c.mode)) + " button " + std::to_string(c.button));
    EditorWorld e;
    e.click(4, 4);
    e.cell(4, 4).cd.cid = 3;  // a mark a new paint would overwrite
    // Set directly rather than through a mode button, so no panel handler runs in between.
    e.spv.editor_em = c.mode;
    e.click(4, 4, c.button);
    EXPECT_EQ(e.enabled(4, 4), c.painted);
    // 3 is the untouched mark, 2 the freshly painted chip and 0 an erased cell.
    EXPECT_EQ(e.cid(4, 4), !c.changed ? 3 : (c.painted ? 2 : 0));
  }
}

// The editor remembers the last cell it handled and skips further held events there, so a slow
// drag does not repaint. A release ignores that memory, which is why the mark on (2, 1) is
// overwritten although it was the last cell painted.
TEST(EditorPainting, ADragPaintsEachCellOnceAndAReleaseAppliesAgain) {
  EditorWorld e;
  e.at(1, 1);
  e.cell(1, 1).cd.cid = 3;
  e.at(1, 1);  // held on the same cell: not painted again
  EXPECT_EQ(e.cid(1, 1), 3);
  e.at(2, 1);
  EXPECT_EQ(e.cid(2, 1), 2);
  e.cell(2, 1).cd.cid = 3;
  // The release re-applies to the cell under the pointer.
  MainScreenPuzzleEditor::EditorPointer release;
  release.position = e.m.screen_puzzle_cell_screen_pos(2, 1);
  release.released[0] = true;
  e.m.screen_puzzle_editor_apply_pointer(release);
  EXPECT_EQ(e.cid(2, 1), 2);
  EXPECT_EQ(e.spv.editor_prev_cell, (Board::Int2{2, 1}));
}

TEST(EditorPainting, HeldPointerPaintsTheCellUnderIt) {
  EditorWorld e;
  // The repeated 4 is a pointer resting on a cell for two frames during the drag.
  for (int x : {3, 4, 4, 5}) {
    MainScreenPuzzleEditor::EditorPointer held;
    held.position = e.m.screen_puzzle_cell_screen_pos(x, 6);
    held.held[0] = true;
    e.m.screen_puzzle_editor_apply_pointer(held);
  }
  for (int x : {3, 4, 5}) EXPECT_EQ(e.cid(x, 6), 2) << x;
  EXPECT_FALSE(e.enabled(6, 6));
}

TEST(EditorPainting, APressOverAPanelDoesNothing) {
  EditorWorld e;
  MainScreenPuzzleEditor::EditorPointer held;
  held.position = e.m.screen_puzzle_cell_screen_pos(3, 3);
  held.held[0] = true;
  held.over_interface = true;
  e.m.screen_puzzle_editor_apply_pointer(held);
  EXPECT_FALSE(e.enabled(3, 3));
  // The blocked press is not remembered either, so a later press on the same cell would still
  // count as new.
  EXPECT_EQ(e.spv.editor_prev_cell.x, -1);
}

// Columns run from 0 to 10 and rows from 0 to 8, so 11 and 9 are the first values outside, and -1
// covers the other side.
TEST(EditorPainting, CellsOutsideTheEditedRowsAndColumnsAreIgnored) {
  EditorWorld e;
  for (Board::Int2 c : {Board::Int2{-1, 0}, Board::Int2{11, 0}, Board::Int2{0, 9}, Board::Int2{0, -1}}) {
    e.click(c.x, c.y);
  }
  // Looks at the whole board, so a bad coordinate that ended up in some other cell would show too.
  for (const auto& cell : e.spv.board.cells) EXPECT_FALSE(cell.is_enabled);
}

// The click lands on (4, 4), a covered cell, while chip and overlay belong to the anchor (3, 3).
// Erasing has to find the anchor and clear the whole footprint, overlay included. Locking the
// board layer protects nothing but the enabled flag of the clicked cell.
TEST(EditorPainting, ErasingAMultiCellChipRemovesItWhole) {
  struct Case {
    const char* name;
    bool board_locked;
    bool erased_cell_enabled;
  };
  for (const Case& c : {Case{"board layer free", false, false}, Case{"board layer locked", true, true}}) {
    SCOPED_TRACE(c.name);
    EditorWorld e;
    e.m.on_screen_puzzle_editor_palette_button_clicked(BIG_ID);
    e.m.on_screen_puzzle_editor_palette_button_clicked(STILL_OVERLAY_ID);
    e.click(3, 3);
    ASSERT_EQ(e.cid(3, 3), BIG_ID);
    // A covered cell stores the anchor's index minus its own, so adding its own index leads back
    // to the anchor.
    EXPECT_EQ(e.cid(4, 4), Board::get_cell_index(3, 3) - Board::get_cell_index(4, 4));
    EXPECT_EQ(e.cell(3, 3).ocd.cid, STILL_OVERLAY_ID);
    e.spv.layer_board_locked = c.board_locked;
    e.click(4, 4, 1);  // the secondary button erases in Draw
    EXPECT_EQ(e.enabled(4, 4), c.erased_cell_enabled);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 3}, {4, 3}, {3, 4}, {4, 4}}) {
      EXPECT_EQ(e.cid(x, y), 0) << x << "," << y;
      EXPECT_EQ(e.cell(x, y).ocd.cid, 0) << x << "," << y;
    }
    // The other cells of the footprint stay enabled, empty.
    EXPECT_TRUE(e.enabled(3, 3));
  }
}

// The chip needs a second column and row: from (10, 2) it would reach column 11, from (2, 8) row
// 9, both outside. The old chip is removed before the fit is known, so the cell ends up enabled
// but empty.
TEST(EditorPainting, AMultiCellChipThatDoesNotFitIsNotPlacedButTheOldChipGoes) {
  for (Board::Int2 c : {Board::Int2{10, 2}, Board::Int2{2, 8}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EditorWorld e;
    e.click(c.x, c.y);
    ASSERT_EQ(e.cid(c.x, c.y), 2);
    e.m.on_screen_puzzle_editor_palette_button_clicked(BIG_ID);
    e.click(c.x, c.y);
    EXPECT_TRUE(e.enabled(c.x, c.y));
    EXPECT_EQ(e.cid(c.x, c.y), 0);
  }
}

TEST(EditorPainting, AMultiCellChipOverAnotherRemovesTheOtherEntirely) {
  EditorWorld e;
  e.m.on_screen_puzzle_editor_palette_button_clicked(BIG_ID);
  e.click(2, 2);  // covers 2..3 x 2..3
  e.click(3, 3);  // covers 3..4 x 3..4: takes (3, 3) from the first
  EXPECT_EQ(e.cid(3, 3), BIG_ID);
  // The remaining cells of the first chip must be emptied as well: their anchor is gone or their
  // links would lead to a chip that no longer exists.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {2, 3}}) {
    EXPECT_EQ(e.cid(x, y), 0) << x << "," << y;
  }
  for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 3}, {3, 4}, {4, 4}}) {
    EXPECT_EQ(e.cid(x, y), Board::get_cell_index(3, 3) - Board::get_cell_index(x, y)) << x << "," << y;
  }
}

// value0 is the length and value1 the direction. The anchor is the end with the lowest coordinate,
// so for directions 3 and 1 it lies length - 1 cells before the pointer: 5 - 3 = 2 in the first
// row, 6 - 3 = 3 in the third. For directions 2 and 0 the pointer itself is the anchor.
TEST(EditorPainting, TheCandyMachineAnchorsAtItsFarEnd) {
  struct Case {
    int direction;
    Board::Int2 pointer;
    Board::Int2 anchor;
    Board::Int2 last;
  };
  const std::vector<Case> cases = {
      {3, {5, 4}, {2, 4}, {5, 4}},  // a row pointing left: the pointer is its left end's far side
      {2, {5, 4}, {5, 4}, {8, 4}},
      {1, {5, 6}, {5, 3}, {5, 6}},  // a column pointing up
      {0, {5, 2}, {5, 2}, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("direction " + std::to_string(c.direction));
    EditorWorld e;
    // Starts from the stored settings, so the values not set here keep what they had.
    ChipDefinition::ChipCustomData custom = e.m.screen_puzzle_editor_get_ccd_for_cid(CANDY_MACHINE);
    custom.value0 = 4;
    custom.value1 = c.direction;
    // Has to precede the click, because painting takes the settings stored for the chip id into
    // the cell.
    e.m.screen_puzzle_editor_update_ccd_for_cid(CANDY_MACHINE, custom);
    e.m.on_screen_puzzle_editor_palette_button_clicked(CANDY_MACHINE);
    e.click(c.pointer.x, c.pointer.y);
    EXPECT_EQ(e.cid(c.anchor.x, c.anchor.y), CANDY_MACHINE);
    EXPECT_EQ(e.cell(c.anchor.x, c.anchor.y).cd.custom, custom);
    EXPECT_EQ(e.cid(c.last.x, c.last.y),
              Board::get_cell_index(c.anchor.x, c.anchor.y) - Board::get_cell_index(c.last.x, c.last.y));
  }
}

// Each lock protects its own layer. With chips locked, a click still enables the cell and places
// the overlay. With overlays locked, erasing disables the cell yet leaves the overlay in it.
TEST(EditorPainting, LockedLayersKeepTheirContents) {
  EditorWorld e;
  e.m.on_screen_puzzle_editor_palette_button_clicked(STILL_OVERLAY_ID);
  e.spv.layer_chips_locked = true;
  e.click(6, 2);
  EXPECT_TRUE(e.enabled(6, 2));
  EXPECT_EQ(e.cid(6, 2), 0);
  EXPECT_EQ(e.cell(6, 2).ocd.cid, STILL_OVERLAY_ID);
  e.spv.layer_chips_locked = false;
  e.spv.layer_overlays_locked = true;
  e.click(6, 2, 1);
  EXPECT_FALSE(e.enabled(6, 2));
  EXPECT_EQ(e.cell(6, 2).ocd.cid, STILL_OVERLAY_ID);
}

// ---- panels ----

TEST(EditorPanels, TheOneTimeSetUpLeavesThePaletteOpenAlone) {
  // Uses the plain world, because EditorWorld makes a palette click in its constructor and that
  // already opens the left panel.
  PuzzleWorld w;
  w.main.screen_puzzle_editor_init_util_once();
  const auto& spv = w.main.spv_ns;
  EXPECT_TRUE(spv.top_panel_open);
  EXPECT_FALSE(spv.left_panel_open);
  EXPECT_FALSE(spv.right_panel1_open);
  EXPECT_FALSE(spv.right_panel2_open);
  EXPECT_FALSE(w.main.spe_ns.bottom_right_buttons_shown);
  EXPECT_EQ(spv.editor_em, EM::Draw);
  EXPECT_TRUE(w.main.spe_ns.mode_button_selected[0]);
  EXPECT_FALSE(w.main.spe_ns.palette_ids.empty());
  // A palette click in Draw opens the left panel with the chosen chip shown.
  w.main.on_screen_puzzle_editor_palette_button_clicked(STILL_OVERLAY_ID);
  EXPECT_TRUE(spv.left_panel_open);
  EXPECT_EQ(spv.selected_ocd_cid, STILL_OVERLAY_ID);
  // Chip and overlay are separate selections; choosing an overlay does not fill the chip one.
  EXPECT_EQ(spv.selected_cd_cid, 0);
  EXPECT_TRUE(w.main.spe_ns.layer_overlays_element.shown);
  // The index 2 addresses the overlay layer here: its selection is cleared and its element hidden.
  w.main.on_screen_puzzle_editor_layer_element_delete_clicked(2);
  EXPECT_EQ(spv.selected_ocd_cid, 0);
  EXPECT_FALSE(w.main.spe_ns.layer_overlays_element.shown);
}

// Each button toggles its own panel, and opening one closes the other. The bottom right buttons
// show while either is open.
TEST(EditorPanels, TheRightPanelsExcludeEachOther) {
  EditorWorld e;
  struct Step {
    int panel;
    bool one_open, two_open, buttons;
  };
  const std::vector<Step> steps = {
      {1, true, false, true},   {2, false, true, true}, {1, true, false, true},
      {1, false, false, false}, {2, false, true, true}, {2, false, false, false},
  };
  // The steps share one editor, so each expectation depends on the clicks before it.
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    if (steps[i].panel == 1) {
      e.m.on_screen_puzzle_editor_right_panel1_openclose_button_clicked();
    } else {
      e.m.on_screen_puzzle_editor_right_panel2_openclose_button_clicked();
    }
    EXPECT_EQ(e.spv.right_panel1_open, steps[i].one_open);
    EXPECT_EQ(e.spv.right_panel2_open, steps[i].two_open);
    EXPECT_EQ(e.m.spe_ns.bottom_right_buttons_shown, steps[i].buttons);
  }
}

// The chip goes into the chosen slot, or into the first free one if the choice lies beyond it, and
// the count becomes that slot plus one. Target 3 with one target present thus fills slot 1 and
// gives 2 targets, while target 1 of two fills slot 0 and drops the second. A kind that cannot be
// a target changes nothing.
TEST(EditorPanels, PaletteClicksInTargetModes) {
  struct Case {
    const char* name;
    int targets_before;
    int target_button;  // 0..3
    int16_t cid;
    int targets_after;
    int slot;  // the slot that holds cid, -1 none
  };
  const std::vector<Case> cases = {
      {"target 1 of two", 2, 0, BLOCKER_ID, 1, 0},
      {"target 3 with one", 1, 2, BLOCKER_ID, 2, 1},
      {"target 4 with four", 4, 3, BLOCKER_ID, 4, 3},
      {"a kind that is no target", 2, 0, HEAVY_ID, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorWorld e;
    e.spv.board.pld.num_targets = c.targets_before;
    e.m.on_screen_puzzle_editor_target_selection_clicked(c.target_button);
    // The target modes follow Draw and Erase in the enum, hence the offset of 2; a mode inserted
    // before them would break this cast.
    EXPECT_EQ(e.spv.editor_em, static_cast<EM>(c.target_button + 2));
    e.m.on_screen_puzzle_editor_palette_button_clicked(c.cid);
    EXPECT_EQ(e.spv.board.pld.num_targets, c.targets_after);
    if (c.slot >= 0) {
      EXPECT_EQ(e.spv.board.pld.targets[c.slot].cid, c.cid);
      EXPECT_TRUE(e.m.spe_ns.target_elements[c.slot].shown);
      EXPECT_TRUE(e.spv.right_panel2_open);
    }
  }
}

// The count falls from 3 to 2 while the entries behind the deleted one move up a place, including
// the one beyond the count. The last slot has no successor and keeps its value, so chip 5 appears
// twice.
TEST(EditorPanels, DeletingATargetMovesTheLaterOnesDown) {
  EditorWorld e;
  auto& pld = e.spv.board.pld;
  pld.num_targets = 3;
  pld.targets = {{{2, 10}, {3, 20}, {4, 30}, {5, 40}}};
  e.m.on_screen_puzzle_editor_target_element_delete_clicked(0);
  EXPECT_EQ(pld.num_targets, 2);
  EXPECT_EQ(pld.targets[0].cid, 3);
  EXPECT_EQ(pld.targets[0].amount, 20);
  EXPECT_EQ(pld.targets[1].cid, 4);
  EXPECT_EQ(pld.targets[2].cid, 5);
  EXPECT_EQ(pld.targets[3].cid, 5);
  EXPECT_EQ(e.m.spe_ns.txt_target_amounts[1], "30");
  // Texts follow the count, not the array: slot 2 still holds chip 5 but is no longer a target, so
  // its box is blank.
  EXPECT_TRUE(e.m.spe_ns.txt_target_amounts[2].empty());
  EXPECT_FALSE(e.m.spe_ns.target_elements[2].shown);
}

TEST(EditorPanels, RefreshesFillTheControlsAndNeverWriteBack) {
  EditorWorld e;
  auto& pld = e.spv.board.pld;
  pld.max_moves = 33;
  pld.targets[0].amount = 7;
  // A stale text that differs from the data reveals the direction of the copy: were a refresh to
  // trigger the change handlers, 99 would end up in the level.
  e.m.spe_ns.txt_level_options[static_cast<size_t>(MainScreenPuzzleEditor::LevelOption::Max_Moves)] = "99";
  e.m.spe_ns.txt_target_amounts[0] = "99";
  e.m.screen_puzzle_editor_refresh_level_options();
  e.m.screen_puzzle_editor_refresh_targets();
  EXPECT_EQ(pld.max_moves, 33);
  EXPECT_EQ(pld.targets[0].amount, 7);
  EXPECT_EQ(e.m.spe_ns.txt_level_options[static_cast<size_t>(MainScreenPuzzleEditor::LevelOption::Max_Moves)], "33");
  EXPECT_EQ(e.m.spe_ns.txt_target_amounts[0], "7");
}

// The whole text has to be a number, apart from surrounding spaces and a sign, so "12a" is not
// read as 12. A value one above the 32-bit maximum becomes 0 and is not clamped.
TEST(EditorPanels, NumericInputsStoreZeroForTextThatIsNoNumber) {
  struct Case {
    const char* text;
    int32_t value;
  };
  for (const Case& c : std::vector<Case>{{"12", 12},
                                         {" -7 ", -7},
                                         {"+5", 5},
                                         {"2147483647", 2147483647},
                                         {"2147483648", 0},
                                         {"12a", 0},
                                         {"", 0},
                                         {"1.5", 0}}) {
    SCOPED_TRACE(c.text);
    EditorWorld e;
    e.m.spe_ns.txt_level_options[static_cast<size_t>(MainScreenPuzzleEditor::LevelOption::Level_Index)] = c.text;
    e.m.on_screen_puzzle_editor_level_option_changed(MainScreenPuzzleEditor::LevelOption::Level_Index);
    EXPECT_EQ(e.spv.board.pld.level_index, c.value);
  }
}

// Text boxes are ordered by colour, starting with chip 2, while the entries may stand in any
// order. The entry must be found by its chip id: box 0 reads and writes weights[5] here, and
// weights[0], which belongs to chip 7, stays at 10.
TEST(EditorPanels, SpawnWeightInputsWriteTheEntryOfTheirColour) {
  EditorWorld e;
  auto& weights = e.spv.board.pld.spawn_weights;
  // Entries in another order than the basic colours.
  weights = {{{7, 10}, {6, 20}, {5, 30}, {4, 40}, {3, 50}, {2, 60}}};
  e.m.screen_puzzle_editor_refresh_level_options();
  EXPECT_EQ(e.m.spe_ns.txt_spawn_weights[0], "60");  // colour 2 sits last
  e.m.spe_ns.txt_spawn_weights[0] = "5";
  e.m.on_screen_puzzle_editor_spawn_weight_changed(0);
  EXPECT_EQ(weights[5].weight, 5);
  EXPECT_EQ(weights[0].weight, 10);
}

// Targets, moves, spawn weights, column spawns, portals and cells return to their defaults,
// whereas the level index survives.
TEST(EditorPanels, NewLevel) {
  EditorWorld e;
  auto& pld = e.spv.board.pld;
  // Dirties column 3's spawn list and column 4's portals, so the zeros checked later prove a
  // reset.
  pld.css[3].num_cids = 2;
  pld.cps[4] = {1, 2};
  pld.level_index = 77;
  e.click(1, 1);
  e.m.on_screen_puzzle_editor_new_clicked();
  EXPECT_EQ(pld.max_moves, 15);
  EXPECT_EQ(pld.num_targets, 2);
  EXPECT_EQ(pld.targets[0].cid, 2);
  EXPECT_EQ(pld.targets[1].cid, 3);
  EXPECT_EQ(pld.targets[0].amount, 25);
  EXPECT_EQ(pld.targets[1].amount, 25);
  for (size_t i = 0; i < pld.spawn_weights.size(); ++i) EXPECT_EQ(pld.spawn_weights[i].weight, 100);
  EXPECT_EQ(pld.css[3].num_cids, 0);
  EXPECT_EQ(pld.cps[4].enter_id, 0);
  EXPECT_EQ(pld.level_index, 77);
  EXPECT_FALSE(e.enabled(1, 1));
  for (bool grey : e.m.spe_ns.column_button_grey) EXPECT_FALSE(grey);
}

TEST(EditorPanels, AConfigClickForAKindWithoutCustomDataShowsNothing) {
  EditorWorld e;
  e.m.on_screen_puzzle_editor_config_clicked(1);  // chip 2: no settings
  EXPECT_FALSE(e.m.spe_ns.custom_settings_shown);
  e.m.on_screen_puzzle_editor_palette_button_clicked(CANDY_MACHINE);
  e.m.on_screen_puzzle_editor_config_clicked(1);
  EXPECT_TRUE(e.m.spe_ns.custom_settings_shown);
  EXPECT_EQ(e.m.spe_ns.txt_custom_chip_settings_chip_id, "57");
  e.m.on_screen_puzzle_editor_config_close_clicked();
  EXPECT_FALSE(e.m.spe_ns.custom_settings_shown);
  // Closing the settings hides the panel but keeps the chip's entry in memory.
  EXPECT_TRUE(e.spv.ccd_mem.contains(CANDY_MACHINE));
}

// Palette clicks and row removals change the rows of the open panel, and closing it writes rows,
// loop flag and portal ids into the column. A portal text that cannot be stored leaves the old id
// in place and marks its box.
TEST(EditorColumnPanel, RowsAndWriteBack) {
  EditorWorld e;
  auto& pld = e.spv.board.pld;
  pld.cps[4] = {3, 9};
  e.m.on_screen_puzzle_editor_column_spawn_open_clicked(4);
  // In this mode a palette click appends a row instead of selecting a chip to paint.
  EXPECT_EQ(e.spv.editor_em, EM::SpawnElement_Selection);
  EXPECT_EQ(e.m.spe_ns.txt_portal_id_enter, "3");
  e.m.on_screen_puzzle_editor_palette_button_clicked(0);  // ids below 1 are never added
  // The ids cycle through 2, 3, 4, and the list stops at 36 rows, so the last accepted click is i
  // = 35 with id 2 + 35 % 3 = 4.
  for (int i = 0; i < 40; ++i) e.m.on_screen_puzzle_editor_palette_button_clicked(static_cast<int16_t>(2 + i % 3));
  EXPECT_EQ(e.m.spe_ns.column_rows.size(), 36u);
  // Drops the leading 2, so the list now starts with 3 and its 35 rows still end with 4.
  e.m.on_screen_puzzle_editor_column_spawn_row_remove_clicked(0);
  e.m.spe_ns.tgl_loop = true;
  e.m.spe_ns.txt_portal_id_enter = "70000";  // no 16-bit number: keeps 3
  e.m.spe_ns.txt_portal_id_exit = "12";
  e.m.on_screen_puzzle_editor_column_spawn_close_clicked();
  EXPECT_EQ(pld.css[4].num_cids, 35);
  EXPECT_EQ(pld.css[4].cids[0], 3);
  EXPECT_EQ(pld.css[4].cids[34], 4);
  EXPECT_TRUE(pld.css[4].should_loop);
  EXPECT_EQ(pld.cps[4].enter_id, 3);
  EXPECT_EQ(pld.cps[4].exit_id, 12);
  EXPECT_TRUE(e.m.spe_ns.portal_enter_marked);
  EXPECT_FALSE(e.m.spe_ns.portal_exit_marked);
  EXPECT_EQ(e.spv.editor_em, EM::Draw);
  // Grey marks a column that has its own settings; its untouched neighbour stays normal.
  EXPECT_TRUE(e.m.spe_ns.column_button_grey[4]);
  EXPECT_FALSE(e.m.spe_ns.column_button_grey[5]);
}

// ---- load, save, play ----

TEST(EditorFiles, ALoadThatFailsKeepsTheDesign) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qb_editor_load_test";
  // Accepts a folder that already exists, so one left by an interrupted run does no harm.
  std::filesystem::create_directories(dir);
  const std::string refused = (dir / "refused.json").string();
  Util::write_all_text_atomic(refused, R"({"format_version": 12, "cells": []})");
  struct Case {
    std::string path;
    std::string error_start;
  };
  for (const Case& c : std::vector<Case>{{(dir / "missing.json").string(), "Error: Can not load level file: "},
                                         {refused, "Error: Can not load level "}}) {
    SCOPED_TRACE(c.path);
    EditorWorld e;
    e.click(5, 5);
    e.spv.loaded_level_path = "before.json";
    const auto error = e.m.screen_puzzle_editor_load_level(c.path);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with(c.error_start)) << *error;
    EXPECT_TRUE(e.enabled(5, 5));
    EXPECT_EQ(e.spv.loaded_level_path, "before.json");
    EXPECT_TRUE(e.m.spe_ns.message_is_error);
  }
  std::filesystem::remove_all(dir);
}

TEST(EditorFiles, AFailedSaveSaysSoAndKeepsThePath) {
  EditorWorld e;
  e.spv.loaded_level_path = "kept.json";
  // The parent folder is missing, so the file cannot be created.
  const std::string path = "/nonexistent-folder-of-the-test/level.json";
  const auto error = e.m.screen_puzzle_editor_save_level(path);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "Error: Can not save level file: " + path);
  // The path is replaced by a successful save alone; otherwise the editor would point to a file
  // that was never written.
  EXPECT_EQ(e.spv.loaded_level_path, "kept.json");
}

// A portal id on a single cell would be lost in the saved file, so the save click first records
// the path it was about to use, for the warning to refer to.
TEST(EditorFiles, SaveWarnsBeforeDroppingCellPortals) {
  EditorWorld e;
  e.click(2, 2);
  e.cell(2, 2).portal_id = 4;
  e.spv.loaded_level_path = "with_portals.json";
  e.m.on_screen_puzzle_editor_save_clicked();
  ASSERT_TRUE(e.m.spe_ns.portal_warning_path.has_value());
  EXPECT_EQ(*e.m.spe_ns.portal_warning_path, "with_portals.json");
}

// Play changes the board through settling and a tap, so Edit cannot simply switch the mode back;
// it has to restore the cells as they were when Play was clicked.
TEST(EditorPlay, EditReturnsToTheDesignAsAtPlay) {
  EditorWorld e;
  // Filled with chip 2 alone, so any other id found afterwards must come from play.
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) e.click(x, y);
  }
  e.m.on_screen_puzzle_editor_play_clicked();
  EXPECT_FALSE(e.spv.editor_mode);
  e.w.settle();
  e.w.tap(4, 4);
  e.w.settle();
  e.m.on_screen_puzzle_editor_edit_clicked();
  EXPECT_TRUE(e.spv.editor_mode);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(e.cid(x, 8), 2) << x;
}

}  // namespace
}  // namespace Tovu
