#pragma once
// MainScreenPuzzleEditor: the level editor inside the puzzle screen. Its state is in
// spv_ns (mode, selected chips, layers, panel flags, the custom data memory, the
// loaded path); this family keeps what the panels' controls hold (`spe_ns`: text
// buffers, toggles, shown displays and rows), the handlers every control calls, the
// refreshes that fill the controls without writing back, painting cells and keeping
// multi-cell chips whole, load, save, and play from the editor and back.
//
// The panels are ImGui windows drawn by screen_puzzle_editor_draw_panels (the
// engine's ImGuiLayer); the handlers work without them, so tests call them directly.
// Entered by the `level edit` command; nothing of the game sets editor_mode.
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "engine/core/math.h"
#include "engine/http/http_call.h"
#include "puzzle/board/board.h"
#include "puzzle/board/chip_definition.h"
#include "puzzle/board/chip_settings_view.h"
#include "puzzle/screen/effect_baker.h"

namespace engine {
class HttpClient;
}

namespace Tovu {

class LevelFileLister;
class Main;
template <class Target>
class CallRegistry;

class MainScreenPuzzleEditor {
 public:
  static constexpr int32_t NUM_COLUMNS = 11;
  static constexpr int32_t NUM_ROWS = 9;
  static constexpr int32_t MAX_COLUMN_ROWS = Board::MAX_COLUMN_SPAWN_CIDS;
  static constexpr const char* SAVE_PROMPT_TITLE = "Save as Level File (.json)";
  static constexpr const char* LOAD_ERROR_PREFIX = "Error: Can not load level file: ";

  // A picture display of the panels (the layer and target displays): shown, chip
  // id, the sprite it shows, and its delete button.
  struct ElementDisplay {
    bool shown = false;
    bool delete_shown = false;
    int16_t id = 0;
    std::string sprite;
  };

  // The level option inputs, in the panel's order.
  enum class LevelOption : int32_t {
    Curve_Id,
    Curve_Variant,
    Level_Index,
    Variant,
    Version,
    Desc,
    Board_Type,
    Max_Moves,
  };
  static constexpr int32_t NUM_LEVEL_OPTIONS = 8;

  // What the editor's controls hold.
  struct ScreenPuzzleEditorControls {
    bool initialised = false;
    // The editor owns the puzzle screen (set on entering, kept through a play from it).
    bool active = false;
    std::vector<int16_t> palette_ids;
    // Selected look of the mode buttons: Draw, Erase, Target 1..4.
    std::array<bool, 6> mode_button_selected{};
    ElementDisplay layer_chips_element;
    ElementDisplay layer_overlays_element;
    std::array<ElementDisplay, Board::MAX_TARGETS> target_elements{};
    std::array<std::string, Board::MAX_TARGETS> txt_target_amounts{};
    std::array<std::string, NUM_LEVEL_OPTIONS> txt_level_options{};
    bool toggle_control = false;
    std::array<std::string, Board::NUM_BASIC_COLORS> txt_spawn_weights{};
    std::array<bool, Board::NUM_BASIC_COLORS> toggle_color_randomize{};
    // Grey: the column has a spawn list or a portal.
    std::array<bool, NUM_COLUMNS> column_button_grey{};
    // Canvas sorting order of right panels 1 and 2.
    std::array<int32_t, 2> right_panel_order{0, 1};
    bool bottom_right_buttons_shown = false;
    // The column spawn panel.
    bool column_panel_shown = false;
    std::vector<int16_t> column_rows;
    bool tgl_is_random = false;
    bool tgl_loop = false;
    std::string txt_portal_id_enter;
    std::string txt_portal_id_exit;
    // A portal input that held no 16-bit number at the last close (kept the old value).
    bool portal_enter_marked = false;
    bool portal_exit_marked = false;
    // The custom chip settings panel.
    bool custom_settings_shown = false;
    std::string txt_custom_chip_settings_chip_id;
    ChipSettingsView custom_view;
    // The editor's message line (load and save results).
    std::string message;
    bool message_is_error = false;
    // The save prompt and the load prompt (the path typed), and the cell-portal
    // warning before a save that would drop them.
    bool save_prompt_open = false;
    std::string save_prompt_path;
    bool load_prompt_open = false;
    std::string load_prompt_path;
    std::optional<std::string> portal_warning_path;
    // The design as the writer's text when Play was pressed.
    std::optional<std::string> design_at_play;
    // What the Load button opens: the web lister of level files (set up on entering
    // the editor); unset, a prompt for a local path.
    std::function<void()> open_lister;
    // The lister's server (`level edit --level-server`); empty: the setting
    // editor.level_file_server.
    std::string level_file_server;
    // Made at the first Load; kept, with its folder, while the panel is closed.
    std::shared_ptr<LevelFileLister> lister;
    // The lister's client; made and attached to the engine at the first Load when unset.
    std::shared_ptr<engine::HttpClient> lister_http;
    engine::HttpCall lister_call;
    // The effect baker: the last baked set, the cell last clicked (index, -1: none)
    // and the replay under way.
    std::optional<AnimInfo> baked_effect;
    int32_t baker_cell_index = -1;
    std::shared_ptr<EffectReplay> effect_replay;
    std::string baker_message;
    // Set before start-up: the editor opens in place of the launch screen, with this
    // file loaded (empty: a new level).
    std::optional<std::string> start_path;
  };
  ScreenPuzzleEditorControls spe_ns;

  // The pointer of one frame as the editor reads it (screen pixels, y up).
  struct EditorPointer {
    engine::Vec2 position;
    std::array<bool, 2> held{};
    std::array<bool, 2> released{};
    bool over_interface = false;
  };

  // ---- set-up and mode ----
  void screen_puzzle_editor_init_util_once();
  void screen_puzzle_editor_fill_palette();
  void screen_puzzle_switch_to_editor_mode();
  // Enters the editor on the puzzle screen (the `level edit` command); a file the
  // reader refuses gives its error line.
  std::optional<std::string> screen_puzzle_editor_start(const std::string& level_path);
  // Reads the file into a scratch board and swaps it in on success; the error line
  // otherwise (board and loaded_level_path unchanged).
  std::optional<std::string> screen_puzzle_editor_load_level(const std::string& level_path);
  // Writes the board as a level file; the error line on failure.
  std::optional<std::string> screen_puzzle_editor_save_level(const std::string& level_path);
  // Cells with a portal of their own, which the level file cannot hold.
  int32_t screen_puzzle_editor_count_cell_portals() const;

  void on_screen_puzzle_editor_draw_clicked();
  void on_screen_puzzle_editor_erase_clicked();
  void on_screen_puzzle_editor_target_selection_clicked(int32_t index);
  void on_screen_puzzle_editor_top_panel_openclose_button_clicked();
  void on_screen_puzzle_editor_left_panel_openclose_button_clicked();
  void on_screen_puzzle_editor_right_panel1_openclose_button_clicked();
  void on_screen_puzzle_editor_right_panel2_openclose_button_clicked();
  void on_screen_puzzle_editor_config_clicked(int32_t index);
  void on_screen_puzzle_editor_config_close_clicked();
  void on_screen_puzzle_editor_new_clicked();
  void on_screen_puzzle_editor_edit_clicked();
  void on_screen_puzzle_editor_play_clicked();
  void on_screen_puzzle_editor_load_clicked();
  void on_screen_puzzle_editor_save_clicked();
  void on_screen_puzzle_editor_saveas_clicked();
  void on_screen_puzzle_editor_layer_visible_toggle_value_changed(bool value, int32_t layer);
  void on_screen_puzzle_editor_layer_locked_toggle_value_changed(bool value, int32_t layer);
  void on_screen_puzzle_editor_layer_element_delete_clicked(int32_t layer);
  void on_screen_puzzle_editor_target_element_delete_clicked(int32_t target_index);
  void on_screen_puzzle_editor_palette_button_clicked(int16_t cid);
  // The listeners of the inputs: each reads its control into the level data.
  void on_screen_puzzle_editor_target_amount_changed(int32_t index);
  void on_screen_puzzle_editor_level_option_changed(LevelOption option);
  void on_screen_puzzle_editor_control_toggle_changed();
  void on_screen_puzzle_editor_spawn_weight_changed(int32_t index);
  void on_screen_puzzle_editor_color_randomize_changed(int32_t index);
  void on_screen_puzzle_editor_column_spawn_open_clicked(int32_t column);
  void on_screen_puzzle_editor_column_spawn_close_clicked();
  void on_screen_puzzle_editor_column_spawn_row_remove_clicked(int32_t row);

  // ---- refreshes ----
  void screen_puzzle_editor_refresh_targets();
  void screen_puzzle_editor_refresh_level_options();
  void screen_puzzle_editor_refresh_per_column_spawn_button_colors();
  void screen_puzzle_editor_apply_layer_options();

  // ---- custom data memory ----
  ChipDefinition::ChipCustomData screen_puzzle_editor_get_ccd_for_cid(int16_t cid);
  void screen_puzzle_editor_update_ccd_for_cid(int16_t cid, const ChipDefinition::ChipCustomData& custom);
  void screen_puzzle_editor_fill_chip_custom_data_view(const ChipDefinition::IChipCustomDataSerializer& serializer,
                                                       const ChipDefinition::ChipCustomData& custom, int16_t cid);

  // ---- column spawn panel ----
  void screen_puzzle_add_column_spawn_element(int16_t cid);
  void screen_puzzle_editor_from_pld();
  void screen_puzzle_editor_to_pld();

  // ---- painting ----
  void screen_puzzle_editor_update();
  // One frame of pointer input (the update's body, for tools and tests).
  void screen_puzzle_editor_apply_pointer(const EditorPointer& pointer);
  void on_screen_puzzle_editor_mouse_event_on_cell(Board::Int2 cell, int32_t mouse_button, int32_t mouse_event_type);
  void screen_puzzle_editor_big_cid_post_update_remove(int32_t index);
  void screen_puzzle_editor_big_cid_post_update_add(int32_t index);
  bool screen_puzzle_editor_IsPointerOverUiWorkaround();

  // ---- web lister of level files ----
  void screen_puzzle_editor_open_web_file_lister();
  // The row of that label was clicked (the panel, scripted presses); false when the
  // lister shows no such row.
  bool on_screen_puzzle_editor_web_lister_row_click(const std::string& label);
  void on_screen_puzzle_editor_web_lister_close_clicked();
  // A level text into the board as a file load does (the board stays as it was when
  // the reader refuses it); source names it in the message line. The error line or none.
  std::optional<std::string> screen_puzzle_editor_load_level_text(const std::string& source, std::string_view text);
  // {"open", "folder", "rows"}; closed and empty before the first Load.
  Value screen_puzzle_editor_lister_state_json() const;

  // ---- effect baker ----
  // Bakes the clip of the template "TestEffect"; the error line or none.
  std::optional<std::string> screen_puzzle_test_effect();
  // Replays the baked set on the chip of that cell (false when nothing is baked or
  // the cell holds no chip view); one baked frame per displayed frame.
  bool screen_puzzle_test_effect_play(int32_t cell_index);
  void screen_puzzle_editor_note_clicked_cell(Board::Int2 cell);
  // One frame of the replay under way.
  void screen_puzzle_test_effect_step();

  // ---- play from the editor and back ----
  // A decided play started from the editor: back to the design as at Play.
  void screen_puzzle_editor_return_from_play();
  bool screen_puzzle_editor_board_is_idle() const;

  // ---- panels (ImGui) ----
  void screen_puzzle_editor_draw_panels();

  // ---- state for --state ----
  Value screen_puzzle_editor_state_json() const;

  // Text to a 32-bit integer as the inputs read it (0 when it is none), and to a
  // 16-bit one (none when it is none).
  static int32_t screen_puzzle_editor_parse_int(std::string_view text);
  static std::optional<int16_t> screen_puzzle_editor_parse_int16(std::string_view text);

  void register_screen_puzzle_editor_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
  void set_mode(int32_t em);
  void rebuild_board_view();
  void set_panel(bool& flag, bool open);
  void toggle_right_panel(int32_t which);
  std::string picture_of(int16_t cid) const;
  void restore_design(const std::string& text);
  void show_message(const std::string& text, bool error);
  void draw_toolbar();
  void draw_palette();
  void draw_layers();
  void draw_level_options();
  void draw_targets();
  void draw_column_spawn();
  void draw_custom_settings();
  void draw_bottom_right_buttons();
  void draw_prompts();
  void draw_play_bar();
  void draw_lister();
  void draw_effect_baker();
  std::optional<std::string> load_text(const std::string& source, std::string_view text,
                                       const std::string& loaded_path);
};

}  // namespace Tovu
