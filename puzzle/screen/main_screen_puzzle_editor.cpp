/*
 * Drives the in-game level editor: it loads or starts a design, paints chips and overlays on the
 * board, edits level data through panels, and switches between design and play. The design lives
 * in the shared board and its level data, while the panels work on text and display copies that
 * refresh methods fill and change handlers parse back. Each frame, the update draws the panels and
 * then turns the pointer into strokes on cells, and a stroke that changes a cell rebuilds the
 * board view. Play keeps the design as level file text and Edit reads it back, so nothing done in
 * a play reaches the design. The first start must run the one-time set-up before a level is
 * loaded.
 */
#include "puzzle/screen/main_screen_puzzle_editor.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/util_anim.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/imgui_layer.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "puzzle/board/level_file_writer.h"
#include "puzzle/elements/accessor_chip.h"
#include "shell/hud_item.h"

namespace Tovu {

using EM = ScreenPuzzleVarsNonSerializable::EditorMode;

// The cast is unchecked. It holds only because this object is the base part of a Main; called on
// an editor object that stands alone, it would be undefined behaviour.
Main& MainScreenPuzzleEditor::main() { return static_cast<Main&>(*this); }
const Main& MainScreenPuzzleEditor::main() const { return static_cast<const Main&>(*this); }

// ---- parsing ----

namespace {

// Returns a view into the caller's buffer, not a copy, so the text must outlive the result. Text
// of nothing but blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
  const size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  const size_t b = text.find_last_not_of(" \t\r\n");
  return text.substr(a, b - a + 1);
}

// Accepts a text only if all of it is one number that fits T. Blanks and one leading plus are
// removed first because std::from_chars takes neither: " +12 " gives 12, while "12a", "" and "+"
// give nothing.
template <class T>
std::optional<T> parse_whole(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: the error code catches text without digits and values out of range,
  // such as 40000 for a 16-bit type, and the end pointer catches characters left after the number.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Unreadable text becomes 0, so a caller cannot tell it from a typed "0". Where that difference
// matters, the 16-bit version below reports it.
int32_t MainScreenPuzzleEditor::screen_puzzle_editor_parse_int(std::string_view text) {
  return parse_whole<int32_t>(text).value_or(0);
}

// Leaves a failed parse visible, so that the portal inputs can keep their old value and the
// settings panel can drop its edits.
std::optional<int16_t> MainScreenPuzzleEditor::screen_puzzle_editor_parse_int16(std::string_view text) {
  return parse_whole<int16_t>(text);
}

// ---- set-up and mode ----

void MainScreenPuzzleEditor::screen_puzzle_editor_init_util_once() {
  // Runs once, from the first start, which tests the initialised flag. Later starts keep the
  // panel, layer and selection state that the user left.
  Main& m = main();
  auto& spv = m.spv_ns;
  // All four open, then right panel 2 closes; then the left panel and right panel 1:
  // the palette alone stays open.
  spv.top_panel_open = spv.left_panel_open = spv.right_panel1_open = spv.right_panel2_open = true;
  // The click handlers are toggles, so they close these panels only because the flags were all set
  // to true just above. Closing right panel 2 leaves panel 1 alone, which therefore needs a toggle
  // of its own.
  on_screen_puzzle_editor_right_panel2_openclose_button_clicked();
  spv.ccd_mem.clear();
  on_screen_puzzle_editor_left_panel_openclose_button_clicked();
  on_screen_puzzle_editor_right_panel1_openclose_button_clicked();
  spe_ns.bottom_right_buttons_shown = false;
  screen_puzzle_editor_fill_palette();
  // Fills the hook only when it is empty, so a lister set before the first start stays in use.
  if (!spe_ns.open_lister) spe_ns.open_lister = [this] { screen_puzzle_editor_open_web_file_lister(); };
  spv.layer_board_visible = spv.layer_chips_visible = spv.layer_overlays_visible = true;
  spv.layer_board_locked = spv.layer_chips_locked = spv.layer_overlays_locked = false;
  spe_ns.layer_chips_element = {};
  spe_ns.layer_overlays_element = {};
  spe_ns.custom_settings_shown = false;
  spe_ns.column_panel_shown = false;
  // Must follow the flag resets above, since it pushes the visibility flags to the views.
  screen_puzzle_editor_apply_layer_options();
  set_mode(static_cast<int32_t>(EM::Draw));
  spe_ns.initialised = true;
}

void MainScreenPuzzleEditor::screen_puzzle_editor_fill_palette() {
  // Every chip kind the game defines, by id.
  const auto& cdefs = main().spv_ns.cdefs;
  // Cleared first so that a second fill adds no duplicates. Ids without a definition are skipped,
  // so the palette is in ascending id order but an entry's place in it is not its id.
  spe_ns.palette_ids.clear();
  for (int32_t id = 1; id <= cdefs.chip_id_max(); ++id) {
    if (cdefs.find(id)) spe_ns.palette_ids.push_back(static_cast<int16_t>(id));
  }
}

void MainScreenPuzzleEditor::screen_puzzle_switch_to_editor_mode() {
  main().spv_ns.board.reset_basic_chip_color_randomization();
}

// Returns the error text of a refused level, before any screen switch, or an empty optional on
// success. An empty path starts a new design instead of loading one.
std::optional<std::string> MainScreenPuzzleEditor::screen_puzzle_editor_start(const std::string& level_path) {
  Main& m = main();
  auto& spv = m.spv_ns;
  if (!spe_ns.initialised) screen_puzzle_editor_init_util_once();
  spv.editor_mode = true;
  spe_ns.active = true;
  if (!level_path.empty()) {
    if (auto error = screen_puzzle_editor_load_level(level_path)) return error;
  } else {
    on_screen_puzzle_editor_new_clicked();
  }
  m.sps_ns.level_loaded = true;
  // The panels and the board view are refreshed in this callback because a rebuild asked for
  // earlier, by the load or by the new design, does nothing while the screen's holders do not
  // exist.
  m.popup_switch_to_screen(ScreenID::Puzzle, false, true, false, [this] {
    Main& mm = main();
    // The screen's opening set play mode: the editor takes it back.
    mm.spv_ns.editor_mode = true;
    // No HUD over the design: the panels hold what the editor shows.
    HudItem::apply_hvgd(HudVisibleGroupData{}, false);
    screen_puzzle_switch_to_editor_mode();
    screen_puzzle_editor_refresh_level_options();
    screen_puzzle_editor_refresh_targets();
    rebuild_board_view();
  });
  return std::nullopt;
}

// A file that cannot be read and a file that cannot be parsed end the same way: the error is
// logged, shown as the editor message and returned. The path is passed on twice, as the name for
// messages and as the place where Save will write.
std::optional<std::string> MainScreenPuzzleEditor::screen_puzzle_editor_load_level(const std::string& level_path) {
  const std::optional<std::string> text = engine::Files::read_file_text(level_path);
  if (!text) {
    const std::string line = LOAD_ERROR_PREFIX + level_path;
    engine::Log::error("[editor] " + line);
    show_message(line, true);
    return line;
  }
  return load_text(level_path, *text, level_path);
}

std::optional<std::string> MainScreenPuzzleEditor::screen_puzzle_editor_load_level_text(const std::string& source,
                                                                                        std::string_view text) {
  // Not a file of this machine: Save asks where to write it.
  return load_text(source, text, "");
}

std::optional<std::string> MainScreenPuzzleEditor::load_text(const std::string& source, std::string_view text,
                                                             const std::string& loaded_path) {
  // The level is parsed into a scratch board, and the live board and the loaded path change only
  // after that succeeds.
  auto& spv = main().spv_ns;
  // A refused file leaves the design as it was.
  Board scratch;
  const LevelLoadResult result = Board::load_level_from_string(text, scratch, spv.cdefs, spv.serializers);
  if (!result) {
    engine::Log::error("[editor] " + source + ": " + result.error);
    show_message(result.error, true);
    return result.error;
  }
  spv.board = std::move(scratch);
  spv.loaded_level_path = loaded_path;
  // Follows the move, since it has to act on the new board. The refreshes below also read the live
  // board, and so does the portal count for the message.
  spv.board.reset_basic_chip_color_randomization();
  screen_puzzle_editor_refresh_level_options();
  screen_puzzle_editor_refresh_targets();
  rebuild_board_view();
  const int32_t portals = screen_puzzle_editor_count_cell_portals();
  show_message(
      "Loaded " + source + (portals > 0 ? " (" + std::to_string(portals) + " cell portals: a save drops them)" : ""),
      false);
  return std::nullopt;
}

// Counts portals set on single cells, not the column portals of the level data. A disabled cell
// does not count even if it still holds a portal id.
int32_t MainScreenPuzzleEditor::screen_puzzle_editor_count_cell_portals() const {
  int32_t n = 0;
  for (const auto& cell : main().spv_ns.board.cells) {
    if (cell.is_enabled && cell.portal_id != 0) ++n;
  }
  return n;
}

// Writes the live board as level text and returns the error, if any, after showing it, so a button
// handler may ignore the result.
std::optional<std::string> MainScreenPuzzleEditor::screen_puzzle_editor_save_level(const std::string& level_path) {
  Main& m = main();
  const std::string text = level_file_text(m.spv_ns.board, m.spv_ns.serializers);
  std::string error;
  if (!write_level_file(level_path, text, &error)) {
    // Used only when the writer fails without giving a reason, so that the message is never blank.
    if (error.empty()) error = "Error: Can not save level file: " + level_path;
    engine::Log::error("[editor] " + error);
    show_message(error, true);
    return error;
  }
  // Set only after a successful write, so a failed save under a new name leaves the old path in
  // place. The Save button passes this very string by reference, which makes this a harmless
  // self-assignment in that case.
  m.spv_ns.loaded_level_path = level_path;
  show_message("Saved " + level_path, false);
  return std::nullopt;
}

void MainScreenPuzzleEditor::show_message(const std::string& text, bool error) {
  spe_ns.message = text;
  spe_ns.message_is_error = error;
}

// Takes the mode as a number because the mode buttons are indexed by it: the button whose index
// equals the mode is marked and the rest are unmarked. A mode beyond the last button leaves none
// marked.
void MainScreenPuzzleEditor::set_mode(int32_t em) {
  main().spv_ns.editor_em = static_cast<EM>(em);
  for (int32_t i = 0; i < static_cast<int32_t>(spe_ns.mode_button_selected.size()); ++i) {
    spe_ns.mode_button_selected[i] = i == em;
  }
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_draw_clicked() { set_mode(static_cast<int32_t>(EM::Draw)); }
void MainScreenPuzzleEditor::on_screen_puzzle_editor_erase_clicked() { set_mode(static_cast<int32_t>(EM::Erase)); }

void MainScreenPuzzleEditor::on_screen_puzzle_editor_target_selection_clicked(int32_t index) {
  // Draw is 0 and Erase is 1, so the target modes start at 2: index 0 gives mode 2, which the
  // palette handler turns back into target number 1.
  if (index < 0 || index >= Board::MAX_TARGETS) return;
  set_mode(index + 2);
}

// ---- panels ----

void MainScreenPuzzleEditor::set_panel(bool& flag, bool open) {
  if (flag == open) return;
  flag = open;
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_top_panel_openclose_button_clicked() {
  auto& spv = main().spv_ns;
  set_panel(spv.top_panel_open, !spv.top_panel_open);
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_left_panel_openclose_button_clicked() {
  auto& spv = main().spv_ns;
  set_panel(spv.left_panel_open, !spv.left_panel_open);
}

// Any value of which other than 1 means panel 2. Opening a panel gives it order 0 and the other 1;
// closing it gives the reverse, so the two entries always differ after a toggle.
void MainScreenPuzzleEditor::toggle_right_panel(int32_t which) {
  auto& spv = main().spv_ns;
  bool& self = which == 1 ? spv.right_panel1_open : spv.right_panel2_open;
  bool& other = which == 1 ? spv.right_panel2_open : spv.right_panel1_open;
  // Positions of this panel and of the other one in the order array, which counts from 0 while the
  // panels count from 1.
  const size_t s = which == 1 ? 0 : 1, o = which == 1 ? 1 : 0;
  self = !self;
  if (self) {
    // The two right panels share their place: opening one closes the other.
    if (other) other = false;
    spe_ns.right_panel_order[s] = 0;
    spe_ns.right_panel_order[o] = 1;
  } else {
    spe_ns.right_panel_order[s] = 1;
    spe_ns.right_panel_order[o] = 0;
  }
  // Worked out after both flags have settled, so the buttons show exactly while one of the two
  // panels is open.
  spe_ns.bottom_right_buttons_shown = spv.right_panel1_open || spv.right_panel2_open;
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_right_panel1_openclose_button_clicked() { toggle_right_panel(1); }
void MainScreenPuzzleEditor::on_screen_puzzle_editor_right_panel2_openclose_button_clicked() { toggle_right_panel(2); }

// Prefers the sprite made for the target area and falls back to the chip's first sprite. An
// unknown id or a chip without sprites gives an empty name.
std::string MainScreenPuzzleEditor::picture_of(int16_t cid) const {
  const ChipDefinition* def = main().spv_ns.cdefs.find(cid);
  if (!def) return {};
  if (!def->target_area_sprite.empty()) return def->target_area_sprite;
  return def->sprites.empty() ? std::string() : def->sprites.front();
}

// ---- palette ----

void MainScreenPuzzleEditor::on_screen_puzzle_editor_palette_button_clicked(int16_t cid) {
  // What a palette click does depends on the mode: in Draw and Erase it picks the element to
  // paint, in a target mode it sets that target, and while the column panel is open it adds a
  // spawn row.
  Main& m = main();
  auto& spv = m.spv_ns;
  const ChipDefinition* def = spv.cdefs.find(cid);
  const auto em = static_cast<int32_t>(spv.editor_em);
  if (em == static_cast<int32_t>(EM::Draw) || em == static_cast<int32_t>(EM::Erase)) {
    if (!def) return;
    // Chips and overlays keep separate selections, so picking one does not drop the other and a
    // single stroke can place both in a cell.
    ElementDisplay& display = def->is_overlay ? spe_ns.layer_overlays_element : spe_ns.layer_chips_element;
    (def->is_overlay ? spv.selected_ocd_cid : spv.selected_cd_cid) = cid;
    display.shown = display.delete_shown = true;
    display.id = cid;
    display.sprite = def->sprites.empty() ? std::string() : def->sprites.front();
    // The handler toggles, so it may be called only when the panel is closed; otherwise a second
    // pick would hide the panel.
    if (!spv.left_panel_open) on_screen_puzzle_editor_left_panel_openclose_button_clicked();
    return;
  }
  if (em >= static_cast<int32_t>(EM::Target1_Selection) && em <= static_cast<int32_t>(EM::Target4_Selection)) {
    // A chip qualifies if it can be a target itself or is linked to one. In the second case the
    // linked target's id is stored, not the id of the chip that was clicked.
    if (!def || !(def->can_be_target || def->linked_target_id != 0)) return;
    const int32_t k = em - 1;
    auto& pld = spv.board.pld;
    // The count grows by at most one, so a target picked beyond the end goes into the next free
    // slot without a gap. With one target and the fourth target mode, k is 4, the count becomes 2
    // and the slot is 1.
    pld.num_targets = std::min(pld.num_targets + 1, k);
    const int32_t slot = std::min(pld.num_targets - 1, k - 1);
    // Reached only when the stored count was below zero: -1 gives a count of 0 and slot -1, which
    // must not index the array.
    if (slot < 0) return;
    pld.targets[slot].cid = def->can_be_target ? def->target_id : def->linked_target_id;
    // Only the chip id was written, so the slot keeps its amount and the refresh shows that amount
    // beside the new picture.
    screen_puzzle_editor_refresh_targets();
    if (!spv.right_panel2_open) on_screen_puzzle_editor_right_panel2_openclose_button_clicked();
    return;
  }
  if (em == static_cast<int32_t>(EM::SpawnElement_Selection)) {
    // Rows are only collected here. The level's column data changes when the panel is closed.
    if (cid >= 1 && static_cast<int32_t>(spe_ns.column_rows.size()) < MAX_COLUMN_ROWS) {
      screen_puzzle_add_column_spawn_element(cid);
    }
  }
}

// ---- layers ----

void MainScreenPuzzleEditor::on_screen_puzzle_editor_layer_visible_toggle_value_changed(bool value, int32_t layer) {
  // Layers are numbered 0 for the board, 1 for chips and 2 for overlays; other numbers change no
  // flag. Visibility takes effect at once, whereas the lock flags below are only read when a
  // stroke is applied.
  auto& spv = main().spv_ns;
  if (layer == 0) spv.layer_board_visible = value;
  if (layer == 1) spv.layer_chips_visible = value;
  if (layer == 2) spv.layer_overlays_visible = value;
  screen_puzzle_editor_apply_layer_options();
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_layer_locked_toggle_value_changed(bool value, int32_t layer) {
  auto& spv = main().spv_ns;
  if (layer == 0) spv.layer_board_locked = value;
  if (layer == 1) spv.layer_chips_locked = value;
  if (layer == 2) spv.layer_overlays_locked = value;
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_layer_element_delete_clicked(int32_t layer) {
  auto& spv = main().spv_ns;
  // The display and the selected id are cleared together, so the panel never shows an element that
  // is no longer selected. The board layer has no element, and layer 0 falls through without
  // effect.
  if (layer == 1) {
    spe_ns.layer_chips_element = {};
    spv.selected_cd_cid = 0;
  } else if (layer == 2) {
    spe_ns.layer_overlays_element = {};
    spv.selected_ocd_cid = 0;
  }
}

void MainScreenPuzzleEditor::screen_puzzle_editor_apply_layer_options() {
  // Board and chips are switched through their holder objects, overlays one cell at a time through
  // their own views. It must therefore run again after a rebuild, not just when a toggle changes.
  auto& spv = main().spv_ns;
  if (engine::GameObject* g = spv.go_board_holder.get()) g->set_active(spv.layer_board_visible);
  if (engine::GameObject* g = spv.go_chips_holder.get()) g->set_active(spv.layer_chips_visible);
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = spv.board.get_cell_at_index_ocd(i);
    if (cell.ocd.cid <= 0) continue;
    // A cell can hold an overlay id before a view has been built for it, so the view is tested as
    // well as the id.
    Accessor_Chip* overlay = cell.ocd.acc.get();
    if (!overlay) continue;
    overlay->game_object().set_active(spv.layer_overlays_visible);
    Accessor_Chip* chip = cell.cd.acc.get();
    // The overlay's init or finit also receives the chip view of the same cell, so showing and
    // hiding an overlay can involve the chip under it.
    if (spv.layer_overlays_visible) {
      overlay->play_overlay_init(chip);
    } else {
      overlay->play_overlay_finit(chip);
    }
  }
}

// ---- targets ----

void MainScreenPuzzleEditor::screen_puzzle_editor_refresh_targets() {
  const auto& pld = main().spv_ns.board.pld;
  // Every slot is cleared first, because the loop below fills only the targets in use and a
  // deleted one would otherwise keep its text and picture.
  for (int32_t j = 0; j < Board::MAX_TARGETS; ++j) {
    spe_ns.txt_target_amounts[j].clear();
    spe_ns.target_elements[j] = {};
  }
  // The count comes from level data and may exceed the arrays, so it is capped; a negative count
  // shows no targets.
  for (int32_t j = 0; j < std::min<int32_t>(pld.num_targets, Board::MAX_TARGETS); ++j) {
    spe_ns.txt_target_amounts[j] = std::to_string(pld.targets[j].amount);
    ElementDisplay& d = spe_ns.target_elements[j];
    d.shown = d.delete_shown = true;
    d.id = pld.targets[j].cid;
    d.sprite = picture_of(pld.targets[j].cid);
  }
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_target_amount_changed(int32_t index) {
  if (index < 0 || index >= Board::MAX_TARGETS) return;
  // Empty or unreadable text stores an amount of 0. The number of targets does not change.
  main().spv_ns.board.pld.targets[index].amount = screen_puzzle_editor_parse_int(spe_ns.txt_target_amounts[index]);
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_target_element_delete_clicked(int32_t target_index) {
  if (target_index < 0 || target_index >= Board::MAX_TARGETS) return;
  auto& pld = main().spv_ns.board.pld;
  spe_ns.target_elements[target_index] = {};
  // Matters for the last slot: the loop below has nothing to move into it, so this is what empties
  // it. For the other slots the shift overwrites the value.
  pld.targets[target_index].cid = 0;
  // Closes the gap so that the targets in use stay at the front. With targets A, B, C and index 1,
  // C moves to slot 1 and the count drops from 3 to 2, which hides whatever is left behind it.
  for (int32_t i = target_index; i + 1 < Board::MAX_TARGETS; ++i) pld.targets[i] = pld.targets[i + 1];
  pld.num_targets = std::max(0, pld.num_targets - 1);
  screen_puzzle_editor_refresh_targets();
}

// ---- level options ----

void MainScreenPuzzleEditor::screen_puzzle_editor_refresh_level_options() {
  // Copies level data into the input texts and toggles. It has to run whenever the board is
  // replaced, since a change handler parses whatever text its input holds.
  const auto& pld = main().spv_ns.board.pld;
  auto& t = spe_ns.txt_level_options;
  t[static_cast<size_t>(LevelOption::Curve_Id)] = std::to_string(pld.curve_group);
  t[static_cast<size_t>(LevelOption::Curve_Variant)] = std::to_string(pld.curve_variant);
  spe_ns.toggle_control = pld.control;
  t[static_cast<size_t>(LevelOption::Level_Index)] = std::to_string(pld.level_index);
  t[static_cast<size_t>(LevelOption::Variant)] = std::to_string(pld.variant);
  t[static_cast<size_t>(LevelOption::Version)] = std::to_string(pld.version);
  t[static_cast<size_t>(LevelOption::Desc)] = pld.tutorial_id.value_or("");
  t[static_cast<size_t>(LevelOption::Board_Type)] = std::to_string(pld.type);
  t[static_cast<size_t>(LevelOption::Max_Moves)] = std::to_string(pld.max_moves);
  for (size_t i = 0; i < Board::basic_chip_ids.size(); ++i) {
    int32_t weight = 0;
    // The weight is found by chip id because a level may list its colours in another order than
    // basic_chip_ids. The first match counts, and a colour without an entry shows 0.
    for (const auto& w : pld.spawn_weights) {
      if (w.cid == Board::basic_chip_ids[i]) {
        weight = w.weight;
        break;
      }
    }
    spe_ns.txt_spawn_weights[i] = std::to_string(weight);
    spe_ns.toggle_color_randomize[i] = pld.allow_color_randomization[i];
  }
  screen_puzzle_editor_refresh_per_column_spawn_button_colors();
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_level_option_changed(LevelOption option) {
  // Writes just the one field whose input changed. Number fields take 0 for unreadable text, while
  // Desc stores its text as typed and ignores the parsed number.
  auto& pld = main().spv_ns.board.pld;
  const std::string& text = spe_ns.txt_level_options[static_cast<size_t>(option)];
  const int32_t n = screen_puzzle_editor_parse_int(text);
  switch (option) {
    case LevelOption::Curve_Id: pld.curve_group = n; break;
    case LevelOption::Curve_Variant: pld.curve_variant = n; break;
    case LevelOption::Level_Index: pld.level_index = n; break;
    case LevelOption::Variant: pld.variant = n; break;
    case LevelOption::Version: pld.version = n; break;
    case LevelOption::Desc: pld.tutorial_id = text; break;
    case LevelOption::Board_Type: pld.type = n; break;
    case LevelOption::Max_Moves: pld.max_moves = n; break;
  }
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_control_toggle_changed() {
  main().spv_ns.board.pld.control = spe_ns.toggle_control;
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_spawn_weight_changed(int32_t index) {
  // Bounds the index for both arrays used below: the weight inputs and the basic colour ids.
  if (index < 0 || index >= Board::NUM_BASIC_COLORS) return;
  auto& pld = main().spv_ns.board.pld;
  const int32_t weight = screen_puzzle_editor_parse_int(spe_ns.txt_spawn_weights[index]);
  // The input shows the entry of basic colour `index`: it writes that entry, wherever
  // it sits in the array; a level without one gets it in the slot of the same place.
  for (auto& w : pld.spawn_weights) {
    if (w.cid == Board::basic_chip_ids[index]) {
      w.weight = weight;
      return;
    }
  }
  pld.spawn_weights[index] = {Board::basic_chip_ids[index], weight};
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_color_randomize_changed(int32_t index) {
  if (index < 0 || index >= Board::NUM_BASIC_COLORS) return;
  main().spv_ns.board.pld.allow_color_randomization[index] = spe_ns.toggle_color_randomize[index];
}

void MainScreenPuzzleEditor::screen_puzzle_editor_refresh_per_column_spawn_button_colors() {
  const auto& pld = main().spv_ns.board.pld;
  for (int32_t c = 0; c < NUM_COLUMNS; ++c) {
    // A column is marked when it has a spawn list or a portal id other than 0. The random and loop
    // switches alone do not mark it.
    spe_ns.column_button_grey[c] = pld.css[c].num_cids > 0 || pld.cps[c].enter_id != 0 || pld.cps[c].exit_id != 0;
  }
}

// ---- column spawn panel ----

void MainScreenPuzzleEditor::on_screen_puzzle_editor_column_spawn_open_clicked(int32_t column) {
  if (column < 0 || column >= NUM_COLUMNS) return;
  auto& spv = main().spv_ns;
  spe_ns.column_panel_shown = true;
  spe_ns.column_rows.clear();
  // From here palette clicks add rows instead of picking an element to paint, and strokes on the
  // board are ignored, because painting accepts only Draw and Erase.
  spv.editor_em = EM::SpawnElement_Selection;
  // Must be set before the rows are loaded: both the load below and the write at closing find
  // their column through it.
  spv.spawn_config_column = column;
  screen_puzzle_editor_from_pld();
}

void MainScreenPuzzleEditor::screen_puzzle_editor_from_pld() {
  const auto& pld = main().spv_ns.board.pld;
  const int32_t c = main().spv_ns.spawn_config_column;
  const auto& css = pld.css[c];
  spe_ns.column_rows.clear();
  // The count is clamped to the fixed row limit, so a bad count in a level can neither read past
  // the id array nor run backwards.
  for (int32_t i = 0; i < std::clamp(css.num_cids, 0, MAX_COLUMN_ROWS); ++i)
    screen_puzzle_add_column_spawn_element(css.cids[i]);
  spe_ns.tgl_is_random = css.is_random;
  spe_ns.tgl_loop = css.should_loop;
  spe_ns.txt_portal_id_enter = std::to_string(pld.cps[c].enter_id);
  spe_ns.txt_portal_id_exit = std::to_string(pld.cps[c].exit_id);
  // The texts were just made from stored numbers, so marks left over from another column no longer
  // apply.
  spe_ns.portal_enter_marked = spe_ns.portal_exit_marked = false;
}

void MainScreenPuzzleEditor::screen_puzzle_add_column_spawn_element(int16_t cid) { spe_ns.column_rows.push_back(cid); }

void MainScreenPuzzleEditor::on_screen_puzzle_editor_column_spawn_row_remove_clicked(int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(spe_ns.column_rows.size())) return;
  // Later rows move up by one, so a row index held from before the removal now means the next row.
  spe_ns.column_rows.erase(spe_ns.column_rows.begin() + row);
}

void MainScreenPuzzleEditor::screen_puzzle_editor_to_pld() {
  auto& pld = main().spv_ns.board.pld;
  const int32_t c = main().spv_ns.spawn_config_column;
  auto& css = pld.css[c];
  // Counterpart of the load above, with the same row limit. Ids stored beyond the new count are
  // left in the array, and the count alone says which are valid.
  const auto n = static_cast<int32_t>(std::min<size_t>(spe_ns.column_rows.size(), MAX_COLUMN_ROWS));
  css.num_cids = n;
  for (int32_t i = 0; i < n; ++i) css.cids[i] = spe_ns.column_rows[i];
  css.is_random = spe_ns.tgl_is_random;
  css.should_loop = spe_ns.tgl_loop;
  // A portal input without a 16-bit number keeps the column's old value, marked.
  const auto enter = screen_puzzle_editor_parse_int16(spe_ns.txt_portal_id_enter);
  // The optional parse is used on purpose: "abc" or "70000" comes back empty and leaves the id
  // alone, whereas the plain integer parse would turn "abc" into 0, the value that stands for no
  // portal. A typed "0" does clear the portal.
  const auto exit = screen_puzzle_editor_parse_int16(spe_ns.txt_portal_id_exit);
  spe_ns.portal_enter_marked = !enter;
  spe_ns.portal_exit_marked = !exit;
  if (enter) pld.cps[c].enter_id = *enter;
  if (exit) pld.cps[c].exit_id = *exit;
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_column_spawn_close_clicked() {
  // The rows must be written to the level data before the column marks are refreshed, because the
  // marks are computed from that data.
  spe_ns.column_panel_shown = false;
  screen_puzzle_editor_to_pld();
  // Ends the spawn selection. The editor goes to Draw whatever mode was on when the panel was
  // opened.
  on_screen_puzzle_editor_draw_clicked();
  screen_puzzle_editor_refresh_per_column_spawn_button_colors();
  // Tested after the write, which sets the marks. The rest of the column has been stored even when
  // this message appears.
  if (spe_ns.portal_enter_marked || spe_ns.portal_exit_marked) {
    show_message("Column " + std::to_string(main().spv_ns.spawn_config_column) +
                     ": a portal id that is no 16-bit number kept its old value",
                 true);
  }
}

// ---- custom data memory ----

ChipDefinition::ChipCustomData MainScreenPuzzleEditor::screen_puzzle_editor_get_ccd_for_cid(int16_t cid) {
  // Settings are remembered per chip id. The first request starts them from the serializer's
  // initial values and stores those, so later strokes and the settings panel begin from the same
  // data. The caller gets a copy and must store its changes through the update method.
  auto& spv = main().spv_ns;
  if (const auto it = spv.ccd_mem.find(cid); it != spv.ccd_mem.end()) return it->second;
  ChipDefinition::ChipCustomData custom{};
  spv.serializers.get(cid)->init(custom);
  spv.ccd_mem[cid] = custom;
  return custom;
}

void MainScreenPuzzleEditor::screen_puzzle_editor_update_ccd_for_cid(int16_t cid,
                                                                     const ChipDefinition::ChipCustomData& custom) {
  main().spv_ns.ccd_mem[cid] = custom;
}

void MainScreenPuzzleEditor::screen_puzzle_editor_fill_chip_custom_data_view(
    const ChipDefinition::IChipCustomDataSerializer& serializer, const ChipDefinition::ChipCustomData& custom,
    int16_t cid) {
  // The id is kept as text in the panel because closing reads it back from there, not from the
  // current selection. The view is reset before filling so that no field of the previous chip
  // shows through.
  spe_ns.txt_custom_chip_settings_chip_id = std::to_string(cid);
  spe_ns.custom_view = ChipSettingsView{};
  spe_ns.custom_view.cid = cid;
  serializer.to_view(custom, spe_ns.custom_view);
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_config_clicked(int32_t index) {
  auto& spv = main().spv_ns;
  // Index 1 configures the selected chip and 2 the selected overlay, matching the layer numbers.
  // The board layer has nothing to configure.
  int16_t cid = 0;
  if (index == 1) {
    cid = spv.selected_cd_cid;
  } else if (index == 2) {
    cid = spv.selected_ocd_cid;
  } else {
    return;
  }
  const auto serializer = spv.serializers.get(cid);
  // A default serializer means the chip has no settings of its own, so the panel stays as it was.
  if (serializer->is_default()) return;
  spe_ns.custom_settings_shown = true;
  const ChipDefinition::ChipCustomData custom = screen_puzzle_editor_get_ccd_for_cid(cid);
  screen_puzzle_editor_fill_chip_custom_data_view(*serializer, custom, cid);
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_config_close_clicked() {
  spe_ns.custom_settings_shown = false;
  // Picking another palette element while the panel is open does not redirect the edits, since the
  // id comes from the panel. If that text is no 16-bit number, the edits are dropped.
  const auto cid = screen_puzzle_editor_parse_int16(spe_ns.txt_custom_chip_settings_chip_id);
  if (!cid) return;
  // The view is applied on top of the remembered data, so values that the view does not carry are
  // kept.
  ChipDefinition::ChipCustomData custom = screen_puzzle_editor_get_ccd_for_cid(*cid);
  main().spv_ns.serializers.get(*cid)->from_view(custom, spe_ns.custom_view);
  // Only the memory for later strokes changes. Cells painted earlier hold their own copy of the
  // settings.
  screen_puzzle_editor_update_ccd_for_cid(*cid, custom);
}

// ---- new, edit, play ----

void MainScreenPuzzleEditor::rebuild_board_view() {
  Main& m = main();
  // Without either holder there is no screen to build on. This lets a level be loaded, or a new
  // design made, before the puzzle screen is open.
  if (!m.spv_ns.go_chips_holder && !m.spv_ns.go_board_holder) return;
  m.screen_puzzle_construct_board(true);
  if (engine::ClipPlayer* player = m.main_vars_s.screen_puzzle_non_canvas_anim.get();
      player && player->state(MainScreenPuzzle::ENTER_CLIP)) {
    Util::anim_sample_one(*player, MainScreenPuzzle::ENTER_CLIP);
  }
  // Comes last because overlay visibility is set on the views themselves, so hidden layers must be
  // applied to the views as they stand after the construction.
  screen_puzzle_editor_apply_layer_options();
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_new_clicked() {
  auto& spv = main().spv_ns;
  auto& pld = spv.board.pld;
  // A new design starts with 15 moves, two targets of 25 chips in the first two basic colours, and
  // an equal spawn weight of 100 for each basic colour. Target slots beyond the count are not
  // touched here.
  pld.max_moves = 15;
  pld.num_targets = 2;
  pld.targets[0] = {Board::basic_chip_ids[0], 25};
  pld.targets[1] = {Board::basic_chip_ids[1], 25};
  for (size_t i = 0; i < Board::basic_chip_ids.size(); ++i) pld.spawn_weights[i] = {Board::basic_chip_ids[i], 100};
  // Empties every column's spawn list and portals, which is why no column button ends up marked.
  for (int32_t c = 0; c < NUM_COLUMNS; ++c) {
    pld.css[c].num_cids = 0;
    pld.css[c].is_random = false;
    pld.css[c].should_loop = false;
    pld.cps[c] = {0, 0};
  }
  spv.board.clear();
  screen_puzzle_editor_refresh_level_options();
  screen_puzzle_editor_refresh_targets();
  rebuild_board_view();
  spe_ns.column_button_grey.fill(false);
}

bool MainScreenPuzzleEditor::screen_puzzle_editor_board_is_idle() const {
  // The board is idle when every started blast has been processed and the fall, element and
  // animation task groups have no running action. One unfinished group is enough to make the Edit
  // button do nothing.
  const auto& spv = main().spv_ns;
  return spv.num_processed_cascading_blasts >= spv.num_cascading_blasts && spv.tasks_fall.num_actions == 0 &&
         spv.tasks_element_processing.num_actions == 0 && spv.tasks_animplay.num_actions == 0;
}

void MainScreenPuzzleEditor::restore_design(const std::string& text) {
  auto& spv = main().spv_ns;
  Board scratch;
  // Parses into a scratch board, as a normal load does, so a failure leaves the current board
  // instead of a half-read one.
  const LevelLoadResult result = Board::load_level_from_string(text, scratch, spv.cdefs, spv.serializers);
  if (!result) {
    // The writer's own text: a failure here is a fault of the writer, not of a file.
    engine::Log::error("[editor] the design kept at Play does not read back: " + result.error);
    return;
  }
  spv.board = std::move(scratch);
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_edit_clicked() {
  // Serves two cases: coming back from a play brings the design back, while a click during editing
  // merely resets the colour randomization. A board that is still moving ignores the click.
  Main& m = main();
  auto& spv = m.spv_ns;
  if (!screen_puzzle_editor_board_is_idle()) return;
  if (!spv.editor_mode && spe_ns.active) {
    // Back from a play started here: the design as it was at Play.
    m.screen_puzzle_kill_board_calls();
    // Pending calls and tasks are ended before the board is replaced, since they were started for
    // the play's board and could otherwise act on the restored design.
    m.screen_puzzle_clear_task_groups();
    spv.editor_mode = true;
    spv.from_editor = false;
    // The exchange empties the stored design as it is taken, so one Play is restored at most once.
    // The temporary holding the text lives until the call has returned.
    if (spe_ns.design_at_play) restore_design(*std::exchange(spe_ns.design_at_play, std::nullopt));
    // Both states are put back because a play that was won or lost leaves them at its result.
    spv.turn_state = ScreenPuzzleTurnState::Waiting_User_Tap;
    spv.puzzle_complete_result_state = ScreenPuzzleCompleteResultState::Not_Complete;
    spv.board.reset_basic_chip_color_randomization();
    HudItem::apply_hvgd(HudVisibleGroupData{}, false);
    // Runs after the restore, so that the panels show the design's values and not those of the
    // play.
    screen_puzzle_editor_refresh_level_options();
    screen_puzzle_editor_refresh_targets();
    rebuild_board_view();
    return;
  }
  spv.board.reset_basic_chip_color_randomization();
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_play_clicked() {
  Main& m = main();
  auto& spv = m.spv_ns;
  // A click during a play is ignored; otherwise the board in play would overwrite the kept design.
  if (!spv.editor_mode) return;
  // Must come before the colours are randomized. The text is what Edit restores, so taking it
  // later would turn the random colours into the design.
  spe_ns.design_at_play = level_file_text(spv.board, spv.serializers);
  spe_ns.custom_settings_shown = false;
  spe_ns.column_panel_shown = false;
  spv.board.randomize_basic_chip_colors();
  m.screen_puzzle_switch_to_play_mode(true);
}

void MainScreenPuzzleEditor::screen_puzzle_editor_return_from_play() {
  Main& m = main();
  auto& spv = m.spv_ns;
  // Logged first, because the switch back to editing resets the turn state that tells a win from a
  // loss.
  engine::Log::info(std::string("[editor] the play ended: ") +
                    (spv.turn_state == ScreenPuzzleTurnState::Completing_Level_Success ? "won" : "lost"));
  // The decided play must not wait for a settled board: nothing more of it runs.
  m.screen_puzzle_clear_task_groups();
  // Equal counters satisfy the blast part of the idle test. With blasts left open, the edit call
  // below would return early and the editor would stay in the finished play.
  spv.num_cascading_blasts = spv.num_processed_cascading_blasts = 0;
  on_screen_puzzle_editor_edit_clicked();
}

// ---- load and save buttons ----

void MainScreenPuzzleEditor::on_screen_puzzle_editor_load_clicked() {
  // The lister takes precedence. The set-up installs one by default, so the path prompt appears
  // only when the hook is empty, and it starts with the path of the last load or save.
  if (spe_ns.open_lister) {
    spe_ns.open_lister();
    return;
  }
  spe_ns.load_prompt_open = true;
  spe_ns.load_prompt_path = main().spv_ns.loaded_level_path;
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_save_clicked() {
  const std::string& path = main().spv_ns.loaded_level_path;
  // The path is empty until a level has been loaded from or saved to a file, and again after
  // loading plain text; then the user is asked for a path.
  if (path.empty()) {
    on_screen_puzzle_editor_saveas_clicked();
    return;
  }
  // Cell portals do not survive a save, so nothing is written yet: the path is stored with the
  // warning instead.
  if (screen_puzzle_editor_count_cell_portals() > 0) {
    spe_ns.portal_warning_path = path;
    return;
  }
  screen_puzzle_editor_save_level(path);
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_saveas_clicked() {
  spe_ns.save_prompt_open = true;
  const std::string& path = main().spv_ns.loaded_level_path;
  // Offers the current file, so accepting it unchanged writes to the same place; a design without
  // a file gets a default name.
  spe_ns.save_prompt_path = path.empty() ? std::string("level.json") : path;
}

// ---- painting ----

bool MainScreenPuzzleEditor::screen_puzzle_editor_IsPointerOverUiWorkaround() {
  // True only while the first pointer is pressed and lies over the interface. Without a layer or a
  // UI system there is nothing to be over, so the answer is false.
  const engine::ImGuiLayer* layer = engine::ImGuiLayer::current();
  engine::UiSystem* ui = engine::UiSystem::current();
  if (!layer || !ui) return false;
  const auto* touch = ui->events().pointer(0);
  if (!touch || !touch->pressed) return false;
  return layer->is_over_interface(touch->position);
}

void MainScreenPuzzleEditor::screen_puzzle_editor_update() {
  if (!spe_ns.active) return;
  const engine::ImGuiLayer* layer = engine::ImGuiLayer::current();
  // Panels may be drawn only inside an open ImGui frame. The effect step after this runs even
  // without a layer, which is why the layer test comes after it.
  if (layer && layer->in_frame()) screen_puzzle_editor_draw_panels();
  screen_puzzle_test_effect_step();
  if (!layer) return;
  const auto& frame = layer->pointer();
  const engine::UiSystem* ui = engine::UiSystem::current();
  const float height = ui ? static_cast<float>(ui->screen().height) : 0.0f;
  // Turns the y axis over: the layer measures from the opposite edge to the screen position used
  // for finding cells. At a height of 1080, a pointer y of 100 becomes 980.
  const engine::Vec2 position{frame.position.x, height - frame.position.y};
  // The effect baker replays on the cell last clicked, in the design and in a play.
  if (frame.pressed[0] && !layer->wants_pointer()) {
    screen_puzzle_editor_note_clicked_cell(main().screen_puzzle_calculate_cell_coord_from_screen_pos(position));
  }
  // Painting stops here during a play, so strokes cannot change the board being played.
  if (!main().spv_ns.editor_mode) return;
  EditorPointer p;
  p.position = position;
  p.held = frame.held;
  p.released = frame.released;
  p.over_interface = layer->wants_pointer();
  screen_puzzle_editor_apply_pointer(p);
}

void MainScreenPuzzleEditor::screen_puzzle_editor_apply_pointer(const EditorPointer& pointer) {
  auto& spv = main().spv_ns;
  // A pointer over a panel neither paints nor ends a stroke on the board.
  if (pointer.over_interface) return;
  if (!pointer.held[0] && !pointer.held[1] && !pointer.released[0] && !pointer.released[1]) return;
  const Board::Int2 cell = main().screen_puzzle_calculate_cell_coord_from_screen_pos(pointer.position);
  // One event per frame: held buttons come before released ones, and button 0 before button 1. A
  // release therefore counts only when neither button is held.
  if (pointer.held[0]) {
    on_screen_puzzle_editor_mouse_event_on_cell(cell, 0, 0);
  } else if (pointer.held[1]) {
    on_screen_puzzle_editor_mouse_event_on_cell(cell, 1, 0);
  } else if (pointer.released[0]) {
    // Clears the repeat guard, so the release event acts even on the cell painted last. The event
    // then sets the guard to that cell again, so a second click on the same cell takes effect when
    // it is released.
    spv.editor_prev_cell.x = -1;
    on_screen_puzzle_editor_mouse_event_on_cell(cell, 0, 1);
  } else if (pointer.released[1]) {
    spv.editor_prev_cell.x = -1;
    on_screen_puzzle_editor_mouse_event_on_cell(cell, 1, 1);
  }
}

void MainScreenPuzzleEditor::on_screen_puzzle_editor_mouse_event_on_cell(Board::Int2 cell, int32_t mouse_button,
                                                                         int32_t) {
  // The unnamed last argument tells a release from a hold and is not used: both edit the cell in
  // the same way.
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  const auto em = spv.editor_em;
  if (em != EM::Draw && em != EM::Erase) return;
  if (spv.selected_cd_cid == Board::collectible_candy_machine_id) {
    // The pointer marks the machine's far end when it points left or up.
    const auto custom = screen_puzzle_editor_get_ccd_for_cid(spv.selected_cd_cid);
    const Board::Int2 size = m.get_size(spv.selected_cd_cid, custom);
    // Moves the clicked cell back to the anchor, from which a chip extends towards higher x and y.
    // A machine 3 cells wide clicked at x 5 gets its anchor at 5 - 2 = 3.
    if (custom.value1 == 3) cell.x -= size.x - 1;
    if (custom.value1 == 1) cell.y -= size.y - 1;
  }
  // Tested after the shift, so a machine whose anchor would fall outside the board is ignored.
  if (cell.x < 0 || cell.x >= NUM_COLUMNS || cell.y < 0 || cell.y >= NUM_ROWS) return;
  // A held button sends this event every frame. Without the guard, each of those frames would edit
  // the cell again and rebuild the whole view.
  if (cell == spv.editor_prev_cell) return;
  spv.editor_prev_cell = cell;
  // A stroke paints when the button number equals the mode number: button 0 in Draw (0) or button
  // 1 in Erase (1). The other two pairs remove, so the second button does the opposite of the
  // first in either mode.
  const bool paint = (mouse_button == 0 || mouse_button == 1) && mouse_button == static_cast<int32_t>(em);
  const int32_t index = Board::get_cell_index(cell.x, cell.y);
  // Reads the cell itself and not the anchor of the chip covering it, because the negative link
  // value is needed below.
  Board::Cell& c = board.get_cell_at_index_no_link(index);
  if (!spv.layer_board_locked) {
    // Clears the covering chip in all its cells before this one is disabled, so no part of a
    // larger chip is left pointing at a cell that is switched off.
    if (!paint && c.cd.cid != 0) screen_puzzle_editor_big_cid_post_update_remove(index);
    c.is_enabled = paint;
  }
  if (c.is_enabled) {
    if (!spv.layer_chips_locked) {
      bool place = paint;
      // Skipped only when painting an empty cell. Painting over a chip first removes that chip
      // from all the cells it covers.
      if (!(paint && c.cd.cid == 0)) screen_puzzle_editor_big_cid_post_update_remove(index);
      if (place) {
        const int16_t cid = spv.selected_cd_cid;
        const auto custom = screen_puzzle_editor_get_ccd_for_cid(cid);
        const Board::Int2 size = m.get_size(cid, custom);
        // A chip that would reach past the board is not placed. The old chip has already been
        // removed by then, so the cell stays empty.
        if (cell.x + size.x <= Board::MAX_SIZE && cell.y + size.y <= NUM_ROWS) {
          c.cd.cid = cid;
          c.cd.custom = custom;
          // Needs the id and settings written just above, since it reads the chip's size from
          // them.
          screen_puzzle_editor_big_cid_post_update_add(index);
        }
      }
    }
    // Comes after the chip step because removing or linking a chip also clears overlays in the
    // cells it covers. The overlay goes into the clicked cell alone.
    if (c.is_enabled && !spv.layer_overlays_locked) {
      if (paint) {
        c.ocd.cid = spv.selected_ocd_cid;
        c.ocd.custom = screen_puzzle_editor_get_ccd_for_cid(spv.selected_ocd_cid);
      } else {
        c.ocd.cid = 0;
        c.ocd.acc = {};
      }
    }
  }
  rebuild_board_view();
}

void MainScreenPuzzleEditor::screen_puzzle_editor_big_cid_post_update_remove(int32_t index) {
  Main& m = main();
  auto& board = m.spv_ns.board;
  if (index < 0 || index >= Board::NUM_CELLS) return;
  const Board::Cell& at = board.get_cell_at_index_no_link(index);
  // A larger chip stores its id in its anchor cell; each other cell it covers holds the negative
  // distance to the anchor. A cell at index 37 holding -10 leads to 37 - 10 = 27.
  const int32_t a = at.cd.cid >= 0 ? index : index + at.cd.cid;
  // A link that points outside the board is ignored rather than followed.
  if (a < 0 || a >= Board::NUM_CELLS) return;
  // A copy and not a reference, because the loops below clear the anchor cell itself while they
  // still use its position.
  const Board::Cell anchor = board.get_cell_at_index_no_link(a);
  const Board::Int2 size = m.get_size(anchor.cd.cid, anchor.cd.custom);
  // Clears the chip, its links and the overlays over the whole footprint, cut off at the board's
  // edge. The cells stay enabled.
  for (int32_t y = anchor.y; y < std::min<int32_t>(anchor.y + size.y, Board::MAX_SIZE); ++y) {
    for (int32_t x = anchor.x; x < std::min<int32_t>(anchor.x + size.x, Board::MAX_SIZE); ++x) {
      Board::Cell& c = board.get_cell_at_no_link(x, y);
      c.cd.cid = 0;
      c.cd.acc = {};
      c.ocd.cid = 0;
      c.ocd.acc = {};
    }
  }
}

void MainScreenPuzzleEditor::screen_puzzle_editor_big_cid_post_update_add(int32_t index) {
  Main& m = main();
  auto& board = m.spv_ns.board;
  const Board::Cell& anchor = board.get_cell_at_index_no_link(index);
  const int32_t ax = anchor.x, ay = anchor.y;
  const Board::Int2 size = m.get_size(anchor.cd.cid, anchor.cd.custom);
  // Visits the footprint without the anchor, whose id must stay as the caller wrote it.
  auto each = [&](auto&& fn) {
    for (int32_t y = ay; y < std::min<int32_t>(ay + size.y, Board::MAX_SIZE); ++y) {
      for (int32_t x = ax; x < std::min<int32_t>(ax + size.x, Board::MAX_SIZE); ++x) {
        const int32_t i = Board::get_cell_index(x, y);
        if (i != index) fn(i);
      }
    }
  };
  // Other chips are removed in a pass of their own, before any link is written, because a removal
  // follows links and sizes and would go wrong among half-written ones. Cells already linked to
  // this anchor are skipped, since removing through them would clear the anchor.
  each([&](int32_t i) {
    const Board::Cell& c = board.get_cell_at_index_no_link(i);
    const int32_t covering = c.cd.cid >= 0 ? i : i + c.cd.cid;
    if (covering != index) screen_puzzle_editor_big_cid_post_update_remove(i);
  });
  each([&](int32_t i) {
    Board::Cell& c = board.get_cell_at_index_no_link(i);
    c.ocd.cid = 0;
    // Stores the link that the removal follows: anchor 27 and cell 28 give -1, and 28 - 1 leads
    // back to 27. This relies on the anchor having the lowest index of the footprint, as a
    // positive value would be read as a chip id.
    c.cd.cid = static_cast<int16_t>(index - i);
    c.is_enabled = true;
  });
}

// ---- state ----

Value MainScreenPuzzleEditor::screen_puzzle_editor_state_json() const {
  // An inactive editor gives an empty value instead of an object. The enabled list holds one flag
  // per cell in board order, and a baked_frames of -1 means that no effect has been baked.
  if (!spe_ns.active) return Value();
  const auto& spv = main().spv_ns;
  Value out = Value::object();
  out["mode"] = std::string(enum_name(spv.editor_em));
  out["editing"] = spv.editor_mode;
  out["selected_cid"] = spv.selected_cd_cid;
  out["selected_overlay_cid"] = spv.selected_ocd_cid;
  out["num_targets"] = spv.board.pld.num_targets;
  Value enabled = Value::array();
  for (const auto& cell : spv.board.cells) enabled.push_back(cell.is_enabled);
  out["enabled"] = std::move(enabled);
  out["loaded_level_path"] = spv.loaded_level_path;
  out["message"] = spe_ns.message;
  out["lister"] = screen_puzzle_editor_lister_state_json();
  out["baked_frames"] = spe_ns.baked_effect ? spe_ns.baked_effect->num_frames : -1;
  return out;
}

// ---- by name ----

namespace {

// Deduces the argument types from the member pointer, so a handler is registered without repeating
// its signature. The handler runs on the Main passed at call time, and no editor object is stored.
// Const methods do not match this pointer type.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainScreenPuzzleEditor::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// The strings are the keys for calls by name and are not tied to the methods by the compiler, so
// renaming a handler leaves its old key in force until the string is changed too.
void MainScreenPuzzleEditor::register_screen_puzzle_editor_calls(CallRegistry<Main>& calls) {
  using E = MainScreenPuzzleEditor;
  add_call(calls, "on_screen_puzzle_editor_draw_clicked", &E::on_screen_puzzle_editor_draw_clicked);
  add_call(calls, "on_screen_puzzle_editor_erase_clicked", &E::on_screen_puzzle_editor_erase_clicked);
  add_call(calls, "on_screen_puzzle_editor_target_selection_clicked",
           &E::on_screen_puzzle_editor_target_selection_clicked);
  add_call(calls, "on_screen_puzzle_editor_new_clicked", &E::on_screen_puzzle_editor_new_clicked);
  add_call(calls, "on_screen_puzzle_editor_edit_clicked", &E::on_screen_puzzle_editor_edit_clicked);
  add_call(calls, "on_screen_puzzle_editor_play_clicked", &E::on_screen_puzzle_editor_play_clicked);
  add_call(calls, "on_screen_puzzle_editor_load_clicked", &E::on_screen_puzzle_editor_load_clicked);
  add_call(calls, "on_screen_puzzle_editor_save_clicked", &E::on_screen_puzzle_editor_save_clicked);
  add_call(calls, "on_screen_puzzle_editor_saveas_clicked", &E::on_screen_puzzle_editor_saveas_clicked);
  add_call(calls, "on_screen_puzzle_editor_config_clicked", &E::on_screen_puzzle_editor_config_clicked);
  add_call(calls, "on_screen_puzzle_editor_config_close_clicked", &E::on_screen_puzzle_editor_config_close_clicked);
}

}  // namespace Tovu
