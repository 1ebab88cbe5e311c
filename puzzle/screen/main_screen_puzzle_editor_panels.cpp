// The level editor's panels as ImGui windows. Every control calls its handler; the
// buffers they edit are the ones the refreshes fill.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "engine/http/http_client.h"
#include "engine/render/graphics.h"
#include "engine/ui/imgui_layer.h"
#include "game/main.h"
#include "puzzle/screen/level_file_lister.h"
#include "puzzle/screen/main_screen_puzzle_editor.h"

namespace Tovu {

namespace {

using EM = ScreenPuzzleVarsNonSerializable::EditorMode;

// Pixel layout from the top: the side panels start at 62 + 178 + 4 = 244. The palette window sits
// at 64 and ends at 242, which leaves a 2 pixel gap. SIDE_TOP is a constant, so the side panels
// stay where they are when the palette is closed.
constexpr float TOOLBAR_HEIGHT = 62;
constexpr float PALETTE_HEIGHT = 178;
constexpr float SIDE_TOP = TOOLBAR_HEIGHT + PALETTE_HEIGHT + 4;
constexpr float ICON = 34;
// The draw functions set position and size themselves on every frame, so moving and resizing are
// off, and NoSavedSettings keeps these windows out of ImGui's settings file.
constexpr ImGuiWindowFlags PANEL_FLAGS = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

const ImVec4 SELECTED{0.95f, 0.62f, 0.15f, 1.0f};
const ImVec4 GREY{0.42f, 0.42f, 0.46f, 1.0f};
const ImVec4 ERROR_TEXT{1.0f, 0.45f, 0.4f, 1.0f};

// Hands the label of the item just drawn to the current ImGui layer, and does nothing when there
// is no layer. Call it directly after the widget: only the label is passed, so nothing else tells
// the layer which item is meant.
void note(const char* label) {
  if (engine::ImGuiLayer* layer = engine::ImGuiLayer::current()) layer->note_item(label);
}

// The click is kept in a local so that the item can be noted before the caller runs its handler,
// which may draw or change other things.
bool button(const char* label, ImVec2 size = {0, 0}) {
  const bool clicked = ImGui::Button(label, size);
  note(label);
  return clicked;
}

// A mode button: the selected look for the chosen mode.
bool mode_button(const char* label, bool selected) {
  // Push and pop test the same by-value flag, and the caller runs its handler after the return.
  // The style stack therefore stays balanced even when the click changes the mode.
  if (selected) ImGui::PushStyleColor(ImGuiCol_Button, SELECTED);
  const bool clicked = button(label);
  if (selected) ImGui::PopStyleColor();
  return clicked;
}

// Gives null when there is no graphics object, the sprite name is empty or no texture is found.
// Callers test for that and draw the chip id instead. The cast through intptr_t brings the integer
// handle to pointer width first.
ImTextureID texture_of(const std::string& sprite) {
  engine::Graphics* g = engine::Graphics::current();
  if (!g || sprite.empty()) return nullptr;
  const engine::TextureRef ref = g->sprite_texture(sprite);
  if (!ref) return nullptr;
  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(ref.id.value));
}

// A chip picture (or its id where there is none).
void picture(const std::string& sprite, int16_t cid, float side = ICON) {
  // The fallback is a button only for its looks, as its click result is dropped. Its ImGui id
  // comes from the cid text, so callers that can show one cid twice need an id scope around each
  // picture.
  if (ImTextureID t = texture_of(sprite)) {
    ImGui::Image(t, {side, side});
  } else {
    ImGui::Button(std::to_string(cid).c_str(), {side, side});
  }
}

// A width of -1 stretches the field to the right edge. The result is true on each frame in which
// the text was edited, not just when the input is finished, so a handler tied to it runs while the
// user types.
bool input_text(const char* label, std::string& text, float width = -1) {
  ImGui::SetNextItemWidth(width);
  const bool changed = ImGui::InputText(label, &text);
  note(label);
  return changed;
}

}  // namespace

// Picks the set of windows by state: none while the editor is not active, the play bar and baker
// during a play started from the editor, and the full set in editor mode. Prompts and lister are
// drawn last, so a prompt flag raised by a button earlier in the frame opens its popup in that
// same frame.
void MainScreenPuzzleEditor::screen_puzzle_editor_draw_panels() {
  if (!spe_ns.active) return;
  if (!main().spv_ns.editor_mode) {
    draw_play_bar();
    draw_effect_baker();
    return;
  }
  draw_toolbar();
  draw_palette();
  draw_layers();
  draw_level_options();
  draw_targets();
  draw_column_spawn();
  draw_custom_settings();
  draw_bottom_right_buttons();
  draw_effect_baker();
  draw_prompts();
  draw_lister();
}

void MainScreenPuzzleEditor::draw_toolbar() {
  auto& spv = main().spv_ns;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize({display.x, TOOLBAR_HEIGHT});
  ImGui::Begin("Level Editor", nullptr, PANEL_FLAGS | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar);
  // Takes the open flag by value: the handler that flips the panel runs after the return, so the
  // pop still matches the push.
  auto panel_toggle = [](const char* label, bool open) {
    if (open) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.26f, 0.45f, 0.70f, 1.0f});
    const bool clicked = button(label);
    if (open) ImGui::PopStyleColor();
    return clicked;
  };
  if (panel_toggle("Palette", spv.top_panel_open)) on_screen_puzzle_editor_top_panel_openclose_button_clicked();
  ImGui::SameLine();
  if (panel_toggle("Layers", spv.left_panel_open)) on_screen_puzzle_editor_left_panel_openclose_button_clicked();
  ImGui::SameLine();
  if (panel_toggle("Level", spv.right_panel1_open)) on_screen_puzzle_editor_right_panel1_openclose_button_clicked();
  ImGui::SameLine();
  if (panel_toggle("Targets", spv.right_panel2_open)) on_screen_puzzle_editor_right_panel2_openclose_button_clicked();
  ImGui::SameLine();
  // The temporary string gives %s terminated text that lives until the call ends.
  ImGui::TextDisabled("| %s", std::string(enum_name(spv.editor_em)).c_str());
  // Slots 0 and 1 of mode_button_selected are Draw and Erase, and target i uses slot i + 2. The
  // button "Target 1" thus reads slot 2 and calls its handler with 0. The array has six slots, so
  // more than four targets would need a larger one.
  if (mode_button("Draw", spe_ns.mode_button_selected[0])) on_screen_puzzle_editor_draw_clicked();
  ImGui::SameLine();
  if (mode_button("Erase", spe_ns.mode_button_selected[1])) on_screen_puzzle_editor_erase_clicked();
  for (int32_t i = 0; i < Board::MAX_TARGETS; ++i) {
    ImGui::SameLine();
    const std::string label = "Target " + std::to_string(i + 1);
    if (mode_button(label.c_str(), spe_ns.mode_button_selected[static_cast<size_t>(i) + 2])) {
      on_screen_puzzle_editor_target_selection_clicked(i);
    }
  }
  ImGui::End();
}

void MainScreenPuzzleEditor::draw_palette() {
  auto& spv = main().spv_ns;
  if (!spv.top_panel_open) return;
  // Fills the palette on the first draw that finds it empty, so opening the panel needs no earlier
  // set-up call.
  if (spe_ns.palette_ids.empty()) screen_puzzle_editor_fill_palette();
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({0, TOOLBAR_HEIGHT + 2});
  ImGui::SetNextWindowSize({display.x, PALETTE_HEIGHT});
  ImGui::Begin("Palette", nullptr, PANEL_FLAGS);
  // Reckons 44 pixels a chip: a 40 pixel button and a 4 pixel gap. The 4 added to the width stands
  // for the gap the last button does not need. With 784 pixels free, 788 / 44 gives 17 a row. The
  // minimum of 1 keeps the modulo below from dividing by zero in a very narrow window.
  const float per_row = std::max(1.0f, std::floor((ImGui::GetContentRegionAvail().x + 4) / (ICON + 10)));
  int32_t n = 0;
  for (const int16_t cid : spe_ns.palette_ids) {
    const ChipDefinition* def = spv.cdefs.find(cid);
    // An id without a definition is skipped before n is raised, so it leaves no hole and the row
    // breaks stay in step with the buttons really drawn.
    if (!def) continue;
    if (n % static_cast<int32_t>(per_row) != 0) ImGui::SameLine();
    ++n;
    // This form of ImageButton takes its ImGui id from the texture, so two chips that share a
    // sprite would clash without the scope of the cid.
    ImGui::PushID(cid);
    const std::string label = "cid " + std::to_string(cid);
    // Either of the two selected ids lights its button, so two palette entries can be lit at once.
    // The result is kept in a local because the click handler further down may change the
    // selection.
    const bool selected = cid == spv.selected_cd_cid || cid == spv.selected_ocd_cid;
    if (selected) ImGui::PushStyleColor(ImGuiCol_Button, SELECTED);
    bool clicked = false;
    const std::string sprite = def->sprites.empty() ? std::string() : def->sprites.front();
    if (ImTextureID t = texture_of(sprite)) {
      clicked = ImGui::ImageButton(t, {ICON, ICON}, {0, 0}, {1, 1}, 3);
    } else {
      // ICON + 6 matches the picture button, whose 3 pixels of padding on each side also make 40,
      // so both kinds line up in the grid.
      clicked = ImGui::Button(std::to_string(cid).c_str(), {ICON + 6, ICON + 6});
    }
    note(label.c_str());
    // The kind's id in the button's corner.
    const ImVec2 corner = ImGui::GetItemRectMin();
    // Text put straight into the draw list is not an item: it takes no room in the layout, and the
    // hover test below still refers to the button.
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), 11, {corner.x + 2, corner.y + 1},
                                        IM_COL32(255, 255, 255, 220), std::to_string(cid).c_str());
    if (selected) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("%s (%d)%s", def->name.c_str(), cid, def->is_overlay ? " overlay" : "");
    // The handler runs inside the loop over palette_ids, so it must not add to, remove from or
    // refill that vector.
    if (clicked) on_screen_puzzle_editor_palette_button_clicked(cid);
    ImGui::PopID();
  }
  ImGui::End();
}

void MainScreenPuzzleEditor::draw_layers() {
  auto& spv = main().spv_ns;
  if (!spv.left_panel_open) return;
  ImGui::SetNextWindowPos({0, SIDE_TOP});
  ImGui::SetNextWindowSize({178, 300});
  ImGui::Begin("Layers", nullptr, PANEL_FLAGS);
  // Pairs each layer name with pointers to its two flags, so one loop serves all three. The row
  // index is also the layer number given to the handlers: 0 board, 1 chips, 2 overlays.
  struct Row {
    const char* name;
    bool* visible;
    bool* locked;
  };
  const Row rows[] = {{"Board", &spv.layer_board_visible, &spv.layer_board_locked},
                      {"Chips", &spv.layer_chips_visible, &spv.layer_chips_locked},
                      {"Overlays", &spv.layer_overlays_visible, &spv.layer_overlays_locked}};
  for (int32_t layer = 0; layer < 3; ++layer) {
    const Row& r = rows[layer];
    ImGui::PushID(layer);
    // The checkboxes edit copies. The real flags are left to the handlers, which receive the new
    // value, so a change made by a click goes through them.
    bool visible = *r.visible, locked = *r.locked;
    ImGui::TextUnformatted(r.name);
    if (ImGui::Checkbox("shown", &visible)) on_screen_puzzle_editor_layer_visible_toggle_value_changed(visible, layer);
    ImGui::SameLine();
    if (ImGui::Checkbox("locked", &locked)) on_screen_puzzle_editor_layer_locked_toggle_value_changed(locked, layer);
    // The board layer has no selected element, so only layers 1 and 2 get the picture with its
    // Delete and Config buttons.
    if (layer > 0) {
      const ElementDisplay& d = layer == 1 ? spe_ns.layer_chips_element : spe_ns.layer_overlays_element;
      if (d.shown) {
        picture(d.sprite, d.id);
        ImGui::SameLine();
        // The group makes the text and buttons one block, which SameLine then places to the right
        // of the picture.
        ImGui::BeginGroup();
        ImGui::Text("cid %d", d.id);
        if (d.delete_shown && button("Delete")) on_screen_puzzle_editor_layer_element_delete_clicked(layer);
        ImGui::SameLine();
        if (button("Config")) on_screen_puzzle_editor_config_clicked(layer);
        ImGui::EndGroup();
      } else {
        ImGui::TextDisabled("nothing selected");
      }
    }
    ImGui::Separator();
    ImGui::PopID();
  }
  ImGui::End();
}

void MainScreenPuzzleEditor::draw_level_options() {
  auto& spv = main().spv_ns;
  if (!spv.right_panel1_open) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  constexpr float WIDTH = 262;
  ImGui::SetNextWindowPos({display.x - WIDTH, SIDE_TOP});
  // Leaves 92 pixels at the bottom for the file buttons, which start 90 from the lower edge. On a
  // display 720 high the panel is 720 - 244 - 92 = 384 tall and ends at 628, while the buttons
  // start at 630.
  ImGui::SetNextWindowSize({WIDTH, display.y - SIDE_TOP - 92});
  ImGui::Begin("Level Options", nullptr, PANEL_FLAGS);
  // The order must follow LevelOption, because the loop index is cast to that enum and also picks
  // the text buffer. A name moved here alone would label the wrong option.
  static constexpr const char* NAMES[NUM_LEVEL_OPTIONS] = {"Curve id", "Curve variant", "Level index", "Variant",
                                                           "Version",  "Description",   "Board type",  "Max moves"};
  ImGui::PushItemWidth(110);
  for (int32_t i = 0; i < NUM_LEVEL_OPTIONS; ++i) {
    // Index 2 is Level_Index, so the Control checkbox lands between the two curve fields and the
    // rest.
    if (i == 2) {
      if (ImGui::Checkbox("Control", &spe_ns.toggle_control)) on_screen_puzzle_editor_control_toggle_changed();
    }
    // Runs on every edit, so the handler also sees half-typed values, such as "1" on the way to
    // "12", or an empty field.
    if (input_text(NAMES[i], spe_ns.txt_level_options[static_cast<size_t>(i)], 110)) {
      on_screen_puzzle_editor_level_option_changed(static_cast<LevelOption>(i));
    }
  }
  ImGui::PopItemWidth();
  ImGui::Separator();
  ImGui::TextDisabled("Spawn weights");
  for (int32_t i = 0; i < Board::NUM_BASIC_COLORS; ++i) {
    // Each row uses the same widget labels, so the id scope is what keeps the weight fields and
    // randomize boxes of different colors apart.
    ImGui::PushID(100 + i);
    const int16_t cid = Board::basic_chip_ids[static_cast<size_t>(i)];
    const ChipDefinition* def = spv.cdefs.find(cid);
    // A missing definition or an empty sprite list gives an empty name, for which picture() shows
    // the id.
    picture(def && !def->sprites.empty() ? def->sprites.front() : std::string(), cid, 20);
    ImGui::SameLine();
    if (input_text("##weight", spe_ns.txt_spawn_weights[static_cast<size_t>(i)], 70)) {
      on_screen_puzzle_editor_spawn_weight_changed(i);
    }
    ImGui::SameLine();
    if (ImGui::Checkbox("randomize", &spe_ns.toggle_color_randomize[static_cast<size_t>(i)])) {
      on_screen_puzzle_editor_color_randomize_changed(i);
    }
    ImGui::PopID();
  }
  ImGui::Separator();
  ImGui::TextDisabled("Column spawn and portals");
  for (int32_t c = 0; c < NUM_COLUMNS; ++c) {
    // Starts a new line at every sixth button: columns 0 to 5 stand on the first line and 6 to 10
    // on the second.
    if (c % 6 != 0) ImGui::SameLine();
    const bool grey = spe_ns.column_button_grey[static_cast<size_t>(c)];
    if (grey) ImGui::PushStyleColor(ImGuiCol_Button, GREY);
    const std::string label = "Col " + std::to_string(c);
    if (button(label.c_str(), {34, 0})) on_screen_puzzle_editor_column_spawn_open_clicked(c);
    if (grey) ImGui::PopStyleColor();
  }
  ImGui::End();
}

void MainScreenPuzzleEditor::draw_targets() {
  auto& spv = main().spv_ns;
  if (!spv.right_panel2_open) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  constexpr float WIDTH = 200;
  // Shares its right edge and top with the Level Options panel, so when both are open they overlap
  // and ImGui's window order decides which one is in front.
  ImGui::SetNextWindowPos({display.x - WIDTH, SIDE_TOP});
  ImGui::SetNextWindowSize({WIDTH, 250});
  ImGui::Begin("Targets", nullptr, PANEL_FLAGS);
  ImGui::TextDisabled("%d of 4 (pick with Target 1..4)", spv.board.pld.num_targets);
  for (int32_t j = 0; j < Board::MAX_TARGETS; ++j) {
    ImGui::PushID(200 + j);
    // A reference into a fixed array, so it stays valid after the amount and delete handlers run.
    // The row is still finished with whatever they left in it.
    const ElementDisplay& d = spe_ns.target_elements[static_cast<size_t>(j)];
    if (d.shown) {
      picture(d.sprite, d.id);
      ImGui::SameLine();
      if (input_text("##amount", spe_ns.txt_target_amounts[static_cast<size_t>(j)], 70)) {
        on_screen_puzzle_editor_target_amount_changed(j);
      }
      ImGui::SameLine();
      // The id scope already keeps the rows apart for ImGui. The numbered suffix, hidden on
      // screen, also gives each button its own label in note(), such as "Delete##target1".
      const std::string label = "Delete##target" + std::to_string(j + 1);
      if (d.delete_shown && button(label.c_str())) on_screen_puzzle_editor_target_element_delete_clicked(j);
    } else {
      ImGui::TextDisabled("Target %d: none", j + 1);
    }
    ImGui::PopID();
  }
  ImGui::End();
}

void MainScreenPuzzleEditor::draw_column_spawn() {
  auto& spv = main().spv_ns;
  if (!spe_ns.column_panel_shown) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({display.x * 0.5f - 130, SIDE_TOP + 40});
  ImGui::SetNextWindowSize({260, 330});
  // ImGui builds the window id from the part after ###, so the title can change with the column
  // while the window stays the same one.
  const std::string title = "Column " + std::to_string(spv.spawn_config_column) + " spawn###column";
  ImGui::Begin(title.c_str(), nullptr, PANEL_FLAGS);
  ImGui::TextDisabled("Palette clicks add rows (%d of %d)", static_cast<int>(spe_ns.column_rows.size()),
                      MAX_COLUMN_ROWS);
  // Random, Loop and the portal fields call no handler when edited: the changes stay in the
  // buffers of spe_ns. The close handler must therefore run before the buffers are filled for
  // another column, or the edits are lost.
  ImGui::Checkbox("Random", &spe_ns.tgl_is_random);
  ImGui::SameLine();
  ImGui::Checkbox("Loop", &spe_ns.tgl_loop);
  auto portal = [](const char* label, std::string& text, bool marked) {
    if (marked) ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4{0.55f, 0.12f, 0.12f, 1.0f});
    input_text(label, text, 80);
    if (marked) ImGui::PopStyleColor();
  };
  portal("Portal enter", spe_ns.txt_portal_id_enter, spe_ns.portal_enter_marked);
  portal("Portal exit", spe_ns.txt_portal_id_exit, spe_ns.portal_exit_marked);
  // The negative height fills the panel but keeps 30 pixels below the list for the Close button.
  ImGui::BeginChild("rows", {0, -30}, true);
  for (int32_t i = 0; i < static_cast<int32_t>(spe_ns.column_rows.size()); ++i) {
    ImGui::PushID(300 + i);
    const int16_t cid = spe_ns.column_rows[static_cast<size_t>(i)];
    picture(picture_of(cid), cid, 20);
    ImGui::SameLine();
    ImGui::Text("%d", cid);
    ImGui::SameLine();
    // The handler changes column_rows, so the loop stops at once and the rows after this one are
    // missing for a single frame. PopID has to come before the break, as the one at the end of the
    // loop body is skipped.
    if (ImGui::SmallButton("Remove")) {
      on_screen_puzzle_editor_column_spawn_row_remove_clicked(i);
      ImGui::PopID();
      break;
    }
    ImGui::PopID();
  }
  ImGui::EndChild();
  if (button("Close##column")) on_screen_puzzle_editor_column_spawn_close_clicked();
  ImGui::End();
}

void MainScreenPuzzleEditor::draw_custom_settings() {
  if (!spe_ns.custom_settings_shown) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({display.x * 0.5f - 130, SIDE_TOP + 60});
  // A height of 0 together with AlwaysAutoResize lets the panel grow with the number of settings
  // the chip has.
  ImGui::SetNextWindowSize({260, 0});
  ImGui::Begin("Chip Settings", nullptr, PANEL_FLAGS | ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::Text("cid %s", spe_ns.txt_custom_chip_settings_chip_id.c_str());
  ChipSettingsView& view = spe_ns.custom_view;
  // The fields edit the view's own strings, with no handler per change. The path serves as both
  // label and ImGui id, so the paths shown in this window must differ.
  for (auto& [path, text] : view.text) {
    ImGui::SetNextItemWidth(110);
    ImGui::InputText(path.c_str(), &text);
  }
  for (auto& [path, selected] : view.choice) {
    // A choice without an entry list falls back to an empty vector, which is declared before the
    // reference so that it outlives its use in this pass.
    const auto it = view.entries.find(path);
    const std::vector<std::string> empty;
    const std::vector<std::string>& entries = it == view.entries.end() ? empty : it->second;
    // A selection outside the list shows as blank instead of reading past the end: with three
    // entries, both -1 and 3 give an empty preview.
    const std::string shown =
        selected >= 0 && selected < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(selected)] : "";
    ImGui::SetNextItemWidth(110);
    if (ImGui::BeginCombo(path.c_str(), shown.c_str())) {
      for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        // selected is a reference into the view, so picking an entry stores its index there
        // directly.
        if (ImGui::Selectable(entries[static_cast<size_t>(i)].c_str(), i == selected)) selected = i;
      }
      ImGui::EndCombo();
    }
  }
  if (view.text.empty() && view.choice.empty()) ImGui::TextDisabled("no settings to show");
  if (button("Close##settings")) on_screen_puzzle_editor_config_close_clicked();
  ImGui::End();
}

void MainScreenPuzzleEditor::draw_bottom_right_buttons() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // The message line, bottom left, whatever panels are open.
  if (!spe_ns.message.empty()) {
    ImGui::SetNextWindowPos({0, display.y - 30});
    ImGui::SetNextWindowSize({display.x, 30});
    ImGui::Begin("##message", nullptr,
                 PANEL_FLAGS | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoScrollbar);
    if (spe_ns.message_is_error) {
      // The message goes through %s, so a percent sign in it, for example from a file path, is not
      // read as a format.
      ImGui::TextColored(ERROR_TEXT, "%s", spe_ns.message.c_str());
    } else {
      ImGui::TextUnformatted(spe_ns.message.c_str());
    }
    ImGui::End();
  }
  if (!spe_ns.bottom_right_buttons_shown) return;
  constexpr float WIDTH = 262;
  // Starts 90 pixels above the lower edge and is 58 tall, so it ends at 32 and clears the 30 pixel
  // message line.
  ImGui::SetNextWindowPos({display.x - WIDTH, display.y - 90});
  ImGui::SetNextWindowSize({WIDTH, 58});
  ImGui::Begin("##files", nullptr, PANEL_FLAGS | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar);
  if (button("New")) on_screen_puzzle_editor_new_clicked();
  ImGui::SameLine();
  if (button("Edit")) on_screen_puzzle_editor_edit_clicked();
  ImGui::SameLine();
  if (button("Play")) on_screen_puzzle_editor_play_clicked();
  if (button("Load")) on_screen_puzzle_editor_load_clicked();
  ImGui::SameLine();
  if (button("Save")) on_screen_puzzle_editor_save_clicked();
  ImGui::SameLine();
  if (button("Save as")) on_screen_puzzle_editor_saveas_clicked();
  ImGui::End();
}

void MainScreenPuzzleEditor::draw_prompts() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // Draws one path prompt. The open flag is the request: while it is set, the popup is opened if
  // ImGui does not have it open yet. The result is true only in the frame where the action button
  // is pressed with a path typed, so the caller acts once.
  auto prompt = [&](const char* title, bool& open, std::string& path, const char* action) -> bool {
    if (open && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSize({display.x - 40, 0});
    bool done = false;
    if (ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove)) {
      input_text("##path", path, -1);
      if (button(action)) {
        // With an empty path the press does nothing and the prompt stays open with its flag set.
        done = !path.empty();
        if (done) {
          open = false;
          ImGui::CloseCurrentPopup();
        }
      }
      ImGui::SameLine();
      if (button("Cancel")) {
        open = false;
        ImGui::CloseCurrentPopup();
      }
      ImGui::EndPopup();
    }
    return done;
  };
  if (prompt(SAVE_PROMPT_TITLE, spe_ns.save_prompt_open, spe_ns.save_prompt_path, "Save level##prompt")) {
    // When cells carry their own portals, nothing is written yet: the path is parked in
    // portal_warning_path, and the warning popup below decides. With no such cells the save
    // happens at once.
    if (screen_puzzle_editor_count_cell_portals() > 0) {
      spe_ns.portal_warning_path = spe_ns.save_prompt_path;
    } else {
      screen_puzzle_editor_save_level(spe_ns.save_prompt_path);
    }
  }
  if (prompt("Load Level File (.json)", spe_ns.load_prompt_open, spe_ns.load_prompt_path, "Load level##prompt")) {
    screen_puzzle_editor_load_level(spe_ns.load_prompt_path);
  }
  constexpr const char* WARNING = "Cell portals";
  // Stands after the save prompt has ended its popup, so the warning opens as a popup of its own
  // and not nested in the prompt, in the same frame in which the path was parked.
  if (spe_ns.portal_warning_path && !ImGui::IsPopupOpen(WARNING)) ImGui::OpenPopup(WARNING);
  ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
  if (ImGui::BeginPopupModal(WARNING, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove)) {
    ImGui::Text("%d cells carry a portal of their own.", screen_puzzle_editor_count_cell_portals());
    ImGui::TextUnformatted("The level file has no key for them: saving drops them.");
    if (button("Save anyway")) {
      // The path is copied out first because the reset destroys the string it came from. Clearing
      // it also stops the warning from opening again on the next frame.
      const std::string path = spe_ns.portal_warning_path.value_or("");
      spe_ns.portal_warning_path.reset();
      ImGui::CloseCurrentPopup();
      if (!path.empty()) screen_puzzle_editor_save_level(path);
    }
    ImGui::SameLine();
    if (button("Cancel##portals")) {
      spe_ns.portal_warning_path.reset();
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
}

void MainScreenPuzzleEditor::draw_play_bar() {
  // A play started from the editor: Edit goes back to the design.
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({display.x - 150, display.y - 48});
  ImGui::SetNextWindowSize({146, 44});
  ImGui::Begin("##play", nullptr, PANEL_FLAGS | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar);
  ImGui::TextDisabled("Playing");
  ImGui::SameLine();
  // Has the same label as the Edit button of the file buttons, but the two are never drawn in one
  // frame, because the panel drawing returns early during a play.
  if (button("Edit")) on_screen_puzzle_editor_edit_clicked();
  ImGui::End();
}

}  // namespace Tovu

namespace Tovu {

void MainScreenPuzzleEditor::draw_lister() {
  // A chooser over the design: the board takes no paint while it is open.
  constexpr const char* TITLE = "Level files###lister";
  // The pointer is null until the first Load has made the lister. open covers both that case and a
  // closed lister, and the code below reads through the pointer only after open has been checked.
  LevelFileLister* lister = spe_ns.lister.get();
  const bool open = lister && lister->is_open();
  if (open && !ImGui::IsPopupOpen(TITLE)) ImGui::OpenPopup(TITLE);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({24, TOOLBAR_HEIGHT + 24});
  ImGui::SetNextWindowSize({display.x - 48, display.y - TOOLBAR_HEIGHT - 140});
  if (!ImGui::BeginPopupModal(TITLE, nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove)) return;
  // The lister was closed while its popup was still up, for instance by the Close button in the
  // last frame. The popup is ended here, since closing the lister does not close it by itself.
  if (!open) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return;
  }
  ImGui::TextDisabled("Server %s", lister->base_address().c_str());
  // The rows change under a click: draw from a copy.
  const std::vector<LevelFileLister::Row> rows = lister->rows();
  std::string clicked;
  int entries = 0;
  for (const auto& row : rows) {
    // Counts folders and files alone, so a header or another kind of row does not hide the text
    // for an empty folder.
    if (row.kind == LevelFileLister::RowKind::Folder || row.kind == LevelFileLister::RowKind::File) ++entries;
  }
  ImGui::BeginChild("rows", {0, -58}, true);
  ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, {0.0f, 0.5f});
  for (size_t i = 0; i < rows.size(); ++i) {
    const LevelFileLister::Row& row = rows[i];
    ImGui::PushID(static_cast<int>(i));
    if (row.kind == LevelFileLister::RowKind::Header) {
      ImGui::SetWindowFontScale(1.5f);
      ImGui::TextUnformatted(row.label.c_str());
      ImGui::SetWindowFontScale(1.0f);
      ImGui::Separator();
      ImGui::PopID();
      continue;
    }
    // Every row that is neither a header nor a file is drawn as a folder, including kinds that are
    // not counted as entries above.
    const bool folder = row.kind != LevelFileLister::RowKind::File;
    if (folder) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4{0.55f, 0.78f, 1.0f, 1.0f});
    // With ###row the ImGui id depends on the row index alone and not on the label text.
    const std::string shown = (folder ? "[+] " : "    ") + row.label + "###row";
    // The click is only remembered here. Its handler runs after the popup has ended, so that it
    // cannot change the lister while this function still reads from it.
    if (ImGui::Selectable(shown.c_str(), false, 0, {0, 24})) clicked = row.label;
    note(row.label.c_str());
    if (folder) ImGui::PopStyleColor();
    if (row.kind == LevelFileLister::RowKind::File && row.size >= 0) {
      const std::string size = std::to_string(row.size) + " bytes";
      // Right-aligns the size: the right edge of the content, less the width of the text and a 6
      // pixel margin. A negative size means there is none to show.
      ImGui::SameLine(ImGui::GetContentRegionMax().x - ImGui::CalcTextSize(size.c_str()).x - 6);
      ImGui::TextDisabled("%s", size.c_str());
    }
    ImGui::PopID();
  }
  ImGui::PopStyleVar();
  // Needs at least one row, so the text does not appear before a listing has filled the rows. An
  // error also suppresses it, as the status line shows that instead.
  if (!rows.empty() && entries == 0 && lister->last_error().empty()) {
    ImGui::TextDisabled("no folders or level files here");
  }
  ImGui::EndChild();
  // A request under way comes before the error and the count, so an earlier error is hidden while
  // a new listing loads.
  if (spe_ns.lister_call.valid() && !spe_ns.lister_call.done()) {
    ImGui::TextDisabled("Loading...");
  } else if (!lister->last_error().empty()) {
    ImGui::TextColored(ERROR_TEXT, "%s", lister->last_error().c_str());
  } else {
    ImGui::TextDisabled("%d entries", entries);
  }
  // The button stands first in the condition so that it is drawn even without a client. In that
  // case the press does nothing.
  if (button("Refresh##lister") && spe_ns.lister_http) spe_ns.lister_call = lister->list(*spe_ns.lister_http);
  ImGui::SameLine();
  if (button("Local file##lister")) {
    on_screen_puzzle_editor_web_lister_close_clicked();
    // The prompts were already drawn in this frame, so the load prompt opens in the next one,
    // filled with the path of the loaded level.
    spe_ns.load_prompt_open = true;
    spe_ns.load_prompt_path = main().spv_ns.loaded_level_path;
  }
  ImGui::SameLine();
  if (button("Close##lister")) on_screen_puzzle_editor_web_lister_close_clicked();
  ImGui::EndPopup();
  if (!clicked.empty()) on_screen_puzzle_editor_web_lister_row_click(clicked);
}

void MainScreenPuzzleEditor::draw_effect_baker() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  constexpr float WIDTH = 250;
  // The window ends 38 pixels above the lower edge, clear of the message line.
  ImGui::SetNextWindowPos({0, display.y - 150}, ImGuiCond_Always);
  ImGui::SetNextWindowSize({WIDTH, 112});
  ImGui::Begin("Effect baker", nullptr, PANEL_FLAGS | ImGuiWindowFlags_NoScrollbar);
  if (button("Bake")) screen_puzzle_test_effect();
  ImGui::SameLine();
  // A replay needs both a baked set and a clicked cell, where index -1 means none.
  const bool can_replay = spe_ns.baked_effect && spe_ns.baker_cell_index >= 0;
  if (!can_replay) ImGui::PushStyleColor(ImGuiCol_Button, GREY);
  // button() comes first so that the greyed button is still drawn. Testing can_replay first would
  // make it vanish.
  if (button("Replay") && can_replay) screen_puzzle_test_effect_play(spe_ns.baker_cell_index);
  if (!can_replay) ImGui::PopStyleColor();
  ImGui::SameLine();
  if (spe_ns.baker_cell_index >= 0) {
    // The index counts along rows of MAX_SIZE cells, so the remainder is x and the quotient is y:
    // index MAX_SIZE + 2 shows as (2, 1).
    ImGui::TextDisabled("cell (%d, %d)", spe_ns.baker_cell_index % Board::MAX_SIZE,
                        spe_ns.baker_cell_index / Board::MAX_SIZE);
  } else {
    ImGui::TextDisabled("click a cell");
  }
  ImGui::TextDisabled("%s / %s", EffectBaker::TEMPLATE_NAME, EffectBaker::CLIP_NAME);
  ImGui::TextWrapped("%s", spe_ns.baker_message.empty() ? "Nothing baked yet" : spe_ns.baker_message.c_str());
  ImGui::End();
}

}  // namespace Tovu
